// Drag feedback over a list, with real drags tracked by the Drag Manager
// over a list window: acceptance by flavor and origin, the frame while the
// mouse is in the hover area, auto-scroll by ticks with the frame kept
// right, and the insertion bar that restores the pixels under it.  Also
// the drag image, the drop location and the separator drawing.
#include "views/list_drag_feedback.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "tests/platform/events/host_script.h"
#include "tests/views/list_harness.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"
#include "views/separator_drawing.h"

namespace {

namespace hs = host_script;
using list_harness::Harness;

constexpr FlavorType kOwn = FOUR_CHAR_CODE("TVsg");  // a window's own row flavor

// What the test's tracking handler does at each message inside the window,
// and what it saw.
struct Tracking {
    std::function<void(WindowRef, DragRef)> enter;
    std::function<void(WindowRef, DragRef)> inside;
    std::function<void(WindowRef, DragRef)> leave;
    int insideCalls = 0;
};
Tracking *g_tracking = nullptr;

OSErr Tracker(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    Tracking *t = g_tracking;
    if (!t)
        return noErr;
    if (message == kDragTrackingEnterWindow && t->enter)
        t->enter(window, drag);
    if (message == kDragTrackingInWindow) {
        t->insideCalls++;
        if (t->inside)
            t->inside(window, drag);
    }
    if (message == kDragTrackingLeaveWindow && t->leave)
        t->leave(window, drag);
    return noErr;
}

// The list's pixels without the byte above the colour (text drawing may
// leave something there).
std::vector<UInt32> Pixels(const Harness &list)
{
    std::vector<UInt32> out = list.listPixels();
    for (UInt32 &p : out)
        p &= 0xFFFFFF;
    return out;
}

class DragFeedback : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_harness::Begin();
        g_tracking = &tracking;
    }
    void TearDown() override
    {
        g_tracking = nullptr;
        DragResetForTesting();
        list_harness::End();
    }
    // A drag of this program with the flavors, tracked along the path (the
    // first point is the press); `hold` keeps posting moves at the last
    // point until it answers false (the handler rests the mouse there).
    OSErr Drag(const std::vector<FlavorType> &flavors, const std::vector<Point> &path)
    {
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        for (FlavorType f : flavors)
            EXPECT_EQ(AddDragItemFlavor(drag, 1, f, "x", 1, 0), noErr);
        hs::down(path.front());
        for (size_t i = 1; i < path.size(); i++)
            hs::move(path[i]);
        if (!resting)
            hs::up(path.back());
        EventRecord e;
        EXPECT_TRUE(hs::next(mDownMask, &e));
        RgnHandle outline = NewRgn();
        SetRectRgn(outline, path.front().h, path.front().v, SInt16(path.front().h + 40), SInt16(path.front().v + 10));
        OSErr err = TrackDrag(drag, &e, outline);
        DisposeRgn(outline);
        EXPECT_EQ(DisposeDrag(drag), noErr);
        return err;
    }
    static void Install(WindowRef window) { ASSERT_EQ(InstallTrackingHandler(Tracker, window, nullptr), noErr); }

    Tracking tracking;
    bool resting = false;
};

// The frame style: the window decides on entering and shows the frame
// while inside.
void FrameStyle(Tracking &t, FlavorType wanted)
{
    t.enter = [wanted](WindowRef w, DragRef d) {
        LstGet(w)->dragShown = 0;
        EXPECT_EQ(DrgHdrInt(w, d, wanted), 0);
    };
    t.inside = [](WindowRef w, DragRef d) { DrgHdrHil(w, d); };
    t.leave = [](WindowRef w, DragRef d) {
        if (LstGet(w)->dragShown)
            DrgHdrHilHid(w, d);
        LstGet(w)->dragShown = 0;
    };
}

