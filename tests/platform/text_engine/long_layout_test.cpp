// The layout of a long mixed Japanese and English body: where its lines
// start and how tall they are, for several widths and settings, checked
// against figures recorded from the line-by-line layout the engine used
// before its fast path, and the same whether the text is laid out whole,
// paragraph by paragraph as it is typed, or after edits in its middle.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/text_engine/engine_fixture.h"

namespace {

using namespace te_test;

// One piece of the body in one style.
struct Piece {
    std::string text;
    SInt16 font;
    SInt16 size;
};

// A body of about `bytes`: paragraphs of Japanese sentences (with full
// stops, commas and brackets the Japanese rules move) between English words,
// tabs, a word longer than any line, a large-type heading now and then, and
// empty paragraphs.
std::vector<Piece> MixedPieces(size_t bytes)
{
    const char *japanese[] = {
        // 日本語のメールを受信しました。
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x81\x5B\x83\x8B\x82\xF0\x8E\xF3\x90\x4D\x82\xB5\x82\xDC\x82\xB5"
        "\x82\xBD\x81\x42",
        // 「会議」は明日の午後です、
        "\x81\x75\x89\xEF\x8B\x63\x81\x76\x82\xCD\x96\xBE\x93\xFA\x82\xCC\x8C\xDF\x8C\xE3\x82\xC5\x82\xB7\x81\x41",
        // こんにちは、世界。ちょっと
        "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\x81\x42\x82\xBF\x82\xE5\x82\xC1\x82\xC6",
    };
    const char *english[] = {"Please see the attached report ", "meeting at 10:00\t", "Re: quarterly\tfigures ",
                             "thanks, and best regards ", "a-very-long-identifier-without-any-blank-in-it-at-all-"
                                                          "that-has-to-break-between-its-characters "};
    std::vector<Piece> out;
    size_t total = 0;
    auto add = [&](std::string text, SInt16 font, SInt16 size) {
        total += text.size();
        out.push_back(Piece{std::move(text), font, size});
    };
    for (unsigned n = 0; total < bytes; n++) {
        if (n % 9 == 0)
            add("Heading " + std::to_string(n) + "\r", kRomanFont, 18);
        const unsigned sentences = 1 + (n * 5) % 11;
        for (unsigned s = 0; s < sentences; s++) {
            add(japanese[(n + s) % 3], kJapaneseFont, 12);
            add(english[(n * 7 + s) % 5], (n + s) % 4 == 0 ? kJapaneseFont : kRomanFont, 12);
        }
        if (n % 13 == 6) {
            std::string run;  // Japanese with no blank at all for several lines
            for (int k = 0; k < 12; k++)
                run += japanese[(n + unsigned(k)) % 3];
            add(run, kJapaneseFont, 12);
        }
        add((n % 5 == 4) ? "\r\r" : "\r", kRomanFont, 12);
    }
    return out;
}

// The text and its style scrap.
std::string TextOf(const std::vector<Piece> &pieces)
{
    std::string t;
    for (const Piece &p : pieces)
        t += p.text;
    return t;
}

Handle StylesOf(const std::vector<Piece> &pieces)
{
    std::vector<UInt8> b;
    auto u32 = [&](UInt32 v) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(UInt8(v >> s));
    };
    auto u16 = [&](UInt16 v) {
        b.push_back(UInt8(v >> 8));
        b.push_back(UInt8(v));
    };
    u32(UInt32(pieces.size()));
    UInt32 at = 0;
    for (const Piece &p : pieces) {
        u32(at);
        u16(UInt16(p.font));
        b.push_back(0);  // face
        b.push_back(0);
        u16(UInt16(p.size));
        u16(0);
        u16(0);
        u16(0);
        at += UInt32(p.text.size());
    }
    Handle h = NewHandle(Size(b.size()));
    std::copy(b.begin(), b.end(), *h);
    return h;
}

// What the layout gives: the number of lines, the text's height and a
// digest of every line's start, end, top and height.
struct Shape {
    SInt32 lines;
    SInt32 height;
    std::uint64_t digest;
    bool operator==(const Shape &o) const { return lines == o.lines && height == o.height && digest == o.digest; }
};

