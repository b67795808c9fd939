/*
 * Checks the date and time calls that count seconds from 1904, mostly against independent
 * programs: python3's zoneinfo, date and iconv, run through a shell. Unix times are turned into
 * local seconds, then into fields and back, so an error in either direction shows. Fixed cases
 * cover carried fields, the ends of the 32-bit range, long dates, localized texts and ticks. Tests
 * may change the zone or the language freely, because the fixture restores both afterwards.
 */
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "tests/common/run_tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The command goes through the shell, so callers must quote for it. The exit status is dropped: a
// command that fails shows up as missing output, which the callers' comparisons have to catch.
std::string run(const std::string &command)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

std::string pstring(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

// Sets TZ (and the system language) for one test and puts both back.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things to the C library, so whether it was
        // set is kept apart from its text. The text is copied because a later setenv may
        // invalidate the pointer from getenv.
        hadTz_ = tz != nullptr;
        tz_ = tz ? tz : "";
    }
    void TearDown() override
    {
        hadTz_ ? setenv("TZ", tz_.c_str(), 1) : unsetenv("TZ");
        // The C library keeps its own copy of the zone rules, so tzset has to follow a change to
        // TZ.
        tzset();
        ResetSystemLanguageFromLocale();
    }
    static void zone(const char *name)
    {
        setenv("TZ", name, 1);
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string tz_;
};

// The zones differ in kind: no offset, east and west, a half-hour offset in Kolkata, and a
// daylight-saving shift of just 30 minutes on Lord Howe.
const char *const kZones[] = {"UTC",         "Asia/Tokyo", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                              "Asia/Kolkata"};

// Unix instants around leap days, daylight-saving changes, 2038 and the ends
// of the 32-bit range.
const SInt64 kInstants[] = {
    0,          951782400,  951868799,  1616893199,          1616893200, 1615705200, 1636264800,
    1700000000, 2147483647, 2147483648, -2082844800 + 86400, 2212122494, 1234567890, 4102444800 - 2082844800 - 1};

TEST_F(DateTimeTest, LocalSecondsAndFieldsMatchPythonZoneinfo)
{
    std::ostringstream script;
    // The script is passed inside double quotes, so its own strings use single quotes. Dropping
    // tzinfo before subtracting 1904 counts wall-clock seconds, as the local clock does.
    // isoweekday() % 7 + 1 renumbers the days from Sunday: Sunday goes from 7 to 1 and Monday from
    // 1 to 2.
    script << "import datetime, zoneinfo\n"
              "base = datetime.datetime(1904, 1, 1)\n"
              "for z in [";
    for (const char *z : kZones)
        script << "'" << z << "',";
    script << "]:\n  for t in [";
    for (SInt64 t : kInstants)
        script << t << ",";
    script << "]:\n"
              "    d = datetime.datetime.fromtimestamp(t, zoneinfo.ZoneInfo(z))\n"
              "    off = int(d.utcoffset().total_seconds())\n"
              "    s = int((d.replace(tzinfo=None) - base).total_seconds())\n"
              "    print(z, t, off, s, d.year, d.month, d.day, d.hour, d.minute, d.second, d.isoweekday() % 7 + 1)\n";
    const std::string out = run(std::string(test_common::kSystemPython) + " -c \"" + script.str() + "\"");
    std::istringstream in(out);
    std::string z;
    SInt64 t, off, s;
    int year, month, day, hour, minute, second, dow;
    int rows = 0;
    while (in >> z >> t >> off >> s >> year >> month >> day >> hour >> minute >> second >> dow) {
        ++rows;
        // The zone must be set before any conversion of the row, since the calls under test take
        // it from the environment.
        zone(z.c_str());
        SCOPED_TRACE(z + " " + std::to_string(t));
        EXPECT_EQ(LocalZoneOffsetAt(t), off);
        const UInt32 local = LocalSecondsFromUnix(t);
        // Local time can leave the 32-bit range when Unix time does not. 2212122494 is second
        // 4294967294 in UTC and still fits, but nine hours more in Tokyo do not, so the result is
        // held at 0xFFFFFFFF.
        if (s < 0 || s > SInt64(0xFFFFFFFF)) {
            EXPECT_EQ(local, s < 0 ? 0u : 0xFFFFFFFFu);
            continue;
        }
        EXPECT_EQ(SInt64(local), s);
        DateTimeRec d{};
        SecondsToDate(local, &d);
        EXPECT_EQ(d.year, year);
        EXPECT_EQ(d.month, month);
        EXPECT_EQ(d.day, day);
        EXPECT_EQ(d.hour, hour);
        EXPECT_EQ(d.minute, minute);
        EXPECT_EQ(d.second, second);
        EXPECT_EQ(d.dayOfWeek, dow);
        UInt32 back = 0;
        DateToSeconds(&d, &back);
        EXPECT_EQ(back, local);
    }
    // The loop ends at the first row it cannot read, and no output at all would pass silently.
    // Requiring all 6 * 14 = 84 rows rules that out.
    EXPECT_EQ(rows, int(std::size(kZones) * std::size(kInstants))) << "python3 with zoneinfo is needed";
}

