// The find window's list of mailboxes, each row with a check mark: the
// checked ones are searched when the window searches checked mailboxes.
// The rows are taken from the mailbox tree when the window is made (the
// virtual mailboxes and Draft left out), flat, indented by their depth.  The
// popup over the list saves the checks as a named find set, deletes sets,
// checks all rows or all but the excluded mailboxes, and restores a set.
#pragma once

#include "platform/controls/controls.h"
#include "shell/tool_window_records.h"
#include "store/find_sets.h"
#include "transfer/find_job.h"

struct WinFndMbx {
    UInt16 id;
    Str63 name;
    SInt16 level;   // depth in the mailbox tree, 0 at the top
    UInt16 lblTrn;  // the label as an icon transform (label x 256)
    UInt8 excluded;  // left out when all mailboxes are loaded
    UInt8 checked;
};

// Items of the set menu; the sets follow from kFndSetFst on.
enum : SInt16 {
    kFndSetSav = 1,
    kFndSetDel = 2,
    kFndSetAll = 4,
    kFndSetInc = 5,
    kFndSetFst = 7,
};
// The set popup's value when no item is shown as chosen.
constexpr SInt16 kFndSetNon = 32767;

// How WinFndMbxSetSet sets the checks.
enum : SInt16 { kFndChkNon = 0, kFndChkAll = 1, kFndChkInc = 2, kFndChkSet = 3 };

// Builds the rows as the window's shown list; kErrMemory when it cannot.
[[nodiscard]] SInt16 WinFndMbxInt(WindowRef window);
// Frees the rows and the list.
void WinFndMbxFre(WindowRef window);
// A row for a mailbox, or NULL when memory is short.
WinFndMbx *WinFndMbxNew(const Mbx *mailbox, SInt16 level);
// The first row of the mailbox, or NULL.
WinFndMbx *WinFndMbxFndBid(WindowRef window, UInt16 id);
// The rows in order, for callers that look at them all.
WinFndMbx *WinFndMbxAt(WindowRef window, SInt32 row);

// The list frame from the mailbox box, then the rows that fit.
void WinFndMbxClcFrm(WindowRef window);
void WinFndMbxClcVrw(WindowRef window);

// The list view's callbacks: every row redrawn, one row drawn into the row
// world (origin the row's top-left).
void WinFndMbxUpd(WindowRef window);
void WinFndMbxDrwEmt(void *container, void *element, WindowRef window);

// A click on a selected row of an active window: in the check column (x at
// most 39) the selected rows' checks flip and the click is taken.
Boolean WinFndMbxFlg(WindowRef window, Point where, UInt16 modifiers);
// Double click: every selected row's check flips.
void WinFndMbxFlgSet(WindowRef window);

// Runs the chosen item of the set popup.
void WinFndMbxSetMnu(WindowRef window, ControlRef popup);
// Saves the checked rows as a set named `name` unless a set has exactly
// that name; true when it was saved.
[[nodiscard]] bool WinFndMbxSetMnu_new(WindowRef window, const char *name);
// Sets the checks (kFndChk...); `set` for kFndChkSet: ids without a row are
// passed over.
void WinFndMbxSetSet(WindowRef window, const FndSet *set, SInt16 mode);
// Rebuilds the set items and then sets the popup's value: 1 no item chosen,
// 2 the last item.
void WinFndMbxMnuAdj(WindowRef window, SInt16 valueMode);
void WinFndMbxMnuSetVal(WindowRef window, SInt16 valueMode);

// The request's mailbox ids: the checked rows' ids, top row first.
void WinFndExe_set_mbx(WindowRef window, FndDat *request);