TEST_F(DragFeedback, OnlyThisProgramsDragsWithTheFlavorAreAccepted)
{
    Harness list(30, {});
    Install(list.window());
    int accepted = -1, shownInside = 0;
    FrameStyle(tracking, kOwn);
    auto inside = tracking.inside;
    tracking.inside = [&](WindowRef w, DragRef d) {
        inside(w, d);
        accepted = LstGet(w)->dragAccepted;
        shownInside += LstGet(w)->dragShown;
    };
    Drag({FOUR_CHAR_CODE("TEXT"), kOwn}, {list.rowPoint(2), list.rowPoint(3), list.rowPoint(5)});
    EXPECT_EQ(accepted, 1);
    EXPECT_GT(shownInside, 0);
    EXPECT_EQ(LstGet(list.window())->dragHilite, nullptr) << "the frame went with the drag";
    EXPECT_TRUE(list.matchesFullRedraw());

    shownInside = 0;
    Drag({FOUR_CHAR_CODE("TEXT")}, {list.rowPoint(2), list.rowPoint(3), list.rowPoint(5)});
    EXPECT_EQ(accepted, 0) << "without the flavor";
    EXPECT_EQ(shownInside, 0);

    // Text dropped from the desktop has the flavor but not this program's
    // origin.
    FrameStyle(tracking, FOUR_CHAR_CODE("TEXT"));
    tracking.inside = [&](WindowRef w, DragRef d) {
        inside(w, d);
        accepted = LstGet(w)->dragAccepted;
        shownInside += LstGet(w)->dragShown;
    };
    accepted = -1;
    for (HostEventKind kind : {HostEventKind::dropBegin, HostEventKind::dropText, HostEventKind::dropComplete}) {
        HostEvent e;
        e.kind = kind;
        e.h = list.rowPoint(4).h;
        e.v = list.rowPoint(4).v;
        e.text = "hello";
        HostPostEvent(e);
    }
    list.settle();
    EXPECT_EQ(accepted, 0) << "from outside the program";
    EXPECT_EQ(shownInside, 0);
}

TEST_F(DragFeedback, TheFrameIsABandInsideTheHoverAreaAndLeavesOverTheFooter)
{
    Harness list(30, {});
    WinLst &lst = list.lst();
    lst.bottomBand = 40;  // a footer over the last rows
    Install(list.window());
    FrameStyle(tracking, kOwn);
    auto inside = tracking.inside;
    std::vector<int> shown;
    bool framed = false;
    tracking.inside = [&](WindowRef w, DragRef d) {
        inside(w, d);
        shown.push_back(lst.dragShown);
        if (!lst.dragShown || framed)
            return;
        framed = true;
        // The window's pixels: a clean redraw with the band painted over.
        std::vector<UInt32> now = Pixels(list);
        ASSERT_NE(lst.dragHilite, nullptr);
        Rect band;
        GetRegionBounds(lst.dragHilite, &band);
        Rect port;
        GetWindowPortBounds(w, &port);
        EXPECT_EQ(band.bottom, port.bottom - 40);
        EXPECT_EQ(band.top, lst.rect.top);
        Rect inner{SInt16(band.top + 3), SInt16(band.left + 3), SInt16(band.bottom - 3), SInt16(band.right - 3)};
        Point mid{SInt16((inner.top + inner.bottom) / 2), SInt16((inner.left + inner.right) / 2)};
        EXPECT_FALSE(PtInRgn(mid, lst.dragHilite));
        EXPECT_TRUE(PtInRgn(Point{mid.v, SInt16(band.left + 2)}, lst.dragHilite));
        EXPECT_FALSE(PtInRgn(Point{mid.v, SInt16(band.left + 3)}, lst.dragHilite));
        LstUpdAll(w);
        DrgHdrHilShw(w);
        EXPECT_EQ(Pixels(list), now);
    };
    Point footer = list.rowPoint(11);  // in the last 40 pixels
    Drag({kOwn}, {list.rowPoint(1), list.rowPoint(3), list.rowPoint(4), footer, footer});
    ASSERT_TRUE(framed);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), 0) << "over the footer band";
    EXPECT_TRUE(list.matchesFullRedraw()) << "the frame erased";
}

// Rests the mouse in an edge zone during a real drag and notes every
// scroll step with its tick.
struct Steps {
    std::vector<UInt32> ticks;
    std::vector<SInt32> values;
    UInt32 entered = 0;
};

