#include "settings_dialogs/accounts_dialog.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "settings_dialogs/account_pages.h"
#include "settings_dialogs/dialog_list_pane.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/list_saving.h"
#include "shell/modal_dialogs.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "shell/scroll_values.h"
#include "views/list_keys.h"
#include "views/list_view.h"

namespace {

constexpr FlavorType kAcoFlv = FOUR_CHAR_CODE("Acnt");
constexpr SInt16 kAcoIcnAll = 223;  // included in checks of all accounts
constexpr SInt16 kAcoIcnOne = 224;
constexpr SInt16 kAcoStrDef = 132;  // item 2: the name of a new account

// Accounts replaced by an OK while a mail job could still hold one of them.
PavLst *gOld;

// What the open dialog owns outside its record: its copies and its scroll
// bar's range.  A dialog disposed without its own close (a window sweep at
// the end of a test, say) leaves them here, and the next opening frees them.
struct DlgAcoOwn {
    DialogRef dialog;
    PavLst *copies;
    Handle range;
};
DlgAcoOwn gOwn;

void DlgAcoLstDrwEmt(void *, void *element, WindowRef window)
{
    auto *e = static_cast<PavLstEmt *>(element);
    const Aco *aco = e ? static_cast<const Aco *>(e->data) : nullptr;
    if (!aco)
        return;
    DlgLstDrwRow(window, (e->flags & kPavEmtSelected) != 0,
                 FleAcoFlgTst(aco, kAcoFlgAll) ? kAcoIcnAll : kAcoIcnOne, aco->txt[kAcoTxtNam]);
}

const DlgLstDef kDlgAcoLstDef{kWinKndAco, kDlgAcoLst, kDlgAcoScl, kAcoFlv, DlgAcoLstDrwEmt, DlgAcoLstSel};

// Frees a list of accounts with its header.
void DlgAcoLstFre(PavLst *list)
{
    FleAcoFreAll(list);
    PavLstFre(list, nullptr, 0);
}

bool DlgAcoJobRun() { return global_win && (global_win->n_pgs > 0 || global_win->n_rmt > 0); }

void DlgAcoErr(SInt16 code, bool named)
{
    static const unsigned char kNam[] = "\012\tDlgAcoNew";
    DlgInfNew(kDlgInfKndCau, code, named ? kNam : nullptr);
}

SInt16 DlgAcoPag()
{
    const SInt16 page = global_prf ? global_prf->aco_tab : 1;
    return page >= 1 && page <= 4 ? page : 1;
}

void DlgAcoPagPut(SInt16 page)
{
    if (global_prf)
        global_prf->aco_tab = UInt8(page);
}

// A field given new text is not drawn again by that, and a page's fields
// are shown before they are filled: the items are drawn afresh, whole, at the
// next update, so that no part of them shows the copy selected before.
void DlgAcoDrwAnw(DialogRef dialog, std::initializer_list<SInt16> items)
{
    WindowRef window = GetDialogWindow(dialog);
    for (SInt16 item : items) {
        const Rect r = DialogItemRect(dialog, item);
        (void)InvalWindowRect(window, &r);  // fails only for a null window or rectangle
    }
}

// Fills the name, the buttons and the include box, then the page shown.
void DlgAcoAdjBas(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    const Aco *aco = DlgAcoSelAco(dialog);
    if (aco) {
        SetTabTxtSet(dialog, kDlgAcoNam, aco->txt[kAcoTxtNam]);
        SetTabTxtGet(dialog, kDlgAcoNam, rfc->savedName);
        SetTabFoc(dialog, kDlgAcoNam);
        SetTabValSet(dialog, kDlgAcoAll, FleAcoFlgTst(aco, kAcoFlgAll));
    }
    SetTabEna(dialog, kDlgAcoDel, aco && PavLstCnt(rfc->copies) > 1);
    const SInt16 page = SetTabPagGet(dialog, kDlgAcoTabDef);
    DlgAcoPagPut(page);
    if (page == 1)
        DlgAcoAdjTagSrv(dialog);
    else
        DlgAcoAdjTagOpt(dialog);
    DlgAcoDrwAnw(dialog, {kDlgAcoNam, kDlgAcoTab});
}

// The name field into the copy: an empty field puts the saved name back.
void DlgAcoKepBas(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    char name[256];
    SetTabTxtGet(dialog, kDlgAcoNam, name);
    const char *kept = name[0] ? name : rfc->savedName;
    if (char *copy = strdup(kept)) {
        std::free(aco->txt[kAcoTxtNam]);
        aco->txt[kAcoTxtNam] = copy;
    }
    DlgLstUpd(dialog);
}

// The name as typed so far, shown in the list while typing (an empty field
// shows an empty row until the name is kept).
void DlgAcoNamTyp(DialogRef dialog)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    char name[256];
    SetTabTxtGet(dialog, kDlgAcoNam, name);
    if (char *copy = strdup(name)) {
        std::free(aco->txt[kAcoTxtNam]);
        aco->txt[kAcoTxtNam] = copy;
    }
    DlgLstUpd(dialog);
}

