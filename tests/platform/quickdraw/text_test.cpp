// Fonts and text: numbers and names, widths, Roman and Shift_JIS drawing, a
// two-byte character never split, faces and modes.
#include <cstring>
#include <string>

#include "platform/system/script.h"
#include "qd_fixture.h"

namespace {

// "日本語" in Shift_JIS.
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";

// Makes a Pascal string: the length goes in byte 0 and no terminator is written. s must be at most
// 255 bytes long, since the length has to fit in one byte and out holds no more.
void pstr(const char *s, Str255 out)
{
    size_t n = std::strlen(s);
    out[0] = UInt8(n);
    std::memcpy(out + 1, s, n);
}

class Text : public QDWorld {
protected:
    // The world is made first because the base class owns it. Missing fonts fail the test here,
    // before its body can report misleading widths or pixels.
    void SetUp() override
    {
        QDWorld::SetUp();
        ASSERT_TRUE(QDFontsAvailable()) << "the pinned fonts (fonts-dejavu-core, fonts-ipafont-gothic) are missing";
    }
    // Counts pixels that are more than half dark, so the fainter edges of smoothed glyphs are left
    // out. Only the low byte is tested, which is enough for black text on white, where the three
    // channels are equal.
    long dark(const Rect &r) const
    {
        long n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                n += (px(h, v) & 0xFF) < 0x80;
        return n;
    }
};

TEST(Fonts, NamesAndNumbers)
{
    // Names match without regard to case, and an unknown name gives font 0.
    struct {
        const char *name;
        SInt16 number;
    } table[] = {
        {"Monaco", 4},       {"monaco", 4},       {"Osaka", 16384}, {"Osaka\x81\x7C\x93\x99\x95\x9D", 16385},
        {"DejaVu Sans", 20}, {"No Such Font", 0},
    };
    for (const auto &t : table) {
        Str255 name;
        pstr(t.name, name);
        // Starting at -1 shows that GetFNum really stores 0 for an unknown name.
        SInt16 num = -1;
        GetFNum(name, &num);
        EXPECT_EQ(num, t.number) << t.name;
    }
    Str255 name;
    GetFontName(4, name);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "Monaco");
    EXPECT_TRUE(RealFont(4, 12));
    EXPECT_FALSE(RealFont(999, 12));
    EXPECT_EQ(QDFontScript(16384), smJapanese);
    EXPECT_EQ(QDFontScript(4), smRoman);
    EXPECT_GE(QDFontCount(), 5);
}

TEST_F(Text, MetricsAreSaneAndGrowWithSize)
{
    TextFont(20);
    TextSize(12);
    FontInfo small;
    GetFontInfo(&small);
    EXPECT_GE(small.ascent, 9);
    EXPECT_LE(small.ascent, 13);
    EXPECT_GE(small.descent, 2);
    TextSize(24);
    FontInfo big;
    GetFontInfo(&big);
    // Doubling the size should add roughly the small ascent, at least 9; asking for more than 6
    // leaves room for rounding.
    EXPECT_GT(big.ascent, small.ascent + 6);
}

TEST_F(Text, WidthsAddUpAndMonospacedIsMonospaced)
{
    TextFont(4);
    TextSize(12);
    EXPECT_EQ(CharWidth('|'), CharWidth('W'));
    Str255 s;
    pstr("Hello, world", s);
    int sum = 0;
    // Byte 0 is the length, so the characters run from 1 to s[0]; TextWidth below starts at offset
    // 1 for the same reason.
    for (int i = 1; i <= s[0]; ++i)
        sum += CharWidth(s[i]);
    EXPECT_EQ(StringWidth(s), sum);
    EXPECT_EQ(TextWidth(s, 1, s[0]), sum);
    TextFont(20);
    EXPECT_NE(CharWidth('i'), CharWidth('W'));
    SInt16 plain = StringWidth(s);
    TextFace(bold);
    EXPECT_GT(StringWidth(s), plain);
    TextFace(condense);
    // Condensing takes one pixel from each character and extending adds one, so the 12 characters
    // here change the width by 12 either way.
    EXPECT_EQ(StringWidth(s), plain - s[0]);
    TextFace(extend);
    EXPECT_EQ(StringWidth(s), plain + s[0]);
    TextFace(normal);
}

TEST_F(Text, MacRomanBytesAreDecoded)
{
    TextFont(20);
    TextSize(14);
    // 0x8A is a-diaeresis in Mac Roman; it is as wide as the font's glyph for it.
    EXPECT_GT(CharWidth(0x8A), 0);
    EXPECT_EQ(CharWidth(0x8A), CharWidth('a')) << "DejaVu draws a and its diaeresis form alike wide";
    EXPECT_EQ(CharWidth(0x0D), 0) << "control bytes are not drawn";
}

