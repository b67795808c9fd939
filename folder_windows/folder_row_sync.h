// What changes the rows a folder window shows without drawing them: the
// recomputation after its table changed, a press on a thread's disclosure
// triangle, and bringing a message's row into view when a read window moves
// to it (opening its collapsed thread for as long as the read window stays
// inside that thread).
#pragma once

#include "shell/mailbox_window_records.h"

// The rows again after the table changed: re-threaded when its links
// changed, counted, the geometry, the scroll bars and the cached rows.
void WinFolLstClc(WindowRef window);
// The same, nested again whatever the table's mark says (after its links
// changed).
void WinFolLstClcThr(WindowRef window);
// The list's pre-click hook: follows a press on a thread root's triangle and
// keeps the state in the summary; true when it took the click.
Boolean WinFolLstTri(WindowRef window, SInt32 absRow);

// Brings the element's row into view, then redraws the window.
void WinFolSynSmr(WindowRef window, PavQdr *level, PavQdrEmt *element);
UInt8 WinFolSynSmr_is_in_view(WindowRef window, PavQdr *level, PavQdrEmt *element);
void WinFolSynSmr_scroll(WindowRef window, PavQdr *level, PavQdrEmt *element);
// The element's absolute row in the shown container; with a window a
// collapsed thread holding it is opened (and remembered), without one the
// thread root's row counts.
SInt32 WinFolSynSmr_get_row(WindowRef window, PavQdr *shown, PavQdr *level, PavQdrEmt *element);

// The thread level the row sync opened, NULL for none.
PavQdr *WinFolSynAutLvl();
// Forgets it when its table's tree is about to change (the store's hook).
void WinFolSynTreChg(const Toc *toc);
