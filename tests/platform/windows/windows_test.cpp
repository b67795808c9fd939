// The Window Manager on the headless host: parts, order and layers,
// activation, drag and grow limits, zoom states, update regions, the close
// box, the compositor's pixels and the wheel handler of a window.
#include "platform/windows/windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/host/png_writer.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

// Outside the unnamed namespace because GoogleTest finds it through the namespace of Rect when it
// compares two of them.
bool operator==(const Rect &a, const Rect &b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// GoogleTest calls this to show a Rect in a failure message. The order top, left, bottom, right is
// that of the initializers in the tests.
void PrintTo(const Rect &r, std::ostream *os)
{
    *os << "(" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << ")";
}

namespace {

// A Pascal string: the first byte is the length, 8, and the text follows.
const unsigned char kTitle[] = "\x08Messages";

// Gives each test a fresh scripted host and an empty window list. Tests queue mouse input through
// the script, take the events as a program would, and call the Window Manager with them.
class Windows : public ::testing::Test {
protected:
    void SetUp() override { hs::fresh(); }
    // Windows left open by a test are cleared here, so tests need not dispose of their own. The
    // language is reset because one test switches it to Japanese.
    void TearDown() override
    {
        WMResetForTesting();
        ResetSystemLanguageFromLocale();
    }

    // A document window with close box, full zoom and grow box.
    WindowRef Doc(Rect bounds, bool visible = true)
    {
        WindowRef w = NewCWindow(nullptr, &bounds, kTitle, visible, kWindowFullZoomGrowDocumentProc,
                                 kFirstWindowOfClass, kTrue, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The midpoint of each axis, rounded by integer division: {100, 100, 300, 400} gives v 200 and
    // h 250.
    static Point Center(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }
    // The bounds of a window part in global coordinates. For a part the window lacks, the
    // expectation fails and an empty rectangle comes back.
    static Rect Part(WindowRef w, WindowRegionCode code)
    {
        Rect r{0, 0, 0, 0};
        EXPECT_EQ(GetWindowBounds(w, code, &r), noErr) << code;
        return r;
    }
    // Takes the events of a kind that are waiting, in order.
    static std::vector<EventRecord> Drain(EventMask mask)
    {
        std::vector<EventRecord> out;
        EventRecord e;
        // Update events stay until drawn: stop after a few.
        while (out.size() < 8 && GetNextEvent(mask, &e))
            out.push_back(e);
        return out;
    }
    // Answers waiting update events for whichever windows have them, without painting anything.
    // The begin and end pair clears a window's update region; without it the same event would come
    // back and the loop would not end.
    static void DrawAll(WindowRef w)
    {
        EventRecord e;
        while (GetNextEvent(updateMask, &e)) {
            auto *win = reinterpret_cast<WindowRef>(e.message);
            BeginUpdate(win);
            EndUpdate(win);
        }
        (void)w;
    }
};

// The box around the update region, in global coordinates. A box hides the region's shape: if the
// region is an L, the box also covers the corner that is not part of it.
Rect UpdateBounds(WindowRef w)
{
    RgnHandle r = NewRgn();
    EXPECT_EQ(GetWindowRegion(w, kWindowUpdateRgn, r), noErr);
    Rect b;
    GetRegionBounds(r, &b);
    DisposeRgn(r);
    return b;
}

}  // namespace

TEST_F(Windows, FindWindowNamesEveryPart)
{
    WindowRef w = Doc(Rect{100, 100, 400, 500});
    const unsigned char name[] = "\x07Letters";
    FSSpec spec{kRootVRefNum, 2, {}};
    // Copies 9 bytes: the length byte, seven letters and the closing zero. The window needs this
    // file attached before it has a proxy icon to hit.
    std::memcpy(spec.name, name, sizeof name);
    ASSERT_EQ(SetWindowProxyFSSpec(w, &spec), noErr);
    // The content spans 100 to 400 down and 100 to 500 across. So {395, 495} is in its bottom
    // right corner, where the grow box is, and {250, 99} is one pixel to the left of it, on the
    // frame.
    struct Case {
        const char *what;
        Point where;
        WindowPartCode part;
        bool onWindow;
    } cases[] = {
        {"menu bar", Point{5, 300}, inMenuBar, false},
        {"desktop", Point{600, 900}, inDesk, false},
        {"content", Point{250, 300}, inContent, true},
        {"title bar", Point{SInt16(Part(w, kWindowTitleBarRgn).top + 5), 450}, inDrag, true},
        {"close box", Center(Part(w, kWindowCloseBoxRgn)), inGoAway, true},
        {"zoom box in the user state", Center(Part(w, kWindowZoomBoxRgn)), inZoomOut, true},
        {"grow box", Point{395, 495}, inGrow, true},
        {"proxy icon", Center(Part(w, kWindowTitleProxyIconRgn)), inProxyIcon, true},
        {"left frame", Point{250, 99}, inDrag, true},
    };
    for (const Case &c : cases) {
        // Starts as a pointer that is neither null nor a window, so the check for null shows that
        // FindWindow writes the result for the menu bar and the desktop too.
        WindowRef found = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(FindWindow(c.where, &found), c.part) << c.what;
        EXPECT_EQ(found, c.onWindow ? w : nullptr) << c.what;
    }
    // The same box answers with a different part code according to the zoom state, and that code
    // is what ZoomWindow takes to know the direction.
    ZoomWindow(w, inZoomOut, kFalse);
    WindowRef found;
    EXPECT_EQ(FindWindow(Center(Part(w, kWindowZoomBoxRgn)), &found), inZoomIn) << "in the standard state";
    // The grow box of a window behind is part of its content.
    WindowRef front = Doc(Rect{600, 600, 700, 700});
    // Back to the user state, so that {395, 495} is the window's corner again. The false argument
    // keeps it behind, which is the case under test.
    ZoomWindow(w, inZoomIn, kFalse);
    EXPECT_EQ(FindWindow(Point{395, 495}, &found), inContent);
    EXPECT_EQ(found, w);
    (void)front;
}

TEST_F(Windows, TheListKeepsFloatingWindowsAboveDocuments)
{
    WindowRef a = Doc(Rect{100, 100, 200, 200});
    Rect fb{120, 120, 220, 220};
    WindowRef palette = NewCWindow(nullptr, &fb, kTitle, kTrue, kWindowFloatProc, kFirstWindowOfClass, kTrue, nullptr);
    WindowRef b = Doc(Rect{140, 140, 240, 240});
    // The list now reads palette, b, a: a new window goes to the front of its own layer, not of
    // the whole list.
    EXPECT_EQ(FrontWindow(), palette);
    EXPECT_EQ(FrontNonFloatingWindow(), b);
    EXPECT_EQ(GetNextWindow(palette), b);
    EXPECT_EQ(GetNextWindow(b), a);
    EXPECT_EQ(GetNextWindow(a), nullptr);
    SelectWindow(a);
    EXPECT_EQ(FrontWindow(), palette) << "a document never goes above a floating window";
    EXPECT_EQ(FrontNonFloatingWindow(), a);
    EXPECT_TRUE(IsWindowHilited(palette));
    EXPECT_TRUE(IsWindowHilited(a));
    EXPECT_FALSE(IsWindowHilited(b));
    // A null second argument sends the window behind the rest.
    SendBehind(a, nullptr);
    EXPECT_EQ(FrontNonFloatingWindow(), b);
    HideWindow(b);
    EXPECT_EQ(FrontNonFloatingWindow(), a) << "hidden windows are skipped";
    EXPECT_EQ(GetNextWindow(palette), b) << "but stay in the list";
    WindowRef found;
    // The point lies inside the palette, a and the hidden b; the frontmost visible one is found.
    EXPECT_EQ(FindWindow(Point{150, 150}, &found), inContent);
    EXPECT_EQ(found, palette);
    EXPECT_EQ(GetWindowClass(palette), kFloatingWindowClass);
}

TEST_F(Windows, AClickBehindActivatesThroughActivateEvents)
{
    WindowRef back = Doc(Rect{100, 100, 300, 300});
    WindowRef front = Doc(Rect{150, 150, 350, 350});
    // Creating the windows queued update and activate events. They are taken here so that the
    // counts below see only what the click causes.
    DrawAll(nullptr);
    Drain(activMask);
    EXPECT_TRUE(IsWindowHilited(front));
    EXPECT_FALSE(IsWindowHilited(back));
    // Inside the back window and clear of the front one, whose content starts at 150.
    hs::click(Point{120, 120});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    WindowRef hit;
    ASSERT_EQ(FindWindow(e.where, &hit), inContent);
    ASSERT_EQ(hit, back);
    // FindWindow changes nothing by itself; bringing the window forward is the caller's step, and
    // this call is what queues the two activate events.
    SelectWindow(hit);
    auto events = Drain(activMask);
    // An ASSERT, because both entries are read below.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(reinterpret_cast<WindowRef>(events[0].message), front);
    EXPECT_EQ(events[0].modifiers & activeFlag, 0) << "the old front is deactivated first";
    EXPECT_EQ(reinterpret_cast<WindowRef>(events[1].message), back);
    EXPECT_NE(events[1].modifiers & activeFlag, 0);
    EXPECT_EQ(FrontWindow(), back);
    EXPECT_TRUE(Drain(updateMask).empty()) << "buffered: coming forward needs no redraw";
    SelectWindow(back);
    EXPECT_TRUE(Drain(activMask).empty()) << "no change, no events";
    DisposeWindow(back);
    events = Drain(activMask);
    // One event only: the disposed window gets no deactivation, since its reference would no
    // longer name a window.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(reinterpret_cast<WindowRef>(events[0].message), front);
    EXPECT_NE(events[0].modifiers & activeFlag, 0) << "the next window takes over";
}

TEST_F(Windows, DraggingMovesByTheMouseWithinTheLimits)
{
    WindowRef w = Doc(Rect{100, 100, 300, 400});
    // Eight pixels below the top of the title bar, and at 250 across.
    Point title = Point{SInt16(Part(w, kWindowTitleBarRgn).top + 8), 250};
    struct Case {
        const char *what;
        Point to;
        const Rect *limit;
        Point wantOrigin;
    };
    const Rect limit{50, 50, 500, 600};
    Case cases[] = {
        {"free", Point{SInt16(title.v + 40), SInt16(title.h + 60)}, nullptr, Point{140, 160}},
        {"mouse held inside the limit", Point{SInt16(title.v + 600), SInt16(title.h + 900)}, &limit,
         Point{SInt16(140 + (499 - (title.v + 40))), SInt16(160 + (599 - (title.h + 60)))}},
    };
    for (const Case &c : cases) {
        // Read anew in each round, because the round before moved the window.
        Rect before = Part(w, kWindowContentRgn);
        // The grab point keeps its place relative to the window. After the free drag the content
        // is at 140, 160, so the second grab is 40 lower and 60 further right than the first.
        Point from{SInt16(before.top - (100 - title.v)), SInt16(before.left + (title.h - 100))};
        Point to{SInt16(from.v + (c.to.v - title.v)), SInt16(from.h + (c.to.h - title.h))};
        hs::drag(from, to);
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e)) << c.what;
        WindowRef hit;
        ASSERT_EQ(FindWindow(e.where, &hit), inDrag) << c.what;
        DragWindow(hit, e.where, c.limit);
        Rect after = Part(w, kWindowContentRgn);
        EXPECT_EQ(after.top - before.top,
                  c.limit ? std::min(to.v, SInt16(c.limit->bottom - 1)) - from.v : to.v - from.v)
            << c.what;
        // The limit holds the mouse, and the window follows it. In the second case the mouse
        // starts at 310 across and is stopped at 599, the last column inside the limit, so the
        // window moves 289.
        EXPECT_EQ(after.left - before.left,
                  c.limit ? std::min(to.h, SInt16(c.limit->right - 1)) - from.h : to.h - from.h)
            << c.what;
        // Takes any mouse-up still waiting, so that it does not linger into the next round.
        Drain(mUpMask);
    }
    // Dragged up into the menu bar, the title bar stops below it.
    DrawAll(w);
    Rect before = Part(w, kWindowTitleBarRgn);
    // Aims at row 0, inside the menu bar, which a free drag would let the title bar reach.
    hs::drag(Point{SInt16(before.top + 5), 300}, Point{0, 300});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    DragWindow(w, e.where, nullptr);
    EXPECT_EQ(Part(w, kWindowStructureRgn).top, GetMBarHeight());
    EXPECT_TRUE(Drain(updateMask).empty()) << "dragging needs no redraw";
}

TEST_F(Windows, GrowingKeepsTheSizeBetweenTheLimits)
{
    WindowRef w = Doc(Rect{100, 100, 300, 400});  // 300 x 200
    DrawAll(w);
    // The rectangle holds sizes, not a place: top and bottom are the smallest and largest height,
    // left and right the smallest and largest width.
    const Rect limits{80, 100, 350, 450};  // min 100 x 80, max 450 x 350
    // The result has the height in the high word and the width in the low one. Moving 30 down and
    // 50 right from 300 x 200 gives (230 << 16) | 350.
    struct Case {
        const char *what;
        Point move;  // how far the mouse goes
        long want;   // packed result, 0 for no change
    } cases[] = {
        {"larger", Point{30, 50}, (230L << 16) | 350},
        {"beyond the largest", Point{900, 900}, (350L << 16) | 450},
        {"below the smallest", Point{-900, -900}, (80L << 16) | 100},
        {"back where it was", Point{0, 0}, 0},
    };
    // The cases build on each other, since each new size is applied: the second starts at 350 x
    // 230, the third at 450 x 350 and the last at 100 x 80.
    for (const Case &c : cases) {
        Rect grow = Part(w, kWindowGrowRgn);
        Point from = Center(grow);
        hs::drag(from, Point{SInt16(from.v + c.move.v), SInt16(from.h + c.move.h)});
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e)) << c.what;
        WindowRef hit;
        ASSERT_EQ(FindWindow(e.where, &hit), inGrow) << c.what;
        long size = GrowWindow(hit, e.where, &limits);
        EXPECT_EQ(size, c.want) << c.what;
        // Zero means no change and must not be unpacked, as it would read as a window of no width
        // and no height.
        if (size)
            SizeWindow(w, SInt16(size & 0xFFFF), SInt16(size >> 16), kTrue);
        Drain(mUpMask);
        DrawAll(w);
    }
}

