// Lines, shapes, patterns (one-bit and 'ppat'), ScrollRect and pixels.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/resources/resource_fork_format.h"
#include "platform/resources/resources.h"
#include "qd_fixture.h"

namespace {

// Every test here starts with a fresh white world and the default black pen from QDWorld, so
// expected pixels are 0 where something was drawn and 0xFFFFFF where nothing was.
class Shapes : public QDWorld {};

TEST_F(Shapes, FrameRectWithAPenSizeDrawsInside)
{
    // The pen is 2 wide and 3 high, so the left side covers columns 10 and 11 and the top covers
    // rows 10 to 12. The 30 by 20 rectangle keeps an untouched inside of (30 - 4) by (20 - 6),
    // that is 26 by 14.
    PenSize(2, 3);
    Rect r{10, 10, 30, 40};
    FrameRect(&r);
    EXPECT_EQ(px(10, 10), 0u);
    EXPECT_EQ(px(11, 12), 0u);
    EXPECT_EQ(px(12, 13), 0xFFFFFFu);
    EXPECT_EQ(px(39, 29), 0u);
    EXPECT_EQ(px(40, 29), 0xFFFFFFu);
    EXPECT_EQ(count(0, Rect{0, 0, kH, kW}), 30 * 20 - 26 * 14);
}

TEST_F(Shapes, LinesFollowThePenAndMoveIt)
{
    MoveTo(2, 2);
    // Both ends of a line are drawn, so 2 to 20 gives 19 pixels, and the pen stays at the end
    // point.
    LineTo(20, 2);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 20);
    EXPECT_EQ(count(0, Rect{2, 0, 3, kW}), 19);
    // Line is relative to the pen: it runs from (20, 2) to (20, 12).
    Line(0, 10);
    EXPECT_EQ(px(20, 12), 0u);
    EXPECT_EQ(px(21, 12), 0xFFFFFFu);
    MoveTo(0, 20);
    LineTo(10, 30);
    // A 45-degree line has exactly one step across for each step down, so every point on it can be
    // checked without rounding.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(px(i, 20 + i), 0u) << i;
}

TEST_F(Shapes, OvalsAndRoundRectsStayInsideTheirRectangles)
{
    Rect r{8, 8, 40, 56};
    PaintOval(&r);
    EXPECT_EQ(px(32, 24), 0u) << "centre";
    EXPECT_EQ(px(8, 8), 0xFFFFFFu) << "corner";
    EXPECT_EQ(px(8, 24), 0u) << "left edge at the middle";
    EXPECT_EQ(count(0, Rect{0, 0, 8, kW}), 0);
    long area = count(0, r);
    // The half axes are 24 and 16, giving an area of about 1206; the tolerance of 30 allows for
    // pixels on the curved edge.
    EXPECT_NEAR(double(area), 3.14159 * 16 * 24, 30.0);

    // The page is wiped between shapes so that the next checks cannot pass on ink left by the
    // previous one.
    fill(0xFFFFFF);
    PaintRoundRect(&r, 16, 16);
    EXPECT_EQ(px(8, 8), 0xFFFFFFu);
    EXPECT_EQ(px(8, 24), 0u);
    EXPECT_EQ(px(32, 8), 0u);
    fill(0xFFFFFF);
    FrameRoundRect(&r, 32, 32);
    // Framing leaves the centre white, where painting would have blackened it.
    EXPECT_EQ(px(32, 24), 0xFFFFFFu);
    EXPECT_EQ(px(32, 8), 0u);
}

TEST_F(Shapes, EraseUsesTheBackgroundAndPatternsTile)
{
    // Starting from black shows that EraseRect lays down the background colour and does not merely
    // leave white paper.
    fill(0x000000);
    RGBColor bg{0xFFFF, 0, 0};
    RGBBackColor(&bg);
    Rect r{0, 0, 8, 8};
    EraseRect(&r);
    EXPECT_EQ(px(3, 3), 0xFF0000u);
    Pattern gray;
    GetQDGlobalsGray(&gray);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    // The left edge is 16, a multiple of the pattern's 8 pixels, so the tile starts at its first
    // column here. Pixels whose h + v is even take the black foreground and the rest the white
    // background, which makes 32 of 64.
    Rect g{0, 16, 8, 24};
    FillRect(&g, &gray);
    EXPECT_EQ(px(16, 0), 0u);
    EXPECT_EQ(px(17, 0), 0xFFFFFFu);
    EXPECT_EQ(px(16, 1), 0xFFFFFFu);
    EXPECT_EQ(px(17, 1), 0u);
    EXPECT_EQ(count(0, g), 32);
}

