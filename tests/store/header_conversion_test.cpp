// Header lines into the Mac character set: encoded words of one kind, the
// Japanese and Latin-1 conversions, and the blanks that replace line ends and
// NULs carried by decoded words.  Expected bytes are python's codecs
// (shift_jis, euc_jp, mac_roman).
#include "store/header_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/latin1_text.h"
#include "reference_tool.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "tests/common/required_tools.h"

namespace {

std::string Converted(const std::string &line)
{
    std::string buf = line;
    buf.push_back('\0');
    SInt32 n = SInt32(line.size());
    FleMsgParCnvHed(&n, buf.data());
    EXPECT_LE(n, SInt32(line.size()));
    EXPECT_EQ(buf[size_t(n)], '\0');
    return buf.substr(0, size_t(n));
}

class HeaderConversionTest : public ::testing::Test {
protected:
    void SetUp() override { latin_ = LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129) == 0; }
    void TearDown() override { global_prf = saved_; }
    // Sets the program's text charset for the rest of the test.
    void Charset(UInt16 charset)
    {
        prf_ = PrfGbl{};
        prf_.charset = charset;
        global_prf = &prf_;
    }
    PrfGbl prf_{};
    PrfGbl *saved_ = global_prf;
    bool latin_ = false;
};

const std::string kSjsNihongo = "\x93\xfa\x96\x7b\x8c\xea";

}  // namespace

TEST_F(HeaderConversionTest, JapaneseWordsBecomeShiftJis)
{
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?="), "Subject: " + kSjsNihongo);
    EXPECT_EQ(Converted("Subject: =?iso-2022-jp?b?GyRCRnxLXBsoQg==?= =?ISO-2022-JP?B?GyRCOGwbKEI=?= x"),
              "Subject: \x93\xfa\x96\x7b\x8c\xea x");
    // Shift_JIS words stay as they decode.
    EXPECT_EQ(Converted("Subject: =?Shift_JIS?B?k/qWe4zq?="), "Subject: " + kSjsNihongo);
    SInt16 kind = -1;
    std::string t = "=?ISO-2022-JP?Q?=1B$BF|K\\=1B(B?=";
    FleMsgParHedMim(t.data(), SInt32(t.size()), &kind);
    EXPECT_EQ(kind, kHedMimJisQ);
}

TEST_F(HeaderConversionTest, OnlyTheFirstKindInTableOrderIsDecodedWithoutConversion)
{
    // Converted, every word of a charset read here is decoded, each from its
    // own charset; the blank between two words goes.  A line with Japanese
    // words is Shift_JIS, which has no e acute: the geta stands for it.
    const std::string latin = "=?ISO-8859-1?Q?Caf=E9?=";
    EXPECT_EQ(Converted(latin + " =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?="), "Caf\x81\xAC" + kSjsNihongo);
    SInt16 kind = -1;
    std::string t = "=?ISO-8859-1?B?Q2Fm6Q==?= =?ISO-8859-1?Q?Caf=E9?=";
    const SInt32 n = FleMsgParHedMim(t.data(), SInt32(t.size()), &kind);
    EXPECT_EQ(kind, kHedMimLtnB);
    EXPECT_EQ(t.substr(0, size_t(n)), "Caf\xE9 =?ISO-8859-1?Q?Caf=E9?=");
}

TEST_F(HeaderConversionTest, LatinWordsBecomeMacRoman)
{
    ASSERT_TRUE(latin_) << "the Latin-1 tables are not in the resource file";
    EXPECT_EQ(Converted("Subject: =?ISO-8859-1?Q?Caf=E9_au_lait?="), "Subject: Caf\x8E au lait");
    EXPECT_EQ(Converted("Subject: =?ISO-8859-1?B?Q2Fm6Q==?="), "Subject: Caf\x8E");
    // No encoded word: the raw bytes are taken as ISO-8859-1.
    EXPECT_EQ(Converted("Subject: Caf\xE9"), "Subject: Caf\x8E");
}

