// The progress window of a background job.  A job talks to the rest of the
// program only through this window's record: it stores its status line, bar
// value and counter there and the main thread paints them at idle time; a
// click on Stop sets the cancel flag, which the job polls.  Whatever the job
// needs for itself is kept in its own fields after the common ones.
//
// Threads are cooperative: every access lies between yields, so no lock.
// Every call does nothing (or answers 0) for a null window.
#pragma once

#include <cstddef>

#include "platform/threads/threads.h"
#include "shell/window_base.h"

// Job modes (`PgsMod`): the low bits name the job, these bits its classes.
// Other operations refuse to start while WinPgsModGetSys() shares a class bit.
enum : UInt32 {
    kPgsModClsA = 0x1000000,
    kPgsModClsB = 0x2000000,
    kPgsModClsC = 0x4000000,
    kPgsModNet = 0x8000000,  // network jobs

    kPgsModRcv = 0x9000001,  // receive
    kPgsModRmt = 0x9000002,  // remote-mailbox listing
    kPgsModSnd = 0xA000008,  // send
    kPgsModQfl = 0x10,       // quick filter of a folder window
    kPgsModInc = 0x800,      // import nicknames
    kPgsModImp = 0x1000004,  // import mail
    kPgsModDrf = 0x1000400,  // drafts to normal
    kPgsModEmp = 0x4000080,  // empty trash
    kPgsModSva = 0x4000200,  // save as
    kPgsModTra = 0x7000020,  // transfer to a chosen mailbox
    kPgsModTrf = 0x7000040,  // transfer through the filters
    kPgsModGar = 0x7000100,  // compact all
    kPgsModReb = 0x7001000,  // rebuild thread links
    kPgsModFnd = 0x7002000,  // find, and any other mode
};

// Layouts (second argument of WinPgsNew).
enum : UInt32 {
    kPgsLayStd = 0,  // 305 x 65 document window
    kPgsLayNet = 1,  // 305 x 89 (101 with the hang-up box): receive and remote listing
    kPgsLayBar = 2,  // 305 x 65 modal frame, bar only
};

// The progress texts, 'STR#' 135 (plus the language base).
constexpr SInt16 kPgsStrLst = 135;

// The network layer's connection, as far as a progress window touches it: a
// connection record begins with its state bits and its name-lookup state
// bits, both written by the network notifier too; bit value 0x08 aborts.
struct OtpAsyEptBits {
    UInt32 state;
    UInt32 lookupState;
};
constexpr UInt32 kOtpAsyAbt = 0x08;

// Head of the job data of every job: the connection of a network job (NULL
// until it is made; unused by the others).
struct WinPgsJobHdr {
    OtpAsyEptBits *connection;
};
// Head of the job data of receive and remote listing: the connection and the
// two sub-lines drawn under the status line.
struct WinPgsRcvHdr {
    OtpAsyEptBits *connection;
    Str255 line1;
    Str255 line2;
};
// Room for the job's own data behind the progress fields.
constexpr std::size_t kWinPgsJobSiz = 16384;

struct WinPgsRfc {
    WinRfc rfc;
    UInt32 mode;       // 0 once the window is closing
    UInt8 background;  // never brought to the front; controls inactive
    UInt8 cancel;      // the user (or quitting) asked the job to stop
    UInt8 shown;       // moved on screen
    UInt32 showTick;   // TickCount from which on it may be shown
    Point home;        // top-left where it is shown
    ThreadID thread;
    SInt16 barMax;       // at most 32767; 0 = indeterminate
    SInt16 barValue;     // never above barMax
    float barScale;      // job units to bar units
    double barJob;       // the bar's current value in job units
    SInt16 statusIndex;  // item of STR# 135
    Str255 statusParam;  // appended to the status line
    UInt32 cntTotal;     // 0 = no counter
    UInt32 cntCurrent;
    UInt8 redraw;
    Rect statusRect;
    ControlRef stop;
    ControlRef bar;
    ControlRef hangUp;
    UInt8 tracking;    // a control of the window is being tracked
    UInt8 closeLater;  // the job ended during the tracking: close after it
    UInt8 byUser;      // made while the user's own key or click was handled
    UInt32 userCount;  // the user's keys and clicks handled when it was made
    alignas(std::max_align_t) unsigned char job[kWinPgsJobSiz];
};

WindowRef WinPgsNew(UInt32 mode, UInt32 layout, UInt8 background);
WinPgsRfc *WinPgsRfcGet(WindowRef window);
// The job data in the record's tail.
void *WinPgsJob(WindowRef window);

void WinPgsShtSet(WindowRef window, UInt32 ticks);
Boolean WinPgsShtGet(WindowRef window);
void WinPgsTxtSetIdx(WindowRef window, SInt16 index, ConstStr255Param param);
void WinPgsSubSet(WindowRef window, const char *line1, const char *line2);
void WinPgsBarSetTot(WindowRef window, SInt32 total);
void WinPgsBarSetCrt(WindowRef window, SInt32 value);
void WinPgsBarAddCrt(WindowRef window, SInt32 delta);
void WinPgsBarMaxCrt(WindowRef window);
void WinPgsCntSetTot(WindowRef window, UInt32 total);
void WinPgsCntSetCrt(WindowRef window, UInt32 current);
void WinPgsCntAddTot(WindowRef window, UInt32 delta);
void WinPgsCntAddCur(WindowRef window, UInt32 delta);
UInt32 WinPgsModGet(WindowRef window);
void WinPgsModSet(WindowRef window, UInt32 mode);
void WinPgsModClr(WindowRef window);
// OR of the modes of every open progress window; 0 when no job runs.
UInt32 WinPgsModGetSys();
void WinPgsCanSet(WindowRef window);
UInt8 WinPgsCanGet(WindowRef window);
void WinPgsPos(WindowRef window, UInt8 onScreen);

// Handler slots.
void WinPgsIdl(WindowRef window);
void WinPgsUpd(WindowRef window);
Boolean WinPgsCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods);
void WinPgsAct(WindowRef window, Boolean active);
void WinPgsKey(WindowRef window, SInt16 character, SInt16 modifiers);
// Called by a job as it finishes, and by nothing else.  If the user is still
// pressing one of the window's controls, closing is put off until the press
// ends, so the tracking never works on a disposed control.
void WinPgsCls(WindowRef window);

// Open progress windows (the main loop does not end while it is above 0).
SInt16 WinPgsOpnCnt();
