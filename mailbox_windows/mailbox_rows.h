// One row of the mailbox window: disclosure triangle, icon (with label, open
// and selected looks and the unread badge), name and separator, and the
// rectangles where they were drawn, which the clicks and drags hit-test.
#pragma once

#include "shell/mailbox_window_records.h"

constexpr SInt16 kMbxIcnBdg = 307;  // the unread badge

// Where a mailbox's icon and name were last drawn, row-relative; empty until
// its first drawing (it then takes no hits).
struct MbxRowRct {
    Rect icon;
    Rect name;
};
MbxRowRct WinMbxRctGet(const Mbx *mbx);
// Forgets every stored rectangle (a new store, tests).
void WinMbxRctClr();

// The icon suite of a mailbox by id.
SInt16 WinMbxIcnIdd(const Mbx *mbx);
// The icon transform: the label, selected when marked, open when a folder
// window shows it.
IconTransformType WinMbxIcnTfm(const Mbx *mbx, bool marked);
// What the icon column draws, in order: the mailbox's icon and, when the
// element's unread flag is set, the badge (after a closed mailbox's icon with
// the selected look alone, before an open one's with the full transform).
struct MbxIcnStp {
    SInt16 id;
    IconTransformType transform;
};
int WinMbxIcnPln(const Mbx *mbx, UInt32 elementFlags, bool marked, MbxIcnStp steps[2]);
// Whether the row is drawn marked: the mailbox carries the mark, unless the
// window is inactive without a drag hilite while the mailbox's folder window
// has selected messages.
bool WinMbxLstIssMrk(WindowRef window, const Mbx *mbx);

// The draw-row callback of the list view (row top-left at (0, 0)).
void WinMbxLstDrwEmt(void *container, void *element, WindowRef window);
void WinMbxLstDrwEmt_Icn(WindowRef window, PavQdr *level, PavQdrEmt *element, bool marked);
void WinMbxLstDrwEmt_Txt(WindowRef window, const Mbx *mbx, bool marked);
void WinMbxLstDrwEmt_TxtClc(WindowRef window, const Mbx *mbx, Rect *rect);
void WinMbxLstDrwEmt_Lin(WindowRef window);

// The rectangles of an absolute row in window coordinates (each may be
// NULL); nothing is written when no element is at the row.  The triangle is
// empty for a mailbox without sub-mailboxes.
void WinMbxLstEmtRct(WindowRef window, Rect *triangle, Rect *icon, Rect *name, SInt32 absRow);
// The shape of a mailbox's icon at its stored rectangle (row-relative), with
// the badge when its table counts unread messages; the caller disposes of it.
RgnHandle WinMbxLstDrwEmtIcnRgn(const Mbx *mbx);
// The same moved to the row, in window coordinates; NULL without a row.
RgnHandle WinMbxLstEmtIcnRgn(WindowRef window, SInt32 absRow);
// The mailbox at an absolute row (expanded levels only), or NULL.
Mbx *WinMbxLstFndMbxBct(WindowRef window, SInt32 absRow);