TEST_F(HeaderConversionTest, LineEndsAndNulsFromWordsBecomeBlanks)
{
    EXPECT_EQ(Converted("Subject: =?ISO-8859-1?Q?a=0D=0Ab=00c?= d"), "Subject: a  b c d");
    EXPECT_EQ(Converted("Subject: =?ISO-8859-1?B?eA0KeQB6?="), "Subject: x  y z");
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?Q?a=0Db?="), "Subject: a b");
    // An unclosed word stays as it is.
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?B?GyRCRnxL"), "Subject: =?ISO-2022-JP?B?GyRCRnxL");
}

// Headers real senders write that once came out wrong: each converted from
// the charset its words declare, blanks between words dropped, a character
// split across two words joined, every word ending in one-byte text.  The
// expected Shift_JIS is checked against python3's email.header wherever the
// two agree; where they differ the comment says whom we follow.
TEST_F(HeaderConversionTest, DeclaredCharsetsAndBrokenWordsAgainstPython)
{
    struct Case {
        const char *value;
        std::string want;
        bool python;  // python3 reads the same text
    };
    const Case cases[] = {
        // Half-width katakana declared Shift_JIS stay katakana (detection
        // took them for one EUC-JP kanji).
        {"=?Shift_JIS?B?sbI=?=", "\xb1\xb2", true},
        {"=?shift_jis?B?sbKz?= x", "\xb1\xb2\xb3 x", true},
        // The extension rows of Shift_JIS (a Windows-only kanji).
        {"=?Shift_JIS?B?7uCLtA==?=", "\xee\xe0\x8b\xb4", false},
        // EUC-JP words, which no opener took before.
        {"=?EUC-JP?B?xvzL3Ljs?=", kSjsNihongo, true},
        {"=?euc-jp?Q?=C6=FC=CB=DC=B8=EC?=", kSjsNihongo, true},
        // An ISO-2022-JP word that forgets its closing escape.
        {"=?ISO-2022-JP?B?GyRCRnxLXDhs?= abc", kSjsNihongo + " abc", true},
        // A word whose run is cut inside a two-byte character: one geta
        // mark for the half character, never its byte (the reference reads
        // strictly and refuses it; python3's reading with replacements is
        // compared in tests/foundation/japanese_text_test.cpp).
        {"=?ISO-2022-JP?B?GyRCRnxLXDg=?= x", "\x93\xfa\x96\x7b\x81\xac x", false},
        {"=?EUC-JP?B?xvzL?=", "\x93\xfa\x81\xac", false},
        // A character split across two words.
        {"=?ISO-2022-JP?B?GyRCRnxL?= =?ISO-2022-JP?B?XDhsGyhC?=", kSjsNihongo, true},
        {"=?ISO-2022-JP?B?GyRCRnxL?=\r =?ISO-2022-JP?B?XDhsGyhC?=", kSjsNihongo, true},
        // Blanks that only separate words go; other text between them stays.
        {"x =?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?= y", "x ab y", true},
        {"=?ISO-8859-1?Q?a?= - =?ISO-8859-1?Q?b?=", "a - b", true},
        // A word without its "?=" stays, and the words after it are decoded
        // (python's pattern runs the first word on to the second's end).
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=",
         "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC " + kSjsNihongo, false},
    };
    std::string input;
    for (const Case &c : cases) {
        static const char digits[] = "0123456789abcdef";
        for (unsigned char ch : std::string(c.value)) {
            input.push_back(digits[ch >> 4]);
            input.push_back(digits[ch & 15]);
        }
        input.push_back('\n');
    }
    std::string out;
    const bool havePython = RunMailReference({"headers"}, input, &out);
    const std::vector<std::string> lines = Split(out, '\n');
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case &c = cases[k];
        EXPECT_EQ(Converted(std::string("Subject: ") + c.value), "Subject: " + c.want) << c.value;
        if (havePython && c.python && k < lines.size()) {
            EXPECT_EQ(FromHex(lines[k]), c.want) << c.value;
        }
    }
}