TEST_F(DateTimeTest, NowAndLocationAgreeWithPython)
{
    for (const char *z : kZones) {
        zone(z);
        SCOPED_TRACE(z);
        UInt32 now = 0;
        GetDateTime(&now);
        MachineLocation loc{};
        ReadLocation(&loc);
        const std::string out =
            run(std::string(test_common::kSystemPython) +
                " -c \"import datetime, zoneinfo\n"
                "d = datetime.datetime.now(zoneinfo.ZoneInfo('" +
                z +
                "'))\n"
                "print(int((d.replace(tzinfo=None) - datetime.datetime(1904, 1, 1)).total_seconds()),"
                " int(d.utcoffset().total_seconds()), 1 if d.dst() else 0)\"");
        SInt64 expected = 0, offset = 0, dst = 0;
        std::istringstream(out) >> expected >> offset >> dst;
        // Starting python3 takes time after the clock was read, hence the three seconds of
        // tolerance.
        EXPECT_NEAR(double(now), double(expected), 3.0);
        // The zone offset is a signed 24-bit number in the low bytes.
        const SInt32 delta = SInt32(UInt32(loc.gmtDelta) << 8) >> 8;
        // Shifting up drops the top byte and shifting back extends the sign: 0x80FFC7C0, New York
        // in summer, gives -14400.
        EXPECT_EQ(delta, offset);
        // The top byte is 0x80 exactly when daylight saving is in force.
        EXPECT_EQ((UInt32(loc.gmtDelta) >> 24) == 0x80, dst == 1);
        EXPECT_TRUE(loc.latitude != 0 || loc.longitude != 0 || loc.gmtDelta != 0) << "a known zone is a set location";
        DateTimeRec d{};
        GetTime(&d);
        UInt32 fromFields = 0;
        DateToSeconds(&d, &fromFields);
        EXPECT_NEAR(double(fromFields), double(now), 3.0);
    }
}

