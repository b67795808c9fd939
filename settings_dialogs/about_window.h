// The About window (kind 0x4101, one at most): an animated title card.  A
// cooperative thread of its own composes each frame offscreen (the card, the
// version line with this system's name, the credits strip scrolling upward,
// and an icon under the mouse once the button was pressed in the window)
// and copies it to the window every four ticks.  Closing clears the
// animation flag and hands the processor to the thread, which frees its two
// offscreen worlds and ends before the window goes.  The shell's About
// command reaches it through global_abt_opn (shell/window_stand_ins.h).
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/threads/threads.h"
#include "shell/window_base.h"

struct WinAbtRfc {
    WinRfc rfc;
    UInt8 keys;          // Command, Option and Control were all down at opening
    ThreadID thread;     // the animation thread
    GWorldPtr frame;     // where a frame is composed (the window's port size)
    GWorldPtr strip;     // the credits, with 80 blank pixels above and below
    Rect stripRect;      // the credits picture's frame, its bottom 160 lower
    SInt16 scroll;       // how far down the strip the visible part starts
    UInt8 mouseDown;     // set by the first press in the window, never cleared
    Point mouse;         // last mouse position seen while the button was down
};

// The window's place on a screen of that size: 500 x 210, centred across,
// a fifth of the free height (plus 47) from the top.
Rect WinAbtNew_rect(const Rect &screen);
// Finds the About window or makes it; shown and selected.
WindowRef WinAbtOpn_core();
// Makes the window, its worlds and its thread; on failure shows the error
// (48 or 58) and leaves nothing behind.
WindowRef WinAbtNew();
// Composes one frame into the frame world (nothing once the animation stopped).
void WinAbtThrDrw(WindowRef window);
// Closes it: the thread ends (freeing both worlds) before the window goes.
void WinAbtCls(WindowRef window);
// Sets global_abt_opn.
void WinAbtHokIns();

WinAbtRfc *WinAbtRfcGet(WindowRef window);

// The clock the animation reads, TickCount unless a test sets another (NULL
// puts TickCount back).
using WinAbtTicFnc = UInt32 (*)();
void WinAbtTicSet(WinAbtTicFnc clock);
// How the animation thread is started: ThrNew of shell/toolbox_wrappers.h
// unless a test sets another (NULL puts ThrNew back).
using WinAbtThrNewFnc = SInt16 (*)(ThreadEntryProcPtr entry, void *parameter, ThreadID *thread);
void WinAbtThrNewSet(WinAbtThrNewFnc start);
// How many frames the thread has copied to the window so far.
UInt32 WinAbtFrmCnt();
// The text drawn after the version: the system's name, release and machine.
const char *WinAbtSysTxt();
