// Date values, Message-IDs, boundaries, temporary names, zones, mail-file
// separator lines and the password scrambler.
#include "foundation/dates_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "foundation/mbox_lines.h"
#include "foundation/password_scrambler.h"
#include "foundation/text_settings.h"
#include "mime_tool.h"
#include "tests/common/run_tool.h"

namespace {

// Goes to seconds and back because the record starts with a zero weekday: the first call turns the
// date into seconds, the second rebuilds all fields from them. TxtDatFmt's expected "Tue" for 5
// March 2002 rests on that.
DateTimeRec Moment(int y, int mo, int d, int h, int mi, int s)
{
    DateTimeRec r = {SInt16(y), SInt16(mo), SInt16(d), SInt16(h), SInt16(mi), SInt16(s), 0};
    UInt32 secs = 0;
    DateToSeconds(&r, &secs);
    SecondsToDate(secs, &r);  // fills the day of the week
    return r;
}

// The count runs from the start of 1904, the classic Mac OS epoch, and reads the fields as they
// stand, with no zone applied.
UInt32 Seconds(const DateTimeRec &r)
{
    UInt32 secs = 0;
    DateToSeconds(&r, &secs);
    return secs;
}

// Sets TZ for the life of the object.
class Zone {
public:
    explicit Zone(const char *tz)
    {
        // The old value is copied into a string before setenv, since the pointer getenv returns
        // may not outlive a change of the environment. had_ keeps an unset TZ apart from an empty
        // one.
        const char *old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", tz, 1);
    }
    // A TZ that was not set before is removed again rather than left empty, since the two can
    // select different zones.
    ~Zone()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    bool had_ = false;
    std::string old_;
};

// The first byte of a Pascal string is its length and no NUL need follow, so the std::string is
// built from that count.
std::string Pascal(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

}  // namespace

// The zone is given in seconds east of UTC and only labels the time: 14:07:09 stays the same in
// each case. -(3 * 3600 + 30 * 60) = -12600 gives -0330, so hours and minutes are split from the
// absolute value. -1 is a marker, not an offset of one second, and prints as -0000.
TEST(TxtDatFmt, Zones)
{
    DateTimeRec d = Moment(2002, 3, 5, 14, 7, 9);
    struct Case {
        SInt32 zone;
        const char *want;
    } cases[] = {
        {9 * 3600, "Tue, 05 Mar 2002 14:07:09 +0900"},  {-(3 * 3600 + 30 * 60), "Tue, 05 Mar 2002 14:07:09 -0330"},
        {0, "Tue, 05 Mar 2002 14:07:09 +0000"},         {-1, "Tue, 05 Mar 2002 14:07:09 -0000"},  // location never set
        {14 * 3600, "Tue, 05 Mar 2002 14:07:09 +1400"}, {5 * 3600 + 45 * 60, "Tue, 05 Mar 2002 14:07:09 +0545"},
    };
    for (const Case &c : cases) {
        char buf[kTxtDatMax];
        TxtDatFmt(buf, &d, c.zone);
        EXPECT_STREQ(buf, c.want);
    }
}

// POSIX TZ strings count westward, opposite to TimGetZon: "JST-9" is nine hours east, +32400
// seconds, and "NST3:30" is west, -12600.
TEST(TxtTimGetNow, ZoneOfTheMachineAndReadBackByPython)
{
    struct Case {
        const char *tz;
        SInt32 zone;
        const char *suffix;
    } cases[] = {
        {"JST-9", 9 * 3600, "+0900"},
        {"NST3:30", -(3 * 3600 + 1800), "-0330"},
        {"UTC0", 0, "+0000"},
    };
    for (const Case &c : cases) {
        // Must live until the end of the loop body, as both TimGetZon and TxtTimGetNow depend on
        // TZ; the next case then starts from the restored value.
        Zone z(c.tz);
        EXPECT_EQ(TimGetZon(), c.zone) << c.tz;
        char buf[kTxtDatMax];
        TimStm stamp{};
        TxtTimGetNow(buf, &stamp);
        std::string value = buf;
        EXPECT_TRUE(
            std::regex_match(value, std::regex(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
            << value;
        EXPECT_EQ(value.substr(value.size() - 5), c.suffix);
        EXPECT_NE(stamp.seconds, 0u);
        // python3's email package reads the value back as the same moment.
        std::string out;
        // Fields 0 to 5 of parsedate_tz are the date and time as written, and field 9 is the
        // offset in seconds. Fields 6 to 8 carry no usable information, so they are not printed.
        ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c",
                                    "import sys,email.utils\n"
                                    "t=email.utils.parsedate_tz(sys.stdin.read())\n"
                                    "print(t[0],t[1],t[2],t[3],t[4],t[5],t[9])"},
                                   value, &out));
        // The stamp's seconds are compared with the unshifted fields of the text, so they hold
        // local time, not UTC; the offset is checked separately as the last number.
        DateTimeRec d{};
        SecondsToDate(stamp.seconds, &d);
        char want[80];
        std::snprintf(want, sizeof want, "%d %d %d %d %d %d %d\n", d.year, d.month, d.day, d.hour, d.minute, d.second,
                      int(c.zone));
        EXPECT_EQ(out, want) << value;
    }
}

TEST(TimGetDifY2K, RoundTrip)
{
    UInt32 y2k = Seconds(Moment(2000, 1, 1, 0, 0, 0));
    // 1904 to 1999 is 96 years with 24 leap days: 35064 days * 86400 = 3029529600.
    EXPECT_EQ(y2k, 3029529600u);
    EXPECT_EQ(TimGetDifY2KEnc(y2k), 0u);
    EXPECT_EQ(TimGetDifY2KEnc(y2k + 86400), 86400u);
    // 123456789 falls in 1907, before 2000, so the unsigned difference cannot be a plain positive
    // number; decoding must still bring the same value back.
    EXPECT_EQ(TimGetDifY2KDec(TimGetDifY2KEnc(123456789u)), 123456789u);
}

TEST(TimLngTooNml, CopiesTheDayOnly)
{
    LongDateRec l{};
    l.year = 2026;
    l.month = 12;
    l.day = 14;
    l.hour = 17;
    l.minute = 5;
    l.second = 3;
    // The time starts at 9:09:09, so the zero sum below shows that the hours, minutes and seconds
    // are cleared, neither left alone nor copied from the long record.
    DateTimeRec d = {1, 1, 1, 9, 9, 9, 0};
    TimLngTooNml(&d, &l);
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.hour + d.minute + d.second, 0);
    // A null on either side has to be harmless; getting past both calls is the whole check.
    TimLngTooNml(nullptr, &l);
    TimLngTooNml(&d, nullptr);
}