TEST_F(DateTimeTest, LocationComesFromTheZoneTable)
{
    zone("Asia/Tokyo");  // +353916+1394441 in zone1970.tab
    MachineLocation loc{};
    ReadLocation(&loc);
    // Coordinates are fractions in which 2^30 stands for 90 degrees, so dividing by 2^30 and
    // multiplying by 90 gives degrees.
    EXPECT_NEAR(loc.latitude / 1073741824.0 * 90.0, 35.0 + 39.0 / 60 + 16.0 / 3600, 0.001);
    EXPECT_NEAR(loc.longitude / 1073741824.0 * 90.0, 139.0 + 44.0 / 60 + 41.0 / 3600, 0.001);
    // Tokyo has no daylight saving, so the top byte is zero and the whole field can be compared.
    EXPECT_EQ(loc.gmtDelta, 9 * 3600);
    zone("UTC");  // no place: Greenwich, offset +0000, still a set location
    ReadLocation(&loc);
    EXPECT_EQ(loc.gmtDelta, 0);
    // With a zero offset, a zero latitude and longitude would look like a location that was not
    // set.
    EXPECT_NE(loc.latitude, 0);
    // In Etc names the sign is reversed: GMT+5 lies west of Greenwich. With no place to look up,
    // the longitude follows from the offset at 15 degrees an hour, so -5 hours gives -75.
    zone("Etc/GMT+5");  // no place, five hours west
    ReadLocation(&loc);
    EXPECT_EQ(SInt32(UInt32(loc.gmtDelta) << 8) >> 8, -5 * 3600);
    EXPECT_NEAR(loc.longitude / 1073741824.0 * 90.0, -75.0, 0.001);
}

// The weekday is left at 0, and the expected values hold all the same, so DateToSeconds must not
// depend on it.
DateTimeRec rec(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTimeRec{SInt16(y), SInt16(mo), SInt16(d), SInt16(h), SInt16(mi), SInt16(s), 0};
}

UInt32 seconds(const DateTimeRec &d)
{
    // The odd start value shows when DateToSeconds writes nothing, which a start of 0 would hide
    // in the cases that expect 0.
    UInt32 s = 12345;
    DateToSeconds(&d, &s);
    return s;
}

TEST_F(DateTimeTest, DateToSecondsCarriesOutOfRangeFields)
{
    struct Case {
        DateTimeRec given;
        DateTimeRec same;
    };
    // A field outside its range carries into the next larger one. Month 0 is the previous
    // December, so month -11 of 2024 is January 2023; day 0 is the last day of the month before,
    // 29 February in 2024 but 28 February in 2023.
    const Case cases[] = {
        {rec(2024, 13, 1), rec(2025, 1, 1)},
        {rec(2024, 0, 15), rec(2023, 12, 15)},
        {rec(2024, 3, 0), rec(2024, 2, 29)},
        {rec(2023, 3, 0), rec(2023, 2, 28)},
        {rec(2024, 2, 30), rec(2024, 3, 1)},
        {rec(2024, 12, 31, 24), rec(2025, 1, 1)},
        {rec(2024, 1, 1, 0, -1), rec(2023, 12, 31, 23, 59)},
        {rec(2024, 1, 1, 0, 0, 3600), rec(2024, 1, 1, 1)},
        {rec(2024, -11, 1), rec(2023, 1, 1)},
        {rec(2024, 25, 1), rec(2026, 1, 1)},
        {rec(2000, 1, 366), rec(2000, 12, 31)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(seconds(c.given), seconds(c.same)) << c.given.year << "-" << c.given.month << "-" << c.given.day;
    }
    EXPECT_EQ(seconds(rec(1904, 1, 1)), 0u);
    // The 96 years hold 24 leap days: (96 * 365 + 24) * 86400 = 3029529600.
    EXPECT_EQ(seconds(rec(2000, 1, 1)), 3029529600u);
    EXPECT_EQ(seconds(rec(2040, 2, 6, 6, 28, 15)), 0xFFFFFFFFu);
    // Outside the 32-bit range: before 1904 is no date, after 2040 the last second.
    EXPECT_EQ(seconds(rec(1903, 12, 31, 23, 59, 59)), 0u);
    EXPECT_EQ(seconds(rec(0, 0, 0)), 0u);
    EXPECT_EQ(seconds(rec(2040, 2, 6, 6, 28, 16)), 0xFFFFFFFFu);
    EXPECT_EQ(seconds(rec(32767, 12, 31)), 0xFFFFFFFFu);
}

TEST_F(DateTimeTest, SecondsToDateRoundTripsEveryDayOfTheRange)
{
    DateTimeRec d{};
    SecondsToDate(0, &d);
    EXPECT_EQ(d.year, 1904);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.dayOfWeek, 6);  // a Friday
    SecondsToDate(0xFFFFFFFF, &d);
    EXPECT_EQ(d.year, 2040);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 6);
    EXPECT_EQ(d.hour, 6);
    EXPECT_EQ(d.minute, 28);
    EXPECT_EQ(d.second, 15);
    int dow = 6;
    // The counter is 64 bits wide because a 32-bit one would wrap before passing the limit. The
    // step is a day plus 1:01:01, so the time of day varies along with the date.
    for (UInt64 s = 0; s <= 0xFFFFFFFFull; s += 86400 + 3661) {
        SecondsToDate(UInt32(s), &d);
        // ASSERT stops at the first mismatch instead of reporting tens of thousands.
        ASSERT_EQ(seconds(d), UInt32(s));
    }
    for (UInt64 s = 0; s <= 0xFFFFFFFFull - 86400; s += 86400) {
        SecondsToDate(UInt32(s), &d);
        ASSERT_EQ(d.dayOfWeek, dow);
        // Saturday is 7, and 7 % 7 + 1 brings it round to Sunday, 1.
        dow = dow % 7 + 1;
    }
}

