#include "read_windows/read_navigation.h"

#include "foundation/pascal_strings.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "read_windows/find_bar.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/scroll_values.h"
#include "shell/window_hooks.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/list_row_drawing.h"

namespace {

TocSmr *Smr(const PavQdrEmt *element) { return element ? static_cast<TocSmr *>(element->data) : nullptr; }

// No next and no previous: stepping does nothing until they are found again.
void Unlink(WinRedRfc *record)
{
    record->nxt_lst = record->prv_lst = nullptr;
    record->nxt_emt = record->prv_emt = nullptr;
}

bool NextUnreadPreferred() { return global_prf && BitTst(global_prf->bits_b, kPrfB_NxtUnr); }

// Walks from (level, element) one way until a candidate or the end; the
// element is NULL at the end.
template <class Step>
void Walk(PavQdr **level, PavQdrEmt **element, Step step)
{
    do
        step(level, element, 1);
    while (*element && !WinRedNxtPrvIssCnd(*level, *element));
}

// Sets or clears an element's selected mark, keeping the table's count true.
void Select(Toc *toc, PavQdrEmt *element, bool on)
{
    const bool was = (element->flags & kTocEmtSelected) != 0;
    if (was == on)
        return;
    if (on) {
        element->flags |= kTocEmtSelected;
        if (toc)
            toc->selected++;
    } else {
        element->flags &= ~kTocEmtSelected;
        if (toc && toc->selected)
            toc->selected--;
    }
}

// Finds the shown message's element again in the window's table.  Rows
// come and go while a window stays open (deletions, re-threading), so the
// element and the links remembered at the last step may be gone; this is
// done before each step so that only live elements are used.  False when
// the message is no longer in that table.
bool Refind(WinRedRfc *record)
{
    if (!record->toc || !record->smr)
        return false;
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    FleTocSmrFndBof(&level, &element, record->toc, record->smr->owner, record->smr);
    if (!element)
        return false;
    record->lst = level;
    record->emt = element;
    return true;
}

}  // namespace

void WinRedTtlSet(WindowRef window, const TocSmr *smr)
{
    Str255 title{};
    PavMscC2P(title, smr && smr->subj ? smr->subj : "");
    SetWTitle(window, title);
    SetWindowTitleFont(window, smr ? LstTxtFnt(systemFont, smr, smr->subj) : SInt16(systemFont));
}

bool WinRedNxtPrvIssCnd(const PavQdr *level, const PavQdrEmt *element)
{
    const TocSmr *smr = Smr(element);
    return smr && PavLstIssVis(level, element) && !FleTocSmrIssNod(smr);
}

void WinRedNxtPrv(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    Unlink(record);
    if (!record->lst || !record->emt)
        return;
    PavQdr *level = record->lst;
    PavQdrEmt *element = record->emt;
    Walk(&level, &element, [](PavQdr **l, PavQdrEmt **e, UInt8 all) { PavQdrGetNxtEmt(l, e, all); });
    record->nxt_lst = level;
    record->nxt_emt = element;
    level = record->lst;
    element = record->emt;
    Walk(&level, &element, [](PavQdr **l, PavQdrEmt **e, UInt8 all) { PavQdrGetPrvEmt(l, e, all); });
    record->prv_lst = level;
    record->prv_emt = element;
}

void WinRedNxtGet(WindowRef window, PavQdr **level, PavQdrEmt **element)
{
    *level = nullptr;
    *element = nullptr;
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->lst || !record->emt)
        return;
    PavQdr *l = record->lst;
    PavQdrEmt *e = record->emt;
    Walk(&l, &e, [](PavQdr **a, PavQdrEmt **b, UInt8 all) { PavQdrGetNxtEmt(a, b, all); });
    if (!e)
        return;
    *level = l;
    *element = e;
    if (!NextUnreadPreferred())
        return;
    for (PavQdrEmt *ue = e; ue; PavQdrGetNxtEmt(&l, &ue, 1)) {
        if (WinRedNxtPrvIssCnd(l, ue) && (Smr(ue)->flags & kSmrUnread)) {
            *level = l;
            *element = ue;
            return;
        }
    }
}

