// The rashomon text (Shift_JIS) laid out at several widths, with and without
// the Japanese rules: every line starts on a character boundary (found by
// reading the Shift_JIS from the paragraph's start, not by asking the
// engine) and fits the view as plain FreeType measures it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/platform/text_engine/engine_fixture.h"
#include "tests/platform/text_engine/freetype_widths.h"

using namespace te_test;

namespace {

const char *kRashomon = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/rashomon-shift-jis.txt";

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The starts of the characters of a Shift_JIS text.
std::vector<bool> characterStarts(const std::string &t)
{
    std::vector<bool> starts(t.size() + 1, false);
    for (size_t i = 0; i < t.size();) {
        starts[i] = true;
        UInt8 b = UInt8(t[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        i += (lead && i + 1 < t.size()) ? 2 : 1;
    }
    starts[t.size()] = true;
    return starts;
}

using Rashomon = EngineTest;

TEST_F(Rashomon, EveryLineStartsOnACharacterAndFits)
{
    std::string file = readFile(kRashomon);
    ASSERT_FALSE(file.empty()) << "install golang-golang-x-text-dev (scripts/install-deps.sh test)";
    // As the file has it (a return per line), and as paragraphs (the file's
    // line breaks inside a paragraph taken out).
    std::string lines, paragraphs;
    for (size_t i = 0; i < file.size(); i++) {
        char c = file[i];
        if (c == '\n') {
            lines += '\r';
            bool blankNext = i + 1 < file.size() && file[i + 1] == '\n';
            bool blankBefore = i > 0 && file[i - 1] == '\n';
            if (blankNext || blankBefore)
                paragraphs += '\r';
        } else {
            lines += c;
            paragraphs += c;
        }
    }
    FreeTypeWidths ft("IPAPGothic", 12, "CP932");
    ASSERT_TRUE(ft.ok());
    for (const std::string *text : {&lines, &paragraphs}) {
        std::vector<bool> starts = characterStarts(*text);
        for (SInt32 width : {37, 80, 151, 233, 400}) {
            for (bool rules : {false, true}) {
                WEReference we = make(width, rules ? UInt32(weDoJapaneseLineBreak) : 0u);
                put(we, *text, kJapaneseFont);
                ASSERT_EQ(textOf(we), *text);
                // The text is wrapped, not only cut at its returns.
                EXPECT_GT(WECountLines(we), SInt32(std::count(text->begin(), text->end(), '\r')) + 1);
                for (SInt32 i = 0; i < WECountLines(we); i++) {
                    SInt32 s, e;
                    WEGetLineRange(i, &s, &e, we);
                    ASSERT_TRUE(starts[size_t(s)]) << "line " << i << " at width " << width;
                    std::string line = text->substr(size_t(s), size_t(e - s));
                    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                        line.pop_back();
                    // A line of one character may be wider than a narrow view.
                    bool single = line.size() <= 2;
                    if (!single) {
                        EXPECT_LE(ft.width(line), width) << "line " << i << " at width " << width;
                    }
                }
                forget(we);
                WEDispose(we);
            }
        }
    }
}

}  // namespace
