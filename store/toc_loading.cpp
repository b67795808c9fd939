// Loading and unloading the summaries of a mailbox.
#include "store/toc_loading.h"

#include <cstdlib>

#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"

namespace {

// Takes the summary's element out of an in-memory table (Entire, JustRcvd,
// Unread), children moving up into its place.
void FleTocMemUnlVtl_core(Toc *toc, const Toc *owner, TocSmr *smr)
{
    if (!toc)
        return;
    for (;;) {
        PavQdr *level = nullptr;
        PavQdrEmt *element = nullptr;
        if (TocHsh *node = FleTocEmtHshFnd(toc, smr)) {
            level = node->level;
            element = node->element;
        } else {
            FleTocSmrFndBof(&level, &element, toc, owner, smr);
        }
        if (!element)
            return;
        FleTocEmtDel(toc, level, element);
    }
}

}  // namespace

SInt16 FleTocMemLod(Mbx *mbx, Boolean force)
{
    if (mbx && !FleMbxIssVtl(mbx)) {
        if (!mbx->smr_loaded && FleTocFioRed(mbx, nullptr, 1, 0) != 0)
            return 51;
    } else if (global_toc && global_toc->list) {
        for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
            Toc *toc = static_cast<Toc *>(e->data);
            Mbx *m = toc ? toc->mbx : nullptr;
            if (!m || m->smr_loaded || (!force && FleMbxFlgTst(m, kMbxFlgExcluded)))
                continue;
            if (FleTocFioRed(m, nullptr, 1, 0) != 0)
                return 51;
        }
    }
    FleTocFioIntEntPst();
    return 0;
}

SInt16 FleTocMemUnl(Mbx *mbx)
{
    Toc *toc = FleTocFndBid(mbx);
    if (!toc || FleMbxIssVtl(mbx)) {
        FleTocFioIntEntPst();
        return 0;
    }
    if (toc->dirty)
        if (SInt16 err = FleTocFioWrt(toc))
            return err;
    // Backwards in display order: an element's children go before it.
    PavQdr *level = toc->tree;
    PavQdrEmt *element = nullptr;
    PavQdrGetTal(&level, &element, 1);
    while (element) {
        PavQdr *prevLevel = level;
        PavQdrEmt *prev = element;
        PavQdrGetPrvEmt(&prevLevel, &prev, 1);
        TocSmr *smr = static_cast<TocSmr *>(element->data);
        if (smr && !FleTocSmrIssNod(smr)) {
            if (global_toc) {
                FleTocMemUnlVtl_core(global_toc->entire, toc, smr);
                FleTocMemUnlVtl_core(global_toc->jst, toc, smr);
                FleTocMemUnlVtl_core(global_toc->unr, toc, smr);
            }
            FleTocEmtDel(toc, level, element);
            // The Message-ID entry goes only when it answers for this summary;
            // another summary of that Message-ID keeps its own.
            if (smr->msg_id && FleTocSmrHshFndMid(smr->msg_id) != smr) {
                std::free(smr->msg_id);
                smr->msg_id = nullptr;
            }
            FleTocSmrFre(smr);
        }
        level = prevLevel;
        element = prev;
    }
    toc->sorted = 0;
    toc->dirty = 0;
    toc->selected = 0;
    toc->unread = 0;
    toc->count = PavQdrCnt(toc->tree, 1);
    mbx->smr_loaded = 0;
    FleTocFioIntEntPst();
    return 0;
}

void FleTocFioIns()
{
    FleMbxTocRedPrc = FleTocFioRed;
    FleTocMemLodPrc = FleTocMemLod;
}
