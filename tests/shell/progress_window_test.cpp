// Progress windows and the job API: a job thread reports into its window,
// which appears after its delay at its cascaded home; Stop, Command-period
// and quitting cancel the job; the job's own ending closes the window, even
// while its Stop button is held.
#include "shell/event_dispatch.h"
#include "shell/progress_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/system/system.h"
#include "shell/information_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;
namespace wl = window_loop;

namespace {

// A job that counts through `steps` messages, yielding `yields` times per
// message, polling the cancel flag, and closing its window at the end.
struct Job {
    // Set by Start before the thread is made. The job closes this window itself, so the reference
    // is stale once finished is true.
    WindowRef window = nullptr;
    int steps = 10;
    int yields = 1;
    // Set after a message has been reported and before the job yields, so a test that gets control
    // in between finds it equal to the window's own count.
    int done = 0;
    bool cancelled = false;
    bool finished = false;
    bool closeWhileTracked = false;  // end as soon as a control is being tracked
    // Copied just before the close, because the window's record must not be read afterwards and
    // the test looks only when the job is over.
    UInt8 shownAtEnd = 0;
    SInt16 statusAtCancel = 0;
};

// Thread entry for the Job passed as param, which must outlive the thread. A cancel, a tracked
// control and a full count all leave the loop towards the same ending, so the window is closed
// exactly once on each path.
void *JobEntry(void *param)
{
    auto *job = static_cast<Job *>(param);
    WindowRef w = job->window;
    WinPgsBarSetTot(w, job->steps);
    WinPgsCntSetTot(w, UInt32(job->steps));
    for (int i = 0; i < job->steps; i++) {
        // Polled once per message, before the tracking check, so a cancel is recorded even if a
        // control is being tracked at that moment.
        if (WinPgsCanGet(w)) {
            job->cancelled = true;
            job->statusAtCancel = WinPgsRfcGet(w)->statusIndex;
            break;
        }
        // Leaves with cancelled still false, which lets a test tell this ending from a cancel.
        if (job->closeWhileTracked && WinPgsRfcGet(w)->tracking)
            break;
        Str255 name;
        std::string text = " message " + std::to_string(i + 1);
        // A Pascal string: the length goes in byte 0 and the text follows without a terminator.
        // Even " message 1000000" is 16 bytes, far below the limit of 255.
        name[0] = UInt8(text.size());
        text.copy(reinterpret_cast<char *>(name + 1), text.size());
        // Text slot 2 is also what statusIndex reads while the job runs; a cancel changes it to 3.
        WinPgsTxtSetIdx(w, 2, name);
        WinPgsCntAddCur(w, 1);
        WinPgsBarAddCrt(w, 1);
        job->done = i + 1;
        // Yielding hands control back to the test's event loop. Without it the job would run
        // through all its messages before the test could look at the window or send an event.
        for (int y = 0; y < job->yields; y++)
            EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    job->shownAtEnd = WinPgsRfcGet(w)->shown;
    WinPgsCls(w);
    // Must come last: RunUntil stops at this flag, and the tests then expect the window to be
    // gone.
    job->finished = true;
    return nullptr;
}

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        WinPosLod(nullptr);
    }
    void TearDown() override { wl::clear(); }

    // Order matters: the window exists before its delay is set, and both are ready before the
    // thread that reports into it is made. The thread id is stored in the window's own record. A
    // failing ASSERT returns from Start only, not from the calling test.
    static void Start(Job *job, UInt32 mode, UInt32 delay)
    {
        job->window = WinPgsNew(mode, kPgsLayStd, 0);
        ASSERT_NE(job->window, nullptr);
        WinPgsShtSet(job->window, delay);
        ASSERT_EQ(ThrNew(JobEntry, job, &WinPgsRfcGet(job->window)->thread), 0);
    }
    // Runs the event loop one round at a time until the job ends. The limit keeps a stuck job from
    // hanging the test, so callers still have to check finished afterwards.
    static void RunUntil(const Job &job, int limit = 2000)
    {
        for (int i = 0; i < limit && !job.finished; i++)
            wl::run(1);
    }
    // Gives the centre of a control on the screen, for the scripted mouse. Control bounds are
    // relative to the content area, so its origin is added: bounds from 10 to 30 in a window whose
    // content starts at 100 give 120. Point takes the vertical coordinate first.
    static Point Global(WindowRef w, ControlRef c)
    {
        Rect b, content;
        GetControlBounds(c, &b);
        EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
        return Point{SInt16(content.top + (b.top + b.bottom) / 2), SInt16(content.left + (b.left + b.right) / 2)};
    }
};

