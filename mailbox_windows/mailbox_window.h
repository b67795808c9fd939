// The mailbox window: at most one, showing the store's permanent mailbox tree
// (not a copy) with triangles, icons and names.  Its record is WinMbxRfc
// (shell/mailbox_window_records.h).  This module makes, finds, lays out on
// activation and resizing, and closes it; the controls, rows, selection and
// keys are their own modules.
#pragma once

#include "shell/mailbox_window_records.h"

// The record of a mailbox window; NULL for any other window.
WinMbxRfc *WinMbxGet(WindowRef window);

// Fills the shell's hook record and the store's selection call with this
// module's entries.  Called once at start-up.
void WinMbxIns();

// The window, made when there is none (busy cursor meanwhile), in front.
WindowRef WinMbxOpn();
// The open window, brought to the front when asked; NULL when none.
WindowRef WinMbxFnd(Boolean front);
// Makes the window from its saved state; a failure is reported with the
// error dialog and leaves no window (NULL).
WindowRef WinMbxNew();
void WinMbxNew_Prc(WindowRef window);
// Redraws every row of the open window, if any.
void WinMbxFndUpd();

// Handlers.
void WinMbxUpd(WindowRef window);
void WinMbxAct(WindowRef window, Boolean active);
void WinMbxCls(WindowRef window);
void WinMbxTolAdj(WindowRef window);
void WinMbxPgw(WindowRef window);
void WinMbxRsz(WindowRef window);

// The mailbox's length-prefixed name.
void WinMbxGetTit(Str255 destination, const Mbx *mbx);

// Creation steps a test may make fail (WinMbxFalPrc answers true for the
// step to fail; NULL: none fails).
enum : int { kMbxStpRfc = 0, kMbxStpWin = 1, kMbxStpScl = 2, kMbxStpCnt = 3 };
using WinMbxFalFnc = bool (*)(int step);
extern WinMbxFalFnc WinMbxFalPrc;
bool WinMbxFal(int step);
