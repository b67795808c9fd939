/*
 * Runs the single preferences dialog from opening to close. Opening duplicates the live settings
 * into the dialog's record, and the page code edits only those copies. Clicks and translated keys
 * both arrive at DlgPrrHit, which routes them by the page byte kept inside the copied preferences.
 * OK puts the copies in force before they are freed, while Cancel just frees them. gOwn holds a
 * second reference to the allocated copies, for cleaning up when DlgPrrCls never ran.
 */
#include "settings_dialogs/preferences_dialog.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "settings_dialogs/dialog_list_pane.h"
#include "settings_dialogs/preference_pages.h"
#include "settings_dialogs/shortcut_list.h"
#include "shell/cursor_region.h"
#include "shell/dialog_stand_ins.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/modal_dialogs.h"
#include "shell/read_patterns.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "store/preferences_file.h"
#include "store/store_reports.h"
#include "views/control_routines.h"
#include "views/list_view.h"

namespace {

// The item lists of the pages, page p being list kDlgPrrLst0 + p (plus the
// language base).
constexpr SInt16 kDlgPrrLst0 = 240;

// The first row spans items 6 to 155, the same range the eight pages cover; later rows take
// narrower ranges out of it. The row of zeros ends the table.
constexpr DlgHerEnt kDlgPrrEmbed[] = {{kDlgPrrTab, 6, 155}, {6, 8, 12},     {7, 13, 24},
                                      {85, 86, 87},        {31, 46, 51},    {31, 66, 71},
                                      {102, 104, 109},     {103, 110, 112}, {113, 114, 114},
                                      {0, 0, 0}};
// Each row gives an item list and its first and last item, so page 2 is list 242 with items 31 to
// 72. The ranges adjoin without gaps: inserting an item shifts every later range here, the rows
// above and the item numbers in the page tables.
constexpr SetTabPag kDlgPrrPages[kDlgPrrPagCnt] = {
    {kDlgPrrLst0 + 1, 6, 30},    {kDlgPrrLst0 + 2, 31, 72},   {kDlgPrrLst0 + 3, 73, 84},
    {kDlgPrrLst0 + 4, 85, 101},  {kDlgPrrLst0 + 5, 102, 120}, {kDlgPrrLst0 + 6, 121, 149},
    {kDlgPrrLst0 + 7, 150, 150}, {kDlgPrrLst0 + 8, 151, 155},
};


// What an open dialog owns outside its record: a dialog disposed without its
// own close (a window sweep at the end of a test) leaves them here, and the
// next opening frees them.
struct DlgPrrOwn {
    DialogRef dialog;
    PavLst *keys;
    AcoCmn *cmn;
    Handle range;
};
DlgPrrOwn gOwn;

// Empties gOwn after freeing, so the same pointers are not freed twice. The dialog itself is not
// disposed here.
void DlgPrrOwnFre()
{
    DlgPrrLstFre(gOwn.keys);
    if (gOwn.cmn)
        FleAcoFreCmn(gOwn.cmn);
    if (gOwn.range)
        DisposeHandle(gOwn.range);
    gOwn = DlgPrrOwn{};
}

void DlgPrrErr(SInt16 code)
{
    // Length-prefixed: octal 012 is 10, the tab plus the nine letters.
    static const unsigned char kNam[] = "\012\tDlgPrrNew";
    DlgInfNew(kDlgInfKndCau, code, kNam);
}

SInt16 DlgPrrPagGet(DlgPrrRfc &r) { return DlgPrrPag(r.prf); }

void DlgPrrShw(DialogRef dialog, SInt16 page, Boolean show)
{
    SetTabFocClr(dialog);
    CsrSetAlt(kCsrBsy);
    SetTabShw(dialog, kDlgPrrTabDef, page, show);
    CsrSetAlt(0);
}

// The page byte still names the page being left while the tab control already holds the new one.
// The old page must therefore be hidden before the byte is overwritten.
void DlgPrrEvtTab(DialogRef dialog)
{
    DlgPrrRfc &r = *DlgPrrRfcGet(dialog);
    DlgPrrShw(dialog, DlgPrrPagGet(r), false);
    const SInt16 page = SetTabPagGet(dialog, kDlgPrrTabDef);
    DlgPrrPag(r.prf) = UInt8(page);
    DlgPrrShw(dialog, page, true);
    DlgPrrHilAdj(dialog, page);
}

// The copies in force: the edited fields into the live records, the shortcut
// rows into the table, then everything that shows them refreshed and the
// preferences file written.  A failed write is shown; the settings stay in
// force.
void DlgPrrCls_keep(DialogRef dialog)
{
    DlgPrrRfc &r = *DlgPrrRfcGet(dialog);
    // Must come first: it moves the text of the two fields into the copies that DlgPrrPagPut then
    // reads.
    DlgPrrPagKep(dialog);
    if (global_prf && global_pf2)
        DlgPrrPagPut(r, global_prf, global_pf2, global_aco ? global_aco->cmn : nullptr);
    DlgPrrLstKep(r.keys);
    if (global_aco)
        global_aco->dirty = 1;
    if (const SInt16 err = FleAcoQuoInt())
        DlgInfNew(kDlgInfKndCau, err, nullptr);  // fewer quote marks are known until the next try
    FntInt();
    if (global_prr_ref_hok.folUpdAll)
        global_prr_ref_hok.folUpdAll();
    PatSetWinRed();
    PatUpdWinAll();
    if (global_prr_ref_hok.wrtUpdAll)
        global_prr_ref_hok.wrtUpdAll();
    MnuRstQuo();
    // The two writes are independent; the second is tried even when the first fails.
    if (const SInt16 err = FlePrfFioWrt())
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    if (const SInt16 err = FlePrfRscWrt())
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

}  // namespace

const SetTabDef kDlgPrrTabDef{kDlgPrrDlg,     kDlgPrrTab,    kDlgPrrLst0 + 1, kDlgPrrLst0 + kDlgPrrPagCnt,
                              kDlgPrrEmbed,   kDlgPrrPagCnt, kDlgPrrPages};

DlgPrrRefHok global_prr_ref_hok;

// Returns a reference, so callers also assign the page through it. Since the byte lies in the
// preferences record, OK carries the last page shown into the live settings.
UInt8 &DlgPrrPag(PrfGbl &prf) { return prf.rsv11[0]; }

DialogRef DlgPrrGet() { return global_win ? static_cast<DialogRef>(global_win->dlg_prf) : nullptr; }

// Checks the window kind before casting, so another kind of window gives null. Callers also use
// that null to detect that the dialog has gone.
DlgPrrRfc *DlgPrrRfcGet(DialogRef dialog)
{
    WindowRef window = dialog ? GetDialogWindow(dialog) : nullptr;
    return window && WinGetKnd(window) == kWinKndPrf ? reinterpret_cast<DlgPrrRfc *>(WinRfcGet(window)) : nullptr;
}

void DlgPrrNew()
{
    if (DialogRef open = DlgPrrGet()) {
        SelectWindow(GetDialogWindow(open));
        return;
    }
    DlgPrrOwnFre();
    if (!global_prf || !global_pf2) {
        DlgPrrErr(kErrMemory);
        return;
    }
    GrafPtr saved;
    GetPort(&saved);
    DialogRef dialog = nullptr;
    SInt16 err = 0;
    auto *rfc = static_cast<DlgPrrRfc *>(WinRfcNew(kWinKndPrf, sizeof(DlgPrrRfc), 0));
    // Stored in gOwn as well as in the record, so the failure path below can free it through
    // DlgPrrOwnFre.
    if (!rfc || !(rfc->keys = gOwn.keys = PavLstNew(0)))
        err = kErrMemory;
    if (!err && global_aco && global_aco->cmn && !(rfc->cmn = gOwn.cmn = FleAcoDupCmn(global_aco->cmn)))
        err = kErrMemory;
    if (!err) {
        rfc->prf = *global_prf;
        rfc->pf2 = *global_pf2;
        rfc->selRow = -1;
        rfc->selEmt = nullptr;
        const char *q = rfc->cmn && rfc->cmn->txt[3] ? rfc->cmn->txt[3] : "";
        // One length byte precedes the text, so a quote mark of 300 characters is cut to 255.
        const size_t n = std::strlen(q) > 255 ? 255 : std::strlen(q);
        rfc->quotes[0] = UInt8(n);
        std::memcpy(rfc->quotes + 1, q, n);
        CsrSetAlt(kCsrBsy);
        if (!(dialog = SetTabNew(kDlgPrrTabDef, rfc)))
            err = kErrMemory;
    }
    if (!err) {
        gOwn.dialog = dialog;
        CtlFntSet(DlgItmCtl(dialog, kDlgPrrTab), 9);
        err = DlgPrrLstSet(rfc->keys);
    }
    if (!err) {
        SetPortDialogPort(dialog);
        TextFont(0);
        TextSize(12);
        err = DlgPrrLstNew(dialog);
        if (ControlRef bar = DlgItmCtl(dialog, kDlgPrrKeyScl))
            gOwn.range = reinterpret_cast<Handle>(GetControlReference(bar));
    }
    if (err) {
        if (dialog) {
            // The range is cleared after this call so that DlgPrrOwnFre leaves that handle alone;
            // the keys and the common settings are still freed there. The record is freed directly
            // only when no dialog was made to carry it.
            DlgPrrLstDsp(dialog);
            gOwn.range = nullptr;
            WinClsDlg(dialog);
        } else if (rfc) {
            std::free(rfc);
        }
        DlgPrrOwnFre();
        CsrSetAlt(0);
        SetPort(saved);
        DlgPrrErr(kErrMemory);
        return;
    }
    CtlVis(DlgItmCtl(dialog, kDlgPrrCau), false);
    CtlVis(DlgItmCtl(dialog, kDlgPrrCauFrm), false);
    SInt16 page = DlgPrrPagGet(*rfc);
    // A stored page outside 1 to 8, such as 0 or 9, opens page 1, and the copy is corrected to
    // match.
    if (page < 2 || page > kDlgPrrPagCnt) {
        page = 1;
        DlgPrrPag(rfc->prf) = 1;
    }
    SetTabPagSet(dialog, kDlgPrrTabDef, page);
    DlgPrrShw(dialog, page, true);
    DlgPrrHilInt(dialog);
    DlgPrrHilAdj(dialog, page);
    WinShw(GetDialogWindow(dialog));
    SelectWindow(GetDialogWindow(dialog));
    if (global_win)
        global_win->dlg_prf = dialog;
    MnuRstMbx();
    CsrSetAlt(0);
    SetPort(saved);
}

void DlgPrrCls(DialogRef dialog, Boolean keep)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return;
    SetTabFocClr(dialog);
    // Runs while the controls and copies still exist, because it reads both.
    if (keep)
        DlgPrrCls_keep(dialog);
    if (rfc->cmn)
        FleAcoFreCmn(rfc->cmn);
    rfc->cmn = nullptr;
    DlgPrrLstDsp(dialog);
    DlgPrrLstFre(rfc->keys);
    rfc->keys = nullptr;
    rfc->selEmt = nullptr;
    // Needs the dialog's controls, so it comes before WinClsDlg.
    DlgPrrPagDsp(dialog);
    // The contents were freed above, so gOwn is only emptied; calling DlgPrrOwnFre here would free
    // them again.
    if (gOwn.dialog == dialog)
        gOwn = DlgPrrOwn{};
    if (global_win && global_win->dlg_prf == dialog)
        global_win->dlg_prf = nullptr;
    if (global_gen)
        global_gen->mnu_adjust = 1;
    WinClsDlg(dialog);
}

