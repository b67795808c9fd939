/*
 * Runs a tabbed dialog that edits one mailbox's settings on a private copy, kept in a record
 * reached through the window's reference value. A click on a switch changes a bit of the copy, and
 * the switches are then set again from it, so for them the copy is the truth, not the controls.
 * Popups and texts live in their controls until OK. Opening must attach the record before menus
 * and values are filled in, and closing must write back before the menus are taken away. A shared
 * count of open dialogs goes up at the end of opening and down in closing.
 */
#include "settings_dialogs/mailbox_properties.h"

#include <cstdlib>

#include "foundation/error_codes.h"
#include "platform/system/bits.h"
#include "settings_dialogs/mailbox_property_values.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/cursor_region.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/list_saving.h"
#include "shell/modeless_dialogs.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "views/control_routines.h"

namespace {

constexpr SInt16 kDlgMbpRsc = 232;
// Doubles as the number of the last page, which DlgMbpShw treats specially.
constexpr SInt16 kDlgMbpPagCnt = 5;

// Each row names an item and the first and last item of the range under it; for example 24 covers
// 25 to 26. The table is handed over without a count, so the row of zeros marks its end.
const DlgHerEnt kDlgMbpEmb[] = {{kDlgMbpTab, 6, 36}, {6, 7, 14},  {15, 16, 23}, {27, 28, 33},
                                {28, 29, 30},        {31, 32, 33}, {24, 25, 26}, {0, 0, 0}};
// The item ranges follow on without gaps from 6 to 36, so a new item means shifting the ranges
// here and in the table above together.
const SetTabPag kDlgMbpPag[kDlgMbpPagCnt] = {{233, 6, 14}, {234, 15, 23}, {235, 24, 26}, {236, 27, 33}, {237, 34, 36}};
const SetTabDef kDlgMbpTabDef{kDlgMbpRsc, kDlgMbpTab, 233, 237, kDlgMbpEmb, kDlgMbpPagCnt, kDlgMbpPag};

// Loading every mailbox's summaries only when needed, for all mailboxes.
bool DlgMbpPrfLzy() { return global_prf && BitTst(global_prf->bits_b, kPrfB_TocRelease); }

// Toolbox numbering counts from the high end: bit 0 is the mask 0x80000000. The exclusive or flips
// the one bit and keeps the rest.
void DlgMbpOptRev(DlgMbpRfc *rfc, unsigned bit) { rfc->opt ^= ToolboxBitMask32(bit); }
void DlgMbpOptPut(DlgMbpRfc *rfc, unsigned bit, bool on)
{
    if (on)
        rfc->opt |= ToolboxBitMask32(bit);
    else
        rfc->opt &= ~ToolboxBitMask32(bit);
}
// Same numbering within a single byte: kMbpAdvTop, bit 2, is the mask 0x20.
void DlgMbpBdyPut(DlgMbpRfc *rfc, unsigned bit, bool on)
{
    if (on)
        BitSet(&rfc->body, long(bit));
    else
        BitClr(&rfc->body, long(bit));
}

// The check boxes and the enabling of the items that follow them, from the
// copy.
void DlgMbpHilAdj(DialogRef dialog)
{
    // The record is read unchecked below, so callers must pass a dialog that has one.
    const DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    // Ordered like the items: k = 2 pairs switch 9 with text 13 and the bit kMbxFlgTo + 1.
    static constexpr unsigned kSwitchBits[4] = {kMbxFlgAco, kMbxFlgTo, kMbxFlgTo + 1, kMbxFlgTo + 2};
    for (SInt16 k = 0; k < 4; k++) {
        const bool on = DlgMbpOptTst(rfc, kSwitchBits[k]);
        SetTabValSet(dialog, SInt16(kDlgMbpAcoChk + k), on);
        SetTabEna(dialog, SInt16(kDlgMbpAco + k), on);
    }
    const bool draft = rfc->id == kMbxIdnDraft;
    for (SInt16 k = 0; k < 4; k++) {
        const bool on = DlgMbpOptTst(rfc, unsigned(kMbxFlgTep1 + k));
        SetTabValSet(dialog, SInt16(kDlgMbpTepChk + k), on);
        SetTabEna(dialog, SInt16(kDlgMbpTep + k), on);
        if (k > 0)
            SetTabEna(dialog, SInt16(kDlgMbpTepChk + k), !draft);  // a draft is never answered or forwarded
    }
    const bool sent = DlgMbpOptTst(rfc, kMbxFlgSntCpy);
    SetTabValSet(dialog, kDlgMbpSnt, sent);
    SetTabEna(dialog, kDlgMbpSntMbx, sent);
    SetTabEna(dialog, kDlgMbpSntFix, sent);
    SetTabValSet(dialog, kDlgMbpSntFix, DlgMbpOptTst(rfc, kMbxFlgSntNoFil));
    SetTabValSet(dialog, kDlgMbpNoTag, DlgMbpOptTst(rfc, kMbxFlgNoTag));
    const bool adverts = DlgMbpBdyTst(rfc, kMbpAdvOn);
    SetTabValSet(dialog, kDlgMbpAdv, adverts);
    for (SInt16 item = kDlgMbpAdvWhere; item <= kDlgMbpAdvHide; item++)
        SetTabEna(dialog, item, adverts);
    // Each pair of radio buttons shares one bit, so exactly one button of a pair is on.
    const bool top = DlgMbpBdyTst(rfc, kMbpAdvTop), hide = DlgMbpBdyTst(rfc, kMbpAdvHide);
    SetTabValSet(dialog, kDlgMbpAdvDash, !top);
    SetTabValSet(dialog, kDlgMbpAdvTop, top);
    SetTabValSet(dialog, kDlgMbpAdvShow, !hide);
    SetTabValSet(dialog, kDlgMbpAdvHide, hide);
    const bool onDemand = DlgMbpOptTst(rfc, kMbxFlgOnDemand);
    SetTabValSet(dialog, kDlgMbpOnDemand, onDemand);
    SetTabValSet(dialog, kDlgMbpExcluded, DlgMbpOptTst(rfc, kMbxFlgExcluded));
    // When every mailbox is loaded on demand, this item's enabling does not follow the mailbox's
    // own switch and is left alone.
    if (!DlgMbpPrfLzy())
        SetTabEna(dialog, kDlgMbpExcluded, onDemand);
}

// Shows or hides the items of a page; a system mailbox's last page shows only
// the subject switch (its loading is not the user's to choose).
void DlgMbpShw(DialogRef dialog, SInt16 tab, Boolean show)
{
    const DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    // Focus goes first, so that it cannot stay in a text that is about to be hidden.
    SetTabFocClr(dialog);
    CsrSetAlt(kCsrBsy);
    // The whole page is hidden even when it is to be shown; then the one switch is brought back.
    if (tab == kDlgMbpPagCnt && rfc->id > kMbxIdnUsrMax) {
        SetTabShw(dialog, kDlgMbpTabDef, tab, false);
        if (show)
            CtlVis(SetTabCtl(dialog, kDlgMbpNoTag), true);
    } else {
        SetTabShw(dialog, kDlgMbpTabDef, tab, show);
    }
}

void DlgMbpEvtTab(DialogRef dialog)
{
    DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    const SInt16 page = SetTabPagGet(dialog, kDlgMbpTabDef);
    // A click on the current tab, or a value outside 1 to 5, leaves the page as it is.
    if (page < 1 || page > kDlgMbpPagCnt || page == rfc->tab)
        return;
    // The old page is hidden while rfc->tab still names it. The new number is also what OK stores
    // as the page to open with next time.
    DlgMbpShw(dialog, rfc->tab, false);
    rfc->tab = page;
    DlgMbpShw(dialog, page, true);
}

// What a click on an item does to the copy; false for items that change
// nothing (the popups and texts are read at OK).
bool DlgMbpEvtOpt(DlgMbpRfc *rfc, DialogItemIndex item)
{
    switch (item) {
    case kDlgMbpAcoChk: DlgMbpOptRev(rfc, kMbxFlgAco); return true;
    case kDlgMbpAcoChk + 1:
    case kDlgMbpAcoChk + 2:
    // Item 9 gives kMbxFlgTo + 9 - 7 - 1, that is kMbxFlgTo + 1, matching kSwitchBits.
    case kDlgMbpAcoChk + 3: DlgMbpOptRev(rfc, unsigned(kMbxFlgTo + item - kDlgMbpAcoChk - 1)); return true;
    case kDlgMbpTepChk:
    case kDlgMbpTepChk + 1:
    case kDlgMbpTepChk + 2:
    case kDlgMbpTepChk + 3: DlgMbpOptRev(rfc, unsigned(kMbxFlgTep1 + item - kDlgMbpTepChk)); return true;
    case kDlgMbpSnt: DlgMbpOptRev(rfc, kMbxFlgSntCpy); return true;
    case kDlgMbpSntFix: DlgMbpOptRev(rfc, kMbxFlgSntNoFil); return true;
    case kDlgMbpAdv: DlgMbpBdyPut(rfc, kMbpAdvOn, !DlgMbpBdyTst(rfc, kMbpAdvOn)); return true;
    // Radio buttons set their bit to a fixed value instead of flipping it, so a second click on
    // the same one changes nothing.
    case kDlgMbpAdvDash: DlgMbpBdyPut(rfc, kMbpAdvTop, false); return true;
    case kDlgMbpAdvTop: DlgMbpBdyPut(rfc, kMbpAdvTop, true); return true;
    case kDlgMbpAdvShow: DlgMbpBdyPut(rfc, kMbpAdvHide, false); return true;
    case kDlgMbpAdvHide: DlgMbpBdyPut(rfc, kMbpAdvHide, true); return true;
    case kDlgMbpNoTag: DlgMbpOptRev(rfc, kMbxFlgNoTag); return true;
    case kDlgMbpOnDemand:
        DlgMbpOptRev(rfc, kMbxFlgOnDemand);
        // Loading at start-up again: leaving the mailbox out of loading all
        // would make no sense, so that goes too.
        if (!DlgMbpPrfLzy() && !DlgMbpOptTst(rfc, kMbxFlgOnDemand))
            DlgMbpOptPut(rfc, kMbxFlgExcluded, false);
        return true;
    case kDlgMbpExcluded: DlgMbpOptRev(rfc, kMbxFlgExcluded); return true;
    default: return false;
    }
}

void DlgMbpErr()
{
    // A Pascal string: octal 011 is the length, 9 characters. Change both together.
    static const unsigned char kNam[] = "\011DlgMbpNew";
    DlgInfNew(kDlgInfKndCau, kErrMemory, kNam);
}

}  // namespace

