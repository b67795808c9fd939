#include "folder_windows/folder_transfer.h"

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_update.h"
#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/mailbox_menus.h"
#include "shell/mailbox_tree_hooks.h"
#include "shell/window_hooks.h"
#include "store/filters.h"
#include "store/find_sets.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "transfer/jobs.h"

namespace {

constexpr SInt16 kTraTxtDes = 23;  // STR# 135: moving to a mailbox, or one message
constexpr SInt16 kTraTxtFil = 24;  // ... through the filters
constexpr UInt32 kTraYldTck = 45;  // ticks between the walk's turns for the other threads
constexpr UInt32 kTraParFlg = kSmrUnread | kSmrExpanded;  // the filter parse's scratch summary

WinFolTraJob *TraJob(WindowRef window) { return static_cast<WinFolTraJob *>(WinPgsJob(window)); }

const Mbx *MbxOf(const Toc *toc) { return toc ? toc->mbx : nullptr; }

Toc *TocBid(UInt16 id) { return FleTocFndBid(FleMbxFndBid(id, nullptr, nullptr)); }

// Lets the folder windows of the tables the walk changes show the change.
void TraUpdWin(const LstTraTrf *trf)
{
    if (!trf->win_vtl)
        ThrWinFol_upate(MbxOf(trf->win));
    if (trf->des)
        ThrWinFol_upate(MbxOf(trf->des));
}

// One message: to the destination the record names (chosen by the filters
// first when they decide).  Sets *stop when the walk must end.
void ThrWinFolLstTra_mail(bool *stop, LstTraTrf *trf)
{
    if (trf->use_filters)
        WinFolLstTraTrfFil(trf);
    Toc *des = trf->des;
    Toc *owner = trf->src;
    if (!des || !owner || des == owner || (des->mbx && owner->mbx && des->mbx->id == owner->mbx->id))
        return;  // already there, or no filter moves it
    if (des->mbx && FleTocMemLod(des->mbx, kTrue) != 0) {
        // The user learns why the walk stops here.
        DlgInfNew(kWinKndCau, kErrTocLoad, des->mbx->name);
        *stop = true;
        return;
    }
    const bool selected = trf->element && (trf->element->flags & kTocEmtSelected);
    if (trf->win_vtl && selected && owner->selected)
        owner->selected--;
    // The store's move counts the source's selection down for every message
    // it is asked to: only for a selected one (a mailbox being emptied, or a
    // read window's message, may be unselected).
    trf->sel_dec = !trf->win_vtl && selected ? 1 : 0;
    if (SInt16 err = FleTocTra(trf)) {
        DlgInfNew(kWinKndStp, err, nullptr);
        *stop = true;
        return;
    }
    if (trf->win_vtl) {
        if (WinFolRfc *fol = WinFolGet(WinFolFnd(owner->mbx))) {
            fol->clcPnd = 1;
            if (fol->rfc.lst.rowCount > 0)
                fol->rfc.lst.rowCount--;
        }
    }
    if (trf->use_filters)
        ThrWinFol_upate(MbxOf(des));
}

// A row that stands for a sub-mailbox: the sub-mailbox moves under the
// destination mailbox, its row to the head of the destination's list.
void ThrWinFolLstTra_folder(LstTraTrf *trf, PavQdr *level, PavQdrEmt *row)
{
    auto *smr = static_cast<TocSmr *>(row->data);
    auto *child = smr ? static_cast<Mbx *>(smr->addr) : nullptr;
    Toc *des = trf->des;
    Toc *src = trf->win;
    if (trf->use_filters || !child || !des || !des->mbx || !src)
        return;
    Mbx *target = des->mbx;
    if (target->id > kMbxIdnUsrMax || target->id == child->id)
        return;
    PavQdr *childLevel, *targetLevel;
    PavQdrEmt *childEmt, *targetEmt;
    if (FleMbxChkPrtChd(child, target, &childLevel, &childEmt, &targetLevel, &targetEmt))
        return;  // the destination lies inside the moved mailbox
    if (!childEmt || !targetEmt || FleTocMemLod(target, kTrue) != 0)
        return;
    const bool selected = (row->flags & kTocEmtSelected) != 0;
    PavQdrDel(level, row, nullptr);
    if (src->count)
        src->count--;
    if (!trf->win_vtl && selected && src->selected)
        src->selected--;
    src->dirty = 1;
    PavQdrInsAft(des->tree, nullptr, row);
    des->count++;
    if (selected)
        des->selected++;
    des->dirty = 1;
    PavQdrDel(childLevel, childEmt, nullptr);
    PavQdrInsChd(targetLevel, targetEmt, childEmt);
    child->parent = target->id;
    if (global_mbx)
        global_mbx->dirty = 1;
    WinMbxTreHokChg();
}

// The one message a read window gave.
void ThrWinFolLstTra_only_this_smr(WindowRef window, LstTraTrf *trf)
{
    WinPgsTxtSetIdx(window, kTraTxtDes, nullptr);
    WinPgsBarSetTot(window, 1);
    WinPgsCntSetTot(window, 1);
    (void)YieldToAnyThread();  // a yield always answers noErr
    if (!trf->win || !trf->win->tree)
        return;
    bool stop = false;
    if (WinFolLstTraTrfGen(trf, trf->single, nullptr, nullptr))
        ThrWinFolLstTra_mail(&stop, trf);
}

// The selected rows (every row of a mailbox being deleted), walked from the
// last backwards through closed threads too: each moved message goes to the
// head of the destination, so the group arrives in its order.  The previous
// row is taken before a row is moved out of the tree.
void ThrWinFolLstTra_selected_smr(WindowRef window, LstTraTrf *trf)
{
    UInt32 tick = TickCount();
    WinPgsTxtSetIdx(window, trf->use_filters ? kTraTxtFil : kTraTxtDes, nullptr);
    Toc *src = trf->win;
    const UInt32 total = trf->del_after ? src->count : src->selected;
    WinPgsBarSetTot(window, SInt32(total > 0x7FFFFFFF ? 0x7FFFFFFF : total));
    WinPgsCntSetTot(window, total);
    (void)YieldToAnyThread();  // a yield always answers noErr
    if (!src->tree)
        return;
    const bool draft = src->mbx && src->mbx->id == kMbxIdnDraft;
    PavQdr *level = src->tree;
    PavQdrEmt *e = nullptr;
    PavQdrGetTal(&level, &e, 1);
    bool stop = false;
    while (e && !stop) {
        PavQdr *prevLevel = level;
        PavQdrEmt *prev = e;
        PavQdrGetPrvEmt(&prevLevel, &prev, 1);
        auto *smr = static_cast<TocSmr *>(e->data);
        const bool handled = smr && (trf->del_after || (e->flags & kTocEmtSelected));
        // Unsent drafts never leave the Draft mailbox this way.
        if (handled && !(draft && !(smr->flags & kSmrSent))) {
            if (FleTocSmrIssNod(smr)) {
                ThrWinFolLstTra_folder(trf, level, e);
            } else if (WinFolLstTraTrfGen(trf, smr, level, e)) {
                ThrWinFolLstTra_mail(&stop, trf);
            }
            EventRecord event;
            if (EventAvail(everyEvent, &event))
                (void)YieldToThread(kApplicationThreadID);  // a thread that is gone only means no switch
            const UInt32 now = TickCount();
            if (now - tick > kTraYldTck) {
                tick = now;
                TraUpdWin(trf);
                (void)YieldToAnyThread();  // a yield always answers noErr
            }
            WinPgsBarAddCrt(window, 1);
            WinPgsCntAddCur(window, 1);
        }
        if (WinPgsCanGet(window))
            stop = true;
        level = prevLevel;
        e = prev;
    }
}

// Whether a file of the mailbox is still on the disk after its deletion.
bool FilLft(bool found, const FSSpec &spec)
{
    FSSpec again;
    return found && FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &again) == noErr;
}