TEST_F(DragFeedback, AutoScrollWaitsEighteenTicksThenStepsARowEveryThreeTicks)
{
    Harness list(60, {});
    WinLst &lst = list.lst();
    Install(list.window());
    Steps steps;
    Point zone = list.rowPoint(11);  // the last page row: the bottom zone
    bool frameChecked = false;
    bool released = false;  // on a loaded machine more ticks may pass before the release is seen
    tracking.enter = [&](WindowRef w, DragRef d) {
        lst.autoScrollTick = 0;
        lst.dragShown = 0;
        EXPECT_EQ(DrgHdrInt(w, d, kOwn), 0);
    };
    tracking.inside = [&](WindowRef w, DragRef d) {
        if (released)
            return;
        DrgHdrHil(w, d);
        SInt32 before = WinGetSclVal(w);
        UInt32 tickBefore = lst.autoScrollTick;
        DrgHdrScl(w);
        if (tickBefore == 0 && lst.autoScrollTick != 0 && steps.entered == 0)
            steps.entered = lst.autoScrollTick - 15;
        if (WinGetSclVal(w) != before) {
            steps.ticks.push_back(lst.autoScrollTick);
            steps.values.push_back(WinGetSclVal(w));
            if (!frameChecked && lst.dragShown) {
                // After the step the list is a clean redraw plus the frame.
                frameChecked = true;
                std::vector<UInt32> now = Pixels(list);
                LstUpdAll(w);
                DrgHdrHilShw(w);
                EXPECT_EQ(Pixels(list), now) << "no stripe of the frame travelled with the rows";
            }
        }
        Point at;
        EXPECT_EQ(GetDragMouse(d, &at, nullptr), noErr);
        if (at.h != zone.h || at.v != zone.v)
            return;  // still on the way
        bool done = steps.ticks.size() >= 3 || (steps.entered && TickCount() - steps.entered > 600);
        if (done) {
            released = true;
            hs::up(at);
        } else
            hs::move(at);  // the mouse rests where it is
    };
    tracking.leave = [&](WindowRef w, DragRef d) {
        if (lst.dragShown)
            DrgHdrHilHid(w, d);
        lst.dragShown = 0;
    };
    resting = true;
    Drag({kOwn}, {list.rowPoint(4), list.rowPoint(6), zone});
    // A loaded machine may let a step pass while the mouse is still on its
    // way through the zone; the first three tell the timing.
    ASSERT_GE(steps.ticks.size(), 3u);
    steps.ticks.resize(3);
    steps.values.resize(3);
    ASSERT_NE(steps.entered, 0u);
    EXPECT_GT(steps.ticks[0] - steps.entered, 18u) << "the first step";
    EXPECT_GT(steps.ticks[1] - steps.ticks[0], 3u);
    EXPECT_GT(steps.ticks[2] - steps.ticks[1], 3u);
    EXPECT_EQ(steps.values, (std::vector<SInt32>{1, 2, 3})) << "one row a step";
    EXPECT_TRUE(frameChecked);
    EXPECT_TRUE(list.matchesFullRedraw());
}