TEST(TimCur, RecordsNow)
{
    UInt32 before = 0;
    GetDateTime(&before);
    TimCur();
    EXPECT_GE(global_tim_cur, before);
    // Two seconds of slack let the clock advance between the two readings.
    EXPECT_LE(global_tim_cur, before + 2);
}

namespace {

const char *gAddress;
const char *gServer;
// Installed as global_txt_cfg.sendAccount. It hands out the two globals as they are at the time of
// the call, so a test sets them before it asks for an ID; the strings stay owned by the test.
Boolean OneAccount(const char **address, const char **server)
{
    *address = gAddress;
    *server = gServer;
    return 1;
}

}  // namespace

TEST(TxtMidGet, WithoutAccount)
{
    TimStm stamp{Seconds(Moment(2002, 3, 5, 14, 7, 9)), 1919};
    char buf[kTxtMidMax];
    TxtMidGet(buf, &stamp, nullptr);
    // 1919 is 0x77F, padded to five hex digits. The tail fits a hash left at 0xFFFFFFFF for want
    // of an address: 4294967295 mod 3777 = 846 = 0x034E, and mod 3771 = 1929 = 0x0789.
    EXPECT_STREQ(buf, "<20020305140709.0077F%034E0789@tovano.invalid>");
    stamp.ticks = 0x12345678;
    TxtMidGet(buf, &stamp, "example.org");
    // Five digits are a minimum, so larger ticks print in full. The given domain replaces the
    // default one and leaves the hash digits unchanged.
    EXPECT_STREQ(buf, "<20020305140709.12345678%034E0789@example.org>");
}

