// The job frame: a job started by its front end reports into its own window,
// shows it only after its mode's delay, notices a Stop only at its timed
// yield, and always ends by closing its window and saving.
#include "transfer/jobs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/controls/controls.h"
#include "platform/host/key_codes.h"
#include "platform/system/system.h"
#include "shell/event_loop.h"
#include "shell/information_dialogs.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "shell/window_stand_ins.h"
#include "store/message_parser.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

// What a walking job did, kept where the test can read it after the window
// (and the job data with it) is gone.
struct Walk {
    std::string name;
    UInt32 runTicks = 0xFFFFFFFF;  // end after this many ticks
    long items = 0;
    long cancelSeenAt = -1;  // item at which the flag was first set
    long stoppedAt = -1;     // item at which the walk stopped
    UInt32 lastTimedTick = 0, stopTick = 0, interval = 0;
    bool cancelled = false, finished = false;
    UInt8 shown = 0, everShown = 0;
    UInt32 cntAtEnd = 0;
    std::string statusAtEnd;
};

struct WalkData {
    Walk *walk;
};

std::vector<std::string> events;  // the order of closes and saves

SInt16 RecordSave()
{
    events.push_back(WinPgsOpnCnt() == 0 ? "save after close" : "save with a window open");
    return 0;
}

void *WalkBody(void *param)
{
    auto window = static_cast<WindowRef>(param);
    Walk *w = static_cast<WalkData *>(WinPgsJob(window))->walk;
    WinPgsRfc *p = WinPgsRfcGet(window);
    Str255 name;
    name[0] = UInt8(w->name.size());
    w->name.copy(reinterpret_cast<char *>(name + 1), w->name.size());
    WinPgsTxtSetIdx(window, 2, name);
    ThrJobWlk walk;
    ThrJobWlkInt(&walk, window);
    w->interval = walk.interval;
    UInt32 start = TickCount();
    for (;;) {
        usleep(500);  // the work of one item
        w->items++;
        if (w->cancelSeenAt < 0 && WinPgsCanGet(window))
            w->cancelSeenAt = w->items;
        UInt32 before = walk.tick;
        if (ThrJobWlkStp(&walk)) {
            w->cancelled = true;
            w->stoppedAt = w->items;
            w->lastTimedTick = before;
            w->stopTick = walk.tick;
            break;
        }
        w->everShown |= p->shown;
        if (TickCount() - start >= w->runTicks)
            break;
    }
    w->shown = p->shown;
    w->cntAtEnd = p->cntCurrent;
    w->statusAtEnd.assign(reinterpret_cast<const char *>(p->statusParam + 1), p->statusParam[0]);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // RecordSave answers 0
    events.push_back("closed " + w->name);
    w->finished = true;
    return nullptr;
}

WindowRef StartWalk(Walk *w, UInt32 mode)
{
    WalkData data{w};
    return ThrJobNew(mode, kPgsLayStd, 0, &data, sizeof data, WalkBody);
}

void RunUntil(const std::vector<Walk *> &walks, int seconds = 60)
{
    UInt32 until = TickCount() + UInt32(seconds) * 60;
    auto all = [&] {
        for (Walk *w : walks)
            if (!w->finished)
                return false;
        return true;
    };
    while (!all() && SInt32(TickCount() - until) < 0)
        wl::run(1);
}

class Jobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        WinPosLod(nullptr);
        events.clear();
        ThrJobSavSet(RecordSave);
    }
    void TearDown() override
    {
        ThrJobSavSet(nullptr);
        wl::clear();
    }
};

TEST_F(Jobs, TheModeTableGivesDelaysAndYieldIntervals)
{
    EXPECT_EQ(ThrJobModGet(kPgsModEmp).showAfter, 180u);
    EXPECT_EQ(ThrJobModGet(kPgsModEmp).yieldEvery, 60u);
    EXPECT_EQ(ThrJobModGet(kPgsModQfl).showAfter, 60u);
    EXPECT_EQ(ThrJobModGet(kPgsModGar).yieldEvery, 30u);
    EXPECT_EQ(ThrJobModGet(kPgsModReb).yieldEvery, 40u);
    EXPECT_EQ(ThrJobModGet(kPgsModImp).yieldEvery, 90u);
    EXPECT_EQ(ThrJobModGet(kPgsModInc).yieldEvery, kThrJobYldNvr);
    EXPECT_EQ(ThrJobModGet(kPgsModRcv).yieldEvery, kThrJobYldNet);
    EXPECT_EQ(ThrJobModGet(0x12345).yieldEvery, 45u) << "an unknown mode walks like find";
}