TEST_F(ProgressWindow, AJobReportsItsTextBarAndCounterAndCloses)
{
    Job job;
    // 40 messages of 3 yields make 120 yields, enough for the job to be still running after the 30
    // rounds below.
    job.steps = 40;
    job.yields = 3;
    Start(&job, kPgsModTra, 0);
    // Points into the window's record, so it may be used only until the job closes the window; the
    // checks after RunUntil leave it alone.
    WinPgsRfc *p = WinPgsRfcGet(job.window);
    EXPECT_EQ(WinPgsOpnCnt(), 1);
    EXPECT_EQ(WinPgsModGetSys(), kPgsModTra);
    Rect content;
    EXPECT_EQ(GetWindowBounds(job.window, kWindowContentRgn, &content), noErr);
    EXPECT_EQ(content.left, -200) << "made off screen";
    wl::run(30);
    ASSERT_FALSE(job.finished);
    EXPECT_EQ(p->shown, 1);
    EXPECT_EQ(GetWindowBounds(job.window, kWindowContentRgn, &content), noErr);
    EXPECT_EQ(content.left, p->home.h);
    EXPECT_EQ(content.top, p->home.v);
    EXPECT_EQ(content.right - content.left, 305);
    EXPECT_EQ(content.bottom - content.top, 65);
    EXPECT_EQ(FrontWindow(), job.window) << "brought to the front";
    EXPECT_GT(job.done, 0);
    // Both values change between two yields, so they agree whenever the test has control.
    EXPECT_EQ(p->cntCurrent, UInt32(job.done));
    EXPECT_EQ(p->cntTotal, 40u);
    EXPECT_EQ(p->barMax, 40);
    EXPECT_EQ(GetControl32BitValue(p->bar), p->barValue) << "the idle copies the bar into its control";
    EXPECT_EQ(p->statusIndex, 2);
    wl::screenshot("progress_window");
    RunUntil(job);
    EXPECT_TRUE(job.finished);
    EXPECT_FALSE(job.cancelled);
    EXPECT_EQ(job.done, 40);
    EXPECT_EQ(WinFnd(kWinKndPgs), nullptr);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
    EXPECT_EQ(WinPgsModGetSys(), 0u);
    EXPECT_NE(global_gen->mnu_adjust, 0);
}

TEST_F(ProgressWindow, AppearsOnlyAfterItsDelay)
{
    // Five messages with one yield each are over long before 180 ticks, about three seconds.
    Job quick;
    quick.steps = 5;
    Start(&quick, kPgsModEmp, 180);
    RunUntil(quick);
    EXPECT_TRUE(quick.finished);
    EXPECT_EQ(quick.shownAtEnd, 0) << "a job that ends before its delay never shows its window";

    Job slow;
    // Too many steps to finish within the test, so only the cancel below can end this job.
    slow.steps = 1000000;
    Start(&slow, kPgsModQfl, 6);
    wl::run(2);
    EXPECT_EQ(WinPgsRfcGet(slow.window)->shown, 0);
    // Eight ticks from now is past the delay of six, however much of it has gone by already.
    UInt32 until = TickCount() + 8;
    // The signed difference stays right even if the tick count wraps around. No events run during
    // this wait; the window appears in the rounds that follow it.
    while (SInt32(TickCount() - until) < 0)
        usleep(5000);
    wl::run(2);
    EXPECT_EQ(WinPgsRfcGet(slow.window)->shown, 1);
    WinPgsCanSet(slow.window);
    RunUntil(slow);
    EXPECT_TRUE(slow.cancelled);
}

// Each way of cancelling: the job sees the flag at its next poll, with the
// status text of a cancel and an indeterminate bar, and closes its window.
TEST_F(ProgressWindow, StopCommandPeriodAndQuittingCancel)
{
    enum class Way { stop, commandPeriod, quit };
    for (Way way : {Way::stop, Way::commandPeriod, Way::quit}) {
        SCOPED_TRACE(int(way));
        // SetUp runs once per test, not once per way, so each round makes its own clean start and
        // clears up at its end. Otherwise a quit flag or a window could carry over.
        wl::fresh();
        WinPosLod(nullptr);
        Job job;
        job.steps = 1000000;
        Start(&job, kPgsModSnd, 0);
        WinPgsRfc *p = WinPgsRfcGet(job.window);
        wl::run(5);
        // The window must be at its home before the click is aimed, since it is made off screen.
        ASSERT_EQ(p->shown, 1);
        switch (way) {
        // The click and the key are only put in the script here; they take effect when RunUntil
        // runs the event loop. The quit is set directly.
        case Way::stop: hs::click(Global(job.window, p->stop)); break;
        case Way::commandPeriod: hs::key(0x2F, '.', kHostCmdKey); break;
        case Way::quit: EvtQutSet(false); break;
        }
        RunUntil(job);
        EXPECT_TRUE(job.finished);
        EXPECT_TRUE(job.cancelled);
        EXPECT_EQ(job.statusAtCancel, 3);
        EXPECT_EQ(WinPgsOpnCnt(), 0);
        EXPECT_EQ(WinFnd(kWinKndPgs), nullptr);
        wl::clear();
    }
}