// OK and Cancel dispose of the dialog inside this call, so the record must not be used after them.
void DlgPrrHit(DialogRef dialog, DialogItemIndex item)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    switch (item) {
    case kDlgPrrOk: DlgPrrCls(dialog, true); break;
    case kDlgPrrCnl: DlgPrrCls(dialog, false); break;
    case kDlgPrrTab: DlgPrrEvtTab(dialog); break;
    case kDlgPrrKeyScl:
        // The thumb was dragged: the list follows the bar's new value.
        if (ControlRef bar = DlgItmCtl(dialog, kDlgPrrKeyScl)) {
            CtlLngSyn(bar);
            LstInt(GetDialogWindow(dialog));
            DlgLstUpd(dialog);
        }
        break;
    default: {
        const SInt16 page = DlgPrrPagGet(*rfc);
        if (page == kDlgPrrPagCnt)
            DlgPrrTagHitKey(dialog, SInt16(item));
        else
            DlgPrrTagHit(dialog, page, SInt16(item));
        // Looks the dialog up again in case the hit closed it. The refresh redraws the boxes from
        // the copies: a hit on item 111 stores layout 1, then 111 is set and 110 and 112 are
        // cleared.
        if (DlgPrrRfcGet(dialog))
            DlgPrrHilAdj(dialog, page);
        break;
    }
    }
    SetPort(saved);
}

Boolean DlgPrrKeyDwn(DialogRef dialog, const EventRecord *event)
{
    if (!DlgPrrRfcGet(dialog) || !event)
        return false;
    // A nonzero item is handled exactly like a click on it; zero returns false to the caller.
    if (const SInt16 item = SetTabKey(dialog, event)) {
        DlgPrrHit(dialog, item);
        return true;
    }
    return false;
}

void DlgPrrHokIns()
{
    global_prr_hok.opn = DlgPrrNew;
    global_prr_hok.hit = DlgPrrHit;
    global_prr_hok.key = DlgPrrKeyDwn;
}
