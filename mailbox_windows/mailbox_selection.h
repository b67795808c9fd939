// The mailbox window's single selection, the mouse in the window and the
// rename delay: a single click on a name arms a rename that starts after
// kMbxRenDly ticks or as soon as the pointer leaves the name.
#pragma once

#include "mailbox_windows/mailbox_commands.h"
#include "mailbox_windows/mailbox_name_field.h"
#include "shell/mailbox_window_records.h"

constexpr UInt32 kMbxRenDly = 60;

// Makes the absolute row the selection (-1: none), the mark going with it.
// Does not redraw.
void WinMbxSel(WindowRef window, SInt32 absRow);
// The menus were recomputed: with a folder window in front, select its
// mailbox's row (none without one) and redraw.
void WinMbxLstSelAdj();

Boolean WinMbxCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers);
void WinMbxConBtn(ControlRef control, Point where);
Boolean WinMbxLstClk(WindowRef window, Point where, EventModifiers modifiers);
void WinMbxIdl(WindowRef window);
void WinMbxTicRst();
// Opens the folder window of every marked mailbox.
void WinMbxMnuSelOpn(WindowRef window);

// Clock of the rename delay (TickCount unless a test sets another).
using WinMbxTicFnc = UInt32 (*)();
extern WinMbxTicFnc WinMbxTicPrc;
UInt32 WinMbxTic();
