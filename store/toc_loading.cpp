// Loading and unloading the summaries of a mailbox.
#include "store/toc_loading.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "foundation/error_codes.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "store/toc_texts.h"

namespace {

// Walks a table backwards in display order (all levels), taking each
// predecessor before the current element is touched, so that `drop` may take
// the current element out: its children, which come after it, were already
// walked.
template <typename Drop> void FleTocMemUnlWlkBck(Toc *toc, Drop drop)
{
    if (!toc || !toc->tree)
        return;
    PavQdr *level = toc->tree;
    PavQdrEmt *element = nullptr;
    PavQdrGetTal(&level, &element, 1);
    while (element) {
        PavQdr *prevLevel = level;
        PavQdrEmt *prev = element;
        PavQdrGetPrvEmt(&prevLevel, &prev, 1);
        drop(level, element);
        level = prevLevel;
        element = prev;
    }
}

// Takes out of an in-memory table (Entire, JustRcvd, Unread) every element
// that points at one of the summaries about to be freed; the children of such
// an element (summaries of other mailboxes nested under it) move up into its
// place.  One pass over the table, whatever its id hash holds.
void FleTocMemUnlVtlDrp(Toc *vtl, const std::unordered_set<const TocSmr *> &gone)
{
    FleTocMemUnlWlkBck(vtl, [vtl, &gone](PavQdr *level, PavQdrEmt *element) {
        if (gone.count(static_cast<const TocSmr *>(element->data)))
            FleTocEmtDel(vtl, level, element);
    });
}

// Every listed table not loaded yet, excluded mailboxes only when forced;
// one table that cannot be read keeps none of the others out.  The names of
// the mailboxes that failed go into `failed`, ", " between them.
void FleTocMemLodAll(Boolean force, std::string *failed)
{
    if (!global_toc || !global_toc->list)
        return;
    for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
        Toc *toc = static_cast<Toc *>(e->data);
        Mbx *m = toc ? toc->mbx : nullptr;
        if (!m || m->smr_loaded || (!force && FleMbxFlgTst(m, kMbxFlgExcluded)))
            continue;
        if (FleTocFioRed(m, nullptr, 1, 0) != 0) {
            unsigned char name[80];
            name[0] = 0;
            FleTocGetNam(name, toc, 0);
            *failed += (failed->empty() ? "" : ", ") + std::string(reinterpret_cast<const char *>(name + 1), name[0]);
        }
    }
}

}  // namespace

SInt16 FleTocMemLod(Mbx *mbx, Boolean force)
{
    std::string failed;
    if (mbx && !FleMbxIssVtl(mbx)) {
        if (!mbx->smr_loaded && FleTocFioRed(mbx, nullptr, 1, 0) != 0)
            return kErrTocLoad;
    } else {
        FleTocMemLodAll(force, &failed);
    }
    FleTocFioIntEntPst();
    return failed.empty() ? 0 : kErrTocLoad;
}

void FleTocMemLodRpt(Boolean force)
{
    std::string failed;
    FleTocMemLodAll(force, &failed);
    FleTocFioIntEntPst();
    if (failed.empty())
        return;
    // The names, cut before a character of two bytes that would be split.
    size_t n = failed.size() < 255 ? failed.size() : 255;
    if (n < failed.size())
        n = FleNamCutLen(reinterpret_cast<const unsigned char *>(failed.data()), n);
    Str255 names;
    names[0] = UInt8(n);
    std::memcpy(names + 1, failed.data(), n);
    DlgInfNew(kDlgInfKndCau, kErrTocLoad, names);
}

void (*FleTocMemUnlPrc)(const Toc *toc);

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
    if (FleTocMemUnlPrc)
        FleTocMemUnlPrc(toc);
    FleTocTreChg(toc);
    std::unordered_set<const TocSmr *> gone;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr))
            gone.insert(smr);
    }
    if (global_toc) {
        FleTocMemUnlVtlDrp(global_toc->entire, gone);
        FleTocMemUnlVtlDrp(global_toc->jst, gone);
        FleTocMemUnlVtlDrp(global_toc->unr, gone);
    }
    FleTocMemUnlWlkBck(toc, [toc](PavQdr *lvl, PavQdrEmt *element) {
        TocSmr *smr = static_cast<TocSmr *>(element->data);
        if (!smr || FleTocSmrIssNod(smr))
            return;
        FleTocEmtDel(toc, lvl, element);
        // The Message-ID entry goes only when it answers for this summary;
        // another summary of that Message-ID keeps its own.
        if (smr->msg_id && FleTocSmrHshFndMid(smr->msg_id) != smr) {
            FleTocTxtFre(smr->msg_id);
            smr->msg_id = nullptr;
        }
        FleTocSmrFre(smr);
    });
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
