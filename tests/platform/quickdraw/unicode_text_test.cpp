// UTF-8 names drawn in runs: which face each character goes to in a Roman
// and in a Japanese port (the bytes checked against iconv), the width
// matching the pen's advance, the port's font left as it was, and the
// pixels the same as the run's own bytes drawn in its face.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/quickdraw/unicode_text.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"
#include "qd_fixture.h"
#include "tests/common/iconv_text.h"

namespace {

std::string Roman(const std::string &utf8) { return test_common::Iconv(utf8, "MACINTOSH", "UTF-8"); }
std::string Latin1Pairs(const std::string &utf8) { return RomanTextFromUtf8(utf8); }
std::string Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "CP932", "UTF-8"); }

constexpr SInt16 kDejaVu = 20, kMonaco = 4, kOsaka = 16384, kOsakaFixed = 16385;

TEST(UnicodeRuns, EachCharacterGoesToAFaceThatHoldsIt)
{
    const std::string kanji = "\xE8\xB3\x87\xE6\x96\x99";  // 資料
    const std::string cafe = "caf\xC3\xA9";                 // café
    const std::string omega = "\xCE\xA9";                   // Ω, in Shift_JIS only
    const std::string delta = "\xCE\x94";                   // Δ, in both scripts
    const std::string thorn = "\xC3\x9E";                   // Þ, in Roman text only
    const std::string tonos = "\xCE\xAD";                   // έ, in neither
    struct Case {
        std::string text;
        SInt16 font;
        std::vector<QDUnicodeRun> runs;
    } const cases[] = {
        {"plain.txt", kDejaVu, {{kDejaVu, "plain.txt"}}},
        {kanji + ".txt", kDejaVu, {{kOsaka, Sjis(kanji)}, {kDejaVu, ".txt"}}},
        {kanji + ".txt", kMonaco, {{kOsakaFixed, Sjis(kanji)}, {kMonaco, ".txt"}}},
        {kanji + ".txt", kOsaka, {{kOsaka, Sjis(kanji + ".txt")}}},
        {cafe + ".txt", kDejaVu, {{kDejaVu, Roman(cafe + ".txt")}}},
        {cafe + ".txt", kOsaka, {{kOsaka, "caf"}, {kDejaVu, Roman("\xC3\xA9")}, {kOsaka, ".txt"}}},
        {cafe + ".txt", kOsakaFixed, {{kOsakaFixed, "caf"}, {kMonaco, Roman("\xC3\xA9")}, {kOsakaFixed, ".txt"}}},
        // Each script's own form first: Δ stays in the port's face.
        {delta, kDejaVu, {{kDejaVu, Roman(delta)}}},
        {delta, kOsaka, {{kOsaka, Sjis(delta)}}},
        // Ω's Mac Roman code is ½'s in Roman text: Ω goes to the Japanese
        // face, Þ is drawn from its Latin-1 code.
        {omega, kDejaVu, {{kOsaka, Sjis(omega)}}},
        {thorn + omega, kDejaVu, {{kDejaVu, "\xDE"}, {kOsaka, Sjis(omega)}}},
        {thorn, kOsaka, {{kDejaVu, Latin1Pairs(thorn)}}},
        // Neither script holds έ or ą: drawn from their code points by a
        // face that has them, in either port.
        {delta + tonos, kDejaVu, {{kDejaVu, Roman(delta)}, {kDejaVu, tonos, true}}},
        {"\xC4\x85" + delta, kOsaka, {{kOsaka, "\xC4\x85", true}, {kOsaka, Sjis(delta)}}},
        // Hangul only the last face has, in either port; a character no
        // face has (a private-use one of plane 15), a stray byte or a cut
        // character is "?".
        {"\xED\x95\x9C", kDejaVu, {{kDejaVu, "\xED\x95\x9C", true}}},
        {"\xED\x95\x9C" + kanji, kOsaka, {{kOsaka, "\xED\x95\x9C", true}, {kOsaka, Sjis(kanji)}}},
        {"\xF3\xB0\x80\x80", kDejaVu, {{kDejaVu, "?"}}},
        {"a\x80" "b\xE8\xB3", kDejaVu, {{kDejaVu, "a?b??"}}},
        {"", kDejaVu, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + " in font " + std::to_string(c.font));
        const std::vector<QDUnicodeRun> runs = QDUnicodeRuns(c.text, c.font);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); i++) {
            EXPECT_EQ(runs[i].font, c.runs[i].font) << i;
            EXPECT_EQ(runs[i].bytes, c.runs[i].bytes) << i;
            EXPECT_EQ(runs[i].codePoints, c.runs[i].codePoints) << i;
        }
    }
}