// The emptied mailbox leaves the store: its files, its table, its row in
// its parent's list, its place in the find sets and in the tree.  When a
// file cannot be deleted the mailbox stays in the tree, emptied, so that a
// later mailbox of its name never meets the old files.
void ThrWinFolLstTra_Fin_after_delete_mailbox(LstTraTrf *trf)
{
    Toc *toc = trf->win;
    Mbx *mbx = toc->mbx;
    if (!mbx)
        return;
    // Its folder window goes first: closing it writes its place into the
    // table's file.
    if (WindowRef open = WinFolFnd(mbx))
        WinFolSltCls(open);
    // A window that refused to close (its quick filter walks the table)
    // keeps the mailbox, emptied.
    if (WinFolFnd(mbx)) {
        toc->dirty = 1;
        WinMbxTreHokChg();
        return;
    }
    FleTocDel(toc, kTrue);
    FleMsgDel(toc, 1);
    FSSpec tocSpec, msgSpec;
    const bool tocFound = FleTocFioSpc(toc, &tocSpec);
    const bool msgFound = FleMsgFioSpc(toc, &msgSpec);
    if (FilLft(tocFound, tocSpec) || FilLft(msgFound, msgSpec)) {
        toc->dirty = 1;
        WinMbxTreHokChg();
        return;
    }
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    FleMbxFnd(&level, &element, mbx, 1);
    if (!element)
        return;
    PavQdr *rowLevel = global_mbx->perm;
    const SInt32 row = SInt32(PavQdrFndCntBet(&rowLevel, element));
    if (level && level->parentElement) {
        auto *parent = static_cast<Mbx *>(level->parentElement->data);
        if (Toc *ptoc = FleTocFndBid(parent)) {
            PavQdr *nl;
            PavQdrEmt *ne;
            FleTocSmrFndMbx(&nl, &ne, ptoc, mbx);
            if (ne) {
                if (ptoc->count)
                    ptoc->count--;
                if ((ne->flags & kTocEmtSelected) && ptoc->selected)
                    ptoc->selected--;
                FleTocTreChg(ptoc);
                PavQdrDel(nl, ne, FleTocSmrFreQdrEmt);
                WinFolFndUpd(parent, kTrue, kTrue, kTrue);
            }
        }
    }
    FleFndSyc(mbx->id);
    FleTocTreChg(toc);
    if (PavLstEmt *listed = FleTocFndLstEmtBid(mbx)) {
        PavLstDel(global_toc->list, listed, PavLstFreEmt);
        FleTocSmrFreAll(toc, kTrue);
    }
    PavQdrDel(level, element, PavQdrFreEmtChd);
    FleMbxFre(mbx);
    global_mbx->dirty = 1;
    WinMbxTreHokDel(row);
}