TEST_F(Windows, UpdatesCoverOnlyWhatIsNewOrInvalid)
{
    WindowRef w = Doc(Rect{100, 100, 300, 400});
    EventRecord e;
    // Looking at the event does not use it up. It stays pending until the begin and end pair below
    // clears the update region.
    ASSERT_TRUE(GetNextEvent(updateMask, &e)) << "a new window is drawn once";
    EXPECT_EQ(reinterpret_cast<WindowRef>(e.message), w);
    EXPECT_EQ(UpdateBounds(w), (Rect{100, 100, 300, 400}));
    BeginUpdate(w);
    EndUpdate(w);
    EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "drawn: nothing more";
    // The arguments are horizontal, then vertical, the reverse of a Point. The content's corner is
    // now at row 150, column 200, which the global points below build on.
    MoveWindow(w, 200, 150, kFalse);
    EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "moving needs no redraw";

    Rect bad{10, 20, 30, 60};
    EXPECT_EQ(InvalWindowRect(w, &bad), noErr);
    // Covers the upper half of the invalid rectangle, so rows 20 to 30 are what remains. Both
    // rectangles are in the window's own coordinates.
    Rect good{10, 20, 20, 60};
    EXPECT_EQ(ValidWindowRect(w, &good), noErr);
    ASSERT_TRUE(GetNextEvent(updateMask, &e));
    BeginUpdate(w);
    // Between BeginUpdate and EndUpdate the port's visible region is narrowed to the update
    // region, which is how drawing outside it is kept off. It is read once inside the pair and
    // once after it.
    RgnHandle vis = NewRgn();
    GetPortVisibleRegion(GetWindowPort(w), vis);
    Rect vb;
    GetRegionBounds(vis, &vb);
    EXPECT_EQ(vb, (Rect{20, 20, 30, 60})) << "drawing is limited to what was invalid";
    EndUpdate(w);
    GetPortVisibleRegion(GetWindowPort(w), vis);
    GetRegionBounds(vis, &vb);
    EXPECT_EQ(vb, (Rect{0, 0, 200, 300})) << "and open again afterwards";
    DisposeRgn(vis);

    // Width, then height: the content grows from 300 x 200 to 350 x 220, which exposes a strip 50
    // wide on the right and one 20 high at the bottom.
    SizeWindow(w, 350, 220, kTrue);
    Rect fresh = UpdateBounds(w);
    // The region itself is needed here. Its bounding box would cover the old content as well, so
    // it could not show that this part was left alone.
    RgnHandle upd = NewRgn();
    EXPECT_EQ(GetWindowRegion(w, kWindowUpdateRgn, upd), noErr);
    // Window coordinates moved to the screen by 150 down and 200 across. Column 320 is in the new
    // strip from 300 to 350, and row 210 in the one from 200 to 220.
    Point inOld{SInt16(150 + 100), SInt16(200 + 100)}, inNewRight{SInt16(150 + 10), SInt16(200 + 320)},
        inNewBottom{SInt16(150 + 210), SInt16(200 + 10)};
    EXPECT_FALSE(PtInRgn(inOld, upd)) << "the old part keeps its pixels";
    EXPECT_TRUE(PtInRgn(inNewRight, upd));
    EXPECT_TRUE(PtInRgn(inNewBottom, upd));
    EXPECT_EQ(fresh.right, 200 + 350);
    DisposeRgn(upd);
    HideWindow(w);
    EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "hidden windows get no updates";
}

