// File-name-safe copies and unique names.
#include "foundation/file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/system/script.h"
#include "platform/system/system.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

namespace {

std::string Pascal(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

void SetPascal(unsigned char *p, const std::string &s)
{
    p[0] = UInt8(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

struct Taken {
    std::set<std::string> names;
    std::vector<std::string> tried;
};

Boolean IsFree(ConstStr255Param name, void *reference)
{
    Taken *taken = static_cast<Taken *>(reference);
    std::string s = Pascal(name);
    taken->tried.push_back(s);
    return taken->names.count(s) == 0;
}

}  // namespace

// Names proposed for files written for the user, from a subject in the
// message's own script: UTF-8 as python3 makes the same name (the subject
// decoded, ':' '/' and control characters dropped, leading dots dropped, its
// UTF-8 cut between characters to leave room for the extension).
TEST(TxtGenFnnUtf, TheWholeSubjectInUtf8CutBetweenCharacters)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string kanji = "日本語の件名テスト、とても長い件名です。";
    std::string longJapanese;
    while (longJapanese.size() < 400)
        longJapanese += kanji;
    struct Case {
        std::string utf8;  // the subject, kept in `script`
        ScriptCode script;
        std::string extension;
        std::string wanted;  // when not empty: the name itself
    } const cases[] = {
        {longJapanese, smJapanese, ".txt", ""},
        {longJapanese, smJapanese, ".pdf", ""},
        {longJapanese, smJapanese, "", ""},
        {"日本語の件名テスト (ISO-2022-JP)", smJapanese, ".pdf", "日本語の件名テスト (ISO-2022-JP).pdf"},
        {"Café crème à Noël", smRoman, ".txt", "Café crème à Noël.txt"},
        {"ΕΛΛΑΣ and ΔΩ", smJapanese, ".txt", "ΕΛΛΑΣ and ΔΩ.txt"},
        {std::string(300, 'x'), smRoman, ".txt", std::string(251, 'x') + ".txt"},
        {std::string(250, 'x') + "é", smRoman, ".txt", std::string(250, 'x') + ".txt"},
        {"../../etc/passwd: notes", smRoman, ".txt", "etcpasswd notes.txt"},
        {"._resource", smRoman, ".txt", "_resource.txt"},
        {"a\tb\rc\x7F" "d\x01", smRoman, "", "abcd"},
        {"", smRoman, ".txt", "Untitled.txt"},
        {"..", smRoman, ".pdf", "Untitled.pdf"},
        {"/:/", smJapanese, ".txt", "Untitled.txt"},
    };
    const std::string script = R"(import sys, re
for line in sys.stdin.buffer.read().split(b'\n')[:-1]:
    text, ext = line.decode('unicode_escape').encode('latin-1').decode('utf-8').split('\0')
    name = re.sub('[:/\x00-\x1f\x7f]', '', text).lstrip('.')
    name = name.encode()[:255 - len(ext.encode())].decode('utf-8', 'ignore') or 'Untitled'
    sys.stdout.write(ascii(name + ext) + '\n')
)";
    std::string input;
    for (const Case &c : cases) {
        // Each line escaped, so that the control characters travel whole.
        std::string line = c.utf8 + '\0' + c.extension;
        for (const char ch : line) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", UInt8(ch));
            input += UInt8(ch) < 0x20 || ch == 0x7F || ch == '\\' ? std::string(hex) : std::string(1, ch);
        }
        input += '\n';
    }
    std::string oracle;
    ASSERT_TRUE(test_common::RunPython({"-c", script}, input, &oracle));
    std::string gotLines;
    for (const Case &c : cases) {
        const std::string stored = test_common::Iconv(c.utf8, c.script == smJapanese ? "CP932" : "MACINTOSH", "UTF-8");
        const std::string name = TxtGenFnnUtf(stored.c_str(), c.script, c.extension);
        SCOPED_TRACE(name);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.substr(name.size() - c.extension.size()), c.extension);
        if (!c.wanted.empty()) {
            EXPECT_EQ(name, c.wanted);
        }
        // The same name as python3 would make, written as its ascii() does.
        std::string quoted;
        ASSERT_TRUE(test_common::RunPython(
            {"-c", "import sys; sys.stdout.write(ascii(sys.stdin.buffer.read().decode('utf-8')))"}, name, &quoted));
        gotLines += quoted + "\n";
    }
    EXPECT_EQ(gotLines, oracle);
    // A Japanese subject past the room is cut at a whole character, so that
    // nothing but the extension follows the last whole one.
    const std::string cut = TxtGenFnnUtf(test_common::Iconv(longJapanese, "CP932", "UTF-8").c_str(), smJapanese, ".txt");
    EXPECT_GT(cut.size(), 245u);
    EXPECT_EQ(longJapanese.compare(0, cut.size() - 4, cut, 0, cut.size() - 4), 0);
    EXPECT_EQ(TxtGenFnnUtf(nullptr, smRoman, ".pdf"), "Untitled.pdf");
}

// A file without a name in the text (saved texts of a selection, a PDF of
// a message without a subject) is named in the set-up's language, whatever
// the script of the text that gave none.
TEST(TxtGenFnnUtf, AnUntitledFileIsNamedInTheSetUpsLanguage)
{
    struct Case {
        LangCode language;
        const char *untitled;
    } const cases[] = {{langEnglish, "Untitled"}, {langJapanese, "無題"}, {langGerman, "Ohne Titel"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.untitled);
        SetSystemLanguage(c.language);
        EXPECT_EQ(TxtUntUtf(), c.untitled);
        EXPECT_EQ(TxtGenFnnUtf(nullptr, smRoman, ".txt"), std::string(c.untitled) + ".txt");
        EXPECT_EQ(TxtGenFnnUtf("", smJapanese, ".pdf"), std::string(c.untitled) + ".pdf");
        EXPECT_EQ(TxtGenFnnUtf("/:.", smRoman, ""), c.untitled);
    }
    ResetSystemLanguageFromLocale();
}

TEST(TxtNewNam, Numbers)
{
    struct Case {
        std::string name;
        char separator;
        std::set<std::string> taken;
        std::string result;
        std::vector<std::string> tried;  // empty: not checked
    } cases[] = {
        {"Draft", ' ', {"Draft 1", "Draft 2"}, "Draft 3", {"Draft 1", "Draft 2", "Draft 3"}},
        // A trailing digit 1-9 is replaced, never a second one.
        {"Copy2", ' ', {"Copy1"}, "Copy2", {"Copy1", "Copy2"}},
        {"Item10", '-', {}, "Item10-1", {}},
        // An empty name tries the separator and 1, 2, ...
        {"", '_', {"_1"}, "_2", {"_1", "_2"}},
        {"x", 0, {}, "x1", {}},
    };
    for (const Case &c : cases) {
        Str255 name;
        Taken taken;
        taken.names = c.taken;
        SetPascal(name, c.name);
        TxtNewNam(name, c.separator, IsFree, &taken);
        EXPECT_EQ(Pascal(name), c.result) << c.name;
        if (!c.tried.empty()) {
            EXPECT_EQ(taken.tried, c.tried) << c.name;
        }
    }
}

TEST(TxtNewNam, FullNamesMakeRoom)
{
    Str255 name;
    Taken taken;
    std::string full(255, 'n');
    taken.names = {full.substr(0, 253) + " 1"};
    SetPascal(name, full);
    TxtNewNam(name, ' ', IsFree, &taken);
    EXPECT_EQ(Pascal(name), full.substr(0, 253) + " 2");
    EXPECT_EQ(name[0], 255);
}