void DlgAcoKepTag(DialogRef dialog, SInt16 page)
{
    if (page == 1)
        DlgAcoKepTagSrv(dialog);
    else
        DlgAcoKepTagOpt(dialog);
}

void DlgAcoShwTag(DialogRef dialog, SInt16 page)
{
    DlgAcoTagNew(dialog, page);
    if (page == 1)
        DlgAcoAdjTagSrv(dialog);
    else
        DlgAcoAdjTagOpt(dialog);
    DlgAcoDrwAnw(dialog, {kDlgAcoTab});
}

void DlgAcoEvtTab(DialogRef dialog)
{
    const SInt16 old = DlgAcoPag();
    SetTabShw(dialog, kDlgAcoTabDef, old, false);
    const SInt16 page = SetTabPagGet(dialog, kDlgAcoTabDef);
    DlgAcoKepTag(dialog, old);
    if (page < 1 || page > 4)
        return;
    DlgAcoPagPut(page);
    DlgAcoShwTag(dialog, page);
}

// Appends a new account, or a copy of the selected one under a new id and
// name, and selects it.
void DlgAcoEvtMseBasNew(DialogRef dialog, bool duplicate)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    Aco *from = duplicate ? DlgAcoSelAco(dialog) : nullptr;
    Aco *aco = nullptr;
    if (from) {
        DlgAcoKep(dialog);  // the copy takes what the fields show
        aco = FleAcoDup(from, kTrue);
        if (!aco) {
            DlgAcoErr(kErrMemory, false);
            return;
        }
        if (char *name = FleAcoDupNam(from->txt[kAcoTxtNam])) {
            std::free(aco->txt[kAcoTxtNam]);
            aco->txt[kAcoTxtNam] = name;
        }
    } else {
        IcfAcoPrf profile{};
        GetIndString(profile.name, DlgRscId(kAcoStrDef), 2);
        if (const SInt16 err = FleAcoIntInt(&aco, &profile, false)) {
            DlgAcoErr(err, false);
            return;
        }
    }
    if (PavLstCat(rfc->copies, aco, 0)) {
        FleAcoFreRec(aco);
        DlgAcoErr(kErrMemory, false);
        return;
    }
    DlgLstClc(dialog);
    DlgLstSclEnd(dialog);
    DlgAcoLstSel(dialog, SInt32(PavLstCnt(rfc->copies)) - 1);
    DlgLstUpd(dialog);
}

void DlgAcoEvtMseBasDel(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    const SInt32 count = SInt32(PavLstCnt(rfc->copies));
    if (!rfc->selEmt || count < 2)
        return;
    const SInt32 next = rfc->selRow >= count - 1 ? count - 2 : rfc->selRow;
    PavLstDel(rfc->copies, rfc->selEmt, FleAcoFre);
    rfc->selEmt = nullptr;
    DlgLstClc(dialog);  // before anything draws: the cached rows may name the freed element
    DlgAcoLstSel(dialog, next);
    DlgLstSclTo(dialog, next);
    DlgLstUpd(dialog);
}

void DlgAcoEvtMseBasAll(DialogRef dialog)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    FleAcoFlgSet(aco, kAcoFlgAll, SetTabValTgl(dialog, kDlgAcoAll) != 0);
    DlgLstUpd(dialog);
}

// The accounts OK replaced: freed now, or kept aside while a job runs.
void DlgAcoOldPut(PavLst *old)
{
    if (!old)
        return;
    if (!gOld) {
        gOld = old;
    } else {
        while (PavLstEmt *e = old->head) {
            PavLstDel(old, e, nullptr);
            PavLstInsAft(gOld, gOld->tail, e);
        }
        DlgAcoLstFre(old);
    }
    DlgAcoOldFre();
}