TEST_F(Windows, ZoomGoesBetweenTheUserAndStandardStates)
{
    WindowRef w = Doc(Rect{100, 100, 300, 400});
    DrawAll(w);
    // Describes the content and not the frame, as the comparison after zooming shows.
    Rect standard{60, 40, 500, 700};
    EXPECT_EQ(SetWindowStandardState(w, &standard), noErr);
    EXPECT_FALSE(IsWindowInStandardState(w, nullptr, nullptr));
    Rect zoom = Part(w, kWindowZoomBoxRgn);
    hs::click(Center(zoom));
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    WindowRef hit;
    WindowPartCode part = FindWindow(e.where, &hit);
    ASSERT_EQ(part, inZoomOut);
    // Follows the mouse until the button is released and says whether that happened over the box.
    // The zoom is a separate call, made only if it did.
    ASSERT_TRUE(TrackBox(hit, e.where, part));
    ZoomWindow(hit, part, kFalse);
    EXPECT_EQ(Part(w, kWindowContentRgn), standard);
    EXPECT_TRUE(IsWindowInStandardState(w, nullptr, nullptr));
    // Zooming out must have kept the earlier content bounds, since zooming in again relies on
    // them.
    Rect user;
    EXPECT_EQ(GetWindowUserState(w, &user), noErr);
    EXPECT_EQ(user, (Rect{100, 100, 300, 400}));
    // Must be answered with the update pair, or the same event would still be waiting after the
    // window shrinks and the later check would fail.
    EXPECT_TRUE(GetNextEvent(updateMask, &e)) << "the larger content is new";
    BeginUpdate(w);
    EndUpdate(w);
    ZoomWindow(w, inZoomIn, kFalse);
    EXPECT_EQ(Part(w, kWindowContentRgn), (Rect{100, 100, 300, 400}));
    EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "smaller: nothing new to draw";
    // Without a standard state of its own: the screen below the menu bar.
    WindowRef other = Doc(Rect{200, 200, 250, 260});
    // Here the structure, frame included, fills the available area. With a standard state set by
    // the program it was the content that matched.
    ZoomWindow(other, inZoomOut, kFalse);
    Rect s = Part(other, kWindowStructureRgn), avail;
    EXPECT_EQ(GetAvailableWindowPositioningBounds(nullptr, &avail), noErr);
    EXPECT_EQ(s, avail);
    EXPECT_EQ(ZoomRects(&standard, &user, 8, 0), noErr);
}

