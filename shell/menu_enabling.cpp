/*
 * Works out which menu entries can be chosen and stores the answers in the shared table
 * global_ena; no menu is touched here. Each calculation starts from the front window's kind, which
 * decides the record type its window is read as, and most also weigh the class bits of the running
 * jobs. The File, Mail and Special calculations turn a kind without a record into 0, and the View
 * one leaves early, so the cases after that may read the record directly. Entries are written in a
 * fixed order where a later one reads or overrides an earlier one.
 */
#include "shell/menu_enabling.h"

#include "shell/edit_enabling.h"
#include "shell/global_records.h"
#include "shell/mailbox_window_records.h"
#include "shell/mailbox_window_services.h"
#include "shell/message_window_records.h"
#include "shell/progress_window.h"
#include "shell/tool_window_records.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"

namespace {

// Gives a reference into the table, so the same call serves for setting an entry and for reading
// it back. The number must be a valid index of global_ena.
UInt8 &Ena(int entry) { return global_ena[entry]; }

// Nothing checks the cast: the caller must have compared the kind first, or fields of a different
// record are read.
template <typename Rec> Rec *EnaRecGet(WindowRef window) { return reinterpret_cast<Rec *>(WinRfcGet(window)); }

// The mailbox a folder window shows (NULL while its table is not there) and
// its count of selected summaries.
const Mbx *EnaFolMbxGet(const WinFolRfc *w) { return w && w->toc ? w->toc->mbx : nullptr; }
// A folder window without its table counts as having nothing selected, which switches off every
// entry that needs a selection.
UInt32 EnaFolSelCnt(const WinFolRfc *w) { return w && w->toc ? w->toc->selected : 0; }
// A missing mailbox matches no id. A negated call is therefore true for it, and where a mailbox is
// required it must be tested separately.
bool EnaMbxIssIdn(const Mbx *mbx, UInt16 id) { return mbx && mbx->id == id; }

// The mailbox of the message a read window shows: the table holding the
// message, else the table the window was opened from.
const Mbx *EnaRedMbxGet(const WinRedRfc *w)
{
    if (w->smr && w->smr->owner && w->smr->owner->mbx)
        return w->smr->owner->mbx;
    return w->toc ? w->toc->mbx : nullptr;
}

// Delete (entry 3) by kind.
bool EnaFleDelOk(WindowRef window, SInt16 kind, UInt32 jobs)
{
    // The mask covers classes 24 to 26. A network job alone, 0x8000000, leaves this false and so
    // does not block deletion in a mailbox.
    const bool mbxJob = (jobs & kMnuJobMbx) != 0;
    switch (kind) {
    case kWinKndMbx: {
        const auto *w = EnaRecGet<WinMbxRfc>(window);
        if (!w || w->selRow < 0 || !w->selEmt)
            return false;
        UInt8 children = 0, expanded = 0;
        PavQdrHasChd(&children, &expanded, w->selEmt);
        // Only a mailbox with an id up to the user limit and without children can go, and not
        // while a job works on mailboxes.
        return static_cast<const Mbx *>(w->selEmt->data)->id <= kMbxIdnUsrMax && !children && !mbxJob;
    }
    case kWinKndFol: {
        const auto *w = EnaRecGet<WinFolRfc>(window);
        const Mbx *mbx = EnaFolMbxGet(w);
        const bool sel = EnaFolSelCnt(w) > 0;
        // Drafts go their own way: WinFolIssDel decides about the selection, and the general
        // mailbox-job test below is not applied.
        if (EnaMbxIssIdn(mbx, kMbxIdnDraft))
            return sel && WinFolIssDel();
        return sel && mbx && mbx->id != kMbxIdnTrash && !w->extRun && !mbxJob;
    }
    case kWinKndRed: {
        const auto *w = EnaRecGet<WinRedRfc>(window);
        return !w->pch_mod && !EnaMbxIssIdn(EnaRedMbxGet(w), kMbxIdnTrash) && !mbxJob;
    }
    case kWinKndCmp: {
        // A draft in the running send job is never offered for deletion,
        // network pause or not.
        const auto *w = EnaRecGet<WinWrtRfc>(window);
        if (w->mode != kWrtModDrf)
            return false;
        // Every link is tested, since a draft may have no summary or one without an owner; it then
        // counts as not being in the Trash.
        const bool trash = w->smr && w->smr->owner && EnaMbxIssIdn(w->smr->owner->mbx, kMbxIdnTrash);
        return !trash && !w->newDoc && !(jobs & kMnuJobCls26) && !MnuAdjWrtInnSnd(window);
    }
    case kWinKndSig: {
        const auto *w = EnaRecGet<WinSigRfc>(window);
        // The last signature cannot be deleted: with one in the list the count test fails even
        // when it is selected.
        return w->selPos >= 0 && global_sig && PavLstCnt(global_sig->list) > 1;
    }
    case kWinKndFil: return EnaRecGet<WinFilRfc>(window)->selPos >= 0;
    case kWinKndNic: return EnaRecGet<WinNicRfc>(window)->selRow >= 0;
    default: return false;
    }
}

}  // namespace