void DlgAcoOwnFre()
{
    if (gOwn.copies)
        DlgAcoLstFre(gOwn.copies);
    if (gOwn.range)
        DisposeHandle(gOwn.range);
    gOwn = DlgAcoOwn{};
}

void DlgAcoCls(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    if (gOwn.dialog == dialog)
        gOwn = DlgAcoOwn{};
    SetTabFocClr(dialog);
    HideWindow(GetDialogWindow(dialog));
    if (const SInt16 err = DlgLstDrgRmv(dialog))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    DlgLstDsp(dialog);
    if (rfc && rfc->copies) {
        DlgAcoLstFre(rfc->copies);
        rfc->copies = nullptr;
    }
    if (global_gen)
        global_gen->mnu_adjust = 1;
    if (global_win && global_win->dlg_aco == dialog)
        global_win->dlg_aco = nullptr;
    WinClsDlg(dialog);
}

void DlgAcoEvtMseOkk(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    DlgAcoKep(dialog);
    if (!global_aco || !rfc->copies)
        return;
    PavLst *old = global_aco->accounts;
    global_aco->accounts = rfc->copies;
    rfc->copies = nullptr;
    if (gOwn.dialog == dialog)
        gOwn.copies = nullptr;
    DlgAcoOldPut(old);
    FleAcoIvlInt(true);
    MnuRstAco();
    global_aco->dirty = 1;
    // Written now, so that a crash before the next job's end loses nothing.
    if (const SInt16 err = FleAcoFioWrt())
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    (void)SafSav();  // each failure was shown with the stop alert
}

}  // namespace

DialogRef DlgAcoGet() { return global_win ? static_cast<DialogRef>(global_win->dlg_aco) : nullptr; }

DlgAcoRfc *DlgAcoRfcGet(DialogRef dialog)
{
    WindowRef window = dialog ? GetDialogWindow(dialog) : nullptr;
    return window && WinGetKnd(window) == kWinKndAco ? reinterpret_cast<DlgAcoRfc *>(WinRfcGet(window)) : nullptr;
}

Aco *DlgAcoSelAco(DialogRef dialog)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    return rfc && rfc->selEmt ? static_cast<Aco *>(rfc->selEmt->data) : nullptr;
}

void DlgAcoNew()
{
    if (DialogRef open = DlgAcoGet()) {
        SelectWindow(GetDialogWindow(open));
        return;
    }
    DlgAcoOldFre();
    DlgAcoOwnFre();
    GrafPtr saved;
    GetPort(&saved);
    DialogRef dialog = nullptr;
    SInt16 err = 0;
    auto *rfc = static_cast<DlgAcoRfc *>(WinRfcNew(kWinKndAco, sizeof(DlgAcoRfc), 0));
    if (!rfc)
        err = kErrMemory;
    if (!err && !(dialog = SetTabNew(kDlgAcoTabDef, rfc))) {
        std::free(rfc);
        err = kErrMemory;
    }
    if (!err)
        err = DlgLstDrgIns(dialog);
    if (!err && !(rfc->copies = PavLstNew(0)))
        err = kErrMemory;
    if (!err)
        err = FleAcoDupAll(rfc->copies);
    if (!err) {
        SetPortDialogPort(dialog);
        TextFont(0);
        TextSize(12);
        rfc->selEmt = nullptr;
        err = DlgLstNew(dialog, &kDlgAcoLstDef, rfc->copies);
    }
    if (err) {
        if (dialog) {
            (void)DlgLstDrgRmv(dialog);  // the error being reported is the first one
            DlgLstDsp(dialog);
            if (rfc->copies)
                DlgAcoLstFre(rfc->copies);
            rfc->copies = nullptr;
            WinClsDlg(dialog);
        }
        SetPort(saved);
        DlgAcoErr(err, true);
        return;
    }
    gOwn.dialog = dialog;
    gOwn.copies = rfc->copies;
    if (ControlRef bar = SetTabCtl(dialog, kDlgAcoScl))
        gOwn.range = reinterpret_cast<Handle>(GetControlReference(bar));
    SetTabFil(dialog, kDlgAcoNam, DlgKeyFilGen);
    if (ControlRef name = SetTabCtl(dialog, kDlgAcoNam))
        SetControlReference(name, kDlgAcoNam);
    SInt16 page = DlgAcoPag();
    DlgAcoPagPut(page);
    SetTabPagSet(dialog, kDlgAcoTabDef, page);
    DlgAcoTagNew(dialog, page);
    DlgAcoLstSel(dialog, 0);
    WinShw(GetDialogWindow(dialog));
    SelectWindow(GetDialogWindow(dialog));
    SetPort(saved);
    if (global_win)
        global_win->dlg_aco = dialog;
}