TEST_F(Windows, TheCloseBoxCountsOnlyAReleaseOverIt)
{
    WindowRef w = Doc(Rect{100, 100, 300, 400});
    Rect close = Part(w, kWindowCloseBoxRgn);
    // Both cases press on the box; only the place of the release differs. {250, 250} is in the
    // middle of the window's content.
    struct Case {
        const char *what;
        Point release;
        bool want;
    } cases[] = {
        {"released over the box", Center(close), true},
        {"dragged away", Point{250, 250}, false},
    };
    for (const Case &c : cases) {
        hs::drag(Center(close), c.release, 3);
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e));
        WindowRef hit;
        ASSERT_EQ(FindWindow(e.where, &hit), inGoAway);
        // Returns just the decision. The window stays open in both cases, which lets the loop use
        // it twice.
        EXPECT_EQ(bool(TrackGoAway(hit, e.where)), c.want) << c.what;
        Drain(mUpMask);
    }
}

TEST_F(Windows, RecordsKeepTitleMarkKindAndPointerSizedReference)
{
    int payload = 7;
    Rect b{100, 100, 200, 200};
    // Made hidden and without a close box, with the reference value as the last argument; the
    // checks further down depend on these choices.
    WindowRef w = NewCWindow(nullptr, &b, kTitle, kFalse, kWindowDocumentProc, kFirstWindowOfClass, kFalse, &payload);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWRefCon(w), &payload);
    // Needs 47 bits. Kept in 32, it would come back as 0x34567890.
    auto big = reinterpret_cast<SRefCon>(std::uintptr_t(0x7F1234567890));
    SetWRefCon(w, big);
    EXPECT_EQ(GetWRefCon(w), big) << "no bits lost above 32";
    EXPECT_EQ(GetWindowKind(w), userKind);
    SetWindowKind(w, dialogKind);
    EXPECT_EQ(GetWindowKind(w), dialogKind);
    Str255 t;
    GetWTitle(w, t);
    // Built from the length byte and the characters after it, since a Pascal string need not end
    // in a zero.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(t + 1), t[0]), "Messages");
    const unsigned char other[] = "\x05Inbox";
    SetWTitle(w, other);
    GetWTitle(w, t);
    EXPECT_EQ(t[0], 5);
    EXPECT_FALSE(IsWindowModified(w));
    EXPECT_EQ(SetWindowModified(w, kTrue), noErr);
    EXPECT_TRUE(IsWindowModified(w));
    EXPECT_EQ(GetWindowFromPort(GetWindowPort(w)), w);
    // The screen has a port too, but no window belongs to it.
    EXPECT_EQ(GetWindowFromPort(QDScreenPort()), nullptr);
    EXPECT_FALSE(IsWindowVisible(w));
    // An empty rectangle and a null one are both refused, and no window is made.
    Rect none{0, 0, 0, 0};
    EXPECT_EQ(NewCWindow(nullptr, &none, kTitle, kTrue, 0, kFirstWindowOfClass, kFalse, nullptr), nullptr);
    EXPECT_EQ(NewCWindow(nullptr, nullptr, kTitle, kTrue, 0, kFirstWindowOfClass, kFalse, nullptr), nullptr);
    EXPECT_EQ(GetWindowAttributes(w) & kWindowCloseBoxAttribute, 0u);
    EXPECT_EQ(GetWindowAttributes(w) & kWindowResizableAttribute, 0u) << "1024 has no grow box";
}

