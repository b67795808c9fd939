// Regions: set operations, points, insetting, recording, and clipping of
// drawing to the clip region.
#include "qd_fixture.h"

namespace {

// Owns one region handle for the length of a scope, so a test that returns early still disposes of
// it. Copying is deleted because two owners would dispose of the same handle. The conversion lets
// an Rgn be passed straight to the region calls, as a source or as the result. The edges are given
// as left, top, right, bottom, unlike a braced Rect, which starts with top.
struct Rgn {
    RgnHandle h = NewRgn();
    Rgn() = default;
    Rgn(SInt16 l, SInt16 t, SInt16 r, SInt16 b) { SetRectRgn(h, l, t, r, b); }
    ~Rgn() { DisposeRgn(h); }
    Rgn(const Rgn &) = delete;
    Rgn &operator=(const Rgn &) = delete;
    operator RgnHandle() const { return h; }
};

// Takes h first, but Point stores v first, hence the swap.
bool in(RgnHandle r, int h, int v) { return PtInRgn(Point{SInt16(v), SInt16(h)}, r); }

TEST(Regions, UnionDifferenceSectionAndXor)
{
    Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), u, d, s, x;
    UnionRgn(a, b, u);
    DiffRgn(a, b, d);
    SectRgn(a, b, s);
    XorRgn(a, b, x);
    // Right and bottom edges are outside a region: (9, 9) is in both squares, while (10, 10) is
    // only in b. (12, 1) lies within the union's bounds but in neither square.
    struct {
        int h, v;
        bool u, d, s, x;
    } table[] = {
        {1, 1, true, true, false, true},     {7, 7, true, false, true, false}, {12, 12, true, false, false, true},
        {12, 1, false, false, false, false}, {9, 9, true, false, true, false}, {10, 10, true, false, false, true},
    };
    for (const auto &t : table) {
        EXPECT_EQ(in(u, t.h, t.v), t.u) << t.h << "," << t.v;
        EXPECT_EQ(in(d, t.h, t.v), t.d) << t.h << "," << t.v;
        EXPECT_EQ(in(s, t.h, t.v), t.s) << t.h << "," << t.v;
        EXPECT_EQ(in(x, t.h, t.v), t.x) << t.h << "," << t.v;
    }
    Rect bounds;
    GetRegionBounds(u, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 15);
    // The union of two offset squares has stepped corners, while their section is the plain square
    // from 5 to 10.
    EXPECT_FALSE(IsRegionRectangular(u));
    EXPECT_TRUE(IsRegionRectangular(s));
}

TEST(Regions, ResultMayBeASource)
{
    // The union spans 0 to 20 across; taking b (5 to 20) away again leaves 0 to 5.
    Rgn a(0, 0, 10, 10), b(5, 0, 20, 10);
    UnionRgn(a, b, a);
    Rect r;
    GetRegionBounds(a, &r);
    EXPECT_EQ(r.right, 20);
    DiffRgn(a, b, a);
    GetRegionBounds(a, &r);
    EXPECT_EQ(r.right, 5);
}

TEST(Regions, EmptyAndEqual)
{
    // c has equal left and right edges, so it has no width and counts as empty.
    Rgn e, a(0, 0, 4, 4), b(0, 0, 4, 4), c(0, 0, 0, 4);
    EXPECT_TRUE(EmptyRgn(e));
    EXPECT_TRUE(EmptyRgn(c));
    EXPECT_TRUE(EqualRgn(a, b));
    EXPECT_FALSE(EqualRgn(a, e));
    EXPECT_TRUE(EmptyRgn(nullptr));
    Rect r{1, 1, 2, 2};
    EXPECT_TRUE(RectInRgn(&r, a));
    Rect outside{10, 10, 12, 12};
    EXPECT_FALSE(RectInRgn(&outside, a));
}

TEST(Regions, InsetGrowsAndShrinksEveryPart)
{
    Rgn l(0, 0, 10, 10), r(20, 0, 30, 10);
    UnionRgn(l, r, l);
    Rgn grown;
    CopyRgn(l, grown);
    // The parts become -1 to 11 and 19 to 31 across. (15, 5) stays outside, which shows that the
    // gap is kept and not just the bounding box grown.
    InsetRgn(grown, -1, -1);
    EXPECT_TRUE(in(grown, -1, -1));
    EXPECT_TRUE(in(grown, 30, 10));
    EXPECT_FALSE(in(grown, 15, 5));
    // Each part shrinks to 6 by 6, at 2 to 8 and 22 to 28 across, so h = 8 is already outside.
    InsetRgn(l, 2, 2);
    EXPECT_TRUE(in(l, 2, 2));
    EXPECT_FALSE(in(l, 1, 2));
    EXPECT_FALSE(in(l, 8, 5));
    EXPECT_TRUE(in(l, 22, 7));
    // An inset of 10 from each side is more than a 6-pixel part has, so nothing is left.
    InsetRgn(l, 10, 10);
    EXPECT_TRUE(EmptyRgn(l));
}