void DlgAcoLstSel(DialogRef dialog, SInt32 row)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    if (!rfc)
        return;
    if (rfc->selEmt)
        DlgAcoKep(dialog);
    rfc->selRow = row;
    rfc->selEmt = nullptr;
    SInt32 at = 0;
    for (PavLstEmt *e = rfc->copies ? rfc->copies->head : nullptr; e; e = e->next, at++) {
        if (at == row) {
            e->flags |= kPavEmtSelected;
            rfc->selEmt = e;
        } else {
            e->flags &= ~kPavEmtSelected;
        }
    }
    DlgAcoAdjBas(dialog);
}

void DlgAcoKep(DialogRef dialog)
{
    if (!DlgAcoSelAco(dialog))
        return;
    DlgAcoKepBas(dialog);
    DlgAcoKepTag(dialog, SetTabPagGet(dialog, kDlgAcoTabDef));
}

void DlgAcoHit(DialogRef dialog, DialogItemIndex item)
{
    if (!DlgAcoRfcGet(dialog))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    switch (item) {
    case kDlgAcoOk:
        DlgAcoEvtMseOkk(dialog);
        DlgAcoCls(dialog);
        break;
    case kDlgAcoCnl: DlgAcoCls(dialog); break;
    case kDlgAcoTab: DlgAcoEvtTab(dialog); break;
    case kDlgAcoScl:
        // The thumb was dragged: the list follows the bar's new value.
        if (ControlRef bar = SetTabCtl(dialog, kDlgAcoScl)) {
            CtlLngSyn(bar);
            LstInt(GetDialogWindow(dialog));
            DlgLstUpd(dialog);
        }
        break;
    case kDlgAcoNam: DlgAcoNamTyp(dialog); break;
    case kDlgAcoNew: DlgAcoEvtMseBasNew(dialog, false); break;
    case kDlgAcoDup: DlgAcoEvtMseBasNew(dialog, true); break;
    case kDlgAcoDel: DlgAcoEvtMseBasDel(dialog); break;
    case kDlgAcoAll: DlgAcoEvtMseBasAll(dialog); break;
    default:
        if (DlgAcoPag() == 1)
            DlgAcoEvtMseSrv(dialog, item);
        else
            DlgAcoEvtMseOpt(dialog, item);
        break;
    }
    SetPort(saved);
}

Boolean DlgAcoKey(DialogRef dialog, const EventRecord *event)
{
    DlgAcoRfc *rfc = DlgAcoRfcGet(dialog);
    if (!rfc || !event)
        return false;
    if (const SInt16 item = SetTabKey(dialog, event)) {
        DlgAcoHit(dialog, item);
        return true;
    }
    const UInt8 ch = UInt8(event->message & charCodeMask);
    if (ch != 30 && ch != 31)
        return false;
    if (event->modifiers & cmdKey)
        return false;
    WindowRef window = GetDialogWindow(dialog);
    SInt32 count = rfc->selEmt ? 1 : 0;
    SInt32 current = rfc->selRow;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    if (ch == 30)
        LstKeyUpp(window, &count, &current, false);
    else
        LstKeyDwn(window, &count, &current, false);
    if (current != rfc->selRow && current >= 0 && current < SInt32(PavLstCnt(rfc->copies)))
        DlgAcoLstSel(dialog, current);
    DlgLstUpd(dialog);
    SetPort(saved);
    return true;
}

void DlgAcoHokIns()
{
    global_aco_hok.opn = DlgAcoNew;
    global_aco_hok.hit = DlgAcoHit;
    global_aco_hok.key = DlgAcoKey;
}

void DlgAcoOldFre()
{
    if (!gOld || DlgAcoJobRun())
        return;
    DlgAcoLstFre(gOld);
    gOld = nullptr;
}