TEST_F(Text, ShiftJISTwoByteCharactersMeasureAsOne)
{
    TextFont(16385);  // fixed-width Japanese
    TextSize(12);
    // Offsets and counts are in bytes, not characters, so 2 bytes measure one character and 6
    // measure three.
    SInt16 one = TextWidth(kNihongo, 0, 2);
    EXPECT_GT(one, 8);
    EXPECT_EQ(TextWidth(kNihongo, 0, 6), 3 * one);
    EXPECT_EQ(TextWidth(kNihongo, 0, 1), 0) << "a lead byte alone is not half a character";
    EXPECT_EQ(TextWidth(kNihongo, 0, 5), 2 * one) << "the cut character is not measured";
    // 0x93 is a lead byte, and alone it has no glyph to measure.
    EXPECT_EQ(CharWidth(0x93), 0);
    // Half-width katakana (0xB1) is one byte and narrower than a full character.
    const char kana[] = "\xB1";
    SInt16 half = TextWidth(kana, 0, 1);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, one);
    // MeasureText fills one more entry than the byte count: locs[i] is the width of the first i
    // bytes, so an index that falls inside a character gives that character's left edge.
    SInt16 locs[7];
    MeasureText(6, kNihongo, locs);
    EXPECT_EQ(locs[0], 0);
    EXPECT_EQ(locs[1], 0) << "inside the first character: its left edge";
    EXPECT_EQ(locs[2], one);
    EXPECT_EQ(locs[3], one);
    EXPECT_EQ(locs[6], 3 * one);
}

TEST_F(Text, RomanFontsDrawRomanAndJapaneseFontsDrawShiftJIS)
{
    TextSize(14);
    TextFont(20);
    MoveTo(2, 20);
    // The leading \x05 is the Pascal length. The escape ends there only because H is not a hex
    // digit; a text starting with a to f or a digit would be swallowed into it.
    DrawString(reinterpret_cast<const UInt8 *>("\x05Hello"));
    Rect roman{4, 0, 24, 64};
    long romanInk = dark(roman);
    EXPECT_GT(romanInk, 30);
    Point pen;
    GetPen(&pen);
    // Drawing moves the pen by exactly the measured width, so drawing and measuring have to agree.
    EXPECT_EQ(pen.h, 2 + StringWidth(reinterpret_cast<const UInt8 *>("\x05Hello")));

    TextFont(16384);
    MoveTo(2, 42);
    DrawText(kNihongo, 0, 6);
    // This band starts below the Roman one, which ends at row 24, so the first line's ink is not
    // counted again.
    Rect japanese{26, 0, 48, 64};
    EXPECT_GT(dark(japanese), 60) << "three kanji leave much ink";
}

TEST_F(Text, DrawnTextIsMarkedDirty)
{
    TextFont(20);
    TextSize(14);
    // Marks left from before are cleared, so that the region read below comes from the text alone.
    QDClearDirtyRegion(world_);
    MoveTo(10, 30);
    DrawString(reinterpret_cast<const UInt8 *>("\x04Mail"));
    RgnHandle dirty = NewRgn();
    QDGetDirtyRegion(world_, dirty);
    // Point is v first: this is h = 14, five rows above the baseline at 30.
    EXPECT_TRUE(PtInRgn(Point{25, 14}, dirty));
    Rect b;
    GetRegionBounds(dirty, &b);
    // One pixel of slack on the left and two on the right allow for glyph edges that reach past
    // the measured width.
    EXPECT_GE(b.left, 9);
    EXPECT_LE(b.right, 10 + StringWidth(reinterpret_cast<const UInt8 *>("\x04Mail")) + 2);
    DisposeRgn(dirty);
}

TEST_F(Text, ACutCharacterIsNotDrawn)
{
    TextFont(16384);
    TextSize(16);
    MoveTo(0, 30);
    DrawText(kNihongo, 0, 1);  // the lead byte alone
    // All 3072 pixels are still white, and the pen has not moved either, so a cut character has no
    // effect at all.
    EXPECT_EQ(count(0xFFFFFF, Rect{0, 0, kH, kW}), long(kW) * kH);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 0);
}

TEST_F(Text, GlyphsAreAntiAliased)
{
    TextFont(20);
    TextSize(18);
    MoveTo(2, 30);
    DrawString(reinterpret_cast<const UInt8 *>("\x02Os"));
    long grey = 0;
    for (int v = 0; v < kH; ++v)
        for (int h = 0; h < kW; ++h) {
            UInt32 p = px(h, v);
            // Anything between pure black and pure white counts as grey, which only smoothed edges
            // produce here.
            grey += p != 0 && p != 0xFFFFFF;
        }
    EXPECT_GT(grey, 10);
}

TEST_F(Text, WithoutAntiAliasingPixelsAreWholeAndTheSettingComesBack)
{
    TextFont(20);
    TextSize(18);
    // The call returns the previous setting: true here because smoothing starts on, and false at
    // the end of the test, where the second call also turns it back on for later tests.
    EXPECT_TRUE(QDSetTextAntiAliasing(kFalse));
    MoveTo(2, 30);
    DrawString(reinterpret_cast<const UInt8 *>("\x02Os"));
    long grey = 0, black = 0;
    for (int v = 0; v < kH; ++v)
        for (int h = 0; h < kW; ++h) {
            UInt32 p = px(h, v);
            grey += p != 0 && p != 0xFFFFFF;
            black += p == 0;
        }
    EXPECT_EQ(grey, 0);
    EXPECT_GT(black, 20);
    EXPECT_FALSE(QDSetTextAntiAliasing(kTrue));
}