TEST(TxtMidGet, WithAccountAndLongDomain)
{
    TxtCfg saved = global_txt_cfg;
    gAddress = "a";
    gServer = "smtp.example.net";
    global_txt_cfg.sendAccount = OneAccount;
    TimStm stamp{Seconds(Moment(2026, 12, 31, 23, 59, 58)), 5};
    char buf[kTxtMidMax];
    TxtMidGet(buf, &stamp, nullptr);
    // h = 0xFFFFFFFF * 97 = 4294967199; mod 3777 = 750, mod 3771 = 1833.
    EXPECT_STREQ(buf, "<20261231235958.00005%02EE0729@smtp.example.net>");
    std::string longDomain(1000, 'd');
    TxtMidGet(buf, &stamp, longDomain.c_str());
    // The terms are "<", the 14-digit date and time, ".", five tick digits, "%", eight hash
    // digits, "@", the domain cut to kTxtDomMax, and ">".
    EXPECT_EQ(std::string(buf).size(), 1 + 14 + 1 + 5 + 1 + 8 + 1 + kTxtDomMax + 1);
    // python3 takes it as a Message-ID.
    TxtMidGet(buf, &stamp, nullptr);
    std::string out;
    ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c",
                                "import sys\n"
                                "from email.headerregistry import HeaderRegistry\n"
                                "h=HeaderRegistry()('Message-ID',sys.stdin.read())\n"
                                "print(len(h.defects), str(h))"},
                               buf, &out));
    EXPECT_EQ(out, std::string("0 ") + buf + "\n");
    // The settings are shared by the whole test program; left in place, the hook would change the
    // domain and hash of IDs made by later tests.
    global_txt_cfg = saved;
}

// The ticks are cut to their low 16 bits before the remainder by 1000 is taken: 66535 becomes 999
// and gives "999", where 66535 mod 1000 would give "535". The result is padded to three digits.
TEST(TxtBndGet, TicksModulo)
{
    UInt32 s = Seconds(Moment(2002, 3, 5, 14, 7, 9));
    struct Case {
        UInt32 ticks;
        const char *want;
    } cases[] = {
        {1919, "20020305140709919"},
        {65536 + 999, "20020305140709999"},
        {65536 + 1000, "20020305140709000"},
        {0, "20020305140709000"},
    };
    for (const Case &c : cases) {
        TimStm stamp{s, c.ticks};
        char buf[kTxtBndMax];
        TxtBndGet(buf, &stamp);
        EXPECT_STREQ(buf, c.want);
    }
}

TEST(TxtTmpGet, Names)
{
    DateTimeRec d = Moment(2002, 3, 5, 14, 7, 9);
    Str255 name;
    TxtTmpFmt(name, &d, 1919, ".tmp");
    // Month and day are not padded, but the time is; the last two digits are the ticks modulo 100,
    // so 1919 ends in 19.
    EXPECT_EQ(Pascal(name), "2002 3-5 14070919.tmp");
    std::string longSuffix(300, 's');
    TxtTmpFmt(name, &d, 1919, longSuffix.c_str());
    // A Str255 holds at most 255 characters, so an overlong suffix is cut instead of overrunning
    // the name.
    EXPECT_EQ(name[0], 255);
    TxtTmpGet(name, ".atc");
    // TxtTmpGet takes the present moment, so only the shape of the name can be checked.
    EXPECT_TRUE(std::regex_match(Pascal(name), std::regex(R"(\d{4} \d{1,2}-\d{1,2} \d{8}\.atc)"))) << Pascal(name);
}

