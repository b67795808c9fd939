#include "transfer/empty_trash.h"

#include <cstdio>

#include "platform/system/bits.h"
#include "shell/progress_window.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"

namespace {

constexpr UInt32 kThrCmdEmpMod = 0x4000080;
constexpr SInt16 kThrCmdEmpTxt = 25;
constexpr SInt16 kThrCmdEmpStr = 302;

Toc *ThrCmdEmpTrsToc() { return FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr)); }

// The Trash's last message row, taken afresh: the tree may have changed
// while the job yielded.
TocSmr *ThrCmdEmpTalSmr(Toc *toc)
{
    PavQdr *level = toc ? toc->tree : nullptr;
    PavQdrEmt *e = nullptr;
    if (!level)
        return nullptr;
    PavQdrGetTal(&level, &e, 1);
    for (; e; PavQdrGetPrvEmt(&level, &e, 1)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr))
            return smr;
    }
    return nullptr;
}

// Has the folder window of each table the deletions touch rebuild its rows.
void ThrCmdEmpRclWin(bool changed)
{
    for (UInt16 id : {kMbxIdnTrash, kMbxIdnEntire, kMbxIdnJustRcvd, kMbxIdnUnread}) {
        Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
        Toc *toc = FleTocFndBid(mbx);
        if (!toc)
            continue;
        // Rebuilt at once: the window may draw before its next idle.
        if (WindowRef w = WinFolHokFnd(mbx))
            WinFolHokLstClc(w);
        if (changed)
            toc->dirty = 1;
    }
}

void *ThrCmdEmp(void *param)
{
    auto window = static_cast<WindowRef>(param);
    Toc *toc = ThrCmdEmpTrsToc();
    if (toc) {
        WinPgsTxtSetIdx(window, kThrCmdEmpTxt, nullptr);
        WinPgsBarSetTot(window, SInt32(toc->count));
        WinPgsCntSetTot(window, toc->count);
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    ThrJobWlk walk;
    ThrJobWlkInt(&walk, window);
    ThrCmdEmp_delete_all(&walk);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
    return nullptr;
}

}  // namespace

UInt32 ThrCmdEmp_delete_all(ThrJobWlk *walk)
{
    UInt32 deleted = 0;
    Toc *toc = ThrCmdEmpTrsToc();
    while (TocSmr *smr = ThrCmdEmpTalSmr(toc)) {
        // Out of every table and window that holds it, read windows and open
        // Found and Related results included, the rows of the folder windows
        // rebuilt before the job lets any other code run; its mailbox keeps
        // the dead-bytes mark until the message file is deleted or compacted.
        WinFolHokLstDel(smr);
        deleted++;
        if (walk) {
            if (ThrJobWlkStp(walk))
                break;
            toc = ThrCmdEmpTrsToc();
        }
    }
    ThrCmdEmpRclWin(deleted > 0);
    if (walk)
        (void)YieldToAnyThread();  // a yield always answers noErr
    toc = ThrCmdEmpTrsToc();
    if (toc && toc->mbx && !ThrCmdEmpTalSmr(toc)) {
        FleTocClr(toc);
        FleMsgDel(toc, 0);
        toc->mbx->dead = 0;
        toc->dirty = 1;
        if (global_mbx)
            global_mbx->dirty = 1;
    }
    return deleted;
}

void CmdEmpJob()
{
    Toc *toc = ThrCmdEmpTrsToc();
    const UInt32 count = toc ? FleTocSmrCnt(toc, 0) : 0;
    if (count == 0)
        return;
    if (global_prf && BitTst(static_cast<const void *>(global_prf->bits_b), kPrfB_AskTrash)) {
        UInt8 yes = 0;
        DlgAskCnt(&yes, kThrCmdEmpStr, 8, count);
        if (!yes)
            return;
    }
    ThrJobNew(kThrCmdEmpMod, kPgsLayStd, 0, nullptr, 0, ThrCmdEmp);
}