// Without a preferences record the program counts as not paused.
bool MnuAdjPau() { return global_prf && global_prf->net_pause != 0; }
bool MnuAdjAcoOpn() { return global_win && global_win->dlg_aco != nullptr; }

void MnuAdjCalFle(WindowRef window, SInt16 kind, UInt32 jobs)
{
    // From here on a kind other than 0 guarantees a record, which the cases below rely on when
    // they read fields without a test.
    if (kind != 0 && !WinRfcGet(window))
        kind = 0;
    Ena(0) = 1;
    Ena(9) = 1;
    switch (kind) {
    case kWinKndMbx: Ena(1) = EnaRecGet<WinMbxRfc>(window)->selRow >= 0; break;
    case kWinKndFol: {
        const auto *w = EnaRecGet<WinFolRfc>(window);
        Ena(1) = EnaFolSelCnt(w) > 0 && !w->extRun;
        break;
    }
    default: Ena(1) = 0; break;
    }
    // Masking keeps the high byte, so 0x4114 becomes 0x4100 and passes the first test, while 0
    // fails it. Two kinds of that family are then taken out by name.
    Ena(2) = (kind & 0xFF00) == 0x4100 && kind != kWinKndPgs && kind != kWinKndRmt;
    Ena(3) = EnaFleDelOk(window, kind, jobs);
    Ena(4) = kind == kWinKndCmp && WinDitIss(window);
    switch (kind) {
    case kWinKndRed: Ena(5) = !EnaRecGet<WinRedRfc>(window)->pch_mod; break;
    case kWinKndCmp: Ena(5) = 1; break;
    case kWinKndFol: {
        const auto *w = EnaRecGet<WinFolRfc>(window);
        const Mbx *mbx = EnaFolMbxGet(w);
        Ena(5) = mbx && mbx->id != kMbxIdnDraft && EnaFolSelCnt(w) > 0 && !w->extRun;
        break;
    }
    default: Ena(5) = 0; break;
    }
    // Any job at all blocks this entry, whereas entry 11 below looks at class 27 alone: with jobs
    // at 0x1000000 entry 6 is off and entry 11 on.
    Ena(6) = !MnuAdjPau() && jobs == 0 && !MnuAdjAcoOpn();
    Ena(10) = kind == kWinKndRed;
    Ena(11) = !(jobs & kMnuJobCls27);
    Ena(12) = 0;  // the pause item only shows the pause by its mark
}

