// Keeping a folder window's controls in step with the window: relayout after
// a size change or a bar shown or hidden, showing and hiding by the bars, the
// sort state and display mode in the column header, and the enabled state of
// the toolbar and quick-filter buttons.
#pragma once

#include "shell/mailbox_window_records.h"

// Relayout: toolbar, header, quick-filter buttons and footer, in this order.
void WinFolCtlAdjBar(WindowRef window);
void WinFolCtlAdjTol(WindowRef window);
void WinFolCtlAdjItm(WindowRef window);
void WinFolCtlAdjExt(WindowRef window);
void WinFolCtlAdj_Fot(WindowRef window);
// The scroll bars (then their ranges) and the quick-filter switch.
void WinFolCtlAdjScl(WindowRef window);
void WinFolCtlAdjSws(WindowRef window);

// Shows the scroll bars, the switch and the footer always, and each bar's
// controls while the bar is shown; hides the others.
void WinFolCtlShw(WindowRef window);
void WinFolCtlShwItm(WindowRef window);
void WinFolCtlShw_Sub(WindowRef window, Boolean visible, SInt16 first, SInt16 last);

// The header shows the primary key (the other items up, the direction icon).
void WinFolCtlAdjItmSrt(WindowRef window);
// Button 2 shows the display mode; an unknown mode becomes 0.
void WinFolCtlAdjThr(WindowRef window);

// Recomputes ctlHil from the menus' enable bytes and the quick filter.
void WinFolCtlHilBarClc(WindowRef window);
// Applies the states: ctlHil while active, 254 while not; the scroll bars too.
void WinFolCtlHilBar(WindowRef window, Boolean active);
void WinFolCtlHilScl(WindowRef window, Boolean active);
// The toolbar-adjust slot: recompute, then apply with the window's hilite.
void WinFolTolAdj(WindowRef window);

// Relayout and show the header items (after a horizontal scroll).
void WinFolCtlDrwItm(WindowRef window);