// The end of every transfer: the windows updated, the streams closed, the
// emptied mailbox deleted when asked, the progress window closed.
void ThrWinFolLstTra_Fin(WindowRef window, LstTraTrf *trf)
{
    if (!trf->win_vtl)
        ThrWinFol_upate(MbxOf(trf->win));
    if (trf->des) {
        trf->des->hsh_changed = 1;
        ThrWinFol_upate(MbxOf(trf->des));
    }
    WinFolLstTraTrfEnd(trf);
    // Read windows stepping through the changed tables step past the rows
    // that left (the virtual tables' owners changed too).
    WinRedHokLnkUpdAll(nullptr);
    MnuRstMbx();
    if (trf->del_after && trf->win && FleTocSmrCnt(trf->win, 1) == 0)
        ThrWinFolLstTra_Fin_after_delete_mailbox(trf);
    else
        WinMbxTreHokChg();
    WinPgsCls(window);
}

}  // namespace

void WinFolLstTraTrfInt(LstTraTrf *trf, UInt8 useFilters, Toc *source, Toc *destination, UInt8 sourceVirtual,
                        UInt8 deleteAfter, PavQdrEmt *mailbox, TocSmr *single)
{
    *trf = LstTraTrf{};
    trf->use_filters = useFilters;
    trf->win = source;
    trf->des = destination;
    trf->win_vtl = sourceVirtual;
    trf->sel_dec = sourceVirtual ? 0 : 1;
    trf->del_after = deleteAfter;
    trf->del_mbx = mailbox ? static_cast<Mbx *>(mailbox->data) : nullptr;
    trf->single = single;
}