TEST_F(Windows, DefinitionsGiveTheirClassesAndParts)
{
    // What each definition number must produce: its class, and whether the frame has a grow box, a
    // zoom box and a title bar.
    struct Case {
        SInt16 procID;
        WindowClass cls;
        bool grow, zoom, title;
    } cases[] = {
        {kWindowDocumentProc, kDocumentWindowClass, false, false, true},
        {kWindowGrowDocumentProc, kDocumentWindowClass, true, false, true},
        {kWindowFullZoomGrowDocumentProc, kDocumentWindowClass, true, true, true},
        {kWindowPlainDialogProc, kPlainWindowClass, false, false, false},
        {kWindowModalDialogProc, kModalWindowClass, false, false, false},
        {kWindowMovableModalDialogProc, kMovableModalWindowClass, false, false, true},
        {dBoxProc, kModalWindowClass, false, false, false},
        {movableDBoxProc, kMovableModalWindowClass, false, false, true},
        {zoomDocProc, kDocumentWindowClass, true, true, true},
        {floatGrowProc, kFloatingWindowClass, true, false, true},
    };
    for (const Case &c : cases) {
        Rect b{100, 100, 200, 300};
        WindowRef w = NewCWindow(nullptr, &b, kTitle, kTrue, c.procID, kFirstWindowOfClass, kTrue, nullptr);
        ASSERT_NE(w, nullptr) << c.procID;
        EXPECT_EQ(GetWindowClass(w), c.cls) << c.procID;
        Rect r;
        // Asking for the bounds of a part that the definition lacks returns an error, so success
        // or failure tells whether the part exists.
        EXPECT_EQ(GetWindowBounds(w, kWindowGrowRgn, &r) == noErr, c.grow) << c.procID;
        EXPECT_EQ(GetWindowBounds(w, kWindowZoomBoxRgn, &r) == noErr, c.zoom) << c.procID;
        EXPECT_EQ(GetWindowBounds(w, kWindowTitleBarRgn, &r) == noErr, c.title) << c.procID;
        // Removed before the next case, so that the modal and floating windows made here do not
        // stay above the windows tested afterwards.
        DisposeWindow(w);
    }
    // A modal dialog stays above documents made after it.
    Rect b{100, 100, 200, 300};
    WindowRef modal =
        NewCWindow(nullptr, &b, kTitle, kTrue, kWindowMovableModalDialogProc, kFirstWindowOfClass, kFalse, nullptr);
    WindowRef doc = Doc(Rect{120, 120, 220, 320});
    EXPECT_EQ(FrontWindow(), modal);
    // A modal dialog is above documents without being a floating window, so both front queries
    // give it.
    EXPECT_EQ(FrontNonFloatingWindow(), modal);
    EXPECT_FALSE(IsWindowHilited(doc));
}

TEST_F(Windows, TheCompositorShowsContentAboveWhatIsBehind)
{
    WindowRef back = Doc(Rect{100, 100, 300, 300});
    WindowRef front = Doc(Rect{200, 200, 400, 400});
    RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    // Colours each window's buffer once. The port has to be set first, because the colour and the
    // painting go to the current port.
    for (auto [w, color] : {std::pair{back, red}, std::pair{front, blue}}) {
        SetPortWindowPort(w);
        RGBForeColor(&color);
        Rect all;
        GetWindowPortBounds(w, &all);
        PaintRect(&all);
    }
    DrawAll(nullptr);
    QDFlushPortBuffer(GetWindowPort(front), nullptr);
    // Column, then row, as 0xRRGGBB. 150, 150 is covered by the back window alone, and 250, 250
    // lies where the two overlap.
    EXPECT_EQ(QDScreenPixel(150, 150), 0xFF0000u) << "the back window where it shows";
    EXPECT_EQ(QDScreenPixel(250, 250), 0x0000FFu) << "the front window over it";
    UInt32 desktop = QDScreenPixel(700, 700);
    EXPECT_NE(desktop, 0xFFFFFFu);
    // The red pixels below have to come from the window's buffer, because nothing is painted after
    // this call.
    SelectWindow(back);
    WMFlushScreen();
    EXPECT_EQ(QDScreenPixel(250, 250), 0xFF0000u) << "brought forward without redrawing";
    // The content now starts at column 600 and row 400, so 650, 450 is inside it and 250, 250 is
    // not.
    MoveWindow(back, 600, 400, kFalse);
    WMFlushScreen();
    EXPECT_EQ(QDScreenPixel(650, 450), 0xFF0000u) << "moved with its pixels";
    EXPECT_EQ(QDScreenPixel(250, 250), 0x0000FFu) << "what it covered shows again";
    HideWindow(front);
    WMFlushScreen();
    EXPECT_EQ(QDScreenPixel(250, 250), QDScreenPixel(250, 250)) << "stable";
    EXPECT_NE(QDScreenPixel(250, 250), 0x0000FFu) << "hidden: not on the screen";
    HeadlessDriver *headless = HostHeadless();
    ASSERT_NE(headless, nullptr);
    EXPECT_GT(headless->presentCount(), 0);
}