SInt16 WinRedRep(WindowRef window, PavQdr *level, PavQdrEmt *element)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    CsrSetAlt(4);
    const bool move = level && element;
    TocSmr *old = record->smr;
    if (move)
        record->smr = Smr(element);
    if (SInt16 err = WinRedWeeInt(window, record->smr)) {
        // The pane was emptied by the failed load: the old message goes back
        // in, so that what is shown and what the record says agree.
        record->smr = old;
        if (move)
            (void)WinRedWeeInt(window, old);  // best effort: the first failure is the one reported
        WinRedWeeIlmAft(window);
        WinRedRsz(window);
        CsrSetAlt(0);
        SetPort(saved);
        return err;
    }
    WinRedWeeIlmAft(window);
    if (ControlRef bar = record->rfc.lst.vScroll)
        CtlLngSetVal(bar, 0);
    if (move) {
        record->lst = level;
        record->emt = element;
        WinRedNxtPrv(window);
        WinRedTolAdj(window);
    }
    WinRedTtlSet(window, record->smr);
    if (global_prf && BitTst(global_prf->bits_b, kPrfB_RedLay))
        WinZomAut(window);
    WinRedRsz(window);
    if (move)
        WinRedMrkRed(record);
    WinRedUpd(window);
    CsrSetAlt(0);
    SetPort(saved);
    return 0;
}

void WinRedWeeRep(WindowRef window, UInt8 forward, UInt8 unread)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || (!record->nxt_emt && !record->prv_emt))
        return;
    // Links cleared by the folder window stay cleared; live ones are taken
    // afresh from the table as it stands now.
    if (!Refind(record)) {
        Unlink(record);
        WinRedTolAdj(window);
        return;
    }
    WinRedNxtPrv(window);
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    if (!forward) {
        level = record->prv_lst;
        element = record->prv_emt;
    } else if (unread) {
        WinRedNxtGet(window, &level, &element);
    } else {
        level = record->nxt_lst;
        element = record->nxt_emt;
    }
    if (!element)
        return;
    PavQdrEmt *from = record->emt;
    if (SInt16 err = WinRedRep(window, level, element)) {
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return;
    }
    // The folder window selects what its read window shows.  Both rows sit in
    // the window's table, whose selected count they change.
    Select(record->toc, from, false);
    Select(record->toc, element, true);
    if (WindowRef folder = WinFolHokFnd(nullptr, record->toc))
        WinFolHokSynSmr(folder, record->lst, record->emt);
}

void WinRedNxtPrvClrAll_core(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    Unlink(record);
    // A Found or Related table goes with its folder window: the window keeps
    // to the message's own table from now on, never to the freed one.
    if (record->smr && record->toc != record->smr->owner) {
        record->toc = record->smr->owner;
        record->lst = nullptr;
        record->emt = nullptr;
    }
    WinRedTolAdj(window);
}

void WinRedNxtPrvClrAll(const Toc *toc)
{
    if (!toc)
        return;
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w))
        if (const WinRedRfc *record = WinRedRfcGet(w); record && record->toc && record->toc->created == toc->created)
            WinRedNxtPrvClrAll_core(w);
}

void WinRedSrtPstAll(Toc *toc)
{
    if (!toc)
        return;
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w)) {
        WinRedRfc *record = WinRedRfcGet(w);
        if (!record || !record->smr || record->smr->owner != toc)
            continue;
        PavQdr *level = nullptr;
        PavQdrEmt *element = nullptr;
        FleTocSmrFndBof(&level, &element, toc, toc, record->smr);
        // The links now lead through this table, so the window follows it.
        record->toc = toc;
        record->lst = level;
        record->emt = element;
        WinRedNxtPrv(w);
        WinRedTolAdj(w);
    }
}

void WinRedLnkUpdAll(const Toc *toc)
{
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w)) {
        WinRedRfc *record = WinRedRfcGet(w);
        if (!record || !record->toc || (toc && record->toc->created != toc->created))
            continue;
        if (!record->nxt_emt && !record->prv_emt)
            continue;
        if (Refind(record))
            WinRedNxtPrv(w);
        else
            Unlink(record);
        WinRedTolAdj(w);
    }
}

void WinRedNxtPrvSkp(WindowRef window, const TocSmr *gone)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !gone)
        return;
    if (record->prv_emt && Smr(record->prv_emt) == gone)
        Walk(&record->prv_lst, &record->prv_emt,
             [](PavQdr **l, PavQdrEmt **e, UInt8 all) { PavQdrGetPrvEmt(l, e, all); });
    if (record->nxt_emt && Smr(record->nxt_emt) == gone)
        Walk(&record->nxt_lst, &record->nxt_emt,
             [](PavQdr **l, PavQdrEmt **e, UInt8 all) { PavQdrGetNxtEmt(l, e, all); });
    if (!record->prv_emt)
        record->prv_lst = nullptr;
    if (!record->nxt_emt)
        record->nxt_lst = nullptr;
    WinRedTolAdj(window);
}
