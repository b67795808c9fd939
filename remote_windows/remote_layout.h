// Where the remote-mailbox window's parts go: the column header buttons
// along the top, the rows below them, the scroll bar at the right, and the
// toolbar band with the marking buttons, OK and Cancel at the bottom; making
// the controls, laying them out again after a size change, the zoom size,
// and which controls are enabled.
#pragma once

#include "remote_windows/remote_window.h"

// Fixed widths, in characters, of the first four columns.
constexpr UInt8 kWinRmtClm_gott = 6, kWinRmtClm_rcev = 2, kWinRmtClm_dele = 2, kWinRmtClm_size = 7;

// Header button n (1 to 9) starting at x: its rectangle and width.
void WinRmtCtlClcItm(Rect *rect, WindowRef window, SInt16 number, SInt16 x, SInt16 *width);
void WinRmtCtlClcScl(Rect *rect, WindowRef window);
// Toolbar control n (10 to 18); *left carries the previous control's left
// edge from one call to the next, so the controls go in number order.
void WinRmtCtlClcTol(Rect *rect, WindowRef window, SInt16 number, SInt16 *left);
// The list's rows area and page size.
void WinRmtLstClcVrw(WindowRef window);

// Makes the scroll bar, the header buttons and the toolbar; 0 or kErrMemory.
[[nodiscard]] SInt16 WinRmtCtlInt(WindowRef window);
// Moves the header buttons to their places (after a size change or a
// divider drag); hides those that move.
void WinRmtCtlAdjItm(WindowRef window);
void WinRmtCtlShw(WindowRef window);
// The relayout slot and the after-grow slot.
void WinRmtRsz(WindowRef window);
void WinRmtPgw(WindowRef window);
// The zoom-size slot: wide enough for every column, never narrower than
// now; tall enough for every row, cut to whole rows on a small screen.
void WinRmtZomClc(WindowRef window, SInt16 *width, SInt16 *height);

// Enables the toolbar for the window's state: the marking buttons only when
// a selected row would change.
void WinRmtCtlHilBar(WindowRef window, Boolean active);
void WinRmtCtlHilScl(WindowRef window, Boolean active);
// What the selected rows with a server entry hold: some receive off, some
// on, some delete off, some on.
struct WinRmtSelMrk {
    bool rcvOff, rcvOn, delOff, delOn;
};
WinRmtSelMrk WinRmtCtlHilBar_calc(WindowRef window);
