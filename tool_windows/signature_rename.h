// Renaming a signature in place: a click on a selected row's name arms it;
// the delay, the pointer leaving the name or a key starts it; a one-line
// field over the name takes the typing; Return, Enter, Escape, Tab or a
// click elsewhere commit it.  What is kept is at most 27 bytes, without
// colons, and must differ from every other signature's name.
#pragma once

#include "shell/tool_window_records.h"

// The ticks after the click before the rename starts by itself.
constexpr UInt32 kSigRenDly = 60;
// The tick count the delay is measured by; TickCount when NULL (tests set
// their own clock).
extern UInt32 (*WinSigTicPrc)();
UInt32 WinSigTic();

// Makes the (closed) field; 0 or kErrMemory.
[[nodiscard]] SInt16 WinSigTedInt(WindowRef window);
// Starts an armed rename; nothing when none is armed.
void WinSigTedEnt(WindowRef window);
// Disarms a waiting rename.
void WinSigTicRst(WindowRef window);
// Opens the field on the selected signature's name, all of it selected.
void WinSigTedOpn(WindowRef window);
// Commits an open field: a non-empty name no other signature has replaces
// the old one (a taken one shows kErrNameUsed); the pane takes typing again.
void WinSigTedCls(WindowRef window);
// A key for the open field, with its event's modifiers.
void WinSigTedKey(WindowRef window, SInt16 character, SInt16 modifiers);
// Draws the open field and its frame (in an active window).
void WinSigTedUpd(WindowRef window);
// A click in the open field; false when the point is outside it.
Boolean WinSigTedClk(WindowRef window, Point where, EventModifiers modifiers);
// The Edit commands on the open field.
Boolean WinSigTedMnu(WindowRef window, UInt32 command);
// Whether the idle time has come for an armed rename.
Boolean WinSigTicDue();
// The blinking caret.
void WinSigTedIdl(WindowRef window);
