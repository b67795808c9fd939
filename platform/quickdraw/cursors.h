// Cursors: the arrow, the system cursors and 'CURS' resources, shown by the
// host driver.
#pragma once

#include "platform/quickdraw/qd_types.h"

// The arrow; fills `arrow` and answers it.
Cursor *GetQDGlobalsArrow(Cursor *arrow);
// Shows the arrow and sets the cursor level to 0 (visible).
void InitCursor();
// Shows `crsr` (copied) through the host driver.  NULL does nothing.
void SetCursor(const Cursor *crsr);
// The cursor level: HideCursor lowers it, ShowCursor raises it up to 0; the
// cursor shows at level 0.  ObscureCursor hides it until the mouse moves (the
// host driver shows it again).
void HideCursor();
void ShowCursor();
void ObscureCursor();

// The 'CURS' resource `cursorID` through the Resource Manager, or for ids 1 to
// 4 when no resource has them the built-in I-beam, cross, plus and watch.  The
// handle stays valid for the run of the program (do not dispose it); NULL when
// there is no such cursor.
CursHandle GetCursor(SInt16 cursorID);

// The cursor last set and whether it is visible, for tests and the host.
void QDCurrentCursor(Cursor *crsr, Boolean *visible);
// A cursor as 16 x 16 ARGB pixels (0xAARRGGBB, row by row) and its hot spot.
void QDCursorImage(const Cursor *crsr, UInt32 argb[256], SInt16 *hotH, SInt16 *hotV);