// The auto-scroll zones at given ticks, the mouse placed by a drag's last
// position.
TEST_F(DragFeedback, ScrollZonesAndTheirTick)
{
    Harness list(60, {});
    WinLst &lst = list.lst();
    Install(list.window());
    // Each check runs once, at the first message with the mouse at its point.
    std::vector<std::pair<Point, std::function<void(WindowRef)>>> checks;
    size_t next = 0;
    tracking.inside = [&](WindowRef w, DragRef d) {
        Point at;
        EXPECT_EQ(GetDragMouse(d, &at, nullptr), noErr);
        if (next < checks.size() && at.h == checks[next].first.h && at.v == checks[next].first.v)
            checks[next++].second(w);
    };
    // Top row of a list at the top: nothing, and the tick stays.
    lst.autoScrollTick = 77;
    checks.push_back({list.rowPoint(0), [&](WindowRef w) {
                          DrgHdrScl_at(w, 1000);
                          EXPECT_EQ(lst.autoScrollTick, 77u) << "direction 0 keeps the tick";
                          EXPECT_EQ(WinGetSclVal(w), 0);
                      }});
    Drag({kOwn}, {list.rowPoint(3), list.rowPoint(0)});
    EXPECT_EQ(next, 1u);

    // Bottom zone: the first call starts the wait, a call 18 ticks later
    // does nothing, 19 ticks later one row; then 4 ticks per row.
    checks.clear();
    next = 0;
    lst.autoScrollTick = 0;
    const Point bottom = list.rowPoint(11), middle = list.rowPoint(6), top = list.rowPoint(0);
    checks.push_back({bottom, [&](WindowRef w) {
                          DrgHdrScl_at(w, 1000);
                          EXPECT_EQ(lst.autoScrollTick, 1015u);
                          DrgHdrScl_at(w, 1018);
                          EXPECT_EQ(WinGetSclVal(w), 0);
                          DrgHdrScl_at(w, 1019);
                          EXPECT_EQ(WinGetSclVal(w), 1);
                          EXPECT_EQ(lst.autoScrollTick, 1019u);
                          DrgHdrScl_at(w, 1022);
                          EXPECT_EQ(WinGetSclVal(w), 1);
                          DrgHdrScl_at(w, 1023);
                          EXPECT_EQ(WinGetSclVal(w), 2);
                      }});
    // The middle rows reset the tick.
    checks.push_back({middle, [&](WindowRef w) {
                          DrgHdrScl_at(w, 1030);
                          EXPECT_EQ(lst.autoScrollTick, 0u);
                      }});
    // The top zone of a scrolled list scrolls back toward the start.
    checks.push_back({top, [&](WindowRef w) {
                          // With the frame shown: after the step toward the
                          // start the list is a clean redraw plus the frame.
                          lst.dragAccepted = 1;
                          DrgHdrHilShw(w);
                          DrgHdrScl_at(w, 2000);
                          DrgHdrScl_at(w, 2019);
                          EXPECT_EQ(WinGetSclVal(w), 1);
                          std::vector<UInt32> now = Pixels(list);
                          LstUpdAll(w);
                          DrgHdrHilShw(w);
                          EXPECT_EQ(Pixels(list), now);
                          DisposeRgn(lst.dragHilite);
                          lst.dragHilite = nullptr;
                          LstUpdAll(w);
                      }});
    Drag({kOwn}, {list.rowPoint(3), bottom, middle, top});
    EXPECT_EQ(next, 3u);
    EXPECT_TRUE(list.matchesFullRedraw());
}

TEST_F(DragFeedback, TheInsertionBarRestoresThePixelsAndStaysInTheList)
{
    Harness list(30, {});
    WinLst &lst = list.lst();
    lst.dragShown = 0;
    std::vector<UInt32> clean = Pixels(list);
    DrgHdrDrwLin(list.window(), 3);
    EXPECT_EQ(lst.dragShown, 1);
    std::vector<UInt32> barred = Pixels(list);
    EXPECT_NE(barred, clean);
    // The bar's rows: the last 4 to 2 pixels of row 3.
    const long width = lst.rect.right - lst.rect.left;
    const long y = 4 * 18 - 4;
    for (long v = 0; v < long(lst.rect.bottom - lst.rect.top); v++) {
        bool changed = false;
        for (long h = 0; h < width; h++)
            changed |= clean[size_t(v * width + h)] != barred[size_t(v * width + h)];
        EXPECT_EQ(changed, v >= y && v < y + 3) << "line " << v;
    }
    DrgHdrDrwLin(list.window(), 3);
    EXPECT_EQ(lst.dragShown, 0);
    EXPECT_EQ(Pixels(list), clean) << "drawn twice: as it was";

    DrgHdrDrwLin(list.window(), -1);
    EXPECT_EQ(lst.dragShown, 1) << "before the first row, at the list's top";
    DrgHdrDrwLin(list.window(), -1);
    DrgHdrDrwLin(list.window(), 40);
    EXPECT_EQ(lst.dragShown, 0) << "outside the list: neither drawn nor counted";
    EXPECT_EQ(Pixels(list), clean);
    CtlLngSetVal(lst.vScroll, 2);
    LstUpdAll(list.window());
    clean = Pixels(list);
    DrgHdrDrwLin(list.window(), -1);
    EXPECT_EQ(lst.dragShown, 0) << "before the first row of a scrolled list is above it";
    EXPECT_EQ(Pixels(list), clean);
}