// A null record reads as every bit off.
bool DlgMbpOptTst(const DlgMbpRfc *rfc, unsigned bit) { return rfc && (rfc->opt & ToolboxBitMask32(bit)) != 0; }
bool DlgMbpBdyTst(const DlgMbpRfc *rfc, unsigned bit) { return rfc && BitTst(&rfc->body, long(bit)); }

// The window kind is tested before the cast, because other windows keep other data in their
// reference value. The null result for them is the guard the entry points rely on.
DlgMbpRfc *DlgMbpRfcGet(DialogRef dialog)
{
    WindowRef window = dialog ? GetDialogWindow(dialog) : nullptr;
    return window && WinGetKnd(window) == kWinKndMpr ? static_cast<DlgMbpRfc *>(GetWRefCon(window)) : nullptr;
}

DialogRef DlgMbpFnd(UInt16 id)
{
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
        if (WinGetKnd(w) != kWinKndMpr)
            continue;
        DialogRef dialog = GetDialogFromWindow(w);
        if (const DlgMbpRfc *rfc = DlgMbpRfcGet(dialog); rfc && rfc->id == id)
            return dialog;
    }
    return nullptr;
}

void DlgMbpOpn_core(Mbx *mailbox)
{
    if (!mailbox)
        return;
    // Matching by id keeps one dialog per mailbox; edits already made in an open one stay.
    if (DialogRef open = DlgMbpFnd(mailbox->id)) {
        SelectWindow(GetDialogWindow(open));
        return;
    }
    if (DialogRef made = DlgMbpNew(mailbox))
        SelectWindow(GetDialogWindow(made));
}