TEST(Regions, OutlineOfSelectedRowsIsOnePixelWide)
{
    // Grow by one and exclusive-or with the original: a one-pixel outline.
    Rgn rows(0, 10, 50, 30), outline;
    CopyRgn(rows, outline);
    // The grown region covers -1 to 51 by 9 to 31, so the exclusive-or leaves only the ring around
    // rows; (50, 30) is its bottom right corner.
    InsetRgn(outline, -1, -1);
    XorRgn(outline, rows, outline);
    EXPECT_TRUE(in(outline, -1, 9));
    EXPECT_TRUE(in(outline, 50, 30));
    EXPECT_FALSE(in(outline, 0, 10));
    EXPECT_FALSE(in(outline, 25, 20));
}

TEST(Regions, OffsetAndMap)
{
    Rgn a(0, 0, 10, 10);
    OffsetRgn(a, 5, -5);
    EXPECT_TRUE(in(a, 5, -5));
    EXPECT_FALSE(in(a, 4, 0));
    Rect from{0, 0, 10, 10}, to{0, 0, 20, 40};
    Rgn m(0, 0, 5, 5);
    // Maps by the ratio of the two rectangles: 40/10 across turns 5 into 20, and 20/10 down turns
    // 5 into 10.
    MapRgn(m, &from, &to);
    Rect b;
    GetRegionBounds(m, &b);
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.bottom, 10);
}

class RegionDrawing : public QDWorld {};

TEST_F(RegionDrawing, DrawingStaysInsideTheClipRegion)
{
    Rgn clip(0, 0, 20, 20), hole(5, 5, 10, 10);
    // The hole makes the clip more than a rectangle: 400 pixels less 25 leaves 375 that painting
    // may reach.
    DiffRgn(clip, hole, clip);
    SetClip(clip);
    Rect all{0, 0, kH, kW};
    PaintRect(&all);
    EXPECT_EQ(px(1, 1), 0u);
    EXPECT_EQ(px(7, 7), 0xFFFFFFu);
    EXPECT_EQ(px(25, 1), 0xFFFFFFu);
    EXPECT_EQ(count(0, all), 20 * 20 - 25);
    Rgn back;
    GetClip(back);
    EXPECT_TRUE(EqualRgn(back, clip));
}

TEST_F(RegionDrawing, FrameRgnDrawsInsideTheOutline)
{
    Rgn r(10, 10, 20, 20);
    FrameRgn(r);
    EXPECT_EQ(px(10, 10), 0u);
    EXPECT_EQ(px(19, 15), 0u);
    EXPECT_EQ(px(15, 15), 0xFFFFFFu);
    EXPECT_EQ(px(20, 15), 0xFFFFFFu);
    Rect box{10, 10, 20, 20};
    // A one-pixel frame of a 10 by 10 square is 100 - 8 * 8 = 36 pixels.
    EXPECT_EQ(count(0, box), 36);
}

TEST_F(RegionDrawing, OpenRgnCollectsFramedShapes)
{
    Rgn rec;
    // Between OpenRgn and CloseRgn the framing calls add their outlines to the region instead of
    // drawing; CloseRgn puts the result in rec.
    OpenRgn();
    Rect a{0, 0, 10, 10}, b{20, 20, 30, 30};
    FrameRect(&a);
    FrameOval(&b);
    CloseRgn(rec);
    EXPECT_EQ(px(0, 0), 0xFFFFFFu) << "nothing is drawn while recording";
    EXPECT_TRUE(in(rec, 5, 5));
    EXPECT_TRUE(in(rec, 25, 25));
    EXPECT_FALSE(in(rec, 20, 20)) << "the oval's corner is outside";
    PaintRect(&a);
    EXPECT_EQ(px(0, 0), 0u) << "the pen is shown again";
}

TEST_F(RegionDrawing, BitMapToRegionTakesTheDarkPixels)
{
    Rect r{2, 3, 5, 9};
    // The painted rectangle is the only black on a white page, so the region's bounds must match
    // it exactly.
    PaintRect(&r);
    Rgn rgn;
    EXPECT_EQ(BitMapToRegion(rgn, GetPortBitMapForCopyBits(world_)), noErr);
    Rect b;
    GetRegionBounds(rgn, &b);
    EXPECT_TRUE(EqualRect(&b, &r));
}

}  // namespace
