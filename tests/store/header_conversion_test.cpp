// Header lines into the Mac character set: encoded words of one kind, the
// Japanese and Latin-1 conversions, and the blanks that replace line ends and
// NULs carried by decoded words.  Expected bytes are python's codecs
// (shift_jis, euc_jp, mac_roman).
#include "store/header_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/latin1_text.h"
#include "reference_tool.h"
#include "store/mime_parts.h"
#include "store/preferences.h"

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
              "Subject: \x93\xfa\x96\x7b \x8c\xea x");
    // Shift_JIS words stay as they decode.
    EXPECT_EQ(Converted("Subject: =?Shift_JIS?B?k/qWe4zq?="), "Subject: " + kSjsNihongo);
    SInt16 kind = -1;
    std::string t = "=?ISO-2022-JP?Q?=1B$BF|K\\=1B(B?=";
    FleMsgParHedMim(t.data(), SInt32(t.size()), &kind);
    EXPECT_EQ(kind, kHedMimJisQ);
}

TEST_F(HeaderConversionTest, OnlyTheFirstKindInTableOrderIsDecoded)
{
    const std::string latin = "=?ISO-8859-1?Q?Caf=E9?=";
    EXPECT_EQ(Converted(latin + " =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?="), latin + " " + kSjsNihongo);
    SInt16 kind = -1;
    std::string t = "=?ISO-8859-1?B?Q2Fm6Q==?= =?ISO-8859-1?Q?Caf=E9?=";
    const SInt32 n = FleMsgParHedMim(t.data(), SInt32(t.size()), &kind);
    EXPECT_EQ(kind, kHedMimLtnB);
    EXPECT_EQ(t.substr(0, size_t(n)), "Caf\xE9 =?ISO-8859-1?Q?Caf=E9?=");
}

TEST_F(HeaderConversionTest, LatinWordsBecomeMacRoman)
{
    if (!latin_)
        GTEST_SKIP() << "the Latin-1 tables are not in the resource file";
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
    // An unclosed word stays as it is, and so does the rest.
    EXPECT_EQ(Converted("Subject: =?ISO-2022-JP?B?GyRCRnxL"), "Subject: =?ISO-2022-JP?B?GyRCRnxL");
}

TEST_F(HeaderConversionTest, PlainTextFollowsTheProgramCharset)
{
    Charset(kPrfChrJpn);
    EXPECT_EQ(Converted("Subject: \xc6\xfc\xcb\xdc\xb8\xec"), "Subject: " + kSjsNihongo);  // EUC-JP
    EXPECT_EQ(Converted("Subject: \x1b$BF|K\\8l\x1b(B"), "Subject: " + kSjsNihongo);       // ISO-2022-JP
    std::string text = "\x1b$BF|K\\8l\x1b(B";
    SInt32 n = SInt32(text.size());
    MalParSub(text.data(), &n);
    EXPECT_EQ(text.substr(0, size_t(n)), kSjsNihongo);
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
    if (!latin_)
        GTEST_SKIP() << "the Latin-1 tables are not in the resource file";
    std::string out;
    if (!RunMailReference({"words"}, "", &out))
        GTEST_SKIP() << "/usr/bin/python3 or its test texts are not available";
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
