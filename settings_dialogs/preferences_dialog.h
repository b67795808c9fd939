// The preferences dialog (kind 0x4214, at most one open): eight tabbed pages
// over copies of the two preference records, of the common account settings
// and of the keyboard shortcuts.  Every control changes its copy at once;
// OK writes back what the pages edit, refreshes the windows that show those
// settings and writes the preferences file; Cancel drops the copies.  The
// shell reaches it through its preferences hook (DlgPrrOpn, DlgPrrEvtHit and
// DlgPrrEvtKey of shell/dialog_stand_ins.h), filled by DlgPrrHokIns.
#pragma once

#include "foundation/lists.h"
#include "platform/dialogs/dialogs.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/window_base.h"
#include "store/accounts.h"
#include "store/preferences.h"

// Items of dialog 207 itself.
enum : SInt16 { kDlgPrrOk = 1, kDlgPrrCnl = 2, kDlgPrrTab = 3, kDlgPrrCau = 4, kDlgPrrCauFrm = 5 };
constexpr SInt16 kDlgPrrDlg = 207;
constexpr SInt16 kDlgPrrPagCnt = 8;

struct DlgPrrRfc {
    WinRfc rfc;
    PavLst *keys;        // the Keys page's rows (DlgPrrKey)
    SInt32 selRow;       // the selected key row, -1 for none
    PavLstEmt *selEmt;   // its element, NULL for none
    PrfGbl prf;          // copy of global_prf
    Pf2Gbl pf2;          // copy of global_pf2
    AcoCmn *cmn;         // copy of the common account settings, the dialog's own
    UInt8 quotes[256];   // the quote marks being edited, length-prefixed
};

// The pages and their items.
extern const SetTabDef kDlgPrrTabDef;

// The preferences dialog's page byte of the main record (offset 11).
UInt8 &DlgPrrPag(PrfGbl &prf);

// Opens the dialog, or brings the open one to the front keeping its edits.
// A failure is shown (kErrMemory, "\tDlgPrrNew") and leaves no dialog.
void DlgPrrNew();
// Item hits and keys without Command, as the shell hands them over.
void DlgPrrHit(DialogRef dialog, DialogItemIndex item);
Boolean DlgPrrKeyDwn(DialogRef dialog, const EventRecord *event);
// Closes the dialog, applying the copies first with `keep`.
void DlgPrrCls(DialogRef dialog, Boolean keep);
// Fills the shell's preferences hook with the calls above.
void DlgPrrHokIns();

// The open dialog and its record (NULL when none is open).
DialogRef DlgPrrGet();
DlgPrrRfc *DlgPrrRfcGet(DialogRef dialog);

// What OK refreshes in the windows above this layer: every folder window
// recalculated and redrawn, every compose window redrawn.  Filled at start-up
// by the program (program/window_hooks.cpp); a NULL slot does nothing.
struct DlgPrrRefHok {
    void (*folUpdAll)();
    void (*wrtUpdAll)();
};
extern DlgPrrRefHok global_prr_ref_hok;
