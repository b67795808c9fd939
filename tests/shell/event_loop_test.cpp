// The main loop: input posted through the host driver reaches the windows'
// slots as the dispatchers say; null events run the idle slots; the loop
// ends only when quitting is complete.
#include "shell/event_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/controls.h"
#include "platform/host/key_codes.h"
#include "shell/event_dispatch.h"
#include "foundation/error_codes.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/window_stand_ins.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;
namespace wl = window_loop;

namespace {

// What the slots of the stand-in windows saw.
struct Seen {
    std::vector<bool> doubles;         // the double-click flag at each content click
    bool contentAnswer = false;        // what the content slot answers
    std::vector<SInt16> keys;          // characters given to the key slot
    std::vector<WindowRef> idled;      // idle slots, in order
    WindowRef closesAtIdle = nullptr;  // this window closes itself at its idle
    std::vector<int> order;            // 1 activate, 2 update
    std::vector<bool> activeStates;
};
Seen seen;

Boolean SltCon(WindowRef, ControlRef, SInt16, Point, EventModifiers)
{
    seen.doubles.push_back(EvtMseDbl());
    return seen.contentAnswer;
}
void SltKey(WindowRef, SInt16 ch, SInt16) { seen.keys.push_back(ch); }
void SltIdl(WindowRef w)
{
    seen.idled.push_back(w);
    if (w == seen.closesAtIdle)
        WinClsWin(w);
}
void SltAct(WindowRef, Boolean active)
{
    seen.order.push_back(1);
    seen.activeStates.push_back(active);
}
void SltUpd(WindowRef) { seen.order.push_back(2); }

WindowRef Window(const char *title)
{
    WindowRef w = WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>(title));
    if (WinRfc *rfc = w ? WinRfcGet(w) : nullptr) {
        rfc->content = SltCon;
        rfc->key = SltKey;
    }
    return w;
}

Point Inside(WindowRef w, SInt16 dv, SInt16 dh)
{
    Rect r{};
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
    return Point{SInt16(r.top + 60 + dv), SInt16(r.left + 60 + dh)};
}

// Lets the loop take what was posted (and a few null events after it).
void Pump(int passes = 12)
{
    for (int i = 0; i < passes; i++)
        ASSERT_TRUE(EvtLopOne());
}

class EventLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        seen = Seen{};
    }
    void TearDown() override { wl::clear(); }
};

// Two clicks 4 pixels apart make a double click, 5 pixels apart two single
// clicks, in either direction.
TEST_F(EventLoop, DoubleClickNeedsFourPixelsAtMost)
{
    struct Case {
        SInt16 dv, dh;
        bool dbl;
    };
    for (Case c : {Case{4, 0, true}, Case{0, 4, true}, Case{-4, -4, true}, Case{5, 0, false}, Case{0, -5, false},
                   Case{0, 0, true}}) {
        WindowRef w = Window("\003One");
        ASSERT_NE(w, nullptr);
        Pump();
        seen.doubles.clear();
        global_gen->mse_tick = 0;
        global_gen->mse_point = Point{-100, -100};
        hs::click(Inside(w, 0, 0));
        hs::click(Inside(w, c.dv, c.dh));
        Pump();
        ASSERT_EQ(seen.doubles.size(), 2u);
        EXPECT_FALSE(seen.doubles[0]) << "the first click is single";
        EXPECT_EQ(seen.doubles[1], c.dbl) << c.dv << "," << c.dh;
        WinClsWin(w);
    }
}

// The content slot's answer decides whether the click brings the window to
// the front; a window of ours without the slot is left where it is.
TEST_F(EventLoop, ContentClickSelectsOnlyWhenTheSlotSaysSo)
{
    for (bool answer : {false, true}) {
        WindowRef back = Window("\004Back");
        WindowRef front = Window("\005Front");
        ASSERT_TRUE(back && front);
        Pump();
        seen.contentAnswer = answer;
        // The back window shows a strip to the left of the front one.
        Rect r{};
        EXPECT_EQ(GetWindowBounds(back, kWindowContentRgn, &r), noErr);
        hs::click(Point{SInt16(r.top + 100), SInt16(r.left + 5)});
        Pump();
        EXPECT_EQ(FrontWindow() == back, answer);
        WinClsWin(front);
        WinClsWin(back);
    }
    WindowRef back = Window("\004Back");
    WindowRef front = Window("\005Front");
    WinRfcGet(back)->content = nullptr;
    Pump();
    Rect r{};
    EXPECT_EQ(GetWindowBounds(back, kWindowContentRgn, &r), noErr);
    hs::click(Point{SInt16(r.top + 100), SInt16(r.left + 5)});
    Pump();
    EXPECT_EQ(FrontWindow(), front);
}