TEST_F(ProgressWindow, AJobEndingWhileStopIsHeldClosesAfterTheTracking)
{
    Job job;
    job.steps = 1000000;
    // The job ends by itself as soon as it sees the button held, while the mouse tracking is still
    // going on.
    job.closeWhileTracked = true;
    Start(&job, kPgsModRcv, 0);
    WinPgsRfc *p = WinPgsRfcGet(job.window);
    wl::run(5);
    ASSERT_EQ(p->shown, 1);
    // Press Stop, wander off and back, release outside: no cancel.
    Point stop = Global(job.window, p->stop);
    // The moves keep the mouse down for several more events, 100 to 105 pixels to the right of the
    // button, and so give the job a chance to poll during the tracking.
    hs::down(stop);
    for (int i = 0; i < 6; i++)
        hs::move(Point{stop.v, SInt16(stop.h + 100 + i)});
    hs::up(Point{stop.v, SInt16(stop.h + 106)});
    RunUntil(job, 50);
    EXPECT_TRUE(job.finished) << "the job ended during the tracking";
    EXPECT_FALSE(job.cancelled);
    EXPECT_EQ(WinFnd(kWinKndPgs), nullptr) << "closed once the tracking ended";
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

// No thread and no event loop here: the setters work on the record at once, so barValue can be
// read straight after each call.
TEST_F(ProgressWindow, TheBarScalesLargeTotals)
{
    WindowRef w = WinPgsNew(kPgsModGar, kPgsLayStd, 0);
    ASSERT_NE(w, nullptr);
    WinPgsRfc *p = WinPgsRfcGet(w);
    EXPECT_EQ(p->barMax, 0) << "indeterminate at first";
    // A total above 32767 is scaled down to that maximum; smaller totals, like the 300 below, are
    // kept as they are.
    WinPgsBarSetTot(w, 100000);
    EXPECT_EQ(p->barMax, 32767);
    WinPgsBarSetCrt(w, 50000);
    EXPECT_EQ(p->barValue, 16383) << "half of 32767, rounded down";
    WinPgsBarSetCrt(w, 200000);
    EXPECT_EQ(p->barValue, 32767) << "never beyond full";
    // Small steps of a huge total still move the bar once they add up.
    WinPgsBarSetTot(w, 10000000);
    // One step is worth about 0.003 of a bar unit. Rounding each step by itself would leave the
    // bar at 0 for good, so the unscaled sum has to be kept and scaled afresh.
    for (int i = 0; i < 1000; i++)
        WinPgsBarAddCrt(w, 1);
    EXPECT_EQ(p->barValue, 3) << "1000 x 32767 / 10000000";
    for (int i = 0; i < 9000; i++)
        WinPgsBarAddCrt(w, 1);
    // 10000 steps in all: 10000 x 32767 / 10000000 is 32.767, rounded down.
    EXPECT_EQ(p->barValue, 32);
    WinPgsBarMaxCrt(w);
    EXPECT_EQ(p->barValue, 32767);
    // A new total starts the bar from zero again: it was full just before, and adding 120 gives
    // exactly 120.
    WinPgsBarSetTot(w, 300);
    WinPgsBarAddCrt(w, 120);
    EXPECT_EQ(p->barValue, 120);
    WinPgsCls(w);
}

TEST_F(ProgressWindow, AMailCheckBarFollowsItsCount)
{
    WindowRef w = WinPgsNew(kPgsModRcv, kPgsLayNet, 0);
    ASSERT_NE(w, nullptr);
    WinPgsShtSet(w, 0);
    WinPgsRfc *p = WinPgsRfcGet(w);
    // Reads the fraction from the control itself, not from the record. The two rounds are needed
    // because the idle copies the bar into its control.
    auto shown = [&] {
        wl::run(2);
        return double(GetControl32BitValue(p->bar)) / double(GetControl32BitMaximum(p->bar));
    };
    // As the receive job reports: the count of messages to fetch, then per
    // message one more counted, the bar's total its size, and the bar full
    // once it is in.
    WinPgsCntSetTot(w, 2414);
    WinPgsCntSetCrt(w, 0);
    WinPgsBarSetTot(w, 0);
    EXPECT_EQ(shown(), 0.0);
    for (UInt32 n = 1; n <= 118; n++) {
        // The count goes up when a message starts, not when it is in, so message n counts as n - 1
        // whole ones plus the filled part of its own bar.
        WinPgsCntAddCur(w, 1);
        WinPgsBarSetTot(w, 5000);
        // 2500 of 5000 bytes is half a message, giving 117.5 of 2414. The tolerance of 1e-4 is
        // about a quarter of a message, fine enough to tell this from 117 or 118.
        if (n == 118) {
            WinPgsBarAddCrt(w, 2500);
            EXPECT_NEAR(shown(), 117.5 / 2414, 1e-4) << "half of the 118th";
        }
        WinPgsBarMaxCrt(w);
    }
    EXPECT_NEAR(shown(), 118.0 / 2414, 1e-4);
    // Starts with the opposite of the expected answer, so the check fails if the call writes
    // nothing.
    Boolean indeterminate = true;
    EXPECT_EQ(GetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof indeterminate, &indeterminate, nullptr), noErr);
    EXPECT_FALSE(indeterminate);
    WinPgsCntSetCrt(w, 2414);
    WinPgsBarMaxCrt(w);
    EXPECT_EQ(shown(), 1.0);
    // Stopped: the bar animates as for any job.
    WinPgsCanSet(w);
    wl::run(2);
    EXPECT_EQ(GetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof indeterminate, &indeterminate, nullptr), noErr);
    EXPECT_TRUE(indeterminate);
    WinPgsCls(w);
}