DialogRef DlgMbpNew(Mbx *mailbox)
{
    if (!mailbox)
        return nullptr;
    GrafPtr saved;
    GetPort(&saved);
    auto *rfc = static_cast<DlgMbpRfc *>(WinRfcNew(kWinKndMpr, sizeof(DlgMbpRfc), 1));
    DialogRef dialog = rfc ? SetTabNew(kDlgMbpTabDef, rfc) : nullptr;
    if (!dialog) {
        // No dialog took the record over, so it is freed here; free accepts null too.
        std::free(rfc);
        SetPort(saved);
        DlgMbpErr();
        return nullptr;
    }
    rfc->id = mailbox->id;
    rfc->mbx = mailbox;
    rfc->opt = mailbox->set.flags;
    rfc->body = mailbox->set.adv;
    // Page 3 opens as 3; 0, 1 or 9 opens as 1.
    rfc->tab = mailbox->set.page >= 2 && mailbox->set.page <= kDlgMbpPagCnt ? SInt16(mailbox->set.page) : 1;
    // One menu may exist when this fails, so DlgMbpMnuFre clears up before the dialog goes.
    // DlgMbpCls would be wrong here: it lowers a count not yet raised.
    if (!DlgMbpMnuNew(dialog)) {
        DlgMbpMnuFre(dialog);
        WinClsDlg(dialog);
        SetPort(saved);
        DlgMbpErr();
        return nullptr;
    }
    SetPortDialogPort(dialog);
    CsrSetAlt(kCsrBsy);
    DlgMbpShw(dialog, rfc->tab, true);
    SetTabPagSet(dialog, kDlgMbpTabDef, rfc->tab);
    // Values held in controls come from the mailbox, then the switches and their enabling from the
    // copy; the window is shown after both.
    DlgMbpHilInt(dialog, mailbox, DlgMbpPrfLzy());
    DlgMbpHilAdj(dialog);
    CsrSetAlt(0);
    WinShw(GetDialogWindow(dialog));
    SetPort(saved);
    if (global_win)
        global_win->n_mbx_prp++;
    return dialog;
}

