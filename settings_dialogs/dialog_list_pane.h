// The list pane of the settings dialogs: a user pane item and its scroll bar
// that show one row per element of a flat list through the list view, select
// a row by a click, and reorder the rows by dragging one inside the dialog.
// The rows are 15 pixels high (the dialogs' row height); the pane is sized to
// whole rows plus its 1-pixel frame.  The dialog's record begins with WinRfc,
// whose WinLst describes the list.
#pragma once

#include "foundation/lists.h"
#include "platform/dialogs/dialogs.h"
#include "platform/drag/drag.h"
#include "shell/window_base.h"

struct DlgLstDef {
    SInt16 kind;         // window kind of the dialog
    SInt16 paneItem;     // the user pane
    SInt16 scrollItem;   // its scroll bar
    FlavorType flavor;   // a dragged row: the element's address, sender only
    WinLstRowPrc drawRow;
    // Selects a row (the dialog keeps what it edits first); called for a
    // click on a row and for the row a dropped element now stands at.
    void (*select)(DialogRef dialog, SInt32 row);
};

// Sets the pane up over `list`: the list callbacks, the pane's routines, the
// scroll bar's 32-bit range and action, the layout.  0, or kErrMemory.
[[nodiscard]] SInt16 DlgLstNew(DialogRef dialog, const DlgLstDef *def, PavLst *list);
// Undoes what DlgLstNew attached (the scroll bar's range).
void DlgLstDsp(DialogRef dialog);
// The row count, the visible rows and the scroll range recomputed after the
// list changed, the cached rows too (LstInt).
void DlgLstClc(DialogRef dialog);
// Scrolls to the end (the last rows in view).
void DlgLstSclEnd(DialogRef dialog);
// Scrolls so that `row` is in view.
void DlgLstSclTo(DialogRef dialog, SInt32 row);
// Redraws the pane.
void DlgLstUpd(DialogRef dialog);

// The drag handlers of the dialog's window: 0, or 73 (install), 74 (remove).
[[nodiscard]] SInt16 DlgLstDrgIns(DialogRef dialog);
[[nodiscard]] SInt16 DlgLstDrgRmv(DialogRef dialog);

// The selection background of a row in an active window, `width` pixels
// wide, in the highlight colour; true when that colour is black (the row's
// text is then drawn in white).
Boolean DlgLstDrwSel(WindowRef window, SInt16 width);

// Draws the common parts of a row into the row world: the selection
// background (256 pixels wide, only in an active window), the icon family
// `icon` at the left (dimmed in an inactive window), the separator line along
// the row's last pixel line and the name (black, white on a black
// background, the inactive colour in an inactive window).  System font, 12
// points.
void DlgLstDrwRow(WindowRef window, Boolean selected, SInt16 icon, const char *name);

// Moves `dragged` (which must be an element of `list`) right after the
// element at `target` (clamped to the list).  The row the moved element now
// stands at, or -1 when nothing moved: not in the list, the target itself,
// or already right after it.
SInt32 DlgLstMov(PavLst *list, PavLstEmt *dragged, SInt32 target);