TEST_F(Windows, InactiveAndBackgroundFramesLookQuieter)
{
    WindowRef w = Doc(Rect{200, 200, 400, 500});
    DrawAll(w);
    WMFlushScreen();
    Point close = Center(Part(w, kWindowCloseBoxRgn));
    UInt32 active = QDScreenPixel(close.h, close.v);
    // Compares the red channel with the blue one instead of naming an exact colour, so the shade
    // may change as long as it stays clearly red.
    EXPECT_GT((active >> 16) & 0xFF, (active & 0xFF) + 60) << "a red close button";
    hs::simple(HostEventKind::focusLost);
    EventRecord e;
    ASSERT_TRUE(hs::next(osMask, &e));
    // Read without an explicit flush: the quieter frame must already be on the screen when the
    // event has been taken.
    UInt32 inactive = QDScreenPixel(close.h, close.v);
    // The distance between red and blue, near zero for a grey.
    int spread = std::abs(int((inactive >> 16) & 0xFF) - int(inactive & 0xFF));
    EXPECT_LT(spread, 20) << "grey while the program is in the back";
    EXPECT_TRUE(IsWindowHilited(w)) << "the window itself stays the active one";
    hs::simple(HostEventKind::focusGained);
    ASSERT_TRUE(hs::next(osMask, &e));
    // The exact pixel from before, so a round trip through the background leaves no trace on the
    // frame.
    EXPECT_EQ(QDScreenPixel(close.h, close.v), active);
}

namespace {

// What one handler saw, and what it should answer. Each installed handler has its own log, passed
// as its user data, so one function can serve two windows and the application.
struct WheelLog {
    int calls = 0;
    SInt32 delta = 0;
    OSStatus answer = noErr;
};

OSStatus windowWheel(EventHandlerCallRef, EventRef event, void *data)
{
    auto *log = static_cast<WheelLog *>(data);
    log->calls++;
    EXPECT_EQ(GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof log->delta, nullptr, &log->delta), noErr);
    // The answer decides where the event goes: noErr ends it here, eventNotHandledErr lets it
    // travel on to the application's handler.
    return log->answer;
}

}  // namespace

TEST_F(Windows, WheelEventsReachTheHandlerOfTheWindowUnderTheMouse)
{
    WindowRef a = Doc(Rect{100, 100, 300, 300});
    WindowRef b = Doc(Rect{100, 400, 300, 600});
    WheelLog logA, logB, logApp;
    EventTypeSpec spec{kEventClassMouse, kEventMouseWheelMoved};
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(a), windowWheel, 1, &spec, &logA, nullptr), noErr);
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(b), windowWheel, 1, &spec, &logB, nullptr), noErr);
    EventHandlerRef appRef;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), windowWheel, 1, &spec, &logApp, &appRef), noErr);
    hs::wheel(Point{200, 200}, -1);
    // The script only queues the movement; pumping the host is what sends it through the handlers.
    EventsPumpHost();
    EXPECT_EQ(logA.calls, 1) << "a window behind gets the wheel too: the one under the mouse";
    // The scripted movement was -1, so the sign is turned round on the way to the handler.
    EXPECT_EQ(logA.delta, 1);
    EXPECT_EQ(logB.calls, 0);
    EXPECT_EQ(logApp.calls, 0) << "handled by the window";
    logB.answer = eventNotHandledErr;
    hs::wheel(Point{200, 500}, 2);
    EventsPumpHost();
    EXPECT_EQ(logB.calls, 1);
    EXPECT_EQ(logApp.calls, 1) << "not handled: on to the application";
    // With this window gone, the next movement at the same place finds no window handler, and the
    // application's count goes from 1 to 2.
    DisposeWindow(a);
    hs::wheel(Point{200, 200}, 1);
    EventsPumpHost();
    EXPECT_EQ(logA.calls, 1) << "a closed window's handler is gone";
    EXPECT_EQ(logApp.calls, 2);
    // The application target is not tied to a window of this test, and the handler holds a pointer
    // to logApp, a local. It has to go before the test returns.
    EXPECT_EQ(RemoveEventHandler(appRef), noErr);
}

