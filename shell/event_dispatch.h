// Dispatching the events that no dialog took, and the pending-quit flag.
//
// Events reach the program's windows only through the handler slots of their
// records, and only windows whose kind has the 0x100 bit and whose record is
// full (not bare) have slots.  Foreign windows are left alone, except that a
// click in one brings it to the front.
#pragma once

#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "shell/window_base.h"

// The record of one of our windows that carries handler slots; NULL for a
// foreign window, a dialog's bare record or no window.
WinRfc *EvtRfc(WindowRef window);

// One event by its kind: mouse-down (then the short menu adjust), key-down and auto-key, update, activate,
// disk-inserted (nothing), operating-system and high-level events; the other
// kinds are ignored.  True when the kind is one the program handles.
bool EvtSel(EventRecord *event);
// A mouse-down, by the part of the window (or the menu bar) under it.
void EvtMse(const EventRecord *event);
// A key-down or auto-key: function keys, then Command chords through the
// menus, then the front window's key slot.
void EvtKey(const EventRecord *event);
// The user's keys and clicks: how many have been handled, the tick of the
// last (0: none yet), and whether one is being handled now.  A job's window
// that would come to the front while the user works in another window stays
// behind it (progress_window.cpp).
UInt32 EvtUsrCnt();
UInt32 EvtUsrTck();
bool EvtUsrNow();
// Whether the user typed or clicked within the last two seconds: the user is
// working in the front window, and a window that comes up now must not take
// the keys that follow.
bool EvtUsrRcn();
// Takes now as the tick of the user's last key: typed text whose every
// character was lost comes as no key event at all.
void EvtUsrTckNow();
// Forgets the tick of the last key or click, as at start-up (for tests that
// start afresh after others typed, or that stand for a pause in the typing).
void EvtUsrRst();
// An update of one of our windows through its update slot.
void EvtUdt(WindowRef window);
// An activate event; the cursor is marked for recomputation.
void EvtAct(const EventRecord *event);
// The activate slot, then a direct redraw through the update slot.
void EvtActWin(WindowRef window, bool active);
// Suspend, resume and mouse-moved; `front` is the front non-floating window.
void EvtOse(const EventRecord *event, WindowRef front);

// Whether the last content-region mouse-down was a double click: within the
// double-click time of the one before and at most 4 pixels away from it,
// each way.
bool EvtMseDbl();

// The quit flag, clear at launch.  `EvtQutSet` sets it; unless `noClose`,
// it then closes every compose window through its close slot, front to
// back, and stops as soon as one of them clears the flag again (its save
// question was cancelled).  `noClose` is the fatal form: nothing more is
// asked or saved.  A quit from the host (close box of the session, logout)
// is EvtQutSet(false), like the Quit command.
void EvtQutSet(bool noClose);
void EvtQutClr();
bool EvtQutIss();
// Whether the flag was set in its fatal (no-close) form.
bool EvtQutIssFtl();
