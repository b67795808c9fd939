// Mac Roman as Unicode, against iconv's MACINTOSH outside the codes the
// Latin-1 table pairs with Latin-1 letters (those read as the letters); which
// texts ISO-8859-1 holds, against python3's codecs, and that the program's
// own Mac Roman to ISO-8859-1 table agrees with Unicode for every character
// it holds.
#include "foundation/mac_roman_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/latin1_text.h"
#include "mime_tool.h"
#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"

namespace {

TEST(MacRomanText, UnicodeIsWhatTheWindowsDraw)
{
    // Bytes that neither the Latin-1 pairs nor the Apple logo's code touch
    // are glibc's Mac Roman, as before.
    std::string bytes;
    for (int b = 1; b < 256; b++)
        if (std::string("\xAD\xB2\xB3\xB6\xB8\xB9\xBD\xC5\xD7\xDA\xDE\xDF\xF0\xF5\xF9\xFA\xFB\xFD\xFE\xFF").find(
                char(b)) == std::string::npos)
            bytes += char(b);
    EXPECT_EQ(MacTxtTooUtf(bytes), test_common::Iconv(bytes, "UTF-8", "MACINTOSH"));
    // Those twenty are the Latin-1 letters and signs the table pairs them with.
    EXPECT_EQ(MacTxtTooUtf("\xDE\x97r\xF0ur \xFFmisson, \xBD \xDF"), "\u00DE\u00F3r\u00F0ur \u00DDmisson, \u00BD \u00A4");
    EXPECT_EQ(MacChrUni(0xF0), 0xF0u);
    EXPECT_EQ(MacTxtTooUtf(""), "");
}

TEST(MacRomanText, Latin1HoldsWhatTheTableWrites)
{
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    // python3's latin-1 codec says which characters ISO-8859-1 holds.
    std::string fitting;
    ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c",
                                      "import sys\n"
                                      "text = sys.stdin.buffer.read().decode('utf-8').split('\\0')\n"
                                      "ok = []\n"
                                      "for b, c in enumerate(text, 1):\n"
                                      "    try: c.encode('latin-1'); ok.append('%02X' % b)\n"
                                      "    except UnicodeError: pass\n"
                                      "print(' '.join(ok))"},
                                     [] {
                                         std::string lines;
                                         for (int b = 1; b < 256; b++)
                                             lines += MacTxtTooUtf(std::string(1, char(b))) + (b < 255 ? std::string(1, '\0') : "");
                                         return lines;
                                     }(),
                                     &fitting));
    for (int b = 1; b < 256; b++) {
        const std::string one(1, char(b));
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b);
        SCOPED_TRACE(hex);
        EXPECT_EQ(MacTxtIssLtn(one), fitting.find(hex) != std::string::npos && fitting.find(hex) % 3 == 0);
        if (!MacTxtIssLtn(one))
            continue;
        // The program's table writes that character's ISO-8859-1 byte.
        std::string mapped = one;
        LtnMapMacTooLtnPtr(mapped.data(), 1);
        EXPECT_EQ(UInt32(UInt8(mapped[0])), MacChrUni(UInt8(b)));
    }
    EXPECT_TRUE(MacTxtIssLtn("plain ASCII"));
    EXPECT_TRUE(MacTxtIssLtn("caf\x8E"));
    EXPECT_TRUE(MacTxtIssLtn("\xDE\x97r\xF0ur \xBD"));  // Þórður ½
    EXPECT_FALSE(MacTxtIssLtn("caf\x8E \xB0"));         // infinity
    EXPECT_FALSE(MacTxtIssLtn("12 \xDB"));               // the euro sign
    gLatin1ToMacTable = nullptr;
    gMacToLatin1Table = nullptr;
}

TEST(MacRomanText, Utf8OfEveryLength)
{
    struct Case {
        UInt32 c;
        const char *utf8;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x3A9, "\xCE\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case &c : cases) {
        std::string out;
        UtfPutUni(c.c, &out);
        EXPECT_EQ(out, c.utf8) << c.c;
    }
}

}  // namespace