TEST_F(Windows, DragGrayRgnFollowsOneAxisWithinTheLimitAndTheSlop)
{
    WindowRef w = Doc(Rect{100, 100, 400, 500});
    DrawAll(w);
    SetPortWindowPort(w);
    // A one-pixel column line at x = 100 of the window, dragged sideways.
    RgnHandle line = NewRgn();
    Rect lr{20, 100, 280, 101};
    RectRgn(line, &lr);
    // The limit is where the mouse is held, and the slop is how far it may stray before the drag
    // counts as abandoned. Both are in the window's coordinates.
    const Rect limit{20, 40, 280, 380}, slop{0, 0, 300, 400};
    // The result has the vertical distance in the high word and the horizontal one in the low
    // word. Going from column 100 to 160 gives 60, with the 50 rows down ignored. At 395 the mouse
    // is held at 379, the last column inside the limit, giving 279. 450 is past the slop's edge at
    // 400, so both words are 0x8000.
    struct Case {
        const char *what;
        Point to;  // local
        long want;
    } cases[] = {
        {"sideways and down", Point{150, 160}, 60},
        {"beyond the limit", Point{100, 395}, 279},
        {"released outside the slop", Point{100, 450}, long(0x80008000L)},
        {"back to the start", Point{100, 100}, 0},
    };
    for (const Case &c : cases) {
        // The script needs screen positions, while DragGrayRgn takes the start in the port's
        // coordinates, so both forms are kept.
        Point from{100, 100}, fromG = from, toG = c.to;
        LocalToGlobal(&fromG);
        LocalToGlobal(&toG);
        hs::drag(fromG, toG, 3);
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e)) << c.what;
        // The region, the start point and both rectangles are read in the current port's
        // coordinates, so it must be this window's.
        SetPortWindowPort(w);
        EXPECT_EQ(DragGrayRgn(line, from, &limit, &slop, hAxisOnly, nullptr), c.want) << c.what;
        Drain(mUpMask);
    }
    DisposeRgn(line);
}

// A picture of the frames for a person to look at: a document window in the
// back, an active one with its proxy icon and modified mark, a floating
// palette and a movable modal dialog.
TEST_F(Windows, FramesPictureForAPerson)
{
    WindowRef back = Doc(Rect{80, 60, 380, 560});
    WindowRef front = Doc(Rect{200, 300, 560, 900});
    // 0x1b is 27, the number of characters that follow.
    SetWTitle(front, reinterpret_cast<const unsigned char *>("\x1bQuarterly report, 2nd draft"));
    FSSpec spec{kRootVRefNum, 2, {}};
    // Seven bytes: the length and six letters.
    std::memcpy(spec.name, "\x06Report", 7);
    EXPECT_EQ(SetWindowProxyFSSpec(front, &spec), noErr);
    EXPECT_EQ(SetWindowModified(front, kTrue), noErr);
    Rect pb{120, 960, 420, 1140};
    // The title is split into two literals because a hex escape takes in as many hex digits as
    // follow it, and the C of "Colors" is one.
    WindowRef palette = NewCWindow(nullptr, &pb,
                                   reinterpret_cast<const unsigned char *>("\x06"
                                                                           "Colors"),
                                   kTrue, kWindowFloatProc, kFirstWindowOfClass, kTrue, nullptr);
    Rect db{600, 200, 720, 620};
    WindowRef dialog = NewCWindow(nullptr, &db, reinterpret_cast<const unsigned char *>("\x0aSaving...."), kTrue,
                                  kWindowMovableModalDialogProc, kFirstWindowOfClass, kFalse, nullptr);
    // One light shade for each window's content, so that the frames stand out in the picture.
    for (WindowRef w : {back, front, palette, dialog}) {
        SetPortWindowPort(w);
        Rect all;
        GetWindowPortBounds(w, &all);
        RGBColor shade{0xF4F4, 0xF6F6, 0xFAFA};
        RGBForeColor(&shade);
        PaintRect(&all);
    }
    DrawAll(nullptr);
    WMFlushScreen();
    PixMapHandle pm = QDScreenPixMap();
    Rect screen;
    QDScreenBounds(&screen);
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    // The result is ignored because the directory may exist already. If it cannot be made, writing
    // the picture below fails and is reported.
    mkdir(dir.c_str(), 0755);
    // The row length is passed in pixels, so the byte count is divided by 4, the size of a UInt32.
    ASSERT_EQ(HostWritePNG(dir + "/frames.png", reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4,
                           screen.right, screen.bottom, screen),
              noErr);
    EXPECT_TRUE(IsWindowHilited(dialog)) << "the modal dialog is the active window";
    EXPECT_TRUE(IsWindowHilited(palette));
    EXPECT_FALSE(IsWindowHilited(front));
}

TEST_F(Windows, TheTitleOffersThePathAndTheProxyMovesTheWindow)
{
    WindowRef w = Doc(Rect{200, 200, 400, 600});
    DrawAll(w);
    Rect text = Part(w, kWindowTitleTextRgn);
    // Filled in by hand instead of scripted, and zeroed first, so that no modifier key is set for
    // the plain click.
    EventRecord e{};
    e.what = mouseDown;
    e.where = Center(text);
    EXPECT_FALSE(IsWindowPathSelectClick(w, &e)) << "a plain click drags";
    e.modifiers = cmdKey;
    EXPECT_TRUE(IsWindowPathSelectClick(w, &e)) << "a Command-click asks for the path";
    Rect bar = Part(w, kWindowTitleBarRgn);
    // Still in the title bar, but six pixels from its right edge and so beyond the text.
    e.where = Point{SInt16(bar.top + 4), SInt16(bar.right - 6)};
    EXPECT_FALSE(IsWindowPathSelectClick(w, &e)) << "outside the title text";
    // Without a file attached there is nothing to drag, and the call says so instead of moving the
    // window.
    EXPECT_EQ(TrackWindowProxyDrag(w, e.where), errWindowDoesNotHaveProxy);
    FSSpec spec{kRootVRefNum, 2, {}};
    std::memcpy(spec.name, "\x04Note", 5);
    ASSERT_EQ(SetWindowProxyFSSpec(w, &spec), noErr);
    FSSpec back;
    ASSERT_EQ(GetWindowProxyFSSpec(w, &back), noErr);
    EXPECT_EQ(back.name[0], 4);
    Point proxy = Center(Part(w, kWindowTitleProxyIconRgn));
    // 30 down and 40 right, which takes the content from {200, 200, 400, 600} to {230, 240, 430,
    // 640}.
    hs::drag(proxy, Point{SInt16(proxy.v + 30), SInt16(proxy.h + 40)});
    ASSERT_TRUE(hs::next(mDownMask, &e));
    WindowRef hit;
    ASSERT_EQ(FindWindow(e.where, &hit), inProxyIcon);
    EXPECT_EQ(TrackWindowProxyDrag(hit, e.where), noErr);
    EXPECT_EQ(Part(w, kWindowContentRgn), (Rect{230, 240, 430, 640})) << "files stay; the window moves";
    EXPECT_EQ(RemoveWindowProxy(w), noErr);
    EXPECT_EQ(GetWindowProxyFSSpec(w, &back), errWindowDoesNotHaveProxy);
}