TEST_F(Shapes, PolygonsFillByEvenOdd)
{
    // While the polygon is open, MoveTo and LineTo record points instead of drawing. One start and
    // three lines give four points, the last repeating the first to close the triangle.
    PolyHandle p = OpenPoly();
    ASSERT_NE(p, nullptr);
    MoveTo(10, 10);
    LineTo(40, 10);
    LineTo(10, 40);
    LineTo(10, 10);
    ClosePoly();
    EXPECT_EQ((*p)->pointCount, 4);
    EXPECT_EQ(px(10, 10), 0xFFFFFFu) << "nothing drawn while recording";
    PaintPoly(p);
    // The slanted side runs along h + v = 50, so (12, 12) is inside and (35, 35), with a sum of
    // 70, is outside.
    EXPECT_EQ(px(12, 12), 0u);
    EXPECT_EQ(px(35, 35), 0xFFFFFFu);
    KillPoly(p);
}

// A polygon reaching far above and below the port (as a damaged or hostile
// picture may hold) paints what shows at once, without scanning the rows
// nobody sees.
TEST_F(Shapes, TallPolygonsPaintOnlyWhatShows)
{
    // A steady clock is used because a change of the wall clock during the test would spoil the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    PolyHandle p = OpenPoly();
    ASSERT_NE(p, nullptr);
    MoveTo(20, -32000);
    // The loop adds 200 edges of 64000 rows each, of which the port shows only 48. They stay
    // between h = 20 and 31, so columns 10 and 40 must remain white.
    for (int i = 0; i < 100; ++i) {
        LineTo(SInt16(30 + i % 2), 32000);
        LineTo(SInt16(20 + i % 2), -32000);
    }
    LineTo(20, -32000);
    ClosePoly();
    PaintPoly(p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Scanning every row takes minutes; the bound leaves room for a loaded
    // machine and a sanitized build.
    EXPECT_LT(seconds, 30.0) << "every row of the polygon was scanned";
    EXPECT_EQ(px(10, 10), 0xFFFFFFu);
    EXPECT_EQ(px(40, 10), 0xFFFFFFu);
    KillPoly(p);

    // A plain tall rectangle as a polygon fills the visible rows exactly.
    PolyHandle r = OpenPoly();
    // Columns 5 to 8 are filled and 9 is not: the right edge is excluded, as for rectangles. The
    // shape is clear of the first polygon's columns.
    MoveTo(5, -30000);
    LineTo(9, -30000);
    LineTo(9, 30000);
    LineTo(5, 30000);
    LineTo(5, -30000);
    ClosePoly();
    PaintPoly(r);
    EXPECT_EQ(px(5, 0), 0u);
    EXPECT_EQ(px(8, 5), 0u);
    EXPECT_EQ(px(9, 5), 0xFFFFFFu);
    EXPECT_EQ(px(4, 5), 0xFFFFFFu);
    KillPoly(r);
}

// A 'ppat' of type 1 with a 2 x 2, 8-bit indexed image and a colour table.
std::vector<UInt8> ppat_data()
{
    ByteWriter d;
    d.u16(1);   // type
    // These offsets count from the start of the data and must be kept in step with the fields
    // written below. The header is 28 bytes, the pixel map 50, the pixels 4 and the colour table
    // 24, 106 in all.
    d.u32(28);  // pixel map
    d.u32(78);  // pixel data
    d.u32(0);
    d.u16(0);
    d.u32(0);
    // These eight bytes hold the one-bit pattern and complete the header up to offset 28.
    for (int i = 0; i < 8; ++i)
        d.u8(i % 2 ? 0x55 : 0xAA);
    // pixel map at 28
    d.u32(0);
    // The high bit marks a pixel map rather than a bitmap; the rest is the row length of 2 bytes.
    d.u16(0x8000 | 2);
    d.u16(0);
    d.u16(0);
    // The bounds are written top, left, bottom, right: 0, 0, 2, 2.
    d.u16(2);
    d.u16(2);
    d.u16(0);
    d.u16(0);
    d.u32(0);
    d.u32(0x00480000);
    d.u32(0x00480000);
    d.u16(0);
    d.u16(8);
    d.u16(1);
    d.u16(8);
    d.u32(0);
    d.u32(82);  // colour table
    d.u32(0);
    // pixel data at 78: rows of 2 bytes
    d.u8(0);
    // The rows are 0 1 and 1 0, a checkerboard, so a tile that starts one pixel off shows the
    // wrong colour.
    d.u8(1);
    d.u8(1);
    d.u8(0);
    // colour table at 82
    d.u32(0);
    d.u16(0);
    // The table stores its entry count less one, so 1 means two entries: 0 is red and 1 is blue.
    d.u16(1);
    d.u16(0);
    d.u16(0xFFFF);
    d.u16(0);
    d.u16(0);
    d.u16(1);
    d.u16(0);
    d.u16(0);
    d.u16(0xFFFF);
    return std::move(d.buffer());
}

TEST_F(Shapes, ColourPatternFromPpatDataTiles)
{
    std::vector<UInt8> data = ppat_data();
    PixPatHandle pp = NewPixPatFromData(data.data(), long(data.size()));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ((*pp)->patType, 1);
    Rect r{0, 0, 4, 4};
    FillCRect(&r, pp);
    EXPECT_EQ(px(0, 0), 0xFF0000u);
    EXPECT_EQ(px(1, 0), 0x0000FFu);
    EXPECT_EQ(px(0, 1), 0x0000FFu);
    // The tile is 2 pixels wide and high, so (2, 2) repeats (0, 0).
    EXPECT_EQ(px(2, 2), 0xFF0000u);
    // As the background pattern it is what EraseRect paints with; (10, 10) is even both ways and
    // so falls on a red pixel.
    BackPixPat(pp);
    Rect e{10, 10, 12, 12};
    EraseRect(&e);
    EXPECT_EQ(px(10, 10), 0xFF0000u);
    Pattern white;
    // The port gets a plain background again before pp is disposed of, so that it no longer
    // depends on that handle.
    BackPat(GetQDGlobalsWhite(&white));
    DisposePixPat(pp);
}

TEST_F(Shapes, PatternsAndCursorsComeFromResourceFiles)
{
    resfork::Image image;
    resfork::Resource pat;
    pat.type = FOUR_CHAR_CODE("ppat");
    pat.id = 1005;
    pat.data = ppat_data();
    resfork::Resource curs;
    curs.type = FOUR_CHAR_CODE("CURS");
    curs.id = 129;
    // A 'CURS' is 68 bytes: 32 of image, 32 of mask, then the hot spot as v and h.
    curs.data.assign(68, 0);
    curs.data[0] = 0xC0;  // first row: two black pixels
    // Byte 32 is the first mask row; setting the same two bits makes those pixels opaque black,
    // while the unmasked third pixel comes out as 0, fully transparent.
    curs.data[32] = 0xC0;
    curs.data[65] = 1;  // hot spot v 1, h 2
    curs.data[67] = 2;
    image.resources = {pat, curs};
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(resfork::Encode(image, bytes));
    // The process id keeps test processes that run side by side from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("qd-res-" + std::to_string(::getpid()) + ".rsrc");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is opened as a resource file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    SInt16 ref = OpenResourceDataFile(path.c_str(), fsRdPerm);
    ASSERT_GE(ref, 0) << ResError();

    PixPatHandle pp = GetPixPat(1005);
    ASSERT_NE(pp, nullptr);
    Rect r{0, 0, 2, 2};
    FillCRect(&r, pp);
    EXPECT_EQ(px(0, 0), 0xFF0000u);
    EXPECT_EQ(px(1, 0), 0x0000FFu);
    DisposePixPat(pp);
    EXPECT_EQ(GetPixPat(1006), nullptr);

    CursHandle c = GetCursor(129);
    ASSERT_NE(c, nullptr);
    // A cursor is 16 by 16, hence 256 pixels.
    UInt32 argb[256];
    SInt16 hh = 0, hv = 0;
    QDCursorImage(*c, argb, &hh, &hv);
    EXPECT_EQ(argb[0], 0xFF000000u);
    EXPECT_EQ(argb[1], 0xFF000000u);
    EXPECT_EQ(argb[2], 0u);
    EXPECT_EQ(hv, 1);
    EXPECT_EQ(hh, 2);
    CloseResFile(ref);
    std::filesystem::remove(path);
}

TEST_F(Shapes, DamagedPpatDataIsRefused)
{
    std::vector<UInt8> data = ppat_data();
    // The cuts leave nothing at all, a partial header, a partial pixel map, half the pixels, and a
    // colour table short of its last byte.
    for (size_t cut : {size_t(0), size_t(20), size_t(60), size_t(80), data.size() - 1})
        EXPECT_EQ(NewPixPatFromData(data.data(), long(cut)), nullptr) << cut;
    std::vector<UInt8> bad = data;
    bad[32] = 0x80;  // row bytes 1: too few for two 8-bit pixels
    bad[33] = 0x01;
    EXPECT_EQ(NewPixPatFromData(bad.data(), long(bad.size())), nullptr);
    std::vector<UInt8> oneBit = data;
    // Byte 1 is the low byte of the type, so this turns type 1 into type 0, a one-bit pattern,
    // which is still accepted.
    oneBit[1] = 0;
    PixPatHandle pp = NewPixPatFromData(oneBit.data(), long(oneBit.size()));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ((*pp)->patType, 0);
    DisposePixPat(pp);
}

TEST_F(Shapes, ScrollRectMovesPixelsAndErasesTheUncoveredBand)
{
    Rect mark{10, 10, 12, 12};
    PaintRect(&mark);
    RgnHandle update = NewRgn();
    Rect area{0, 0, 40, 40};
    // Scrolling down by 5 takes the mark from row 10 to row 15 and uncovers rows 0 to 4, which are
    // erased and reported in update.
    ScrollRect(&area, 0, 5, update);
    EXPECT_EQ(px(10, 15), 0u);
    EXPECT_EQ(px(10, 10), 0xFFFFFFu);
    Rect b;
    GetRegionBounds(update, &b);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 5);
    EXPECT_EQ(b.right, 40);
    // Scrolling left by 3 uncovers columns 37 to 39. A left bound of 37 also shows that update is
    // replaced, not added to, since the earlier band began at 0.
    ScrollRect(&area, -3, 0, update);
    EXPECT_EQ(px(7, 15), 0u);
    GetRegionBounds(update, &b);
    EXPECT_EQ(b.left, 37);
    DisposeRgn(update);
}