void PrintTo(const Shape &s, std::ostream *os)
{
    *os << "{" << s.lines << ", " << s.height << ", 0x" << std::hex << s.digest << std::dec << "}";
}

Shape ShapeOf(WEReference we)
{
    const SInt32 n = WECountLines(we);
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](SInt32 v) {
        for (int s = 0; s < 32; s += 8) {
            h ^= UInt8(UInt32(v) >> s);
            h *= 1099511628211ull;
        }
    };
    SInt32 top = 0;
    for (SInt32 i = 0; i < n; i++) {
        SInt32 start = -1, end = -1;
        WEGetLineRange(i, &start, &end, we);
        const SInt32 height = WEGetHeight(i, i + 1, we);
        mix(start);
        mix(end);
        mix(top);
        mix(height);
        top += height;
    }
    return Shape{n, WEGetHeight(0, n, we), h};
}

struct Case {
    const char *name;
    SInt32 width;
    bool japaneseRules;
    bool tabHooks;
    Shape expected;
};

// Recorded from the engine's layout before the fast path (a body of
// 120,000 bytes and more, MixedPieces above).
const Case kCases[] = {
    {"narrow", 180, false, false, {4196, 60416, 0xbd53db76bf961dbcull}},
    {"narrow, Japanese rules", 180, true, false, {4206, 60488, 0x5e23f5818471185aull}},
    {"wide, tabs", 560, false, true, {1612, 23866, 0xe65ab07ed67a5c01ull}},
    {"wide, Japanese rules and tabs", 560, true, true, {1612, 23866, 0x230b115a5ae1ef11ull}},
    {"very narrow", 24, true, false, {33858, 470438, 0xcfcb9b48b1576569ull}},
};

class LongLayout : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    WEReference Prepared(const Case &c)
    {
        const OptionBits rules = c.japaneseRules ? OptionBits(weDoJapaneseLineBreak) : OptionBits(0);
        WEReference we = make(c.width, weDoUndo | rules);
        if (c.tabHooks) {
            EXPECT_EQ(WEInstallTabHooks(we), noErr);
        }
        return we;
    }
};

TEST_P(LongLayout, LinesMatchTheRecordedLayout)
{
    const Case &c = GetParam();
    const std::vector<Piece> pieces = MixedPieces(120000);
    const std::string text = TextOf(pieces);
    Handle styles = StylesOf(pieces);

    // Whole: one insertion.
    WEReference whole = Prepared(c);
    ASSERT_EQ(WEInsert(text.data(), SInt32(text.size()), styles, nullptr, whole), noErr);
    ASSERT_EQ(WEGetTextLength(whole), SInt32(text.size()));
    const Shape shape = ShapeOf(whole);
    EXPECT_EQ(shape, c.expected) << c.name;
    // Laid out again from scratch: the same.
    ASSERT_EQ(WECalText(whole), noErr);
    EXPECT_EQ(ShapeOf(whole), shape);

    // Piece by piece, as typed and pasted: the same lines.
    WEReference pieceWise = Prepared(c);
    for (const Piece &p : pieces) {
        Handle st = styleScrap(SInt32(p.text.size()), p.font, 0, p.size, 0);
        ASSERT_EQ(WEInsert(p.text.data(), SInt32(p.text.size()), st, nullptr, pieceWise), noErr);
        DisposeHandle(st);
    }
    EXPECT_EQ(ShapeOf(pieceWise), shape);

    // An edit in the middle and its undo give the first layout back.
    const SInt32 middle = SInt32(text.size() / 2);
    WESetSelection(middle, middle + 40, whole);
    ASSERT_EQ(WEInsert("inserted words\tand more\r", 24, nullptr, nullptr, whole), noErr);
    ASSERT_EQ(WEUndo(whole), noErr);
    EXPECT_EQ(ShapeOf(whole), shape);
    DisposeHandle(styles);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongLayout, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return "case" + std::to_string(i.index); });

}  // namespace