TEST_F(ProgressWindow, SettersAndTheirLimits)
{
    WindowRef send = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    WindowRef recv = WinPgsNew(kPgsModRcv, kPgsLayNet, 1);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(recv, nullptr);
    // Two windows cascade; the system mode is the OR of both.
    EXPECT_EQ(WinPgsRfcGet(recv)->home.h - WinPgsRfcGet(send)->home.h, 20);
    EXPECT_EQ(WinPgsRfcGet(recv)->home.v - WinPgsRfcGet(send)->home.v, 18);
    EXPECT_EQ(WinPgsModGetSys(), kPgsModSnd | kPgsModRcv);
    EXPECT_NE(WinPgsModGetSys() & kPgsModNet, 0u);
    Rect port;
    GetWindowPortBounds(recv, &port);
    EXPECT_EQ(port.bottom - port.top, 89) << "the network layout";
    EXPECT_FALSE(IsControlActive(WinPgsRfcGet(recv)->stop)) << "a background job's controls are inactive";

    WinPgsSubSet(send, "one", "two");
    auto *sendHdr = static_cast<WinPgsRcvHdr *>(WinPgsJob(send));
    EXPECT_EQ(sendHdr->line1[0], 0) << "no sub-lines for a send job";
    // 400 characters do not fit behind a length byte, so the line is expected to be cut at 255.
    std::string longLine(400, 'x');
    WinPgsSubSet(recv, longLine.c_str(), "Inbox");
    auto *hdr = static_cast<WinPgsRcvHdr *>(WinPgsJob(recv));
    EXPECT_EQ(hdr->line1[0], 255);
    EXPECT_EQ(hdr->line2[0], 5);

    // Cancelling a send whose connection is not made yet touches nothing else.
    WinPgsCanSet(send);
    EXPECT_EQ(WinPgsCanGet(send), 1);
    EXPECT_EQ(WinPgsRfcGet(send)->statusIndex, 3);
    EXPECT_EQ(WinPgsRfcGet(send)->barMax, 0);
    // With a connection, both abort bits are set.
    OtpAsyEptBits bits{0x01, 0x10};
    // The window gets the address of a local, which therefore has to live until recv is closed at
    // the end of the test.
    static_cast<WinPgsJobHdr *>(WinPgsJob(recv))->connection = &bits;
    WinPgsCanSet(recv);
    // The cancel adds 0x08 to each field and keeps what was there: 0x01 becomes 0x09 and 0x10
    // becomes 0x18.
    EXPECT_EQ(bits.state, 0x09u);
    EXPECT_EQ(bits.lookupState, 0x18u);

    // Other windows and no window.
    EXPECT_EQ(WinPgsCanGet(nullptr), 0);
    // A window of another kind carries a plain WinRfc without a job's fields, so the cancel calls
    // have to check the kind before they touch the record.
    void *rfc = WinRfcNew(kWinKndRed, sizeof(WinRfc), 0);
    Rect r{100, 100, 200, 200};
    WindowRef other =
        WinNewWin(&r, reinterpret_cast<const unsigned char *>("\x01R"), kWindowDocumentProc, nullptr, false, rfc);
    EXPECT_EQ(WinPgsCanGet(other), 0);
    WinPgsCanSet(other);
    WinClsWin(other);

    WinPgsCntSetTot(send, 9);
    WinPgsCntSetCrt(send, 4);
    // Raises the total from 9 to 10 and leaves the current count at 4.
    WinPgsCntAddTot(send, 1);
    EXPECT_EQ(WinPgsRfcGet(send)->cntTotal, 10u);
    EXPECT_EQ(WinPgsRfcGet(send)->cntCurrent, 4u);

    WinPgsCls(send);
    // The mode is worked out from the windows still open, so closing the send job takes away its
    // bits alone.
    EXPECT_EQ(WinPgsModGetSys(), kPgsModRcv);
    WinPgsCls(recv);
    EXPECT_EQ(WinPgsModGetSys(), 0u);
}