TEST_F(Shapes, SetOriginMovesLocalCoordinates)
{
    SetOrigin(100, 200);
    Rect r;
    GetPortBounds(world_, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 200);
    // With the origin at (100, 200), this local pixel is the first one in memory, so it reads back
    // as (0, 0) once the origin is reset.
    Rect dot{200, 100, 201, 101};
    PaintRect(&dot);
    SetOrigin(0, 0);
    EXPECT_EQ(px(0, 0), 0u);
}

TEST(Random, FollowsTheSequenceFromItsSeed)
{
    SetQDGlobalsRandomSeed(1);
    // Each step multiplies the seed by 16807 modulo 2^31 - 1 and returns the low 16 bits as a
    // signed number. The second seed is 282475249, or 0x10D63AF1, whose low word 0x3AF1 is 15089.
    EXPECT_EQ(Random(), 16807);
    EXPECT_EQ(Random(), 15089);
    EXPECT_EQ(GetQDGlobalsRandomSeed(), 282475249);
    SetQDGlobalsRandomSeed(1);
    EXPECT_EQ(Random(), 16807);
    for (int i = 0; i < 1000; ++i)
        EXPECT_NE(Random(), -32768);
}

TEST(Geometry, RectanglesAndPoints)
{
    Rect a, b, c;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 20);
    EXPECT_TRUE(SectRect(&a, &b, &c));
    EXPECT_EQ(c.left, 5);
    UnionRect(&a, &b, &c);
    EXPECT_EQ(c.right, 20);
    // The rectangles only touch at h = 10; as right edges are excluded they share no pixel, and
    // the result is set empty.
    SetRect(&b, 10, 0, 20, 10);
    EXPECT_FALSE(SectRect(&a, &b, &c));
    EXPECT_TRUE(EmptyRect(&c));
    EXPECT_TRUE(PtInRect(Point{9, 9}, &a));
    // Point is v first, so this is row 10, the excluded bottom edge.
    EXPECT_FALSE(PtInRect(Point{10, 9}, &a));
    // An inset of 6 from both sides is more than a width of 10 can give.
    InsetRect(&a, 6, 6);
    EXPECT_TRUE(EmptyRect(&a));
    Rect src{0, 0, 10, 10}, dst{0, 0, 20, 40};
    Point p{5, 5};
    MapPt(&p, &src, &dst);
    EXPECT_EQ(p.h, 20);
    EXPECT_EQ(p.v, 10);
}

}  // namespace