TEST_F(DateTimeTest, LongDatesReachBeyondThe32BitRange)
{
    LongDateRec d{};
    d.year = 1850;
    d.month = 7;
    d.day = 4;
    d.hour = 13;
    LongDateTime s = 0;
    LongDateToSeconds(&d, &s);
    LongDateRec back{};
    LongSecondsToDate(&s, &back);
    // Long dates are signed, so moments before 1904 are negative and not held at zero.
    EXPECT_LT(s, 0);
    EXPECT_EQ(back.year, 1850);
    EXPECT_EQ(back.month, 7);
    EXPECT_EQ(back.day, 4);
    EXPECT_EQ(back.hour, 13);
    EXPECT_EQ(back.pm, 1);
    EXPECT_EQ(back.dayOfWeek, 5);  // 4 July 1850 was a Thursday
    // January to June of a common year have 181 days, and 4 more make 185.
    EXPECT_EQ(back.dayOfYear, 185);
    const LongDateTime y2100 = 6185289600;  // 2100-01-01, Friday
    LongSecondsToDate(&y2100, &back);
    EXPECT_EQ(back.year, 2100);
    EXPECT_EQ(back.dayOfYear, 1);
    // Week 1 starts on 1 January whatever the weekday, so here it lasts just Friday and Saturday.
    EXPECT_EQ(back.weekOfYear, 1);
    EXPECT_EQ(back.dayOfWeek, 6);
    const LongDateTime jan2 = y2100 + 86400;  // Saturday, still week 1
    LongSecondsToDate(&jan2, &back);
    EXPECT_EQ(back.weekOfYear, 1);
    const LongDateTime jan3 = y2100 + 2 * 86400;  // Sunday starts week 2
    LongSecondsToDate(&jan3, &back);
    EXPECT_EQ(back.weekOfYear, 2);
}

// English date texts compared with date(1) in the C locale.
TEST_F(DateTimeTest, EnglishDateTextsMatchDate)
{
    SetSystemLanguage(langEnglish);
    const SInt64 unixTimes[] = {0, 951782400, 1700000000, 1234567890, 1767225599};
    for (SInt64 t : unixTimes) {
        // The Unix time is moved to the 1904 base with no zone offset, which matches date running
        // under TZ=UTC.
        const UInt32 local = UInt32(t + kSecondsFrom1904To1970);
        // The format puts the five texts on one line with bars between them, in the order they are
        // joined below; the dash in %-d drops the padding. Time 0 also covers midnight, which must
        // read 12:00 AM.
        const std::string expected = run("LC_ALL=C TZ=UTC date -d @" + std::to_string(t) +
                                         " '+%A, %B %-d, %Y|%a, %b %-d, %Y|%-m/%-d/%y|%-I:%M %p|%-I:%M:%S %p'");
        Str255 longText, abbrev, shortText, time, timeSecs;
        DateString(local, longDate, longText, nullptr);
        DateString(local, abbrevDate, abbrev, nullptr);
        DateString(local, shortDate, shortText, nullptr);
        TimeString(local, false, time, nullptr);
        TimeString(local, true, timeSecs, nullptr);
        EXPECT_EQ(pstring(longText) + "|" + pstring(abbrev) + "|" + pstring(shortText) + "|" + pstring(time) + "|" +
                      pstring(timeSecs) + "\n",
                  expected);
    }
}

