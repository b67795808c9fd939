// Transfer modes: the pixel rule of every mode, and each mode through
// CopyBits, PaintRect and text in an offscreen world.
#include <cctype>
#include <ostream>
#include <string>

#include "qd_fixture.h"

namespace {

// Checks the colours that transfer modes give, first as a bare calculation and then through real
// drawing calls. The table of cases feeds one parameterised test, which compares a single computed
// pixel per row. The other tests draw into the fixture's world_ and read pixels back with
// px(column, row), mostly over a ground laid by fill(), since many modes depend on what is already
// there. Rects are written top, left, bottom, right, so their numbers stand in the opposite order
// to px's.
constexpr UInt32 kBlack = 0x000000, kWhite = 0xFFFFFF;

// The table fills these fields by position, so their order must match the rows. hil matters to the
// hilite rows; op is the limit for addPin and subPin and the weight for blend. Rows that need
// neither pass 0.
struct ModeCase {
    const char *name;
    SInt16 mode;
    UInt32 s, d, fg, bg, hil, op, want;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

// The arithmetic rows work on each colour byte by itself. addPin: 0x80 + 0x90 = 0x110, held to the
// limits FF, E0, FF. addOver keeps the low byte, 0x10. subPin takes source from destination, 0x90
// - 0x80 = 0x10, and raises it to the floor 0x20. subOver's 0x10 - 0x20 wraps to 0xF0. blend at
// 0x80 gives red 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 = 0x7F.
const ModeCase kCases[] = {
    {"srcCopy plain", srcCopy, 0x123456, 0xABCDEF, kBlack, kWhite, 0, 0, 0x123456},
    {"srcCopy colourised black", srcCopy, kBlack, 0xABCDEF, 0xFF0000, 0x0000FF, 0, 0, 0xFF0000},
    {"srcCopy colourised white", srcCopy, kWhite, 0xABCDEF, 0xFF0000, 0x0000FF, 0, 0, 0x0000FF},
    {"srcOr black source", srcOr, kBlack, 0x808080, kBlack, kWhite, 0, 0, kBlack},
    {"srcOr white source keeps", srcOr, kWhite, 0x808080, kBlack, kWhite, 0, 0, 0x808080},
    {"srcOr in red", srcOr, kBlack, kWhite, 0xFF0000, kWhite, 0, 0, 0xFF0000},
    {"srcXor black inverts", srcXor, kBlack, 0x00FF00, kBlack, kWhite, 0, 0, 0xFF00FF},
    {"srcXor white keeps", srcXor, kWhite, 0x00FF00, kBlack, kWhite, 0, 0, 0x00FF00},
    {"srcBic black clears", srcBic, kBlack, 0x123456, kBlack, kWhite, 0, 0, kWhite},
    {"srcBic white keeps", srcBic, kWhite, 0x123456, kBlack, kWhite, 0, 0, 0x123456},
    {"notSrcCopy", notSrcCopy, kWhite, 0x123456, kBlack, kWhite, 0, 0, kBlack},
    {"notSrcOr", notSrcOr, kWhite, 0x123456, kBlack, kWhite, 0, 0, kBlack},
    {"patCopy as its source form", patCopy, 0x123456, kWhite, kBlack, kWhite, 0, 0, 0x123456},
    {"adMin", adMin, 0xC0C0F0, 0xFF8020, kBlack, kWhite, 0, 0, 0xC08020},
    {"addMax", addMax, 0x707070, 0x20A0FF, kBlack, kWhite, 0, 0, 0x70A0FF},
    {"addPin", addPin, 0x808080, 0x909090, kBlack, kWhite, 0, 0xFFE0FF, 0xFFE0FF},
    {"addOver wraps", addOver, 0x808080, 0x909090, kBlack, kWhite, 0, 0, 0x101010},
    {"subPin", subPin, 0x808080, 0x909090, kBlack, kWhite, 0, 0x202020, 0x202020},
    {"subOver wraps", subOver, 0x20, 0x10, kBlack, kWhite, 0, 0, 0xF0},
    {"blend half", blend, 0xFF0000, 0x0000FF, kBlack, kWhite, 0, 0x808080, 0x80007F},
    {"transparent skips background", transparent, kWhite, 0x123456, kBlack, kWhite, 0, 0, 0x123456},
    {"transparent copies others", transparent, 0x00FF00, 0x123456, kBlack, kWhite, 0, 0, 0x00FF00},
    {"hilite background to hilite", hilite, kBlack, kWhite, kBlack, kWhite, 0xC0C0F0, 0, 0xC0C0F0},
    {"hilite hilite to background", hilite, kBlack, 0xC0C0F0, kBlack, kWhite, 0xC0C0F0, 0, kWhite},
    {"hilite other colours stay", hilite, kBlack, 0x000000, kBlack, kWhite, 0xC0C0F0, 0, 0x000000},
    {"hilite white source", hilite, kWhite, kWhite, kBlack, kWhite, 0xC0C0F0, 0, kWhite},
    {"grayishTextOr", grayishTextOr, kBlack, kWhite, kBlack, kWhite, 0, 0, 0x808080},
    {"ditherCopy flag ignored", SInt16(srcCopy + ditherCopy), 0x123456, 0, kBlack, kWhite, 0, 0, 0x123456},
};

// Each table row runs as a test of its own, so one wrong mode does not hide the results of the
// others.
class TransferPixel : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TransferPixel, GivesTheRuleOfTheMode)
{
    const ModeCase &c = GetParam();
    EXPECT_EQ(QDTransferPixel(c.mode, c.s, c.d, c.fg, c.bg, c.hil, c.op), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, TransferPixel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModeCase> &info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so "srcCopy plain" becomes "srcCopy_plain". Names
                             // must also stay unique after this change: two rows that differ only
                             // in punctuation would collide.
                             std::string n = info.param.name;
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

class TransferWorld : public QDWorld {};

// A source world: left half black, right half white.
GWorldPtr make_source()
{
    GWorldPtr src = nullptr;
    Rect r{0, 0, 8, 16};
    // EXPECT rather than ASSERT, because an ASSERT can only leave a function that returns void.
    // The caller owns the world returned and must dispose of it.
    EXPECT_EQ(NewGWorld(&src, 0, &r, nullptr, nullptr, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(src);
    // Rows are reached through rowBytes, not 16 * 4, as a row may be padded. One UInt32 is written
    // per pixel, so this relies on depth 0 giving a 32-bit world.
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 16; ++h)
            reinterpret_cast<UInt32 *>((*pm)->baseAddr + v * (*pm)->rowBytes)[h] = h < 8 ? 0x000000 : 0xFFFFFF;
    return src;
}

TEST_F(TransferWorld, CopyBitsWithEveryBooleanModeOverAGreyWorld)
{
    // Expected colours where the black and the white half of the source land on 0x808080. With
    // srcXor, black inverts the grey to 0x7F7F7F and white leaves it. transparent skips white
    // because that is the background colour.
    struct {
        SInt16 mode;
        UInt32 underBlack, underWhite;
    } table[] = {
        {srcCopy, 0x000000, 0xFFFFFF}, {srcOr, 0x000000, 0x808080},       {srcXor, 0x7F7F7F, 0x808080},
        {srcBic, 0xFFFFFF, 0x808080},  {notSrcCopy, 0xFFFFFF, 0x000000},  {adMin, 0x000000, 0x808080},
        {addMax, 0x808080, 0xFFFFFF},  {transparent, 0x000000, 0x808080},
    };
    GWorldPtr src = make_source();
    // The destination has the source's size, so nothing is scaled: black lands on columns 10 to 17
    // and white on 18 to 25, in rows 10 to 17. Column 26 is the first one past the right edge.
    Rect sr{0, 0, 8, 16}, dr{10, 10, 18, 26};
    for (const auto &t : table) {
        // Laid afresh for each mode, or the next one would combine with the last one's result.
        fill(0x808080);
        CopyBits(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(world_), &sr, &dr, t.mode, nullptr);
        EXPECT_EQ(px(12, 12), t.underBlack) << "mode " << t.mode;
        EXPECT_EQ(px(22, 12), t.underWhite) << "mode " << t.mode;
        EXPECT_EQ(px(9, 9), 0x808080u) << "outside the destination";
        EXPECT_EQ(px(26, 12), 0x808080u) << "outside the destination";
    }
    DisposeGWorld(src);
}

TEST_F(TransferWorld, CopyBitsScalesAndHonoursTheMaskRegionAndTheClip)
{
    GWorldPtr src = make_source();
    // Twice the size each way: the 8 black columns become 0 to 15 and the white ones 16 to 31. The
    // checks sit on both sides of each border.
    Rect sr{0, 0, 8, 16}, dr{0, 0, 16, 32};
    fill(0x808080);
    CopyBits(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(world_), &sr, &dr, srcCopy, nullptr);
    EXPECT_EQ(px(15, 15), 0x000000u);
    EXPECT_EQ(px(16, 0), 0xFFFFFFu);
    EXPECT_EQ(px(31, 15), 0xFFFFFFu);
    EXPECT_EQ(px(32, 0), 0x808080u);

    fill(0x808080);
    RgnHandle mask = NewRgn();
    // SetRectRgn takes left, top, right, bottom. The mask is in destination coordinates and is not
    // scaled with the picture, so it ends at pixel 3 and (4, 4) keeps the grey.
    SetRectRgn(mask, 0, 0, 4, 4);
    CopyBits(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(world_), &sr, &dr, srcCopy, mask);
    EXPECT_EQ(px(3, 3), 0x000000u);
    EXPECT_EQ(px(4, 4), 0x808080u);

    fill(0x808080);
    Rect clip{0, 0, 2, 2};
    // The clip belongs to the current port, which is the destination here. The mask is now null,
    // so the clip alone limits this copy.
    ClipRect(&clip);
    CopyBits(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(world_), &sr, &dr, srcCopy, nullptr);
    EXPECT_EQ(px(1, 1), 0x000000u);
    EXPECT_EQ(px(2, 2), 0x808080u);
    DisposeRgn(mask);
    DisposeGWorld(src);
}

TEST_F(TransferWorld, OverlappingCopyWithinOneWorldReadsTheOldPixels)
{
    for (int h = 0; h < kW; ++h)
        for (int v = 0; v < kH; ++v) {
            // The colour is the column number, so a pixel read later tells which column it came
            // from.
            RGBColor c = rgb(UInt32(h));
            SetCPixel(SInt16(h), SInt16(v), &c);
        }
    // Columns 0 to 19 move to 5 to 24 and overlap on 5 to 19. A plain left to right copy in place
    // would overwrite column 5 with 0 before reading it for column 10, which would then hold 0
    // instead of 5.
    Rect sr{0, 0, 10, 20}, dr{0, 5, 10, 25};
    const BitMap *bm = GetPortBitMapForCopyBits(world_);
    CopyBits(bm, bm, &sr, &dr, srcCopy, nullptr);
    for (int h = 5; h < 25; ++h)
        EXPECT_EQ(px(h, 3), UInt32(h - 5)) << h;
}

TEST_F(TransferWorld, PaintRectInAdMinKeepsLinesAndTints)
{
    // A selected row painted with the highlight colour in adMin: the dark
    // line under it stays, white becomes the highlight colour.
    fill(0xFFFFFF);
    // Painted before the foreground colour and pen mode change, so it comes out black.
    Rect line{20, 0, 21, kW};
    PaintRect(&line);
    // Colour channels have 16 bits and the high byte reaches the pixel: 0xC000 gives 0xC0.
    RGBColor highlight{0xC000, 0xC000, 0xF000};
    RGBForeColor(&highlight);
    PenMode(adMin);
    Rect row{10, 0, 30, kW};
    PaintRect(&row);
    PenNormal();
    EXPECT_EQ(px(5, 15), 0xC0C0F0u);
    EXPECT_EQ(px(5, 20), 0x000000u);
    EXPECT_EQ(px(5, 35), 0xFFFFFFu);
}

TEST_F(TransferWorld, AddMaxWashThenCopyMode)
{
    fill(0x102030);
    RGBColor grey{0x7000, 0x7000, 0x7000};
    RGBForeColor(&grey);
    // addMax keeps the larger of each byte pair; 0x70 beats 0x10, 0x20 and 0x30 alike, so the
    // result is an even grey.
    PenMode(addMax);
    Rect r{0, 0, 10, 10};
    PaintRect(&r);
    EXPECT_EQ(px(5, 5), 0x707070u);
    PenMode(patCopy);
    EXPECT_EQ(GetPortPenMode(world_), patCopy);
}

TEST_F(TransferWorld, HiliteModeTwiceRestoresTheRow)
{
    fill(0xFFFFFF);
    Rect text{5, 5, 8, 30};
    PaintRect(&text);  // something black in the row
    RGBColor accent{0x3000, 0x6000, 0xC000};
    HiliteColor(&accent);
    // hilite swaps the background colour with the highlight colour and leaves other colours, so
    // the black survives both passes and the second pass turns 0x3060C0 back to white.
    PenMode(hilite);
    Rect bar{0, 0, 12, kW};
    PaintRect(&bar);
    EXPECT_EQ(px(2, 2), 0x3060C0u);
    EXPECT_EQ(px(10, 6), 0x000000u);
    PaintRect(&bar);
    EXPECT_EQ(px(2, 2), 0xFFFFFFu);
    EXPECT_EQ(px(10, 6), 0x000000u);
}

TEST_F(TransferWorld, PatXorTwiceRestores)
{
    fill(0x336699);
    PenMode(patXor);
    Rect r{4, 4, 20, 20};
    PaintRect(&r);
    // Black xor inverts each byte: 0x33 becomes 0xCC, 0x66 becomes 0x99 and 0x99 becomes 0x66.
    EXPECT_EQ(px(5, 5), 0xCC9966u);
    PaintRect(&r);
    EXPECT_EQ(px(5, 5), 0x336699u);
}

TEST_F(TransferWorld, InvertRectUsesHiliteOnceWhenTheHiliteBitIsCleared)
{
    fill(0xFFFFFF);
    RGBColor accent{0x3000, 0x6000, 0xC000};
    HiliteColor(&accent);
    // A cleared bit asks for the highlight colour in the next inversion. InvertRect sets the bit
    // again, so the request holds for one call and has to be repeated for each highlight.
    LMSetHiliteMode(UInt8(LMGetHiliteMode() & ~(1 << pHiliteBit)));
    Rect r{0, 0, 4, 4};
    InvertRect(&r);
    EXPECT_EQ(px(1, 1), 0x3060C0u);
    EXPECT_TRUE(LMGetHiliteMode() & (1 << pHiliteBit));
    // Inverts 0x3060C0 byte by byte; a second highlight would have given white instead.
    InvertRect(&r);
    EXPECT_EQ(px(1, 1), 0xCF9F3Fu);  // a plain inversion now
}

TEST_F(TransferWorld, CopyMaskCopiesWhereTheMaskIsBlack)
{
    GWorldPtr src = make_source();
    GWorldPtr mask = nullptr;
    Rect r{0, 0, 8, 16};
    ASSERT_EQ(NewGWorld(&mask, 0, &r, nullptr, nullptr, 0), noErr);
    // PaintRect draws in the current world, so the mask is made current to paint its rows 0 to 3
    // black. Rows 4 to 7 stay as NewGWorld left them, and the check at (1, 6) needs them not to be
    // black.
    SetGWorld(mask, nullptr);
    Rect top{0, 0, 4, 16};
    PaintRect(&top);
    SetGWorld(world_, nullptr);
    fill(0x808080);
    CopyMask(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(mask), GetPortBitMapForCopyBits(world_), &r, &r,
             &r);
    EXPECT_EQ(px(1, 1), 0x000000u);
    EXPECT_EQ(px(12, 1), 0xFFFFFFu);
    EXPECT_EQ(px(1, 6), 0x808080u);
    DisposeGWorld(mask);
    DisposeGWorld(src);
}

TEST_F(TransferWorld, DrawingMarksTheDirtyRegion)
{
    // Drops whatever was marked before, so the bounds read below come from this PaintRect alone.
    QDClearDirtyRegion(world_);
    Rect r{3, 4, 9, 10};
    PaintRect(&r);
    RgnHandle dirty = NewRgn();
    // Fills a region the test has made and must dispose of.
    QDGetDirtyRegion(world_, dirty);
    Rect b;
    GetRegionBounds(dirty, &b);
    EXPECT_TRUE(EqualRect(&b, &r));
    DisposeRgn(dirty);
}

}  // namespace
