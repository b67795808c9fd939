// The Roman script's text as Unicode: each byte is the character python3
// reads from the program's Latin-1 table file (the partner's Windows-1252
// character, or glibc's Mac Roman one where the partner is a C1 control),
// every byte goes to UTF-8 and back unchanged, and UTF-8 comes in with the
// characters Roman text has no code for left out (or marked) and named.
#include "platform/system/roman_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"

namespace {

TEST(RomanText, EachByteIsWhatTheLatin1TableReadsItAs)
{
    // python3 reads the table file itself: byte b is written as Latin-1
    // byte table[b]; its Windows-1252 character in hex, or "-" where that
    // is a C1 control.
    const std::string script = "import re, sys\n"
                               "text = open(sys.argv[1]).read()\n"
                               "block = text[text.index('\"Mac Roman to ISO-8859-1\"'):]\n"
                               "table = [int(h, 16) for line in block.split('\\n') if line.strip().startswith('hex')\n"
                               "         for h in line.split('#')[0].split()[1:]]\n"
                               "out = []\n"
                               "for b in range(128, 256):\n"
                               "    try: out.append('%04X' % ord(bytes([table[b]]).decode('cp1252')))\n"
                               "    except UnicodeDecodeError: out.append('-')\n"
                               "print(' '.join(out))\n";
    std::string output;
    ASSERT_TRUE(test_common::RunPython({"-c", script, TOVANO_SOURCE_DIR "/resources/latin1_tables.rsrc.txt"}, "",
                                       &output));
    std::vector<std::string> expected;
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find_first_of(" \n", at);
        expected.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(expected.size(), 128u) << output;
    for (int b = 0x80; b < 0x100; b++) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", b);
        SCOPED_TRACE(hex);
        const std::string &want = expected[size_t(b - 0x80)];
        if (want == "-") {
            // Paired with a control code: the Mac Roman sign stays.
            const std::string one(1, char(b));
            EXPECT_EQ(RomanTextToUtf8(one), test_common::Iconv(one, "UTF-8", "MACINTOSH"));
        } else {
            char got[8];
            std::snprintf(got, sizeof got, "%04X", unsigned(RomanCharUnicode(UInt8(b))));
            EXPECT_EQ(got, want);
        }
    }
    for (int b = 0; b < 0x80; b++)
        EXPECT_EQ(RomanCharUnicode(UInt8(b)), UInt32(b));
}

TEST(RomanText, EveryByteGoesToUtf8AndBackUnchanged)
{
    std::string all;
    for (int b = 1; b < 256; b++)
        all += char(b);
    std::string lost;
    EXPECT_EQ(RomanTextFromUtf8(RomanTextToUtf8(all), &lost), all);
    EXPECT_EQ(lost, "");
    for (int b = 0; b < 256; b++)
        EXPECT_EQ(RomanUnicodeByte(RomanCharUnicode(UInt8(b))), b) << b;
}

TEST(RomanText, Utf8ComesInWithWhatHasNoCodeLeftOutAndNamed)
{
    struct Case {
        std::string utf8;
        std::string bytes, marked;  // left out, and with '?' in its place
        std::string lost;
    } cases[] = {
        {"\u00DE\u00F3r\u00F0ur \u00DDmisson", "\xDE\x97r\xF0ur \xFFmisson", "\xDE\x97r\xF0ur \xFFmisson", ""},
        {"\u00BD \u00A4 \u00B9\u00B2\u00B3 \u00D7", "\xBD \xDF \xB9\xB2\xB3 \xD7", "\xBD \xDF \xB9\xB2\xB3 \xD7", ""},
        {"\u0160\u017D \u20AC \u221E\u2206\u0394", "\xB6\xB8 \xDB \xB0\xC6\xC6", "\xB6\xB8 \xDB \xB0\xC6\xC6", ""},
        // Mac Roman's own signs whose codes Latin-1 letters take.
        {"\uFB01x \u03C0\u2264\u03C0 \uF8FF", "x  ", "?x ??? ?", "\uFB01\u03C0\u2264\uF8FF"},
        {"x\u65E5y \uD55C z", "xy  z", "x?y ? z", "\u65E5\uD55C"},
        // Broken UTF-8: a lone lead, a stray continuation, an overlong NUL.
        {"a\xC3" "b\x80" "c\xE0\x80\x80" "d", "abcd", "a?b?c?d", "\xC3\x80\xE0\x80\x80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string lost;
        EXPECT_EQ(RomanTextFromUtf8(c.utf8, &lost), c.bytes);
        EXPECT_EQ(lost, c.lost);
        EXPECT_EQ(RomanTextFromUtf8(c.utf8, nullptr, '?'), c.marked);
    }
}

TEST(RomanText, ACharacterIsNamedOnce)
{
    std::string list = "\u00E9";
    Utf8AddOnce("\u00E9", &list);
    Utf8AddOnce("\xA9", &list);  // a continuation byte inside é is not é's
    Utf8AddOnce("", &list);
    Utf8AddOnce("x", nullptr);
    EXPECT_EQ(list, "\u00E9\xA9");
}

}  // namespace
