/*
 * Recomputes the parent link (part_smr_id) of message summaries by reading their headers again
 * from the message files. CmdRebJob starts a job with one table or none; ThrCmdReb takes that
 * table, or walks the global list, and hands each to ThrCmdReb_one. That opens the table's message
 * file once and lets ThrCmdReb_link_one seek to each message and scan its header lines. Folder
 * windows are recalculated once, after the last table.
 */
#include "transfer/thread_rebuild.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/system/bits.h"
#include "platform/system/system.h"
#include "shell/progress_window.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "store/header_names.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/thread_links.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

namespace {

constexpr UInt32 kThrCmdRebMod = 0x7001000;
constexpr SInt16 kThrCmdRebTxt = 29;
constexpr SInt16 kThrCmdRebIrt = 8;  // In-Reply-To
constexpr SInt16 kThrCmdRebRef = 9;  // References

// A null table stands for every mailbox that shows threads.
struct RebJob {
    Toc *toc;
};

void ThrCmdRebTxtSet(WindowRef window, const Toc *toc)
{
    WinPgsTxtSetIdx(window, kThrCmdRebTxt, toc->mbx ? toc->mbx->name : nullptr);
}

void *ThrCmdReb(void *param)
{
    auto window = static_cast<WindowRef>(param);
    Toc *one = static_cast<RebJob *>(WinPgsJob(window))->toc;
    ThrJobWlk walk;
    if (one) {
        ThrCmdRebTxtSet(window, one);
        WinPgsBarSetTot(window, SInt32(one->selected));
        WinPgsCntSetTot(window, one->selected);
        (void)YieldToAnyThread();  // a yield always answers noErr
        ThrJobWlkInt(&walk, window);
        ThrCmdReb_one(&walk, one, 0);
    } else {
        // Tables are taken by position afresh: the list may change while the
        // job yields.
        for (UInt32 position = 0;; position++) {
            PavLstEmt *e = global_toc && global_toc->list ? global_toc->list->head : nullptr;
            for (UInt32 i = 0; e && i < position; i++)
                e = e->next;
            if (!e)
                break;
            auto *toc = static_cast<Toc *>(e->data);
            if (!toc || !toc->mbx || !FleMbxIssThd(toc->mbx) || FleMbxIssVtl(toc->mbx))
                continue;
            ThrCmdRebTxtSet(window, toc);
            // A table that cannot be loaded has no summaries to link.
            if (!toc->mbx->smr_loaded && FleTocMemLod(toc->mbx, 1) != 0)
                continue;
            WinPgsBarSetTot(window, SInt32(toc->count));
            // One window serves table after table, so the bar and the count left by the table
            // before go back to zero.
            WinPgsBarSetCrt(window, 0);
            WinPgsCntSetTot(window, toc->count);
            WinPgsCntSetCrt(window, 0);
            (void)YieldToAnyThread();  // a yield always answers noErr
            ThrJobWlkInt(&walk, window);
            ThrCmdReb_one(&walk, toc, 1);
        }
    }
    // Every folder window shows the new threads; the tables changed are
    // saved with the next save of the changed lists.
    for (WindowRef w = FrontNonFloatingWindow(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) == kWinKndFol)
            WinFolHokLstClc(w);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeOnly);  // closing alone saves nothing: always 0
    return nullptr;
}

}  // namespace

bool ThrCmdReb_link_one(TocSmr *smr, PavFio *fio, SInt16 header)
{
    const char *name = global_hrp ? global_hrp->name[header] : nullptr;
    // With no name to look for, the parent stays as it was; the later false returns clear it.
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    std::vector<char> line(kFleMsgLinCap);
    (void)PavFioFrh(fio);  // a read stream: only the read-ahead goes
    if (PavFioSek(fio, fsFromStart, SInt32(smr->off)) != noErr) {
        smr->part_smr_id = 0;
        return false;
    }
    bool piece = false;  // the line read before was cut: this is its rest
    for (;;) {
        const SInt32 n = FleMsgRedLin(line.data(), kFleMsgLinCap, fio, 1);
        // A zero right after a full buffer is taken as the empty rest of that line, not as the end
        // of the headers, so the loop reads on.
        if (n <= 0 && !piece)
            break;
        if (!piece && size_t(n) >= length && strncasecmp(line.data(), name, length) == 0) {
            // A header that leads to no message still counts as found, so the caller does not go
            // on to References.
            if (!FleTocSmrRel(smr, line.data() + length))
                smr->part_smr_id = 0;
            return true;
        }
        if (n < 0)
            break;
        // A read that filled the buffer was cut. The next read is then not compared with the name,
        // or text inside a long line could pass for a header.
        piece = UInt32(n) == kFleMsgLinCap - 1;
    }
    smr->part_smr_id = 0;
    return false;
}

void ThrCmdReb_one(ThrJobWlk *walk, Toc *toc, Boolean all)
{
    PavFio *fio = FleMsgFioOpnBid(toc, 0);
    if (!fio)
        return;
    toc->hsh_changed = 1;
    const bool references = global_prf && BitTst(static_cast<const void *>(global_prf->bits_a), kPrfA_LnkRef);
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const bool handled = all || (e->flags & kTocEmtSelected);
        auto *smr = static_cast<TocSmr *>(e->data);
        bool stop = false;
        if (handled && smr && !FleTocSmrIssNod(smr)) {
            // Compared only after both tries, because the first may clear the link and the second
            // restore it: 57, then 0 without In-Reply-To, then 57 from References does not make
            // the table dirty.
            const UInt32 before = smr->part_smr_id;
            if (!ThrCmdReb_link_one(smr, fio, kThrCmdRebIrt) && references)
                ThrCmdReb_link_one(smr, fio, kThrCmdRebRef);
            if (smr->part_smr_id != before)
                toc->dirty = 1;
            stop = walk && ThrJobWlkStp(walk);
        }
        // Tested for unselected entries too, so a cancel is noticed between them; links already
        // changed stay, and the file is still closed below.
        if (stop || (walk && WinPgsCanGet(walk->window)))
            break;
    }
    (void)PavFioCls(fio);  // a read stream: nothing to lose
}

void CmdRebJob(Toc *toc)
{
    if (toc) {
        // Starts as no: a dialog that leaves it untouched starts no job.
        UInt8 yes = 0;
        DlgAskCnt(&yes, kDlgAskStrLst, 13, toc->selected);
        if (!yes)
            return;
    }
    RebJob job{toc};
    ThrJobNew(kThrCmdRebMod, kPgsLayStd, 0, &job, sizeof job, ThrCmdReb);
}