TEST_F(Jobs, ReceiveWindowsShowAtOnceOthersAfterTheirDelay)
{
    Walk r, t;
    r.runTicks = t.runTicks = 10;
    WindowRef receive = StartWalk(&r, kPgsModRcv);
    WindowRef transfer = StartWalk(&t, kPgsModTra);
    ASSERT_TRUE(receive && transfer);
    EXPECT_EQ(WinPgsRfcGet(receive)->shown, 1) << "shown before its thread first ran";
    EXPECT_EQ(WinPgsRfcGet(transfer)->shown, 0);
    RunUntil({&r, &t});
    EXPECT_TRUE(r.finished && t.finished);
}

TEST_F(Jobs, AJobEndingBeforeItsDelayNeverShowsItsWindow)
{
    Walk w;
    w.name = "empty trash";
    w.runTicks = 60;  // a second of work, well inside the 180-tick delay
    ASSERT_NE(StartWalk(&w, kPgsModEmp), nullptr);
    RunUntil({&w});
    ASSERT_TRUE(w.finished);
    EXPECT_FALSE(w.cancelled);
    EXPECT_EQ(w.everShown, 0);
    EXPECT_EQ(w.shown, 0);
    EXPECT_GT(w.items, 0);
    EXPECT_EQ(w.cntAtEnd, UInt32(w.items)) << "each item advanced the counter";
    EXPECT_EQ(WinPgsOpnCnt(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"save after close", "closed empty trash"}));
}

TEST_F(Jobs, StopTakesEffectAtTheNextTimedYieldAndTheJobStillClosesAndSaves)
{
    Walk w;
    w.name = "find";
    WindowRef window = StartWalk(&w, kPgsModFnd);
    ASSERT_NE(window, nullptr);
    WinPgsRfc *p = WinPgsRfcGet(window);
    for (int i = 0; i < 100000 && !p->shown; i++)
        wl::run(1);
    ASSERT_EQ(p->shown, 1);
    Rect b, content;
    GetControlBounds(p->stop, &b);
    EXPECT_EQ(GetWindowBounds(window, kWindowContentRgn, &content), noErr);
    host_script::click(
        Point{SInt16(content.top + (b.top + b.bottom) / 2), SInt16(content.left + (b.left + b.right) / 2)});
    RunUntil({&w});
    ASSERT_TRUE(w.finished);
    EXPECT_TRUE(w.cancelled);
    ASSERT_GT(w.cancelSeenAt, 0);
    EXPECT_GE(w.stoppedAt, w.cancelSeenAt);
    EXPECT_GT(w.stopTick - w.lastTimedTick, w.interval) << "the walk stopped at a timed step";
    EXPECT_EQ(events, (std::vector<std::string>{"save after close", "closed find"}));
    EXPECT_EQ(WinFnd(kWinKndPgs), nullptr);
}

TEST_F(Jobs, TwoJobsReportIntoTheirOwnWindowsAndQuittingCancelsEach)
{
    Walk a, b;
    a.name = "compact";
    b.name = "rebuild";
    WindowRef wa = StartWalk(&a, kPgsModGar);
    WindowRef wb = StartWalk(&b, kPgsModReb);
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(WinPgsModGetSys(), kPgsModGar | kPgsModReb);
    UInt32 until = TickCount() + 30;
    while (SInt32(TickCount() - until) < 0)
        wl::run(1);
    ASSERT_FALSE(a.finished || b.finished);
    WinBasQutGet().pending = true;
    RunUntil({&a, &b});
    ASSERT_TRUE(a.finished && b.finished);
    EXPECT_TRUE(a.cancelled);
    EXPECT_TRUE(b.cancelled);
    EXPECT_EQ(a.statusAtEnd, "") << "a cancelled window shows the cancel text without parameter";
    EXPECT_EQ(a.cntAtEnd, UInt32(a.items - 1)) << "the item that stopped the walk is not counted";
    EXPECT_EQ(b.cntAtEnd, UInt32(b.items - 1));
    EXPECT_EQ(WinPgsOpnCnt(), 0);
    EXPECT_EQ(WinPgsModGetSys(), 0u);
}

TEST_F(Jobs, EachJobsStatusGoesToItsOwnWindow)
{
    Walk a, b;
    a.name = "first";
    b.name = "second";
    a.runTicks = b.runTicks = 20;
    ASSERT_NE(StartWalk(&a, kPgsModReb), nullptr);
    ASSERT_NE(StartWalk(&b, kPgsModFnd), nullptr);
    RunUntil({&a, &b});
    ASSERT_TRUE(a.finished && b.finished);
    EXPECT_EQ(a.statusAtEnd, "first");
    EXPECT_EQ(b.statusAtEnd, "second");
    EXPECT_EQ(a.cntAtEnd, UInt32(a.items));
    EXPECT_EQ(b.cntAtEnd, UInt32(b.items));
}