void MnuAdjCalViw(WindowRef window, SInt16 kind, UInt8 marks[3])
{
    // Everything is cleared before the record is looked up, so the early return and the kinds
    // without a case leave no stale mark or entry.
    marks[0] = marks[1] = marks[2] = 0;
    Ena(33) = Ena(34) = Ena(35) = 0;
    if (kind != 0 && !WinRfcGet(window))
        return;
    switch (kind) {
    case kWinKndRed: {
        const auto *w = EnaRecGet<WinRedRfc>(window);
        Ena(33) = 1;
        Ena(34) = Ena(35) = !w->pch_mod;
        marks[0] = w->tbr_shw;
        marks[1] = w->hed_fmt;
        marks[2] = w->hed_ful;
        break;
    }
    case kWinKndFol: {
        // The marks show the bars the two items toggle: the toolbar and the
        // column header.
        const auto *w = EnaRecGet<WinFolRfc>(window);
        // Entry 35 and the third mark stay 0 for a folder window, which has only two bars to
        // toggle here.
        Ena(33) = Ena(34) = !w->extRun;
        marks[0] = w->barShw[kFolBarTol];
        marks[1] = w->barShw[kFolBarHdr];
        break;
    }
    case kWinKndCmp: {
        const auto *w = EnaRecGet<WinWrtRfc>(window);
        Ena(33) = Ena(34) = Ena(35) = 1;
        marks[0] = w->tolShw;
        marks[1] = w->rulShw;
        marks[2] = w->ftrShw;
        break;
    }
    default: break;
    }
}

void MnuAdjCalMal(WindowRef window, SInt16 kind, UInt32 jobs)
{
    if (kind != 0 && !WinRfcGet(window))
        kind = 0;
    const bool none = jobs == 0;
    const bool mbxJob = (jobs & kMnuJobMbx) != 0;
    Ena(51) = Ena(53) = none;
    Ena(38) = 1;
    Ena(8) = 0;
    // Clears the range so that the cases need only switch entries on. Entry 44 is spared for a
    // folder window, and the folder case does not set it either, so its earlier value stands.
    for (int e = 39; e <= 50; e++)
        if (e != 44 || kind != kWinKndFol)
            Ena(e) = 0;
    Ena(54) = Ena(55) = 0;
    switch (kind) {
    case kWinKndMbx: Ena(8) = FleMbxFndBsl() != nullptr; break;
    case kWinKndFol: {
        const auto *w = EnaRecGet<WinFolRfc>(window);
        const Mbx *mbx = EnaFolMbxGet(w);
        const bool sel = EnaFolSelCnt(w) > 0, ext = w->extRun != 0;
        // Stricter than the tests for entries 8 and 39 to 41. With two messages selected outside
        // Drafts, no extRun and jobs at 0x2000000, those four are on, but 42 and 43 are off.
        const bool ok = sel && !ext && !mbxJob;
        const bool draft = EnaMbxIssIdn(mbx, kMbxIdnDraft);
        Ena(39) = Ena(40) = sel && !ext && !draft;
        Ena(41) = Ena(8) = sel && !ext;
        Ena(50) = 1;
        Ena(42) = Ena(43) = ok;
        if (!draft) {
            const bool thr = mbx && FleMbxIssThd(mbx);
            Ena(45) = Ena(46) = Ena(47) = Ena(49) = !ext && thr && sel;
            // Works like its neighbours but also needs `ok`, so a mailbox job switches it off, and
            // it is never offered in the mailbox with the id kMbxIdnEntire.
            Ena(48) = !EnaMbxIssIdn(mbx, kMbxIdnEntire) && thr && ok;
        } else {
            // The cheap flags are tested first; WinFolIssSbl is asked only when no pause, job or
            // extRun has already ruled the entry out.
            Ena(54) = !MnuAdjPau() && !ext && none && sel && WinFolIssSbl() && !MnuAdjAcoOpn();
            Ena(55) = sel && !ext;
        }
        break;
    }
    case kWinKndRed: {
        const auto *w = EnaRecGet<WinRedRfc>(window);
        const bool free = !w->pch_mod;
        // This is the one case that takes back entry 38, set to 1 above for every kind.
        Ena(38) = Ena(39) = Ena(40) = Ena(41) = free;
        Ena(44) = w->smr != nullptr;  // the message shown takes the status commands
        Ena(42) = Ena(43) = free && !mbxJob;
        Ena(45) = Ena(49) = 1;
        Ena(50) = free;
        Ena(8) = 1;
        break;
    }
    case kWinKndCmp: {
        const auto *w = EnaRecGet<WinWrtRfc>(window);
        // A window not in draft mode keeps the cleared entries; 38, 51 and 53 hold what was set
        // before the switch.
        if (w->mode != kWrtModDrf)
            break;
        const bool out = !MnuAdjWrtInnSnd(window), ebl = MnuAdjWrtEbl(window), aco = MnuAdjAcoOpn();
        Ena(41) = !w->newDoc;
        // The pause switches 54 off and frees 42 from the `out` test. Without it, a lone network
        // job (0x8000000) turns 54 off, but 42 stays on as long as `out` holds.
        if (MnuAdjPau()) {
            Ena(54) = 0;
            Ena(42) = !(jobs & kMnuJobCls26);
        } else {
            Ena(54) = none && out && ebl && !aco;
            Ena(42) = out && !(jobs & kMnuJobCls26);
        }
        // Unlike 54, this entry depends on neither the pause nor the jobs.
        Ena(55) = out && ebl && !aco;
        Ena(49) = 1;
        break;
    }
    default: break;
    }
}