// Weekday and seconds may be absent, day and month may come in either order, and two-digit years
// are placed in a century: 02 is 2002, 99 is 1999. Up to two unknown words pass, while "remote
// from host" passes as a known phrase.
TEST(TxtIssDvd, Lines)
{
    struct Case {
        const char *line;
        bool separator;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    } cases[] = {
        {"From someone@example.com Mon Jan 14 10:20:30 2002", true, 2002, 1, 14, 10, 20, 30},
        {"From someone@example.com 14 Jan 02 10:20", true, 2002, 1, 14, 10, 20, 0},
        {"From someone@example.com 14 Jan 99 10:20\r", true, 1999, 1, 14, 10, 20, 0},
        {"From \"a b\"@example.com Sat, 2 Feb 2008 23:01:02", true, 2008, 2, 2, 23, 1, 2},
        {"From x Mon Jan 14 10:20:30 2002 remote from host", true, 2002, 1, 14, 10, 20, 30},
        {"From x Tue Dec  3 00:00:00 1996", true, 1996, 12, 3, 0, 0, 0},
        {"From x Jun 1 01:02 2010 one two", true, 2010, 6, 1, 1, 2, 0},
        {"From x Jul 1 01:02 2010", true, 2010, 7, 1, 1, 2, 0},
        {"From x aug 1 01:02 2010", true, 2010, 8, 1, 1, 2, 0},
        {"From x Mon Jan 14 10:20:30 2002 one two three", false},  // three other words
        {"From x Mon Jan 14 10:20:30 10:20:30 2002", false},       // a second time
        {"From x Mon Jan 14 10:20:30 1900", false},                // 1900 is no year
        {"From x Mon Jan 14 10:20:30 2002 from host", false},      // from without remote
        {"From x Mon Jan 14 2002", false},                         // no time
        {"From x Mon Jan 10:20:30 2002", false},                   // no day
        {"from x Mon Jan 14 10:20:30 2002", false},
        {"From someone@example.com", false},
        {"From \"never closed Mon Jan 14 10:20:30 2002", false},
        {"From x Mon Jan 14 ab:cd 2002", false},  // no digits, no time
        {"", false},
    };
    for (const Case &c : cases) {
        DateTimeRec d = {0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(TxtIssDvd(c.line, &d) != 0, c.separator) << c.line;
        // The fields are compared only for accepted lines; what a refused line leaves in the
        // record is not fixed here.
        if (c.separator) {
            EXPECT_EQ(d.year, c.y) << c.line;
            EXPECT_EQ(d.month, c.mo) << c.line;
            EXPECT_EQ(d.day, c.d) << c.line;
            EXPECT_EQ(d.hour, c.h) << c.line;
            EXPECT_EQ(d.minute, c.mi) << c.line;
            EXPECT_EQ(d.second, c.s) << c.line;
        }
        // The date is optional: callers that only want the yes or no may pass null.
        TxtIssDvd(c.line, nullptr);
    }
    EXPECT_FALSE(TxtIssDvd(nullptr, nullptr));
}

TEST(TxtIssDvd, AllMonthsAndOverlongLines)
{
    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; m++) {
        // "Thu" stays the same for all twelve months although 3 January 2020 was a Friday, so the
        // weekday is not checked against the date.
        std::string line = std::string("From x Thu ") + months[m] + " 3 04:05:06 2020";
        DateTimeRec d{};
        ASSERT_TRUE(TxtIssDvd(line.c_str(), &d)) << line;
        EXPECT_EQ(d.month, m + 1) << line;
    }
    std::string line = "From x Mon Jan 14 10:20:30 2002 " + std::string(1000, ' ');
    EXPECT_FALSE(TxtIssDvd(line.c_str(), nullptr));  // the rest exceeds 1024 bytes
    // Trailing blanks count towards the limit: this line is 31 + 900 = 931 bytes and fits, while
    // the one above has 1032.
    line = "From x Mon Jan 14 10:20:30 2002" + std::string(900, ' ');
    EXPECT_TRUE(TxtIssDvd(line.c_str(), nullptr));
}

// Each byte is XORed in place with the key plus its index, so the same call both scrambles and
// restores. The length is passed because the scrambled bytes may include zeros.
TEST(TxtScbPas, RoundTripAndSetting)
{
    TxtCfg saved = global_txt_cfg;
    std::string pw = "tanstaaf";
    std::string s = pw;
    TxtScbPas(s.data(), SInt32(s.size()));
    EXPECT_NE(s, pw);
    EXPECT_EQ(UInt8(s[0]), UInt8('t' ^ kTxtScbPasKeyDefault));
    EXPECT_EQ(UInt8(s[1]), UInt8('a' ^ UInt8(kTxtScbPasKeyDefault + 1)));
    TxtScbPas(s.data(), SInt32(s.size()));
    EXPECT_EQ(s, pw);
    // Beyond 256 bytes the index wraps to its low 8 bits.
    std::string longPw = mime_tool::RandomBytes(600, 3);
    std::string t = longPw;
    TxtScbPas(t.data(), SInt32(t.size()));
    // XORing scrambled with plain text yields the key byte itself, so this compares the key bytes
    // at positions 256 and 0, whatever the random text holds.
    EXPECT_EQ(UInt8(t[256]) ^ UInt8(longPw[256]), UInt8(t[0]) ^ UInt8(longPw[0]));
    TxtScbPas(t.data(), SInt32(t.size()));
    EXPECT_EQ(t, longPw);
    // Another constant from the settings scrambles differently, and back.
    global_txt_cfg.passwordKey = 0x11;
    std::string u = pw;
    TxtScbPas(u.data(), SInt32(u.size()));
    // The key is read from the settings at each call, so scrambling and restoring must happen
    // under the same passwordKey.
    EXPECT_EQ(UInt8(u[0]), UInt8('t' ^ 0x11));
    TxtScbPas(u.data(), SInt32(u.size()));
    EXPECT_EQ(u, pw);
    global_txt_cfg = saved;
}