// Header lines that mix Latin-1 and Japanese words, as lines of a message the
// store keeps in Shift_JIS (a Japanese one, in the English set-up) and of one
// it keeps in Mac Roman: every word from its own charset, the line in its
// message's script unless Japanese words make it Shift_JIS, what that script
// has no code for the mark, and blanks kept wherever RFC 2047 keeps them
// (beside plain text, inside a word) and dropped between two words.
// python3's email.header, encoded in the line's script, is the oracle.
TEST_F(HeaderConversionTest, MixedWordsTakeTheLinesScriptAgainstPython)
{
    ASSERT_TRUE(latin_) << "the Latin-1 tables are not in the resource file";
    // Each row: the value, and "j" for a line of a Japanese message.
    const std::string tokyo = "=?ISO-2022-JP?B?GyRCRWw1fiRLJEYbKEI=?=";  // 東京にて
    const std::string latin = "=?iso-8859-1?Q?R=E9union?=";
    const std::string francois = "=?iso-8859-1?Q?Fran=E7ois?= <f@example.org>";
    const std::string zoe = "=?iso-8859-1?q?Zo=EB?= =?iso-8859-1?q?_M=FCller?= <zoe@example.org>";
    const std::string cases[][2] = {
        {francois, "j"},
        {francois, "-"},
        {zoe, "j"},
        {zoe, "-"},
        {latin + " " + tokyo, "j"},
        {latin + " " + tokyo, "-"},
        {latin + "\r " + tokyo + " x", "j"},
        {"Re: " + latin + " at " + tokyo, "j"},
        {"Re: " + latin + " at " + tokyo, "-"},
        {"=?ISO-8859-1?Q?Caf=E9?= - =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "-"},
        {latin + " =?ISO-2022-JP?B?IBskQkVsNX4bKEI=?=", "j"},
        {"=?UTF-8?B?UsOpdW5pb24g5p2x5Lqs?=", "j"},
        {"=?UTF-8?B?UsOpdW5pb24g5p2x5Lqs?= " + francois, "j"},
    };
    std::string input;
    std::vector<bool> sjs;
    for (const auto &c : cases) {
        const bool japanese = c[1] == "j";
        const bool line = japanese || c[0].find("ISO-2022-JP") != std::string::npos;
        sjs.push_back(line);
        input += std::string(line ? "sjs " : "mac ");
        static const char digits[] = "0123456789abcdef";
        for (unsigned char ch : c[0]) {
            input.push_back(digits[ch >> 4]);
            input.push_back(digits[ch & 15]);
        }
        input.push_back('\n');
    }
    std::string out;
    ASSERT_TRUE(RunMailReference({"lines"}, input, &out)) << out;
    const std::vector<std::string> want = Split(out, '\n');
    ASSERT_GE(want.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); k++) {
        const std::string line = "Subject: " + cases[k][0];
        std::string buf = line;
        buf.resize(line.size() * 2 + 1);
        SInt32 n = SInt32(line.size());
        FleMsgParCnvHedJpn(&n, buf.data(), SInt32(buf.size()), cases[k][1] == "j");
        EXPECT_EQ(buf.substr(0, size_t(n)), "Subject: " + FromHex(want[k]))
            << cases[k][0] << (sjs[k] ? " (Shift_JIS)" : " (Mac Roman)");
    }
}

// Raw header text without words, in the Japanese charset: detection no longer
// takes Shift_JIS katakana for EUC-JP, an EUC-JP JIS X 0212 character
// becomes the geta mark without spoiling the rest of the line, and so does a
// character cut off at its end.
TEST_F(HeaderConversionTest, UndeclaredJapaneseIsDetectedWhole)
{
    Charset(kPrfChrJpn);
    EXPECT_EQ(Converted("Subject: \xb1\xb2\xb3"), "Subject: \xb1\xb2\xb3");
    EXPECT_EQ(Converted("Subject: \xb1 x"), "Subject: \xb1 x");
    EXPECT_EQ(Converted("Subject: \xc6\xfc\x8f\xb0\xa1\xcb\xdc\xb8\xec"), "Subject: \x93\xfa\x81\xac\x96\x7b\x8c\xea");
    // Cut off at the end: one geta mark, or "?" where the line has no byte to
    // spare for it (a single byte cut when nothing before it got shorter).
    EXPECT_EQ(Converted("Subject: \x1b$BF|K\\8"), "Subject: \x93\xfa\x96\x7b\x81\xac");
    EXPECT_EQ(Converted("Subject: \xc6\xfc\x8f\xb0"), "Subject: \x93\xfa\x81\xac");
    EXPECT_EQ(Converted("Subject: \xc6\xfc\xcb"), "Subject: \x93\xfa?");
}