TEST_F(DragFeedback, TheBarFollowsTheMouseRowByRow)
{
    Harness list(5, {});  // five rows in a twelve-row page
    WinLst &lst = list.lst();
    Install(list.window());
    std::vector<SInt32> rows;
    std::vector<UInt32> clean = Pixels(list);
    int redraws = 0;
    tracking.enter = [&](WindowRef w, DragRef d) {
        lst.dragShown = 0;
        lst.insertRow = -2;
        lst.autoScrollTick = 0;
        EXPECT_EQ(DrgHdrInt(w, d, kOwn), 0);
    };
    tracking.inside = [&](WindowRef w, DragRef) {
        SInt32 before = lst.insertRow;
        std::vector<UInt32> pixels = Pixels(list);
        DrgHdrSel(w);
        if (lst.insertRow == before && Pixels(list) != pixels)
            redraws++;
        if (rows.empty() || rows.back() != lst.insertRow)
            rows.push_back(lst.insertRow);
    };
    tracking.leave = [&](WindowRef w, DragRef) {
        if (lst.dragShown)
            DrgHdrDrwLin(w, lst.insertRow);
        lst.dragShown = 0;
        lst.insertRow = 0;
    };
    Point r1 = list.rowPoint(1);
    Point r1b{SInt16(r1.v + 3), SInt16(r1.h + 20)};
    Point below = list.rowPoint(9);
    Drag({kOwn}, {list.rowPoint(0), r1, r1b, list.rowPoint(2), below});
    EXPECT_EQ(rows, (std::vector<SInt32>{0, 1, 2, 4})) << "below the last row: after it";
    EXPECT_EQ(redraws, 0) << "moving within a row leaves the bar";
    EXPECT_EQ(Pixels(list), clean) << "taken away on leaving";

    Harness empty(0, {});
    Install(empty.window());
    lst.insertRow = 0;
    WinLst &el = empty.lst();
    std::vector<UInt32> before = Pixels(empty);
    SInt32 row = -2;
    UInt8 shownAt = 0;
    tracking.inside = [&](WindowRef w, DragRef) {
        DrgHdrSel(w);
        row = el.insertRow;
        shownAt = el.dragShown;
    };
    tracking.enter = [&](WindowRef w, DragRef) {
        el.dragShown = 0;
        el.insertRow = -2;
        (void)w;
    };
    tracking.leave = nullptr;
    Drag({kOwn}, {empty.rowPoint(2), empty.rowPoint(3)});
    EXPECT_EQ(row, -1) << "an empty list";
    EXPECT_EQ(shownAt, 1);
    std::vector<UInt32> after = Pixels(empty);
    const long width = el.rect.right - el.rect.left;
    EXPECT_NE(after[0], before[0]) << "the bar at the list's top";
    EXPECT_EQ(after[size_t(3 * width)], before[size_t(3 * width)]);
}