namespace {

// The columns of a global rectangle that hold title ink (pixels darker than
// the title bar's shading), as [first, last]; {0, -1} when there are none.
std::pair<int, int> InkColumns(const Rect &r)
{
    // A last column before the first one marks an empty result, and the scan uses the same
    // condition to recognise the first ink it meets.
    int first = 0, last = -1;
    for (SInt16 h = r.left; h < r.right; h++)
        for (SInt16 v = r.top; v < r.bottom; v++) {
            UInt32 p = QDScreenPixel(h, v);
            // All three channels must be dark, so a strongly coloured pixel does not count as ink.
            if (((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110) {
                if (last < first)
                    first = h;
                last = h;
                // One dark pixel settles the column. The result is the span from the first such
                // column to the last, with the gaps between letters included.
                break;
            }
        }
    return {first, last};
}

// The width of bytes at a font and size, measured in the screen's port.
int MeasuredWidth(const unsigned char *title, SInt16 font, SInt16 size)
{
    // Works in the screen's port, so the current port and device are saved here and put back at
    // the end.
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    CGrafPtr screen = QDScreenPort();
    SetGWorld(screen, nullptr);
    // The font and size belong to the screen's port and would otherwise stay changed for later
    // drawing there. They are restored while that port is still current, because TextFont and
    // TextSize act on the current one.
    const SInt16 saveFont = GetPortTextFont(screen), saveSize = GetPortTextSize(screen);
    TextFont(font);
    TextSize(size);
    const int width = StringWidth(title);
    TextFont(saveFont);
    TextSize(saveSize);
    SetGWorld(savePort, saveDevice);
    return width;
}

}  // namespace

// A title is cut only when it does not fit between the buttons and the
// window's right edge: a title too long to stand centred slides right
// instead.  The Mailboxes window's Japanese title in its default 200-pixel
// width showed as "メールボッ..." with room to spare.
TEST_F(Windows, ATitleIsCutOnlyWhenItCannotStandBesideTheButtons)
{
    // Set before anything is measured or created, so that the title is measured and drawn under
    // the same language. The fixture's teardown undoes it.
    SetSystemLanguage(langJapanese);
    // "メールボックス" in Shift_JIS, drawn in the Japanese system font.
    const unsigned char mailboxes[] = "\x0e\x83\x81\x81\x5b\x83\x8b\x83\x7b\x83\x62\x83\x4e\x83\x58";
    const int whole = MeasuredWidth(mailboxes, 16384, 12);
    // Makes sure that the narrowest case really has to cut: at a width of 110 the buttons take 60
    // and leave 50, less than the title needs.
    ASSERT_GT(whole, 60);
    // The second width is the tightest that still fits: 60 for the buttons, a gap of 8, the whole
    // title, and 8 more up to the right edge.
    struct Case {
        SInt16 width;
        bool fits;
    } cases[] = {{200, true}, {SInt16(60 + 8 + whole + 8), true}, {320, true}, {110, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        Rect bounds{200, 200, 300, SInt16(200 + c.width)};
        WindowRef w = NewCWindow(nullptr, &bounds, mailboxes, kTrue, kWindowFullZoomGrowDocumentProc,
                                 kFirstWindowOfClass, kTrue, nullptr);
        ASSERT_NE(w, nullptr);
        DrawAll(w);
        WMFlushScreen();
        Rect bar = Part(w, kWindowTitleBarRgn);
        Rect zoom = Part(w, kWindowZoomBoxRgn);
        // Three times a gap of 8 and a button of 12 make 60. The second case's width is built on
        // this number, so a change in the button layout must stop the test here.
        ASSERT_EQ(zoom.right - bar.left, 60) << "three buttons of 12 with gaps of 8";
        // Begins just right of the zoom box, so that the buttons cannot be taken for ink, and
        // leaves out two rows at the top and bottom of the bar.
        Rect strip{SInt16(bar.top + 2), SInt16(zoom.right + 1), SInt16(bar.bottom - 2), bar.right};
        auto [first, last] = InkColumns(strip);
        ASSERT_LE(first, last) << "the title shows";
        EXPECT_LE(last, bar.right - 8) << "the title keeps clear of the right edge";
        // Ink is a little narrower than the measured width, which includes blank space beside the
        // outer letters, so three pixels are allowed. A cut title must fall short by more than 12,
        // well beyond that allowance.
        if (c.fits)
            EXPECT_GE(last - first + 1, whole - 3) << "the whole title, " << whole << " pixels wide";
        else
            EXPECT_LT(last - first + 1, whole - 12) << "cut with an ellipsis";
        // Closed before the next width, since each window is made at the same place.
        DisposeWindow(w);
    }
}
