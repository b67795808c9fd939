// Scrolling a list window through its scroll bar: arrow and page presses,
// the live thumb, and one-row pixel scrolls that redraw only what they
// uncover, also in windows that reach beyond the screen's edges.  After every
// step the window's buffer must equal a full redraw of the same state.
#include "views/list_scrolling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "tests/platform/events/host_script.h"
#include "tests/views/selection_model.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace hs = host_script;
using list_harness::Harness;
using list_harness::Model;

namespace {

class ListScrolling : public ::testing::Test {
protected:
    void SetUp() override { list_harness::Begin(); }
    void TearDown() override
    {
        h.reset();
        list_harness::End();
    }
    // Scroll value and cached rows agree with the rows at that value, and the
    // pixels with a full redraw.
    void Consistent(const char *step)
    {
        Model m(*h);
        m.sync();
        m.count = h->count;
        list_harness::ExpectState(*h, m, -1, WinGetSclVal(h->window()), step);
    }
    std::unique_ptr<Harness> h;
};

TEST_F(ListScrolling, AdjustClampsAndReportsTheRowsMoved)
{
    h = std::make_unique<Harness>(50, std::vector<int>{4, 9});
    const SInt32 max = WinGetSclMax(h->window());
    ASSERT_EQ(max, 48 - 12);
    struct Case {
        SInt32 value, delta, want, after;
    } cases[] = {
        {10, 1, 1, 9},      {10, -1, -1, 11}, {3, 5, 3, 0},        {0, 1, 0, 0},   {max, -1, 0, max},
        {30, -20, -6, max}, {20, 20, 20, 0},  {20, -16, -16, max}, {17, 0, 0, 17},
    };
    for (const Case &c : cases) {
        CtlLngSetVal(h->lst().vScroll, c.value);
        LstInt(h->window());
        EXPECT_EQ(LstSclPrcAdj(h->lst().vScroll, c.delta), c.want) << c.value << " by " << c.delta;
        EXPECT_EQ(WinGetSclVal(h->window()), c.after);
        EXPECT_EQ(h->lst().topElement, h->rowElement(c.after)) << "the cached rows moved along";
        EXPECT_EQ(h->lst().bottomElement, h->rowElement(c.after + 11));
    }
}

// Arrow and page parts of the bar, pressed as a user would; a page is the
// shown rows, with no overlap, clamped at the ends.
TEST_F(ListScrolling, ArrowAndPagePresses)
{
    for (bool tree : {false, true}) {
        if (tree) {
            std::vector<list_harness::Node> top;
            for (int t = 0; t < 30; t++) {
                list_harness::Node n{1000 + 10 * t};
                n.children = {list_harness::Node{1001 + 10 * t}, list_harness::Node{1002 + 10 * t}};
                n.expanded = t % 4 != 0;
                top.push_back(n);
            }
            h = std::make_unique<Harness>(top, list_harness::Options{});
        } else {
            h = std::make_unique<Harness>(70, std::vector<int>{2, 30, 31});
        }
        const SInt32 max = WinGetSclMax(h->window());
        struct Press {
            SInt16 part;
            SInt32 rows;  // positive toward the end
        } presses[] = {{kLstPrtDwn, 1},    {kLstPrtDwn, 1},    {kLstPrtPgDwn, 12}, {kLstPrtUp, -1},
                       {kLstPrtPgDwn, 12}, {kLstPrtPgDwn, 12}, {kLstPrtPgDwn, 12}, {kLstPrtPgDwn, 12},
                       {kLstPrtPgUp, -12}, {kLstPrtPgUp, -12}, {kLstPrtPgUp, -12}, {kLstPrtPgUp, -12},
                       {kLstPrtPgUp, -12}, {kLstPrtUp, -1}};
        SInt32 expect = 0;
        for (const Press &p : presses) {
            const Point at = h->barPoint(p.part);
            ASSERT_NE(at.h, 0) << "part " << p.part << " not found";
            hs::click(at);
            h->settle();
            expect = std::clamp<SInt32>(expect + p.rows, 0, max);
            EXPECT_EQ(WinGetSclVal(h->window()), expect) << "part " << p.part;
            Consistent(tree ? "tree press" : "flat press");
        }
        h.reset();
    }
}

// One-row scrolls moved row by row down to the end and back, with a
// selection on the page, in windows inside the screen and reaching below
// its bottom edge.
TEST_F(ListScrolling, OneRowScrollsRedrawOnlyWhatTheyUncover)
{
    for (SInt16 top : {SInt16(80), SInt16(700), SInt16(760), SInt16(4)}) {
        list_harness::Options o;
        o.bounds = Rect{top, 100, 0, 700};
        h = std::make_unique<Harness>(40, std::vector<int>{5}, o);
        SetPortWindowPort(h->window());
        Point bottom{SInt16(h->lst().rect.top + 12 * h->rowHeight()), 0};
        LocalToGlobal(&bottom);
        Point listTop{h->lst().rect.top, 0};
        LocalToGlobal(&listTop);
        SCOPED_TRACE(bottom.v > 800                ? "below the screen"
                     : listTop.v < GetMBarHeight() ? "above the menu bar's edge"
                                                   : "on the screen");
        global_gen->lst_click = 0;
        h->setSelected(h->rowElement(3), true);
        h->setSelected(h->rowElement(4), true);
        h->count = 2;
        LstUpdAll(h->window());
        const SInt32 max = WinGetSclMax(h->window());
        for (SInt32 i = 0; i < max + 2; i++) {
            EXPECT_EQ(LstSclPrcPrc(h->window(), h->lst().vScroll, -1), i < max ? -1 : 0);
            Consistent("toward the end");
        }
        for (SInt32 i = 0; i < max + 2; i++) {
            EXPECT_EQ(LstSclPrcPrc(h->window(), h->lst().vScroll, 1), i < max ? 1 : 0);
            Consistent("toward the start");
        }
        h.reset();
    }
}

// The thumb: the list follows it while it moves, stays where it was while
// the mouse is outside the slop area, and follows again when it comes back.
TEST_F(ListScrolling, LiveThumbOnAHundredThousandRows)
{
    h = std::make_unique<Harness>(100000, std::vector<int>{7, 99990});
    const SInt32 max = WinGetSclMax(h->window());
    ASSERT_EQ(max, 99998 - 12);
    ControlRef bar = h->lst().vScroll;
    EXPECT_EQ(GetControlMaximum(bar), 32767);
    Point start = h->barPoint(kLstPrtThm);
    ASSERT_NE(start.h, 0);
    // The travel and slop area the bar gives.
    SetPortWindowPort(h->window());
    Point local = start;
    GlobalToLocal(&local);
    IndicatorDragConstraint k{};
    k.limitRect.top = local.v;
    k.limitRect.left = local.h;
    SendControlMessage(bar, thumbCntl, &k);
    const int travel = k.limitRect.bottom - k.limitRect.top;
    ASSERT_GT(travel, 0);
    auto expected = [&](int d) {
        const double exact = double(max) * d / travel;
        return std::clamp<SInt32>(SInt32(std::lround(exact)), 0, max);
    };
    hs::down(start);
    const int steps[] = {5, 17, 40, 90, 60};
    for (int d : steps) {
        hs::move(Point{SInt16(start.v + d), start.h});
    }
    // Far to the side: outside the slop area the list stays.
    hs::move(Point{SInt16(start.v + 60), SInt16(start.h - 400)});
    hs::move(Point{SInt16(start.v + 30), start.h});
    hs::up(Point{SInt16(start.v + 30), start.h});
    h->settle();
    EXPECT_NEAR(WinGetSclVal(h->window()), expected(30), 2);
    Consistent("after the thumb");
    // Dragged past the bottom arrow: the end of the list.
    start = h->barPoint(kLstPrtThm);
    hs::drag(start, Point{SInt16(h->barRect().bottom + 4), start.h}, 6);
    h->settle();
    EXPECT_EQ(WinGetSclVal(h->window()), max);
    EXPECT_EQ(GetControlValue(bar), 32767);
    Consistent("at the end");
}

SInt32 hDeltas = 0;
int hCalls = 0;
void HorizontalScroll(WindowRef, ControlRef, SInt32 delta)
{
    hDeltas += delta;
    hCalls++;
}

// The horizontal thumb goes through the same live tracking and hands each
// step to the window's horizontal-scroll callback.
TEST_F(ListScrolling, HorizontalThumbReachesTheWindowsCallback)
{
    h = std::make_unique<Harness>(50, std::vector<int>{});
    WindowRef w = h->window();
    const Rect &lr = h->lst().rect;
    Rect b{lr.bottom, lr.left, SInt16(lr.bottom + 16), lr.right};
    ControlRef bar = NewControl(w, &b, nullptr, true, 0, 0, 0, kControlScrollBarProc, 0);
    ASSERT_EQ(CtlLngAta(bar), 0);
    CtlLngSetMax(bar, 500);
    h->lst().hScroll = bar;
    h->lst().hScrollAction = HorizontalScroll;
    SetPortWindowPort(w);
    // The thumb's middle, found along the bar.
    Point local{SInt16(b.top + 8), 0};
    for (SInt16 x = b.left; x < b.right; x++)
        if (TestControl(bar, Point{local.v, x}) == kLstPrtThm) {
            local.h = SInt16(x + 4);
            break;
        }
    ASSERT_NE(local.h, 0);
    Point global = local;
    LocalToGlobal(&global);
    hs::move(global);
    hs::down(global);
    for (int dx : {10, 40, 25})
        hs::move(Point{global.v, SInt16(global.h + dx)});
    hs::up(Point{global.v, SInt16(global.h + 25)});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    hDeltas = 0;
    hCalls = 0;
    LstScl(bar, local, kLstPrtThm, true);
    EXPECT_EQ(hCalls, 3);
    EXPECT_LT(hDeltas, 0) << "the thumb moved right: toward the end";
    EXPECT_EQ(WinGetSclVal(w), 0) << "the vertical value did not move";
    h->lst().hScroll = nullptr;
    CtlLngDet(bar);
    DisposeControl(bar);
}

}  // namespace

namespace {

// A scroll by more rows than 16 bits of pixels can hold lands where asked,
// and the page is drawn as a full redraw would draw it.
TEST_F(ListScrolling, LongJumpsOnAHundredThousandRows)
{
    h = std::make_unique<Harness>(100000, std::vector<int>{});
    ControlRef bar = h->lst().vScroll;
    EXPECT_EQ(LstSclPrcPrc(h->window(), bar, -90000), -90000);
    EXPECT_EQ(WinGetSclVal(h->window()), 90000);
    Consistent("far toward the end");
    EXPECT_EQ(LstSclPrcPrc(h->window(), bar, 95000), 90000) << "clamped at the start";
    EXPECT_EQ(WinGetSclVal(h->window()), 0);
    Consistent("back at the start");
}

}  // namespace
