// Look-ups over the tables of contents; counts, state tests and labels.
#include "store/toc_lookups.h"

#include "platform/threads/threads.h"
#include "store/summary_hashes.h"

namespace {

// Walks a table's tree in display order over all levels, inside a critical
// section so that no other thread changes it meanwhile.
template <typename Match> void FleTocWlkCrtAll(PavQdr **level, PavQdrEmt **element, Toc *toc, Match match)
{
    *element = nullptr;
    *level = toc ? toc->tree : nullptr;
    if (!toc || !toc->tree)
        return;
    (void)ThreadBeginCritical();  // always answers noErr
    // `l` moves along with `e`, so on a match the caller gets the level that directly holds the
    // element. With no match, `*level` stays at the tree's root and `*element` stays NULL.
    PavQdr *l = toc->tree;
    for (PavQdrEmt *e = l->head; e; PavQdrGetNxtEmt(&l, &e, 1)) {
        if (match(static_cast<const TocSmr *>(e->data))) {
            *level = l;
            *element = e;
            // Leaving by break, not return, still reaches ThreadEndCritical, which must balance
            // the begin above.
            break;
        }
    }
    (void)ThreadEndCritical();  // always answers noErr
}

// Keeps the lowest offset above `offset` by tightening `*bound` at each hit, across all recursion
// levels. With offset 100 and summaries at 300, 180 and 250, the bound falls to 300, then 180, and
// 250 is refused. Of equal offsets the first one met stays.
void FleTocSmrFndBofLmtLvl(PavQdr *level, UInt32 offset, UInt16 mbxId, TocSmr **best, SInt32 *bound)
{
    for (PavQdrEmt *e = level->head; e; e = e->next) {
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        // An `mbxId` of 0 accepts summaries of any owner. The offsets are compared as signed, so
        // 0xFFFFFFFF counts as -1 and lets a summary at offset 0 qualify.
        if (smr && !FleTocSmrIssNod(smr) &&
            (mbxId == 0 || (smr->owner && smr->owner->mbx && smr->owner->mbx->id == mbxId)) &&
            SInt32(smr->off) > SInt32(offset) && SInt32(smr->off) < *bound) {
            *bound = SInt32(smr->off);
            *best = smr;
        }
        // Children are searched even when their parent was refused, since they may belong to
        // another mailbox or lie at a fitting offset.
        if (e->child)
            FleTocSmrFndBofLmtLvl(e->child, offset, mbxId, best, bound);
    }
}

}  // namespace

Toc *FleTocFndBid(const Mbx *mbx)
{
    if (!mbx || !global_toc)
        return nullptr;
    switch (mbx->id) {
    case kMbxIdnEntire: return global_toc->entire;
    case kMbxIdnJustRcvd: return global_toc->jst;
    case kMbxIdnUnread: return global_toc->unr;
    default: break;
    }
    PavLstEmt *e = FleTocFndLstEmtBid(mbx);
    return e ? static_cast<Toc *>(e->data) : nullptr;
}

// Compares ids, not pointers, so another Mbx object with the same id finds the same table. Virtual
// mailboxes have no answer here; FleTocFndBid takes theirs straight from `global_toc`.
PavLstEmt *FleTocFndLstEmtBid(const Mbx *mbx)
{
    if (!mbx || !global_toc || !global_toc->list || FleMbxIssVtl(mbx))
        return nullptr;
    for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
        const Toc *toc = static_cast<const Toc *>(e->data);
        if (toc && toc->mbx && toc->mbx->id == mbx->id)
            return e;
    }
    return nullptr;
}

void FleTocSmrFndMbx(PavQdr **level, PavQdrEmt **element, Toc *toc, const Mbx *mbx)
{
    FleTocWlkCrtAll(level, element, toc, [mbx](const TocSmr *s) { return FleTocSmrIssNod(s) && s->addr == mbx; });
}

// An offset alone is ambiguous in a table that mixes mailboxes, such as Entire, so the owner has
// to match as well.
void FleTocSmrFndBof(PavQdr **level, PavQdrEmt **element, Toc *toc, const Toc *owner, const TocSmr *smr)
{
    if (!smr) {
        *level = toc ? toc->tree : nullptr;
        *element = nullptr;
        return;
    }
    FleTocWlkCrtAll(level, element, toc, [owner, smr](const TocSmr *s) {
        return s && !FleTocSmrIssNod(s) && s->owner == owner && s->off == smr->off;
    });
}