// A caution stays in front of a window made after it, and of that window
// clicked.
TEST_F(EventLoop, ACautionStaysInFrontOfAWindowMadeAndClickedAfterIt)
{
    DlgInfShw(kDlgInfKndCau, kErrWrite, nullptr);
    WindowRef caution = WinFnd(kWinKndCau);
    ASSERT_NE(caution, nullptr);
    WindowRef later = Window("\005Later");
    ASSERT_NE(later, nullptr);
    Pump();
    EXPECT_EQ(FrontWindow(), caution) << "the window made later opened behind the caution";
    Rect dialog{}, window{};
    EXPECT_EQ(GetWindowBounds(caution, kWindowStructureRgn, &dialog), noErr);
    EXPECT_EQ(GetWindowBounds(later, kWindowContentRgn, &window), noErr);
    // A point of the later window that the caution leaves uncovered.
    Point spot{-1, -1};
    for (SInt16 v = SInt16(window.top + 2); v < window.bottom && spot.v < 0; v += 4)
        for (SInt16 h = SInt16(window.left + 2); h < window.right; h += 4)
            if (!PtInRect(Point{v, h}, &dialog)) {
                spot = Point{v, h};
                break;
            }
    ASSERT_GE(spot.v, 0) << "the window is wholly covered";
    hs::click(spot);
    Pump();
    EXPECT_EQ(FrontWindow(), caution) << "a click on the window behind leaves the caution in front";
    EXPECT_EQ(GetNextWindow(caution), later);
    DlgInfClsAll();
    Pump();
    EXPECT_EQ(FrontWindow(), later);
    WinClsWin(later);
}

// Whether the dialog's controls are active (its OK button drawn as one that
// takes Return), as its window's activation has them.
bool ControlsActive(WindowRef w)
{
    ControlRef root = nullptr;
    return GetRootControl(w, &root) == noErr && root && IsControlActive(root);
}

// A caution that a stop alert came in front of, and one that came up while
// a window opened, is active again once in front: its controls take Return
// (none is left dimmed), and Return closes it.
TEST_F(EventLoop, ACautionInFrontIsActiveAfterAnAlertOrAWindowCameUp)
{
    DlgInfShw(kDlgInfKndCau, kErrWrite, reinterpret_cast<ConstStr255Param>("\004Home"));
    WindowRef caution = WinFnd(kWinKndCau);
    ASSERT_NE(caution, nullptr);
    Pump();
    ASSERT_TRUE(ControlsActive(caution));
    // The stop alert, answered with Return.
    hs::key(kVK_Return, 0x0D);
    DlgInfShw(kDlgInfKndStp, kErrWrite, nullptr);
    Pump();
    ASSERT_EQ(FrontWindow(), caution);
    EXPECT_TRUE(IsWindowHilited(caution));
    EXPECT_TRUE(ControlsActive(caution)) << "the caution is drawn dimmed after the stop alert";
    // A window opened while it is up opens behind it; the caution stays the
    // active one.
    WindowRef later = Window("\005Later");
    ASSERT_NE(later, nullptr);
    SelectWindow(later);
    Pump();
    EXPECT_EQ(FrontWindow(), caution);
    EXPECT_TRUE(ControlsActive(caution)) << "the caution is drawn dimmed after a window opened";
    hs::key(kVK_Return, 0x0D);
    Pump();
    EXPECT_EQ(WinFnd(kWinKndCau), nullptr) << "Return closed it";
    EXPECT_EQ(FrontWindow(), later);
    WinClsWin(later);
}

// A plain key and a function key other than F1 to F4 reach the front
// window's key slot.
TEST_F(EventLoop, KeysReachTheFrontWindow)
{
    WindowRef w = Window("\003Key");
    ASSERT_NE(w, nullptr);
    Pump();
    hs::key(0x00, 'a');
    hs::key(0x60, 0x10);  // F5
    Pump();
    EXPECT_EQ(seen.keys, (std::vector<SInt16>{'a', 0x10}));
}

// Null events run every idle slot front to back; a window that closes at its
// idle does not stop the walk.
TEST_F(EventLoop, IdleSlotsRunFrontToBack)
{
    WindowRef c = Window("\001C");
    WindowRef b = Window("\001B");
    WindowRef a = Window("\001A");
    for (WindowRef w : {a, b, c})
        WinRfcGet(w)->idle = SltIdl;
    seen.closesAtIdle = b;
    EvtNul();
    EXPECT_EQ(seen.idled, (std::vector<WindowRef>{a, b, c}));
    seen.idled.clear();
    EvtNul();
    EXPECT_EQ(seen.idled, (std::vector<WindowRef>{a, c}));
}