TEST_F(HeaderConversionTest, PlainTextFollowsTheProgramCharset)
{
    Charset(kPrfChrJpn);
    EXPECT_EQ(Converted("Subject: \xc6\xfc\xcb\xdc\xb8\xec"), "Subject: " + kSjsNihongo);  // EUC-JP
    EXPECT_EQ(Converted("Subject: \x1b$BF|K\\8l\x1b(B"), "Subject: " + kSjsNihongo);       // ISO-2022-JP
    std::string text = "\x1b$BF|K\\8l\x1b(B";
    SInt32 n = SInt32(text.size());
    text.push_back(0);
    MalParSub(text.data(), &n, SInt32(text.size()));
    EXPECT_EQ(text.substr(0, size_t(n)), kSjsNihongo);
}

// A JIS X 0201 Roman passage of ISO-2022-JP holds the yen sign at 0x5C and
// the overline at 0x7E, in encoded words and in raw header text alike: they
// become the full-width forms the Japanese text keeps them as, while ASCII's
// backslash stays one.  The line grows by them.
TEST_F(HeaderConversionTest, RomanYenSignsInHeaderWordsAndText)
{
    Charset(kPrfChrJpn);
    const std::string price = "\x93\xfc\x8f\xea\x97\xbf\x82\xcd";  // 入場料は
    // "入場料は" ESC ( J "\\3900~" ESC ( B " C:\\" in one B word.
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?B?GyRCRn4+bE5BJE8bKEpcMzkwMH4bKEIgQzpc?=" ),
              "Subject: " + price + "\x81\x8f" "3900\x81\x50 C:\\");
    EXPECT_EQ(Converted("Subject: \x1b$BF~>lNA$O\x1b(J\\3900~\x1b(B C:\\"),
              "Subject: " + price + "\x81\x8f" "3900\x81\x50 C:\\");
    Charset(kPrfChrLt1);
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?B?GyRCRn4+bE5BJE8bKEpcMzkwMH4bKEIgQzpc?=" ),
              "Subject: " + price + "\x81\x8f" "3900\x81\x50 C:\\");
}

TEST_F(HeaderConversionTest, FoldedJapaneseFileNameComesBackAsOneName)
{
    const std::string header = "Content-Type: application/octet-stream;\r name=\"other.bin\"\r"
                               "Content-Disposition: attachment;\r filename=\"=?ISO-2022-JP?B?GyRCRnxLXBsoQg==?=\r"
                               " =?ISO-2022-JP?B?GyRCOGwbKEI=?=.txt\"\r";
    OSType creator = 0;
    OSType type = 0;
    const char *name = FleMsgAnaPrtFln(header.c_str(), SInt32(header.size()), &creator, &type);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), kSjsNihongo + ".txt");
    EXPECT_EQ(creator, FOUR_CHAR_CODE("????"));
}

// Encoded words made by python's codecs from the Japanese test texts and from
// Latin-1 text come back as python's Shift_JIS and Mac Roman.
TEST_F(HeaderConversionTest, WordsOfPythonsEncodersDecodeToPythonsText)
{
    ASSERT_TRUE(latin_) << "the Latin-1 tables are not in the resource file";
    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    ASSERT_TRUE(RunMailReference({"words"}, "", &out));
    int cases = 0;
    for (const std::string &row : Split(out, '\n')) {
        const std::vector<std::string> f = Split(row, '\t');
        if (f.size() != 2)
            continue;
        const std::string line = FromHex(f[0]);
        EXPECT_EQ(Converted(line), FromHex(f[1])) << line;
        cases++;
    }
    EXPECT_GT(cases, 40);
}