// A draft is recognised by `secs` and `dSecs` together, and the first match in display order wins.
// Without a Draft table the walk leaves the element NULL.
PavQdrEmt *FleTocSmrFndDrfBsc(const TocSmr *smr)
{
    if (!smr)
        return nullptr;
    Toc *draft = FleTocFndBid(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr));
    PavQdr *level;
    PavQdrEmt *element;
    FleTocWlkCrtAll(&level, &element, draft, [smr](const TocSmr *s) {
        return s && !FleTocSmrIssNod(s) && s->secs == smr->secs && s->dSecs == smr->dSecs;
    });
    return element;
}

TocSmr *FleTocSmrFndBofLmt(PavQdr *level, UInt32 offset, UInt16 mbxId)
{
    if (!level)
        return nullptr;
    TocSmr *best = nullptr;
    // Being an exclusive limit, this start value means a summary at exactly 0x7FFFFFFF is not
    // found.
    SInt32 bound = 0x7FFFFFFF;
    FleTocSmrFndBofLmtLvl(level, offset, mbxId, &best, &bound);
    return best;
}

UInt32 FleTocSmrCnt(const Toc *toc, Boolean withNodes)
{
    if (!toc || !toc->tree)
        return 0;
    UInt32 n = 0;
    PavQdr *l = toc->tree;
    for (PavQdrEmt *e = l->head; e; PavQdrGetNxtEmt(&l, &e, 1))
        if (withNodes || !FleTocSmrIssNod(static_cast<const TocSmr *>(e->data)))
            n++;
    return n;
}

// Tells "no dead mailbox" (-1) from "dead mailboxes with nothing counted" (0).
SInt32 FleTocGetGarCnt(Boolean load)
{
    if (!global_toc || !global_toc->list)
        return -1;
    SInt32 sum = 0;
    bool any = false;
    for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
        Toc *toc = static_cast<Toc *>(e->data);
        if (!toc || !toc->mbx || !toc->mbx->dead)
            continue;
        any = true;
        if (load && !toc->mbx->smr_loaded && FleTocMemLodPrc)
            FleTocMemLodPrc(toc->mbx, 1);
        // Read after the loader has run, because loading can change the table's count.
        sum += SInt32(toc->count);
    }
    return any ? sum : -1;
}

bool FleTocSmrIssEbl(const TocSmr *smr) { return smr && !(smr->flags & (kSmrSndWait | kSmrSndNow | kSmrSent)); }

// Looser than FleTocSmrIssEbl: a summary with kSmrSndWait set passes here but fails there.
bool FleTocSmrIssSbl(const TocSmr *smr) { return smr && !(smr->flags & kSmrSent); }

bool FleTocSmrPgsInnSnd(const TocSmr *smr) { return smr && (smr->flags & (kSmrSndWait | kSmrSndNow)) != 0; }

// `current` is a plain label number, while the result is already shifted into the flag bits from
// 28 up. Base+1 gives 7 and base+7 gives 1; base+8 turns 0 into 7, 7 into 6 and 1 into 0. Any
// other command gives 0.
UInt32 FleTocSmrLblGetNum(UInt32 command, UInt32 current)
{
    UInt32 label = 0;
    if (command >= kCmdLblBase + 1 && command <= kCmdLblBase + 7)
        label = 8 - (command - kCmdLblBase);
    else if (command == kCmdLblBase + 8)
        label = current == 0 ? 7 : (current - 1) & 7;
    return label << 28;
}

// The summary takes precedence; the mailbox's label counts only without one. The mask keeps bit 31
// out of the number.
UInt32 FleTocSmrLblGetCur(const TocSmr *smr, const Mbx *mbx)
{
    if (smr)
        return (smr->flags >> 28) & 7;
    if (mbx)
        return (mbx->set.label >> 28) & 7;
    return 0;
}

SInt16 FleTocSmrLblGetMnu(const TocSmr *smr, const Mbx *mbx)
{
    return FleTocSmrLblGetMnuMnu(FleTocSmrLblGetCur(smr, mbx));
}

// Label 7 maps to item 3 and label 1 to item 9; 0 or anything out of range maps to item 1, and
// item 2 is never answered.
SInt16 FleTocSmrLblGetMnuMnu(UInt32 label) { return (label >= 1 && label <= 7) ? SInt16(10 - label) : 1; }