TEST_F(DragFeedback, TheDragImageLiesOverTheRowsInAnOffscreenWorld)
{
    Harness list(30, {});
    WinLst &lst = list.lst();
    RgnHandle rows = NewRgn();
    SetRectRgn(rows, lst.rect.left, SInt16(lst.rect.top + 2 * 18), lst.rect.right, SInt16(lst.rect.top + 4 * 18));
    Point g{0, 0};
    SetPortWindowPort(list.window());
    LocalToGlobal(&g);
    static int calls;
    calls = 0;
    static void *seen[2];
    GWorldPtr world = nullptr;
    DrgDrwImg(list.window(), &world, rows, reinterpret_cast<void *>(7), reinterpret_cast<void *>(8),
              [](void *a, void *b, WindowRef) {
                  calls++;
                  seen[0] = a;
                  seen[1] = b;
                  Rect r{0, 0, 18, 100};  // the first dragged row
                  PaintRect(&r);
              });
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen[0], reinterpret_cast<void *>(7));
    EXPECT_EQ(seen[1], reinterpret_cast<void *>(8));
    Rect global;
    GetRegionBounds(rows, &global);
    EXPECT_EQ(global.top, g.v + lst.rect.top + 36) << "the region in global coordinates";
    EXPECT_EQ(global.left, g.h + lst.rect.left);
    PixMapHandle pm = GetGWorldPixMap(world);
    EXPECT_EQ((*pm)->bounds.top, global.top) << "the image over the rows";
    EXPECT_EQ((*pm)->bounds.left, global.left);
    EXPECT_EQ((*pm)->bounds.bottom - (*pm)->bounds.top, 36);
    const UInt32 *px = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0u) << "the procedure drew at the rows' place";
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    EXPECT_NE(port, reinterpret_cast<CGrafPtr>(world)) << "the previous world restored";
    DisposeGWorld(world);
    DisposeRgn(rows);
}

TEST_F(DragFeedback, AFailingQueryAnswersMinusOne)
{
    Harness list(3, {});
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    EXPECT_EQ(AddDragItemFlavor(drag, 1, kOwn, "x", 1, 0), noErr);
    EXPECT_EQ(DrgHdrInt(list.window(), drag, kOwn), 0);
    EXPECT_EQ(list.lst().dragAccepted, 1) << "a drag of this program, with the flavor";
    EXPECT_EQ(DrgHdrInt(list.window(), drag, FOUR_CHAR_CODE("TEXT")), 0);
    EXPECT_EQ(list.lst().dragAccepted, 0);
    EXPECT_EQ(DisposeDrag(drag), noErr);
    EXPECT_EQ(DrgHdrInt(list.window(), drag, kOwn), -1) << "a disposed drag";
    EXPECT_EQ(list.lst().dragAccepted, 0);
}

TEST_F(DragFeedback, ADragWithoutADropLocationHasNone)
{
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    FSSpec spec{};
    spec.vRefNum = 99;
    EXPECT_EQ(DrgGetDrp(&spec, drag), 1);
    EXPECT_EQ(spec.vRefNum, 99) << "untouched";
    EXPECT_EQ(DisposeDrag(drag), noErr);
    EXPECT_EQ(DrgGetDrp(&spec, drag), 1) << "a disposed drag";
}

TEST_F(DragFeedback, SeparatorLinesByActivity)
{
    Harness list(3, {});
    SetPortWindowPort(list.window());
    Rect r{100, 10, 120, 200};
    auto px = [&](SInt16 h, SInt16 v) {
        PixMapHandle pm = GetPortPixMap(GetWindowPort(list.window()));
        return reinterpret_cast<const UInt32 *>((*pm)->baseAddr)[v * ((*pm)->rowBytes / 4) + h] & 0xFFFFFF;
    };
    DrwLinBko(&r, true);
    EXPECT_EQ(px(50, 118), 0xCACACAu);
    EXPECT_EQ(px(50, 119), 0u);
    EXPECT_EQ(px(200, 119), 0u) << "to the right end, pen-inclusive";
    DrwLinBko(&r, false);
    EXPECT_EQ(px(50, 118), 0xE0E0E0u);
    EXPECT_EQ(px(50, 119), 0x808080u);
    RGBColor fore;
    GetForeColor(&fore);
    EXPECT_EQ(fore.red, 0) << "ends black";
    DrwFcsRct(nullptr, true);
    Rect field{40, 20, 60, 120};
    DrwBblRctBko(&field, true);
    EXPECT_NE(px(19, 50), 0xFFFFFFu) << "a frame around the field";
    DrwFcsRct(&field, true);
    GetForeColor(&fore);
    EXPECT_EQ(fore.red, 0);
}

}  // namespace