TEST_F(DateTimeTest, JapaneseDateTextsAreShiftJIS)
{
    SetSystemLanguage(langJapanese);
    DateTimeRec d = rec(2026, 12, 14, 15, 5, 9);
    UInt32 s = seconds(d);
    Str255 longText, abbrev, shortText, time;
    DateString(s, longDate, longText, nullptr);
    DateString(s, abbrevDate, abbrev, nullptr);
    DateString(s, shortDate, shortText, nullptr);
    TimeString(s, true, time, nullptr);
    const std::string joined =
        pstring(longText) + "|" + pstring(abbrev) + "|" + pstring(shortText) + "|" + pstring(time);
    // Decode through iconv, an independent Shift_JIS decoder.
    char path[] = "/tmp/tovano-sjis-XXXXXX";
    // The bytes go through a file because raw Shift_JIS can contain a backslash as a second byte,
    // which a shell command line would disturb.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, joined.data(), joined.size()), ssize_t(joined.size()));
    close(fd);
    const std::string utf8 = run(std::string("iconv -f SHIFT_JIS -t UTF-8 ") + path);
    unlink(path);
    EXPECT_EQ(utf8, "2026年12月14日 月曜日|2026年12月14日(月)|2026/12/14|15:05:09");
}

TEST_F(DateTimeTest, GermanDateTextsAreMacRoman)
{
    SetSystemLanguage(langGerman);
    const UInt32 s = seconds(rec(2026, 3, 5, 7, 8, 9));
    Str255 longText, abbrev, shortText, time;
    DateString(s, longDate, longText, nullptr);
    DateString(s, abbrevDate, abbrev, nullptr);
    DateString(s, shortDate, shortText, nullptr);
    TimeString(s, false, time, nullptr);
    // 0x8A is ä in Mac Roman. German also differs in order, in two-letter weekdays, and in a
    // zero-padded short date and 24-hour time.
    EXPECT_EQ(pstring(longText), "Donnerstag, 5. M\x8Arz 2026");
    EXPECT_EQ(pstring(abbrev), "Do, 5. M\x8Ar 2026");
    EXPECT_EQ(pstring(shortText), "05.03.2026");
    EXPECT_EQ(pstring(time), "07:08");
    DateString(s, longDate, nullptr, nullptr);  // no destination: nothing
}

TEST_F(DateTimeTest, TicksRunAtSixtyPerSecond)
{
    // The microsecond readings enclose the tick readings, so the ticks counted cannot exceed the
    // time between m0 and m1 by more than rounding.
    UnsignedWide m0 = 0, m1 = 0;
    Microseconds(&m0);
    const UInt32 t0 = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const UInt32 t1 = TickCount();
    Microseconds(&m1);
    EXPECT_GE(m1 - m0, 250000u);
    // However long the sleep really took, the ticks follow the microseconds.
    const double ticks = double(m1 - m0) * 60.0 / 1e6;
    EXPECT_LE(double(t1 - t0), ticks + 1.0);
    // The lower limit is looser, since it also absorbs the time spent between the paired clock
    // calls. A sleep of exactly 250 ms would be 15 ticks, so 13 to 16 would pass.
    EXPECT_GE(double(t1 - t0), ticks - 2.0);
    // Both count from the same start.
    EXPECT_NEAR(double(m1) / 1e6 * 60.0, double(t1), 2.0);
}

}  // namespace