void MnuAdjCalSpe(WindowRef window, SInt16 kind, UInt32 jobs)
{
    if (kind != 0 && !WinRfcGet(window))
        kind = 0;
    if (Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr))
        if (Toc *toc = FleTocFndBid(trash))
            Ena(56) = FleTocSmrCnt(toc, false) > 0;
    const bool paused = MnuAdjPau();
    // The other branch is taken during a pause, but also when nothing runs. In that second case
    // both job masks below give 0, so 61 is on and 57 simply follows 56.
    if (!paused && jobs != 0) {
        Ena(57) = Ena(60) = Ena(61) = 0;
    } else {
        // With the network pause on, emptying the Trash and importing still
        // wait for the jobs they would collide with.
        Ena(61) = !(jobs & (kPgsModImp & kMnuJobMbx));
        // Reads entry 56, so the count of the Trash above has to be done first. The mask keeps the
        // mailbox classes of the emptying mode, and a running job sharing one of them blocks the
        // entry.
        Ena(57) = Ena(56) && !(jobs & (kPgsModEmp & kMnuJobMbx));
        Ena(60) = !MnuAdjAcoOpn();
    }
    // The job test stands first, so with any job running neither the count nor the folder windows
    // are asked.
    Ena(58) = jobs == 0 && FleTocGetGarCnt(false) != -1 && WinFolAllGarStt();
    // Set for every kind first; the folder case below then replaces it, so this line must stay
    // ahead of the switch.
    Ena(62) = kind == kWinKndRed;
    switch (kind) {
    case kWinKndFol: {
        const auto *w = EnaRecGet<WinFolRfc>(window);
        const Mbx *mbx = EnaFolMbxGet(w);
        Ena(59) = mbx && !FleMbxIssVtl(mbx);
        // One message chosen: its sender, as from its read window.
        Ena(62) = EnaFolSelCnt(w) == 1 && !EnaMbxIssIdn(mbx, kMbxIdnDraft);
        break;
    }
    case kWinKndRed: Ena(59) = 1; break;
    case kWinKndMbx: Ena(59) = FleMbxFndBsl() != nullptr; break;
    default: Ena(59) = 0; break;
    }
}

// Goes by the kind alone and needs no record. Entry 66 is on for any window, 67 only for the kinds
// listed, and kind 0 switches both off.
void MnuAdjCalWin(SInt16 kind)
{
    switch (kind) {
    case kWinKndMbx:
    case kWinKndFol:
    case kWinKndRed:
    case kWinKndCmp:
    case kWinKndRmt:
    case 0x4114: Ena(66) = Ena(67) = 1; break;
    case 0: Ena(66) = Ena(67) = 0; break;
    default:
        Ena(66) = 1;
        Ena(67) = 0;
        break;
    }
}

bool MnuAdjRedSel(WindowRef window, SInt16 kind)
{
    // The cast is made only for a read window; any other kind, or a missing record, gives null and
    // the answer false.
    const auto *w = kind == kWinKndRed ? EnaRecGet<WinRedRfc>(window) : nullptr;
    return w && MnuAdjTxtWe(w->we).sel;
}