TEST_F(Text, TextModes)
{
    TextFont(20);
    TextSize(18);
    const UInt8 *s = reinterpret_cast<const UInt8 *>("\x01I");
    // srcOr in red lays red on the page.
    RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    MoveTo(4, 30);
    DrawString(s);
    long reds = count(0xFF0000, Rect{0, 0, kH, kW});
    // Only full red is counted; the blended edge pixels are other shades.
    EXPECT_GT(reds, 10);
    // srcXor twice restores.
    fill(0x336699);
    TextMode(srcXor);
    MoveTo(4, 30);
    DrawString(s);
    // The first pass must change something, or the check after the second pass would prove
    // nothing.
    EXPECT_LT(count(0x336699, Rect{0, 0, kH, kW}), long(kW) * kH);
    MoveTo(4, 30);
    DrawString(s);
    // The same text drawn at the same place undoes itself exactly, edges included.
    EXPECT_EQ(count(0x336699, Rect{0, 0, kH, kW}), long(kW) * kH);
    // srcCopy fills the cells with the background first.
    fill(0x000000);
    TextMode(srcCopy);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    MoveTo(4, 30);
    DrawString(s);
    // The page and the letter are both black, so white can only come from the cell background that
    // srcCopy paints.
    EXPECT_GT(count(0xFFFFFF, Rect{0, 0, kH, kW}), 20);
    TextMode(srcOr);
}

TEST_F(Text, UnderlineDrawsBelowTheBaseline)
{
    TextFont(20);
    TextSize(12);
    TextFace(underline);
    MoveTo(4, 20);
    DrawString(reinterpret_cast<const UInt8 *>("\x03___"));
    fill(0xFFFFFF);
    MoveTo(4, 20);
    // Dots sit on the baseline and leave no ink beneath it, so any black in rows 21 to 23 belongs
    // to the underline.
    DrawString(reinterpret_cast<const UInt8 *>("\x03..."));
    SInt16 w = StringWidth(reinterpret_cast<const UInt8 *>("\x03..."));
    long line = 0;
    for (int v = 21; v <= 23; ++v)
        for (int h = 4; h < 4 + w; ++h)
            line += px(h, v) == 0;
    // At least one full row of the text's width must be black.
    EXPECT_GE(line, w);
    TextFace(normal);
}

// The underline keeps to its own line's descent, in every bundled face and
// size, so the next line of text (which paints its cells first) cannot erase it.
TEST_F(Text, UnderlineStaysWithinTheLine)
{
    for (bool japanese : {false, true}) {
        // Font 0 follows the system language, so switching it runs the same sizes through the
        // Japanese face too.
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        for (SInt16 font : {SInt16(0), SInt16(20)})
            for (SInt16 size : {SInt16(9), SInt16(10), SInt16(12), SInt16(14), SInt16(18)}) {
                TextFont(font);
                TextSize(size);
                TextFace(underline);
                FontInfo fi{};
                GetFontInfo(&fi);
                fill(0xFFFFFF);
                MoveTo(4, 30);
                DrawString(reinterpret_cast<const UInt8 *>("\x03..."));
                const SInt16 w = StringWidth(reinterpret_cast<const UInt8 *>("\x03..."));
                long inside = 0, below = 0;
                for (int h = 4; h < 4 + w; ++h) {
                    // The descent sets where the line ends: with a descent of 3, rows 30 to 32 are
                    // inside it and row 33 is the first of the next line, which must stay free of
                    // black.
                    for (int v = 30; v < 30 + fi.descent; ++v)
                        inside += px(h, v) == 0;
                    below += px(h, 30 + fi.descent) == 0;
                }
                EXPECT_GE(inside, w) << "font " << font << " size " << size << " japanese " << japanese;
                EXPECT_EQ(below, 0) << "font " << font << " size " << size << " japanese " << japanese;
            }
    }
    TextFace(normal);
    // The language is shared by the whole process, not held by the port, so it has to be put back
    // for the tests that follow.
    ResetSystemLanguageFromLocale();
}

TEST_F(Text, FontZeroFollowsTheSystemScript)
{
    SetSystemLanguage(langJapanese);
    EXPECT_EQ(QDFontScript(0), smJapanese);
    TextFont(0);
    TextSize(12);
    // Measuring a two-byte character at full width shows that text in font 0 is really read as
    // Shift_JIS, not just reported as Japanese.
    EXPECT_GT(TextWidth(kNihongo, 0, 2), 8);
    SetSystemLanguage(langEnglish);
    EXPECT_EQ(QDFontScript(0), smRoman);
    ResetSystemLanguageFromLocale();
}

}  // namespace
