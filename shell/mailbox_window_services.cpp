#include "shell/mailbox_window_services.h"

#include "shell/mailbox_window_records.h"
#include "shell/window_stand_ins.h"
#include "store/toc_lookups.h"

namespace {

// Calls `test` on the summary of every selected element of the Draft table
// until it answers true; whether it did.
template <typename Test> bool WinFolDrfAny_core(Test test)
{
    Mbx *draft = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    Toc *toc = draft ? FleTocFndBid(draft) : nullptr;
    if (!toc || !toc->tree)
        return false;
    PavQdr *level = toc->tree;
    PavQdrEmt *element = PavQdrGetHed(level);
    while (element) {
        if ((element->flags & kTocEmtSelected) && test(static_cast<const TocSmr *>(element->data)))
            return true;
        PavQdrGetNxtEmt(&level, &element, 1);
    }
    return false;
}

}  // namespace

UInt8 WinFolIssDel() { return WinFolDrfAny_core(FleTocSmrPgsInnSnd) ? 0 : 1; }

UInt8 WinFolIssSbl() { return WinFolDrfAny_core(FleTocSmrIssSbl) ? 1 : 0; }

UInt8 WinFolAllGarStt() { return 1; }

void WinMbxLstSelAdj()
{
    WindowRef mbxWin = WinFnd(kWinKndMbx);
    WindowRef front = WinFrtWin(true);
    if (!mbxWin || WinGetKnd(front) != kWinKndFol)
        return;
    auto *mbx = reinterpret_cast<WinMbxRfc *>(WinRfcGet(mbxWin));
    auto *fol = reinterpret_cast<WinFolRfc *>(WinRfcGet(front));
    if (!mbx || !fol || !fol->toc || !fol->toc->mbx)
        return;
    if (mbx->tedRen)
        WinMbxTedCls(mbxWin);
    const UInt16 id = fol->toc->mbx->id;
    const long row = FleMbxFndRowBid(id);
    // Exactly one mailbox (or none) carries the selected mark.
    if (global_mbx && global_mbx->perm) {
        PavQdr *l = global_mbx->perm;
        PavQdrEmt *e = PavQdrGetHed(l);
        while (e) {
            static_cast<Mbx *>(e->data)->selected = 0;
            PavQdrGetNxtEmt(&l, &e, 1);
        }
    }
    mbx->selRow = SInt32(row);
    mbx->selLvl = nullptr;
    mbx->selEmt = nullptr;
    if (row >= 0)
        FleMbxFndBid(id, &mbx->selLvl, &mbx->selEmt);
    if (mbx->selEmt)
        static_cast<Mbx *>(mbx->selEmt->data)->selected = 1;
    if (mbx->rfc.lst.updateAll)
        mbx->rfc.lst.updateAll(mbxWin);
    else {
        Rect r;
        GetWindowPortBounds(mbxWin, &r);
        InvalWindowRect(mbxWin, &r);
    }
}