void DlgMbpHit(DialogRef dialog, DialogItemIndex item)
{
    DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    if (!rfc)
        return;
    switch (item) {
    // Closing ends the use of rfc and the dialog, so these cases return before the port is
    // changed.
    case kDlgMbpOk: DlgMbpCls(dialog, true); return;
    case kDlgMbpCnl: DlgMbpCls(dialog, false); return;
    default: break;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    if (item == kDlgMbpTab)
        DlgMbpEvtTab(dialog);
    else if (DlgMbpEvtOpt(rfc, item))
        DlgMbpHilAdj(dialog);
    SetPort(saved);
}

Boolean DlgMbpKey(DialogRef dialog, const EventRecord *event)
{
    if (!DlgMbpRfcGet(dialog))
        return false;
    // Zero means the key did not ask to close; of the other answers, only the OK item keeps the
    // edits.
    const SInt16 item = SetTabKey(dialog, event);
    if (!item)
        return false;
    DlgMbpCls(dialog, item == kDlgMbpOk);
    return true;
}

void DlgMbpCls(DialogRef dialog, Boolean keep)
{
    if (!DlgMbpRfcGet(dialog))
        return;
    // Must come before DlgMbpMnuFre: the chosen account and mailbox are read from the menus that
    // it disposes of.
    if (keep)
        DlgMbpCls_keep(dialog);
    if (global_win && global_win->n_mbx_prp > 0)
        global_win->n_mbx_prp--;
    SetTabFocClr(dialog);
    DlgMbpMnuFre(dialog);
    WinClsDlg(dialog);
    // Saved at once, so that a crash before the next job's end loses nothing.
    if (keep)
        (void)SafSav();  // each failure was shown with the stop alert
}

void DlgMbpHokIns()
{
    // The shell reaches these three calls through the hook, so this has to run before the first
    // mailbox dialog is asked for.
    global_mbp_hok.opn = DlgMbpOpn_core;
    global_mbp_hok.hit = DlgMbpHit;
    global_mbp_hok.key = DlgMbpKey;
}
