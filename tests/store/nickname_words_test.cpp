// A nickname's name kept as encoded words, turned back into Shift_JIS: the
// words made by python3's email package and by nkf, the Shift_JIS by iconv.
#include <gtest/gtest.h>

#include <string>

#include "store/nickname_words.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

namespace {

// The name as python3's email package writes it in the charset (a long one
// as several words, which it parts by a fold, here a blank).
std::string PythonWords(const std::string &utf8, const char *charset)
{
    std::string out;
    EXPECT_TRUE(test_common::RunPython({"-c",
                                        "import sys; from email.header import Header; "
                                        "sys.stdout.write(Header(sys.argv[1], sys.argv[2]).encode().replace('\\n', ''))",
                                        utf8, charset},
                                       "", &out));
    return out;
}

std::string Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "CP932", "UTF-8"); }

TEST(NicknameWords, JapaneseWordsBecomeShiftJisAndOtherTextStays)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    REQUIRE_TOOL("nkf");
    const std::string name = "\u5C71\u7530\u592A\u90CE";  // Yamada Taro
    std::string longName;
    for (int i = 0; i < 6; i++)
        longName += "\u65E5\u672C\u8A9E\u306E\u540D\u524D";  // many words' worth
    const struct {
        std::string text, want;
        bool decoded;
    } cases[] = {
        {PythonWords(name, "iso-2022-jp") + " <yamada@example.jp>", Sjis(name) + " <yamada@example.jp>", true},
        {test_common::JisWords(name) + " <yamada@example.jp>", Sjis(name) + " <yamada@example.jp>", true},
        {PythonWords(name, "utf-8") + " <yamada@example.jp>", Sjis(name) + " <yamada@example.jp>", true},
        {PythonWords(longName, "iso-2022-jp") + " <long@example.jp>", Sjis(longName) + " <long@example.jp>", true},
        {PythonWords(longName, "utf-8") + " <long@example.jp>", Sjis(longName) + " <long@example.jp>", true},
        // Shift_JIS holds neither: they stay words.
        {"=?iso-8859-1?q?Zo=EB?= <zoe@example.org>", "=?iso-8859-1?q?Zo=EB?= <zoe@example.org>", false},
        {PythonWords("\U0001F600", "utf-8") + " <smile@example.org>",
         PythonWords("\U0001F600", "utf-8") + " <smile@example.org>", false},
        // A run with a word of another charset stays whole.
        {PythonWords(name, "utf-8") + " =?iso-8859-1?q?x?= <a@example.jp>",
         PythonWords(name, "utf-8") + " =?iso-8859-1?q?x?= <a@example.jp>", false},
        // No words, or none whole.
        {"Jane Roe <jane@example.org>", "Jane Roe <jane@example.org>", false},
        {"=?UTF-8?B?5bGx <cut@example.org>", "=?UTF-8?B?5bGx <cut@example.org>", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool decoded = !c.decoded;
        EXPECT_EQ(FleNicWrdSjs(c.text, &decoded), c.want);
        EXPECT_EQ(decoded, c.decoded);
    }
}

}  // namespace
