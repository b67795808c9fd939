// Text in other charsets made into the program's text, judged by python3's
// codecs: every character of the basic plane in UTF-8 becomes what python's
// cp932 (Shift_JIS) or mac_roman gives, the geta mark or "?" where those
// have none, except where mail's JIS mapping names a character (the same
// text sent in ISO-2022-JP); invalid UTF-8 gives one replacement for each
// maximal invalid subpart, as python's decoder does; pieces cut anywhere give
// the bytes of the whole.
#include "foundation/charset_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mime_tool.h"
#include "tests/common/run_tool.h"
#include "tests/common/required_tools.h"

namespace {

// The oracle of the store tests (tests/store/charset_messages.py) applied to
// the input, read as UTF-8 with python's replacements.
std::string Python(const char *convert, const std::string &utf8)
{
    const std::string script = std::string("import sys\nsys.path.insert(0, '") + TOVANO_SOURCE_DIR +
                               "/tests/store')\nfrom charset_messages import to_sjis, to_mac\n"
                               "t = sys.stdin.buffer.read().decode('utf-8', 'replace')\n"
                               "sys.stdout.buffer.write(" +
                               convert + "(t))\n";
    std::string out;
    int status = -1;
    EXPECT_TRUE(test_common::RunTool({mime_tool::Python(), "-c", script}, utf8, &out, &status));
    EXPECT_EQ(status, 0);
    return out;
}

std::string Ours(const std::string &utf8, SInt16 target)
{
    std::string out;
    EXPECT_TRUE(ChsCnvAll("UTF-8", 5, target, utf8.data(), utf8.size(), &out));
    return out;
}

void AppendUtf8(std::string *s, UInt32 c)
{
    if (c < 0x80) {
        s->push_back(char(c));
    } else if (c < 0x800) {
        s->push_back(char(0xC0 | c >> 6));
        s->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s->push_back(char(0xE0 | c >> 12));
        s->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s->push_back(char(0x80 | (c & 0x3F)));
    } else {
        s->push_back(char(0xF0 | c >> 18));
        s->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        s->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s->push_back(char(0x80 | (c & 0x3F)));
    }
}

// The lines of a and b that differ (each character of the input is a line).
std::string Differences(const std::string &a, const std::string &b)
{
    std::string out;
    size_t i = 0, j = 0, line = 0, shown = 0;
    while ((i < a.size() || j < b.size()) && shown < 10) {
        const size_t ie = a.find('\n', i), je = b.find('\n', j);
        const std::string x = a.substr(i, ie - i), y = b.substr(j, je - j);
        if (x != y) {
            out += "line " + std::to_string(line) + " differs\n";
            shown++;
        }
        if (ie == std::string::npos || je == std::string::npos)
            break;
        i = ie + 1;
        j = je + 1;
        line++;
    }
    return out;
}

TEST(ChsCnv, EveryCharacterOfTheBasicPlaneAsPythonEncodesIt)
{
    REQUIRE_TOOL(mime_tool::Python());
    std::string text;
    for (UInt32 c = 0x20; c < 0x10000; c++) {
        if ((c >= 0xD800 && c < 0xE000) || c == 0x7F)
            continue;
        AppendUtf8(&text, c);
        text.push_back('\n');
    }
    // And beyond it: an emoji, a rare kanji of plane 2.
    AppendUtf8(&text, 0x1F600);
    AppendUtf8(&text, 0x20B9F);
    text.push_back('\n');
    for (const bool japanese : {true, false}) {
        SCOPED_TRACE(japanese ? "Shift_JIS" : "Mac Roman");
        const std::string want = Python(japanese ? "to_sjis" : "to_mac", text);
        const std::string got = Ours(text, japanese ? kChsTgtSjs : kChsTgtMac);
        EXPECT_TRUE(got == want) << Differences(got, want);
    }
}

TEST(ChsCnv, InvalidUtf8GivesOneReplacementPerMaximalSubpart)
{
    REQUIRE_TOOL(mime_tool::Python());
    const std::string cases[] = {
        "\x80",
        "a\xbf\x80z",
        "\xe3\x81",
        "\xe3\x81z",
        "\xed\xa0\x80",          // a surrogate
        "\xc0\xaf\xe0\x80\xaf",  // overlong forms
        "\xf0\x9f\x98",          // an emoji cut short
        "\xf4\x90\x80\x80",      // beyond U+10FFFF
        "\xf5\xff\xfe",
        "\xe6\x97\xa5\xe6\x9c",
    };
    for (const std::string &c : cases) {
        EXPECT_EQ(Ours(c, kChsTgtSjs), Python("to_sjis", c)) << c;
        EXPECT_EQ(Ours(c, kChsTgtMac), Python("to_mac", c)) << c;
    }
}

// Pieces cut anywhere, one byte at a time among them, give the bytes of the
// whole text.
TEST(ChsCnv, PiecesGiveTheWhole)
{
    std::string text = "日本語 \xe3\x81 Ölçü ГЛАВА 🎉 ok\xff\xe6\x97";
    for (const bool japanese : {true, false}) {
        const SInt16 target = japanese ? kChsTgtSjs : kChsTgtMac;
        const std::string whole = Ours(text, target);
        for (size_t step = 1; step <= 5; step++) {
            ChsCnv *cnv = ChsCnvOpn("utf-8", 5, target);
            ASSERT_NE(cnv, nullptr);
            std::string got;
            for (size_t at = 0; at < text.size(); at += step)
                ChsCnvRun(cnv, text.data() + at, std::min(step, text.size() - at), &got);
            ChsCnvEnd(cnv, &got);
            ChsCnvCls(cnv);
            EXPECT_EQ(got, whole) << step;
        }
    }
}

// Other charsets through iconv, whole and in pieces; a stateful one keeps
// its designation from line to line.
TEST(ChsCnv, OtherCharsetsThroughIconv)
{
    std::string out;
    ASSERT_TRUE(ChsCnvAll("koi8-r", 6, kChsTgtSjs, "\xf0\xd2\xc9\xd7\xc5\xd4", 6, &out));
    EXPECT_EQ(out, "\x84\x50\x84\x82\x84\x79\x84\x72\x84\x75\x84\x84");
    out.clear();
    ASSERT_TRUE(ChsCnvAll("windows-1252", 12, kChsTgtMac, "\x93" "a\x94 \x80\x81", 6, &out));
    EXPECT_EQ(out, "\xD2" "a\xD3 \xDB?");  // 0x81 is no character of windows-1252
    ChsCnv *kr = ChsCnvOpn("ISO-2022-KR", 11, kChsTgtMac);
    ASSERT_NE(kr, nullptr);
    out.clear();
    const std::string first = "\x1b$)Cab\x0e\x30\x21\x0f", second = "c\x0e\x30\x21\x0f";
    ChsCnvRun(kr, first.data(), first.size(), &out);
    ChsCnvEnd(kr, &out);
    ChsCnvRun(kr, second.data(), second.size(), &out);
    ChsCnvEnd(kr, &out);
    ChsCnvCls(kr);
    EXPECT_EQ(out, "ab?c?");
}

TEST(ChsCnv, UnknownOrUnsafeNamesAreRefused)
{
    for (const char *name : {"", "X-NOTHING", "UTF-8//TRANSLIT", "UTF-8//IGNORE", "utf 8", "../../etc/passwd",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ"}) {
        EXPECT_EQ(ChsCnvOpn(name, SInt32(std::string(name).size()), kChsTgtMac), nullptr) << name;
        std::string out = "kept";
        EXPECT_FALSE(ChsCnvAll(name, SInt32(std::string(name).size()), kChsTgtMac, "x", 1, &out)) << name;
        EXPECT_EQ(out, "kept");
    }
    for (const char *name : {"UTF-8", "utf8", "GB2312", "big5", "EUC-KR", "KS_C_5601-1987", "ISO-8859-15"}) {
        ChsCnv *cnv = ChsCnvOpn(name, SInt32(std::string(name).size()), kChsTgtSjs);
        EXPECT_NE(cnv, nullptr) << name;
        ChsCnvCls(cnv);
    }
}

}  // namespace
