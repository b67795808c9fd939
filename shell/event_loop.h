// The program's main event loop and what runs at null events.
#pragma once

#include "platform/events/events.h"
#include "platform/windows/windows.h"

// Runs until quitting is complete.  Setting the quit flag is not enough:
// windows of running jobs and remote mailboxes may still need the loop to
// close cleanly, so it keeps going until those are gone too.
void EvtLop();
// One pass of the loop: false, taking no event, when quitting is complete.
// A quit the host asks for (the session's close box, a logout) or a quit
// signal (shell/quit_signals.h) comes in here as the Quit command.
bool EvtLopOne();
// The ticks WaitNextEvent may sleep: 0 while a background job runs, 255 in
// the background, else 2.
UInt32 EvtLopSlp();
// A null event: the threads get a turn, the menus are recomputed when asked,
// every window's idle handler runs, and each modeless dialog of the program
// without one gets its idle time (front to back, the next window taken
// before each runs), then the screen watch.
void EvtNul();
// Installs the mouse-wheel handler on a window.  The window's wheel slot
// gets the wheel first; without one, a list's vertical scroll bar takes one
// arrow step; otherwise (and always for a bare record) the system handles it.
void EvtCbnWinInt(WindowRef window);