TEST_F(ProgressWindow, ClosingTheSecondOfTwoStepsThePlaceBack)
{
    Rect before;
    // The place for the next progress window, read before either window is made and compared after
    // each close.
    WinPosGet(&before, nullptr, nullptr, kWinPosPgs);
    WindowRef a = WinPgsNew(kPgsModImp, kPgsLayStd, 0);
    WindowRef b = WinPgsNew(kPgsModFnd, kPgsLayStd, 0);
    WinPgsCls(b);
    Rect after;
    WinPosGet(&after, nullptr, nullptr, kWinPosPgs);
    // Measured over the whole pair, the place ends one cascade step left of and above where it
    // began.
    EXPECT_EQ(after.left, before.left - 20);
    EXPECT_EQ(after.top, before.top - 18);
    WinPgsCls(a);
    Rect last;
    WinPosGet(&last, nullptr, nullptr, kWinPosPgs);
    EXPECT_EQ(last.left, after.left) << "the last one leaves it";
}

}  // namespace

namespace {

TEST_F(ProgressWindow, IndeterminateBarBackgroundJobsAndActivation)
{
    Rect r{300, 300, 500, 700};
    // An ordinary document window in front, so that the test can see which job windows pass it. It
    // is no job window and goes away through DisposeWindow.
    WindowRef doc = NewCWindow(nullptr, &r,
                               reinterpret_cast<const unsigned char *>("\x03"
                                                                       "Doc"),
                               true, kWindowDocumentProc, kFirstWindowOfClass, true, nullptr);
    ASSERT_NE(doc, nullptr);
    WindowRef bg = WinPgsNew(kPgsModRcv, kPgsLayNet, 1);
    ASSERT_NE(bg, nullptr);
    WinPgsShtSet(bg, 0);
    wl::run(4);
    WinPgsRfc *p = WinPgsRfcGet(bg);
    EXPECT_EQ(p->shown, 1);
    EXPECT_EQ(FrontWindow(), doc) << "a background job's window stays behind";
    Boolean indeterminate = false;
    EXPECT_EQ(GetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof indeterminate, &indeterminate, nullptr), noErr);
    EXPECT_TRUE(indeterminate) << "total 0: the bar animates";
    // No message count is set here, so the bar shows its own units, 4 of 10, unlike the mail check
    // above, where it follows the count.
    WinPgsBarSetTot(bg, 10);
    WinPgsBarSetCrt(bg, 4);
    wl::run(2);
    EXPECT_EQ(GetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof indeterminate, &indeterminate, nullptr), noErr);
    EXPECT_FALSE(indeterminate);
    EXPECT_EQ(GetControl32BitValue(p->bar), 4);
    EXPECT_EQ(GetControl32BitMaximum(p->bar), 10);

    // A job window of the user's own comes to the front; it goes inactive
    // when another window is selected.
    WindowRef fg = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    WinPgsShtSet(fg, 0);
    wl::run(4);
    EXPECT_EQ(FrontWindow(), fg);
    EXPECT_TRUE(IsControlActive(WinPgsRfcGet(fg)->stop));
    // The rounds after this deliver the activation change that turns the job window's controls
    // inactive.
    SelectWindow(doc);
    wl::run(4);
    EXPECT_FALSE(IsControlActive(WinPgsRfcGet(fg)->stop));
    WinPgsCls(fg);
    WinPgsCls(bg);
    DisposeWindow(doc);
}

}  // namespace