namespace {

// Converted with room to grow.
std::string Grown(const std::string &line, SInt32 capacity)
{
    std::string buf = line;
    buf.resize(size_t(capacity) > line.size() ? size_t(capacity) : line.size() + 1, '\0');
    SInt32 n = SInt32(line.size());
    FleMsgParCnvHedCap(&n, buf.data(), capacity);
    EXPECT_LT(n, capacity);
    EXPECT_EQ(buf[size_t(n)], '\0');
    return buf.substr(0, size_t(n));
}

}  // namespace

// Words in charsets the program has no table for go through iconv: each run
// of one charset from that charset, a character split across two words
// joined again, text between words as in a line without words.
TEST_F(HeaderConversionTest, WordsOfOtherCharsetsBecomeTheSetUpsText)
{
    Charset(kPrfChrJpn);
    struct Case {
        const char *line, *sjis;
    } cases[] = {
        {"Subject: =?UTF-8?B?5pel5pys6Kqe?=", "Subject: \x93\xfa\x96\x7b\x8c\xea"},
        {"Subject: =?utf-8?q?=E6=97=A5=E6=9C=AC=E8=AA=9E?=", "Subject: \x93\xfa\x96\x7b\x8c\xea"},
        // Split inside the second character, the words folded.
        {"Subject: =?UTF-8?B?5pel5pw=?=\r =?UTF-8?B?rOiqng==?= x", "Subject: \x93\xfa\x96\x7b\x8c\xea x"},
        // Wave dash as mail's JIS mapping names it; an IBM extension kanji
        // as its NEC-selected twin.
        {"Subject: =?UTF-8?B?44Cc57qK?=", "Subject: \x81\x60\xed\x40"},
        // Unknown to Shift_JIS: one geta each (an emoji, a Hangul syllable,
        // an invalid byte).
        {"Subject: a=?UTF-8?B?8J+YgOqwgP8=?=b", "Subject: a\x81\xac\x81\xac\x81\xac" "b"},
        // Two charsets side by side.
        {"Subject: =?KOI8-R?B?8NLJ18XU?= =?UTF-8?B?5pel?=", "Subject: \x84\x50\x84\x82\x84\x79\x84\x72\x84\x75\x84\x84\x93\xfa"},
        // An unknown charset's word stays as written.
        {"Subject: =?X-NONE?B?5pel?=", "Subject: =?X-NONE?B?5pel?="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Grown(c.line, 256), c.sjis) << c.line;

    Charset(kPrfChrLt1);
    EXPECT_EQ(Grown("Subject: =?UTF-8?Q?Caf=C3=A9_=E2=80=9Cok=E2=80=9D?=", 256), "Subject: Caf\x8E \xD2ok\xD3");
    EXPECT_EQ(Grown("Subject: =?windows-1252?Q?=93=80=94?=", 256), "Subject: \xD2\xDB\xD3");
    EXPECT_EQ(Grown("Subject: =?UTF-8?B?5pel?=", 256), "Subject: ?");
}

// Words that grow (one byte of KOI8-R is two of Shift_JIS) fill the room
// given and are cut between characters, never beyond it.
TEST_F(HeaderConversionTest, GrowingWordsStayInTheirRoom)
{
    Charset(kPrfChrJpn);
    const std::string word = "=?KOI8-R?B?8PDw8PDw8PDw8PDw8PDw8PDw8PDw8PDw?=";  // 24 letters
    const std::string whole = Grown(word, 256);
    EXPECT_EQ(whole.size(), 48u);
    for (SInt32 room : {46, 47, 48, 49, 50, 80}) {
        const std::string cut = Grown(word, room);
        EXPECT_EQ(cut.size(), std::min<size_t>(48, size_t(room - 1) / 2 * 2)) << room;
        EXPECT_EQ(cut, whole.substr(0, cut.size())) << room;
    }
    // In its own length the line never grows (45 bytes: 22 letters).
    EXPECT_EQ(Converted(word), whole.substr(0, 44));
}
