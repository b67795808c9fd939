// Mac Roman as Unicode, against iconv's MACINTOSH (what the text drawing
// reads) and python3's mac_roman; which texts ISO-8859-1 holds, against
// python3's codecs, and that the program's own Mac Roman to ISO-8859-1 table agrees
// with Unicode for every character it holds.
#include "foundation/mac_roman_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/latin1_text.h"
#include "mime_tool.h"
#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"

namespace {

std::string AllBytes()
{
    std::string all;
    for (int b = 1; b < 256; b++)
        all += char(b);
    return all;
}

TEST(MacRomanText, UnicodeIsWhatIconvReads)
{
    // 0xF0 is the one byte glibc gives a private code of its own; python3
    // reads it as the Apple logo's customary U+F8FF, as the table does.
    std::string bytes = AllBytes();
    bytes.erase(0xF0 - 1, 1);
    EXPECT_EQ(MacTxtTooUtf(bytes), test_common::Iconv(bytes, "UTF-8", "MACINTOSH"));
    std::string output;
    ASSERT_TRUE(test_common::RunTool(
        {mime_tool::Python(), "-c", "print('%04X' % ord(b'\\xf0'.decode('mac_roman')))"}, "", &output));
    EXPECT_EQ(output, "F8FF\n");
    EXPECT_EQ(MacChrUni(0xF0), 0xF8FFu);
    EXPECT_EQ(MacTxtTooUtf(std::string("\xF0", 1)), "\xEF\xA3\xBF");
    EXPECT_EQ(MacTxtTooUtf(""), "");
}

TEST(MacRomanText, Latin1HoldsWhatPythonConverts)
{
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    // The bytes whose character python3's mac_roman and latin-1 codecs both
    // have, as one line of hex.
    std::string fitting;
    ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c",
                       "ok = []\n"
                       "for b in range(1, 256):\n"
                       "    try: bytes([b]).decode('mac_roman').encode('latin-1'); ok.append('%02X' % b)\n"
                       "    except UnicodeError: pass\n"
                                      "print(' '.join(ok))"},
                                     "", &fitting));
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
    EXPECT_FALSE(MacTxtIssLtn("caf\x8E \xBD"));  // Omega
    EXPECT_FALSE(MacTxtIssLtn("12 \xDB"));       // the euro sign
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
