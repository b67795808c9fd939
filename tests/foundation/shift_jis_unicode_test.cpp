// Shift_JIS as ISO-2022-JP holds it and as Unicode, against python3: every
// two-byte code of Shift_JIS is taken as fitting ISO-2022-JP exactly when
// python3's iso2022_jp reader decodes the JIS pair that would go out for it;
// the UTF-8 form of the program's text is python3's cp932 reading of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/japanese_text.h"
#include "foundation/shift_jis_unicode.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

namespace {

using test_common::kSystemPython;

TEST(ShiftJisUnicode, EveryTwoByteCodeFitsIso2022JpExactlyWhenPythonDecodesIt)
{
    REQUIRE_TOOL(kSystemPython);
    // Each code: the JIS pair that goes out for it (an IBM extension
    // character as its NEC-selected twin), hex, one per line.
    std::string pairs, ours;
    for (unsigned lead = 0x81; lead <= 0xFC; lead++) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; trail++) {
            if (trail == 0x7F)
                continue;
            UInt8 s1 = UInt8(lead), s2 = UInt8(trail);
            if (const UInt16 twin = KnjIbmTwn(s1, s2)) {
                s1 = UInt8(twin >> 8);
                s2 = UInt8(twin & 0xFF);
            }
            UInt8 j1 = 0, j2 = 0;
            KnjCnvS2J(s1, s2, &j1, &j2);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X%02X\n", j1, j2);
            pairs += hex;
            const char code[2] = {char(lead), char(trail)};
            ours += SjsTxtIssJis(std::string_view(code, 2)) ? '1' : '0';
        }
    }
    const std::string script = "import sys\n"
                               "out = []\n"
                               "for line in sys.stdin.read().split():\n"
                               "    j = bytes.fromhex(line)\n"
                               "    try:\n"
                               "        ok = 0x21 <= j[0] <= 0x7E and 0x21 <= j[1] <= 0x7E\n"
                               "        ok = ok and len((b'\\x1b$B' + j + b'\\x1b(B').decode('iso2022_jp')) == 1\n"
                               "    except UnicodeDecodeError:\n"
                               "        ok = False\n"
                               "    out.append('1' if ok else '0')\n"
                               "sys.stdout.write(''.join(out))\n";
    std::string python;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({"-c", script}, pairs, &python, &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(python.size(), ours.size());
    size_t differ = 0;
    for (size_t i = 0; i < ours.size(); i++)
        differ += ours[i] != python[i];
    EXPECT_EQ(differ, 0u);
    // The sets named in the header, in numbers: JIS X 0208's 6879
    // characters, plus the IBM extension characters whose twin is one.
    EXPECT_GT(std::count(ours.begin(), ours.end(), '1'), 6879);
}

TEST(ShiftJisUnicode, TextsFitWhenEveryCharacterDoes)
{
    const struct {
        const char *utf8;
        bool fits;
    } cases[] = {
        {"plain ASCII", true},
        {"日本語のテキスト、カタカナ。", true},
        {"\u301C wave dash", true},
        {"\uFF5E full-width tilde", false},  // kept apart from the wave dash, so sent in UTF-8
        {"\u00A2 \u00A3 \u00AC \u2212 \u2016", true},
        {"\uFFE0 \u2014", false},
        {"半角ｶﾀｶﾅ", false},
        {"丸数字①", false},
        {"髙橋", false},
    };
    for (const auto &c : cases) {
        const std::string sjis = UtfTxtTooSjs(c.utf8);
        EXPECT_EQ(SjsTxtIssJis(sjis), c.fits) << c.utf8;
        EXPECT_EQ(SjsTxtTooUtf(sjis), c.utf8) << "read back as written";
    }
    EXPECT_FALSE(SjsTxtIssJis(std::string("\x88", 1))) << "a lead byte alone";
    EXPECT_FALSE(SjsTxtIssJis("\xF0\x40")) << "a user-defined character";
    EXPECT_TRUE(SjsTxtIssJis("\xFA\x54")) << "the IBM not sign, whose twin 0x81CA is in JIS X 0208";
    EXPECT_FALSE(SjsTxtIssJis("\xFA\x5C")) << "an IBM kanji, whose twin is in NEC's rows";
}

TEST(ShiftJisUnicode, ConversionsAgreeWithPythonAndNameWhatTheyLose)
{
    REQUIRE_TOOL(kSystemPython);
    const std::string utf8 = "Zoë ｶﾀｶﾅ ① 髙 日本 € 한";
    std::string lost;
    const std::string sjis = UtfTxtTooSjs(utf8, &lost);
    EXPECT_EQ(lost, "ë€한") << "each character Shift_JIS lacks, once";
    std::string python;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython(
        {"-c", "import sys; sys.stdout.write(sys.stdin.buffer.read().decode('cp932'))"}, sjis, &python, &status));
    EXPECT_EQ(python, "Zo? ｶﾀｶﾅ ① 髙 日本 ? ?");
    EXPECT_EQ(SjsTxtTooUtf(sjis), python);
    lost.clear();
    EXPECT_EQ(SjsTxtTooMac(UtfTxtTooSjs("abc 日本"), &lost), "abc ??");
    EXPECT_EQ(lost, "日本");
    EXPECT_EQ(MacTxtTooSjs("caf\x8E"), "caf?") << "é is no Shift_JIS character";
    EXPECT_EQ(SjsTxtTooUtf(std::string("a\x80z", 3)), "a\xEF\xBF\xBDz") << "a byte of no character";
}

}  // namespace