TEST_F(EventLoop, NullEventRecomputesTheMenusWhenAsked)
{
    global_gen->mnu_adjust = 1;
    EvtNul();
    EXPECT_EQ(global_gen->mnu_adjust, 0);
}

// Activating runs the activate slot, then redraws through the update slot.
TEST_F(EventLoop, ActivateThenRedraw)
{
    WindowRef w = Window("\003Act");
    WinRfcGet(w)->activate = SltAct;
    WinRfcGet(w)->update = SltUpd;
    EventRecord e{};
    e.what = activateEvt;
    e.message = reinterpret_cast<EventMessage>(w);
    e.modifiers = activeFlag;
    global_csr->dirty = 0;
    ASSERT_TRUE(EvtSel(&e));
    EXPECT_EQ(seen.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.activeStates, (std::vector<bool>{true}));
    EXPECT_EQ(global_csr->dirty, 1) << "the cursor is recomputed";
}

// Suspend and resume reach the front window and set the in-background flag;
// with no window open nothing changes.
TEST_F(EventLoop, SuspendAndResume)
{
    EventRecord e{};
    e.what = osEvt;
    e.message = EventMessage(suspendResumeMessage) << 24;
    global_gen->in_background = 0;
    EvtOse(&e, nullptr);
    EXPECT_EQ(global_gen->in_background, 0) << "no front window: unchanged";
    EXPECT_EQ(EvtLopSlp(), 2u);

    WindowRef w = Window("\003Sus");
    WinRfcGet(w)->activate = SltAct;
    EvtOse(&e, w);
    EXPECT_EQ(global_gen->in_background, 1);
    EXPECT_EQ(EvtLopSlp(), 255u) << "the background loop sleeps long";
    e.message |= resumeFlag;
    EvtOse(&e, w);
    EXPECT_EQ(global_gen->in_background, 0);
    EXPECT_EQ(seen.activeStates, (std::vector<bool>{false, true}));
}

// The loop goes on while the flag is clear and ends once it is set with no
// job window open; clearing it again keeps the loop going.
TEST_F(EventLoop, LoopEndsWhenQuittingIsComplete)
{
    EXPECT_TRUE(EvtLopOne());
    EvtQutSet(false);
    EXPECT_FALSE(EvtLopOne());
    EvtQutClr();
    EXPECT_TRUE(EvtLopOne());
}

// While a job's progress window is open the loop sleeps 0 ticks and does not
// end on quitting; the window is told to cancel at its next idle and the
// loop ends once it has closed.
TEST_F(EventLoop, QuittingWaitsForTheProgressWindow)
{
    WindowRef job = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(EvtLopSlp(), 0u);
    global_gen->in_background = 1;
    EXPECT_EQ(EvtLopSlp(), 0u) << "a running job wins over the background";
    global_gen->in_background = 0;
    EvtQutSet(false);
    EXPECT_FALSE(WinPgsCanGet(job));
    EXPECT_TRUE(EvtLopOne()) << "the job window keeps the loop going";
    EvtNul();
    EXPECT_TRUE(WinPgsCanGet(job)) << "cancelled at its idle";
    EXPECT_TRUE(EvtLopOne());
    WinPgsCls(job);
    EXPECT_FALSE(EvtLopOne());
}

int arrowSteps = 0;
void CountArrow(ControlRef, ControlPartCode) { arrowSteps++; }

// Without a wheel slot one wheel event is one arrow step of the list's
// vertical bar, whatever its size, and the part is kept for the list view.
TEST_F(EventLoop, WheelStepsOneRowAndKeepsThePart)
{
    WindowRef w = Window("Wheel");
    ASSERT_NE(w, nullptr);
    WinRfc *rfc = WinRfcGet(w);
    Rect bar{0, 485, 300, 500};
    rfc->lst.vScroll = NewControl(w, &bar, nullptr, true, 0, 0, 100, kControlScrollBarProc, 0);
    ASSERT_NE(rfc->lst.vScroll, nullptr);
    SetControlAction(rfc->lst.vScroll, CountArrow);
    Pump();
    arrowSteps = 0;
    hs::wheel(Inside(w, 0, 0), 7);
    Pump();
    EXPECT_EQ(arrowSteps, 1);
    EXPECT_EQ(global_win->scl_part, kControlDownButtonPart) << "turned towards the user: down";
    hs::wheel(Inside(w, 0, 0), -1);
    Pump();
    EXPECT_EQ(arrowSteps, 2);
    EXPECT_EQ(global_win->scl_part, kControlUpButtonPart);
}

}  // namespace
