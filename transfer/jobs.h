// The frame of every background job: how a command starts one (a progress
// window whose record tail holds the job's data, a show delay, a cooperative
// thread that takes the window as its only argument), how a body that walks
// items yields and learns of a cancel, and how a body ends.
//
// A body reports only through its progress window and shows its own failures
// with DlgInfNew.  Once its thread runs, only the body closes its window, so
// the program cannot end before every job has ended.
#pragma once

#include "foundation/lists.h"
#include "platform/threads/threads.h"
#include "shell/progress_window.h"
#include "store/accounts.h"
#include "transfer/tcp_connection.h"

// How the command of each job mode starts it: the delay before its window
// shows, and how often a walking body yields to the other threads.
constexpr UInt32 kThrJobYldNet = 0;            // the network jobs yield in every wait
constexpr UInt32 kThrJobYldNvr = 0xFFFFFFFFu;  // runs to its end without a timed yield
struct ThrJobMod {
    UInt32 mode;
    UInt32 showAfter;   // ticks
    UInt32 yieldEvery;  // ticks between timed yields, or one of the two above
};
// The entry of the mode (the "find" entry's values for an unknown mode).
const ThrJobMod &ThrJobModGet(UInt32 mode);

// The job data of receive and remote listing: the connection and the detail
// lines first (the progress window reaches them there), then the check's
// state.
struct OtpAsySsn {
    WinPgsRcvHdr hdr;
    Aco *aco;            // the account being checked; NULL: all accounts
    char greeting[kOtpAsyRplMax + 1];  // the server's greeting line, kept for APOP
    UInt32 rcvMode;      // 0 normal check, 1 interval check, 2 remote listing
    UInt32 received;     // messages received so far
    UInt32 batchTick;    // TickCount when the oldest message filed but not yet committed was filed
    UInt8 filtersChanged;
    UInt8 waitFirst;  // wait 60 ticks before the first connection
    UInt8 tlsFailed;  // the connection could not be secured: the report names the server
    UInt8 passedBy;   // a message was cut off and passed by: the rest come on a new connection
};
// The head of the send job's data; the message writer's state follows it.
struct OtpAsySsnSnd {
    WinPgsJobHdr hdr;
    Aco *aco;
    UInt32 fromReceive;  // 1 when the receive job started the send
    PavLst *summaries;
};
static_assert(sizeof(OtpAsySsn) <= kWinPgsJobSiz);

// The connection of a network job, as the job data holds it; NULL for a
// window that is not a progress window.
OtpAsyEptBits **ThrJobCon(WindowRef window);

// Starts a job: makes its progress window (WinPgsNew shows kErrMemory itself when it
// cannot), copies `size` bytes of `data` into the record's tail, sets the
// mode's show delay and starts `body` with the window as its argument.  The
// receive and remote-listing windows are shown at once; compact all and
// those two yield once.  A thread that cannot be made is reported as kErrThread and
// its window closed.  Answers the window, NULL when nothing runs.
WindowRef ThrJobNew(UInt32 mode, UInt32 layout, UInt8 background, const void *data, size_t size,
                    ThreadEntryProcPtr body);

// The yield of a body that walks items, called once after each item: a
// pending event lets the main thread run at once; when the mode's interval
// has passed since the last timed step every other thread gets a turn and a
// cancel is noticed; otherwise the bar and counter advance by one item.
struct ThrJobWlk {
    WindowRef window;
    UInt32 interval;
    UInt32 tick;  // of the last timed step
};
void ThrJobWlkInt(ThrJobWlk *walk, WindowRef window);
// True when the walk must stop (the job was cancelled).
Boolean ThrJobWlkStp(ThrJobWlk *walk);

// The same yields for the message parser's walk over a file of messages.
void ThrJobMsgParHokSet();

// The save of every changed list that a job makes when it ends (installed by
// start-up; none installed saves nothing).  Answers 0 or the failure, which
// the saver shows itself.
using ThrJobSavFnc = SInt16 (*)();
void ThrJobSavSet(ThrJobSavFnc save);

// Ends a body: closes its window and then saves every changed list (most
// jobs), saves first and then closes (the receive job), or only closes.
// Answers the save's result, 0 when nothing was saved.
enum class ThrJobEndOrd { closeThenSave, saveThenClose, closeOnly };
[[nodiscard]] SInt16 ThrJobEnd(WindowRef window, ThrJobEndOrd order);