class UnicodeText : public QDWorld {
protected:
    void SetUp() override
    {
        QDWorld::SetUp();
        ASSERT_TRUE(QDFontsAvailable()) << "the pinned fonts (fonts-dejavu-core, fonts-ipafont-gothic) are missing";
        TextSize(12);
    }
    std::vector<UInt32> pixels() const
    {
        std::vector<UInt32> all;
        for (int v = 0; v < kH; v++)
            for (int h = 0; h < kW; h++)
                all.push_back(px(h, v));
        return all;
    }
};

// The drawing is each run's bytes drawn in its face, one after the other;
// the width is the pen's advance; the port keeps its font.
TEST_F(UnicodeText, DrawsEachRunInItsFaceAndMeasuresWhatItDraws)
{
    const std::string name = "\xE8\xB3\x87" "a\xC3\xA9";  // 資aé
    for (const SInt16 font : {kDejaVu, kOsaka}) {
        SCOPED_TRACE(font);
        TextFont(font);
        fill(0xFFFFFF);
        MoveTo(2, 30);
        DrawUnicodeText(name);
        Point after;
        GetPen(&after);
        EXPECT_EQ(GetPortTextFont(QDGetCurrentPort()), font);
        EXPECT_EQ(after.h - 2, UnicodeTextWidth(name));
        EXPECT_GT(after.h - 2, 0);
        const std::vector<UInt32> drawn = pixels();

        fill(0xFFFFFF);
        MoveTo(2, 30);
        SInt16 width = 0;
        for (const QDUnicodeRun &run : QDUnicodeRuns(name, font)) {
            TextFont(run.font);
            width = SInt16(width + TextWidth(run.bytes.data(), 0, SInt16(run.bytes.size())));
            DrawText(run.bytes.data(), 0, SInt16(run.bytes.size()));
        }
        TextFont(font);
        EXPECT_EQ(pixels(), drawn);
        EXPECT_EQ(width, UnicodeTextWidth(name));
        EXPECT_LT(std::count(drawn.begin(), drawn.end(), 0xFFFFFFu), long(drawn.size()));
    }
}

// A character neither script holds is drawn as itself, not as "?": its
// ink differs from the question mark's, and the width is what the pen moved.
TEST_F(UnicodeText, CharactersNeitherScriptHoldsAreDrawnAsThemselves)
{
    for (const SInt16 font : {kDejaVu, kOsaka}) {
        for (const std::string ch : {"\xC4\x85", "\xCE\xAC", "\xED\x95\x9C"}) {  // ą, ά, 한
            SCOPED_TRACE(ch + " in font " + std::to_string(font));
            TextFont(font);
            fill(0xFFFFFF);
            MoveTo(2, 30);
            DrawUnicodeText(ch);
            Point after;
            GetPen(&after);
            EXPECT_EQ(after.h - 2, UnicodeTextWidth(ch));
            const std::vector<UInt32> drawn = pixels();
            EXPECT_LT(std::count(drawn.begin(), drawn.end(), 0xFFFFFFu), long(drawn.size())) << "ink";
            fill(0xFFFFFF);
            MoveTo(2, 30);
            DrawText("?", 0, 1);
            EXPECT_NE(pixels(), drawn) << "not a question mark";
        }
    }
}

}  // namespace