bool WinFolLstTraTrfGen(LstTraTrf *trf, TocSmr *smr, PavQdr *level, PavQdrEmt *element)
{
    trf->src = smr ? smr->owner : nullptr;
    trf->smr = smr;
    if (level && element && !trf->win_vtl) {
        trf->level = level;
        trf->element = element;
        return true;
    }
    // The owner's id hash knows where the summary stands in its tree.
    const TocHsh *node = trf->src ? FleTocEmtHshFnd(trf->src, smr) : nullptr;
    trf->level = node ? node->level : nullptr;
    trf->element = node ? node->element : nullptr;
    return trf->element != nullptr;
}

void WinFolLstTraTrfFil(LstTraTrf *trf)
{
    trf->des = nullptr;
    Toc *owner = trf->src;
    if (!owner || !trf->smr)
        return;
    // The record's source stream belongs to the store's move; the parse
    // reads the header through a stream of its own, which it closes.
    PavFio *fio = FleMsgFioOpnBid(owner, 0);
    if (!fio) {
        DlgInfNew(kWinKndCau, kErrOpenRead, owner->mbx ? owner->mbx->name : nullptr);
        return;
    }
    if (PavFioSek(fio, fsFromStart, SInt32(trf->smr->off)) != noErr) {
        (void)PavFioCls(fio);  // a read stream: nothing to lose
        DlgInfNew(kWinKndCau, kErrRead, owner->mbx ? owner->mbx->name : nullptr);
        return;
    }
    MsgPar par = {};
    if (FleMsgParBgn(&par, nullptr, kMsgParHed, owner->mbx ? owner->mbx->id : UInt16(kMbxIdnTmp), fio, nullptr,
                     TocBid(kMbxIdnInbox), kTraParFlg, 0, 0, 0) != 0)
        return;
    if (FleMsgParSmrNew(&par) == 0) {
        FleMsgParHedHed(&par);
        const UInt32 before = trf->smr->flags;
        trf->des = FleFilAssNml(&par, &trf->smr->flags, kFilModMan);
        if (trf->smr->flags != before)
            owner->dirty = 1;
    }
    FleMsgParEnd(&par);
}

void WinFolLstTraTrfEnd(LstTraTrf *trf) { FleTocTraCls(trf); }

void *ThrWinFolLstTra(void *argument)
{
    auto window = static_cast<WindowRef>(argument);
    LstTraTrf *trf = &TraJob(window)->trf;
    if (trf->single)
        ThrWinFolLstTra_only_this_smr(window, trf);
    else
        ThrWinFolLstTra_selected_smr(window, trf);
    ThrWinFolLstTra_Fin(window, trf);
    WinFolUpdAll(kFalse, kFalse);
    return nullptr;
}

void WinFolLstTra(UInt8 useFilters, Toc *source, Toc *destination, UInt8 deleteAfter, PavQdrEmt *mailbox,
                  TocSmr *single)
{
    if (!source || !(single || (deleteAfter && mailbox) || source->selected > 0))
        return;
    CsrSetAlt(kCsrBsy);
    WinFolTraJob job{};
    WinFolLstTraTrfInt(&job.trf, useFilters, source, destination, FleMbxIssVtl(source->mbx) ? 1 : 0, deleteAfter,
                       mailbox, single);
    const UInt32 mode = destination ? kPgsModTra : kPgsModTrf;
    ThrJobNew(mode, kPgsLayStd, 0, &job, sizeof job, ThrWinFolLstTra);
}

void WinFolTolMalTra(WindowRef window, UInt16 id)
{
    WinFolRfc *fol = WinFolGet(window);
    Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
    Toc *toc = mbx ? FleTocFndBid(mbx) : nullptr;
    if (!fol || !fol->toc || !toc)
        return;
    if (fol->toc->mbx && fol->toc->mbx->id == kMbxIdnDraft)
        CmdDrfTooNmlRun(toc, nullptr);
    else if (toc != fol->toc)
        WinFolLstTra(0, fol->toc, toc, 0, nullptr, nullptr);
}
