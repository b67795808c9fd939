/*
 * Starts, paces and ends the cooperative threads that work behind progress windows. ThrJobNew
 * copies the caller's data into the window's record and hands the window to the body, which may
 * pace its loop with a ThrJobWlk and finishes through ThrJobEnd. The mode table gives both the
 * show delay and the yield interval, so a walk finds its pace from its window's mode. All jobs
 * share one save hook.
 */
#include "transfer/jobs.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "shell/information_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "store/message_parser.h"

namespace {

// ThrJobModGet falls back to the last row for an unknown mode, so the find row must stay last.
constexpr ThrJobMod kThrJobMod[] = {
    {kPgsModRcv, 0, kThrJobYldNet},
    {kPgsModRmt, 0, kThrJobYldNet},
    {kPgsModSnd, 0, kThrJobYldNet},
    {kPgsModQfl, 60, 45},
    {kPgsModInc, 0, kThrJobYldNvr},
    {kPgsModImp, 0, 90},
    {kPgsModDrf, 180, 90},
    {kPgsModEmp, 180, 60},
    {kPgsModSva, 0, 45},
    {kPgsModTra, 180, 45},
    {kPgsModTrf, 180, 45},
    {kPgsModGar, 0, 30},
    {kPgsModReb, 0, 40},
    {kPgsModFnd, 0, 45},
};


ThrJobSavFnc thr_job_sav = nullptr;

void ThrJobYldAnyThr() { (void)YieldToAnyThread(); }  // a yield always answers noErr
void ThrJobYldMainThr() { (void)YieldToThread(kApplicationThreadID); }  // the application thread is always there

bool ThrJobIssEvtPnd()
{
    EventRecord e;
    return EventAvail(everyEvent, &e);
}

void ThrJobBarSetPrc(void *window, UInt32 position)
{
    // The position is unsigned but the bar takes a signed value: 0x80000000 would turn negative,
    // so it stops at 0x7FFFFFFF.
    WinPgsBarSetCrt(static_cast<WindowRef>(window), SInt32(position > 0x7FFFFFFF ? 0x7FFFFFFF : position));
}

bool ThrJobIssCan(void *window) { return WinPgsCanGet(static_cast<WindowRef>(window)) != 0; }

[[nodiscard]] SInt16 ThrJobSavHok() { return thr_job_sav ? thr_job_sav() : 0; }

}  // namespace

const ThrJobMod &ThrJobModGet(UInt32 mode)
{
    for (const ThrJobMod &m : kThrJobMod)
        if (m.mode == mode)
            return m;
    return kThrJobMod[sizeof kThrJobMod / sizeof kThrJobMod[0] - 1];
}

OtpAsyEptBits **ThrJobCon(WindowRef window)
{
    void *job = WinPgsJob(window);
    return job ? &static_cast<WinPgsJobHdr *>(job)->connection : nullptr;
}

WindowRef ThrJobNew(UInt32 mode, UInt32 layout, UInt8 background, const void *data, size_t size,
                    ThreadEntryProcPtr body)
{
    if (size > kWinPgsJobSiz) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    WindowRef window = WinPgsNew(mode, layout, background);
    if (!window)
        return nullptr;  // already reported
    // Must come before ThrNew: the body reads its data from the window, and the caller's copy may
    // be a local variable.
    if (data && size)
        std::memcpy(WinPgsJob(window), data, size);
    WinPgsShtSet(window, ThrJobModGet(mode).showAfter);
    if (mode == kPgsModRcv || mode == kPgsModRmt) {
        WinPgsIdl(window);
        (void)YieldToAnyThread();  // a yield always answers noErr
    } else if (mode == kPgsModGar) {
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    // On failure only the window is undone here. Whatever the copied data points to still belongs
    // to the caller, who frees it on NULL.
    if (ThrNew(body, window, &WinPgsRfcGet(window)->thread) != 0) {
        DlgInfNew(kDlgInfKndCau, kErrThread, nullptr);
        WinPgsCls(window);
        return nullptr;
    }
    return window;
}

void ThrJobWlkInt(ThrJobWlk *walk, WindowRef window)
{
    walk->window = window;
    walk->interval = ThrJobModGet(WinPgsModGet(window)).yieldEvery;
    walk->tick = TickCount();
}

Boolean ThrJobWlkStp(ThrJobWlk *walk)
{
    // Returns before the event and cancel checks, so a walk in this mode is never stopped from
    // here.
    if (walk->interval == kThrJobYldNvr) {
        WinPgsBarAddCrt(walk->window, 1);
        WinPgsCntAddCur(walk->window, 1);
        return false;
    }
    if (ThrJobIssEvtPnd())
        ThrJobYldMainThr();
    UInt32 now = TickCount();
    // The unsigned difference stays right when TickCount wraps. With interval 45 and tick 1000,
    // 1045 does not yield but 1046 does. A timed step without a cancel falls through and still
    // counts its item.
    if (now - walk->tick > walk->interval) {
        walk->tick = now;
        (void)YieldToAnyThread();  // a yield always answers noErr
        if (WinPgsCanGet(walk->window))
            return true;
    }
    WinPgsBarAddCrt(walk->window, 1);
    WinPgsCntAddCur(walk->window, 1);
    return false;
}

void ThrJobMsgParHokSet()
{
    global_msg_par_hok.yieldAny = ThrJobYldAnyThr;
    global_msg_par_hok.yieldMain = ThrJobYldMainThr;
    global_msg_par_hok.eventPending = ThrJobIssEvtPnd;
    global_msg_par_hok.progressSet = ThrJobBarSetPrc;
    global_msg_par_hok.progressStopped = ThrJobIssCan;
}

void ThrJobSavSet(ThrJobSavFnc save) { thr_job_sav = save; }

SInt16 ThrJobEnd(WindowRef window, ThrJobEndOrd order)
{
    SInt16 err = 0;
    if (order == ThrJobEndOrd::saveThenClose)
        err = ThrJobSavHok();
    WinPgsCls(window);
    // With closeOnly neither branch runs and the answer stays 0.
    if (order == ThrJobEndOrd::closeThenSave)
        err = ThrJobSavHok();
    return err;
}