TEST_F(Jobs, JobDataTooLargeForTheRecordIsOutOfMemory)
{
    std::vector<char> big(kWinPgsJobSiz + 1);
    EXPECT_EQ(ThrJobNew(kPgsModFnd, kPgsLayStd, 0, big.data(), big.size(), WalkBody), nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, kErrMemory);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

TEST_F(Jobs, AThreadThatCannotStartIsReportedAndItsWindowClosed)
{
    EXPECT_EQ(ThrJobNew(kPgsModFnd, kPgsLayStd, 0, nullptr, 0, nullptr), nullptr);  // no entry: refused
    EXPECT_EQ(DlgInfRptGet()->code, kErrThread);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
    EXPECT_EQ(WinFnd(kWinKndPgs), nullptr);
}

TEST_F(Jobs, TheMessageParserYieldsThroughTheJobFrame)
{
    MsgParHok saved = global_msg_par_hok;
    ThrJobMsgParHokSet();
    Walk w;
    WindowRef window = StartWalk(&w, kPgsModImp);
    ASSERT_NE(window, nullptr);
    global_msg_par_hok.progressSet(window, 1234);
    EXPECT_EQ(WinPgsRfcGet(window)->barJob, 1234);
    EXPECT_FALSE(global_msg_par_hok.progressStopped(window));
    WinPgsCanSet(window);
    EXPECT_TRUE(global_msg_par_hok.progressStopped(window));
    RunUntil({&w});
    EXPECT_TRUE(w.finished);
    global_msg_par_hok = saved;
}

// A check whose thread, while the user opens a new window, fails to write
// (its caution) and then cannot save its lists (the stop alert, answered
// with Return as it comes up), as the store's disk filling during a check
// makes it.
struct FailingCheck {
    bool finished = false;
};
struct FailingCheckData {
    FailingCheck *check;
};

void *FailingCheckBody(void *param)
{
    auto window = static_cast<WindowRef>(param);
    FailingCheck *check = static_cast<FailingCheckData *>(WinPgsJob(window))->check;
    DlgInfNew(kDlgInfKndCau, kErrWrite, reinterpret_cast<ConstStr255Param>("\004Home"));
    host_script::key(kVK_Return, 0x0D);  // what the user types in the stop alert
    DlgInfNew(kDlgInfKndStp, kErrWrite, nullptr);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // RecordSave answers 0
    check->finished = true;
    return nullptr;
}

std::vector<bool> told;  // what the new window's activate slot was told, in order
void NewWindowActivated(WindowRef, Boolean active) { told.push_back(active != 0); }

bool ControlsActive(WindowRef w)
{
    ControlRef root = nullptr;
    return GetRootControl(w, &root) == noErr && root && IsControlActive(root);
}

// The program's own loop, `passes` times (each idle lets the jobs run).
void Loop(int passes)
{
    for (int i = 0; i < passes; i++)
        ASSERT_TRUE(EvtLopOne());
}

// The caution a check's thread puts up while a new window opens (Command-N
// pressed as the check runs) comes in front of that window, active: its
// controls are drawn active after the check's stop alert went, and Return
// closes it.  The new window behind it is told that it is not the active
// one while the caution is up (its caret and selection drawn inactive), and
// that it is once the caution is gone.
TEST_F(Jobs, ACautionFromAJobWhileAWindowOpensComesUpActiveInFrontOfIt)
{
    told.clear();
    FailingCheck check;
    FailingCheckData data{&check};
    ASSERT_NE(ThrJobNew(kPgsModRcv, kPgsLayStd, 0, &data, sizeof data, FailingCheckBody), nullptr);
    // The new window, made and selected as Command-N makes a compose window.
    WindowRef opened = WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>("\005Draft"));
    ASSERT_NE(opened, nullptr);
    WinRfcGet(opened)->activate = NewWindowActivated;
    UInt32 until = TickCount() + 20 * 60;
    while (!check.finished && SInt32(TickCount() - until) < 0)
        Loop(1);
    ASSERT_TRUE(check.finished);
    Loop(12);
    WindowRef caution = WinFnd(kWinKndCau);
    ASSERT_NE(caution, nullptr) << "the caution stays up after the stop alert";
    EXPECT_EQ(FrontNonFloatingWindow(), caution);
    EXPECT_TRUE(IsWindowHilited(caution));
    EXPECT_TRUE(ControlsActive(caution)) << "the caution is drawn dimmed";
    EXPECT_FALSE(IsWindowHilited(opened));
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(told.back()) << "the new window behind the caution was left drawn as the active one";
    host_script::key(kVK_Return, 0x0D);
    Loop(12);
    EXPECT_EQ(WinFnd(kWinKndCau), nullptr) << "Return closed the caution";
    EXPECT_EQ(FrontNonFloatingWindow(), opened);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back()) << "the new window takes the keys again";
    WinClsWin(opened);
}

}  // namespace
