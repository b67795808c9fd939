// Thread links and the nesting of a table's tree.
#include "store/thread_links.h"

#include <cstring>

#include "store/mailboxes.h"
#include "store/summary_hashes.h"

namespace {

TocSmr *TocSmrOf(const PavQdrEmt *element) { return element ? static_cast<TocSmr *>(element->data) : nullptr; }

// The longest climb along parent ids: no chain without a cycle is longer than
// the number of summaries.
UInt32 TocClmMaxGet(const Toc *toc)
{
    const Toc *entire = global_toc ? global_toc->entire : nullptr;
    UInt32 n = toc ? toc->count : 0;
    if (entire && entire->count > n)
        n = entire->count;
    return n + 1;
}

// The top-level element whose subtree holds the element of this level.
PavQdrEmt *TocTopAncGet(PavQdr *level, PavQdrEmt *element)
{
    while (level && level->parentLevel && level->parentElement) {
        element = level->parentElement;
        level = level->parentLevel;
    }
    return element;
}

// Counts the rows a tree shows while it is re-nested, where its shape is
// simple enough to follow: top rows, and below them only rows without
// children of their own.  Anything else (a row left nested, a thread nested
// deeper) marks the count unknown, and the caller walks the tree.
struct TocShown {
    UInt32 rows = 0;
    bool known = true;
};

void TocFltAll(Toc *toc, TocShown &shown)
{
    PavQdr *top = toc->tree;
    PavQdr *level = top;
    PavQdrEmt *element = nullptr;
    PavQdrGetTal(&level, &element, 1);
    const Toc *entire = global_toc ? global_toc->entire : nullptr;
    while (element) {
        PavQdr *prevLevel = level;
        PavQdrEmt *prev = element;
        PavQdrGetPrvEmt(&prevLevel, &prev, 1);
        TocSmr *smr = TocSmrOf(element);
        if (level != top) {
            if (TocHsh *node = FleTocEmtHshFnd(toc, smr)) {
                PavQdrEmt *anchor = TocTopAncGet(level, element);
                PavQdrDel(level, element, nullptr);
                PavQdrInsAft(top, anchor, element);
                FleTocEmtHshSet(node, top, nullptr);
                shown.rows += PavLstIssVis(top, element) ? 1 : 0;
            } else {
                shown.known = false;  // stays where it is
            }
        } else if (entire && smr && smr->part_smr_id != 0 && !FleTocEmtHshFndBid(entire, smr->part_smr_id)) {
            smr->part_smr_id = 0;  // the parent is gone everywhere
        }
        if (level == top)
            shown.rows += PavLstIssVis(top, element) ? 1 : 0;
        level = prevLevel;
        element = prev;
    }
}

void TocNstAll(Toc *toc, SInt8 mode, TocShown &shown)
{
    PavQdr *top = toc->tree;
    const UInt32 climbMax = TocClmMaxGet(toc);
    PavQdrEmt *element = top->tail;
    while (element) {
        PavQdrEmt *prev = element->prev;
        TocSmr *smr = TocSmrOf(element);
        TocHsh *own = smr && smr->part_smr_id ? FleTocEmtHshFnd(toc, smr) : nullptr;
        TocHsh *parent = own ? FleTocEmtHshFndBid(toc, smr->part_smr_id) : nullptr;
        if (parent && parent->element) {
            PavQdr *targetLevel = parent->level;
            PavQdrEmt *target = parent->element;
            if (mode == 1) {
                for (UInt32 step = 0; step < climbMax; step++) {
                    const TocSmr *t = TocSmrOf(target);
                    TocHsh *up = t && t->part_smr_id ? FleTocEmtHshFndBid(toc, t->part_smr_id) : nullptr;
                    if (!up || !up->element || up->element == element)
                        break;
                    target = up->element;
                    targetLevel = up->level;
                }
            }
            // Never under itself nor under one of its own descendants.
            if (target != element && targetLevel && !PavQdrIssPrtChd(element, targetLevel)) {
                // A row shown on top goes below a top row: shown there when
                // that row's level is open.  A row with rows below it, or one
                // going deeper, is not followed.
                if (targetLevel != top || (element->child && element->child->head))
                    shown.known = false;
                shown.rows -= PavLstIssVis(top, element) ? 1 : 0;
                PavQdrDel(top, element, nullptr);
                PavQdrInsChd(targetLevel, target, element);
                if (target->child && target->child->head == element) {
                    FleTocEmtHshSet(own, target->child, nullptr);
                    const TocSmr *t = TocSmrOf(target);
                    target->child->expanded = (t && t->part_smr_id == 0 && !(t->flags & kSmrExpanded)) ? 0 : 1;
                    shown.rows += target->child->expanded && PavLstIssVis(target->child, element) ? 1 : 0;
                } else {
                    shown.rows += PavLstIssVis(top, element) ? 1 : 0;
                    PavQdrInsAft(top, prev, element);  // no memory for the level: stays on top
                }
            }
        }
        element = prev;
    }
}

}  // namespace

const char *MidPic(const char *text, SInt32 length, SInt32 *tokenLength)
{
    if (tokenLength)
        *tokenLength = 0;
    if (!text || length <= 0)
        return nullptr;
    for (SInt32 i = 0; i < length; i++) {
        const UInt8 c = UInt8(text[i]);
        if (c == 0 || c >= 0x80)
            return nullptr;
        if (c != '<')
            continue;
        SInt32 start = i;
        if (i + 1 < length && text[i + 1] == '<')
            start = ++i;  // a doubled '<' counts once
        SInt32 before = -1;
        SInt32 after = 0;
        SInt32 k = start + 1;
        for (; k < length; k++) {
            const UInt8 d = UInt8(text[k]);
            if (d == 0 || d >= 0x80)
                return nullptr;
            if (d == '>' || d == '<' || d == ' ' || d == '\t' || d == 13 || d == 10)
                break;
            if (d == '@' && before < 0)
                before = k - start - 1;
            else if (before >= 0)
                after++;
        }
        if (k < length && text[k] == '>' && before >= 3 && after >= 2) {
            if (tokenLength)
                *tokenLength = k - start + 1;
            return text + start;
        }
        i = k - 1;  // go on from where this candidate stopped
    }
    return nullptr;
}

bool FleTocSmrRel(TocSmr *smr, const char *value)
{
    if (!smr || !value)
        return false;
    const char *last = std::strrchr(value, '<');
    if (!last)
        return false;
    SInt32 n = 0;
    const char *token = MidPic(last, SInt32(std::strlen(last)), &n);
    if (!token || n < 2 || UInt32(n - 2) >= kTocMidCap)
        return false;
    char id[kTocMidCap];
    std::memcpy(id, token + 1, size_t(n - 2));
    id[n - 2] = 0;
    const TocSmr *parent = FleTocSmrHshFndMid(id);
    if (!parent || parent == smr || (smr->smr_id && parent->smr_id == smr->smr_id))
        return false;
    // Refuse a parent that descends from this summary: the link would close a
    // cycle.
    if (smr->smr_id) {
        UInt32 up = parent->part_smr_id;
        for (UInt32 step = 0, max = TocClmMaxGet(nullptr); up && step < max; step++) {
            if (up == smr->smr_id)
                return false;
            const TocSmr *a = FleTocEmtHshFndBidAll(up, 0);
            up = a ? a->part_smr_id : 0;
        }
    }
    smr->part_smr_id = parent->smr_id;
    return true;
}

namespace {

// Re-nests the tree; false when the mailbox takes no threads and nothing was
// done.
bool TocHerAdj(Toc *toc, SInt8 mode, TocShown &shown)
{
    if (!toc || !toc->tree || !FleMbxIssThd(toc->mbx))
        return false;
    FleTocTreChg(toc);
    TocFltAll(toc, shown);
    if (mode != 0 && mode != -1)
        TocNstAll(toc, mode, shown);
    toc->hsh_changed = 0;
    return true;
}

}  // namespace

void FleTocHerAdj(Toc *toc, SInt8 mode)
{
    TocShown shown;
    TocHerAdj(toc, mode, shown);
}

UInt32 FleTocHerAdjCnt(Toc *toc, SInt8 mode)
{
    TocShown shown;
    if (TocHerAdj(toc, mode, shown) && shown.known)
        return shown.rows;
    return toc && toc->tree ? PavQdrCnt(toc->tree, 0) : 0;
}

void FleTocTerOff(TocTer *ter, PavQdr *level, PavQdrEmt *element)
{
    if (!ter)
        return;
    *ter = TocTer{};
    if (!level || !element || !element->child || !element->child->head)
        return;
    ter->children = element->child;
    element->child = nullptr;
    ter->insert = PavQdrInsAft;
    ter->level = level;
    if (element->prev) {
        ter->anchor = element->prev;
    } else if (element->next) {
        ter->anchor = element->next;
    } else if (level->parentElement && level->parentLevel) {
        ter->anchor = level->parentElement;
        ter->level = level->parentLevel;
        ter->as_child = 1;
        ter->insert = PavQdrInsChd;
    }
}

void FleTocTerOnn(Toc *toc, TocTer *ter)
{
    if (!ter || !ter->children)
        return;
    PavQdr *children = ter->children;
    PavQdrEmt *child = children->head;
    while (child) {
        PavQdrEmt *next = child->next;
        PavQdrDel(children, child, nullptr);
        ter->insert(ter->level, ter->anchor, child);
        PavQdr *now = ter->level;
        if (ter->as_child) {
            if (ter->anchor->child && ter->anchor->child->head == child)
                now = ter->anchor->child;
            else
                PavQdrInsAft(ter->level, ter->anchor, child);  // no level could be made
        }
        if (TocHsh *node = FleTocEmtHshFnd(toc, TocSmrOf(child)))
            FleTocEmtHshSet(node, now, nullptr);
        child = next;
    }
    PavQdrFre(children, PavQdrFreEmtChd, 0);
    *ter = TocTer{};
}

void FleTocSmrRfm(UInt32 smrId, UInt8 which, Boolean done)
{
    TocSmr *smr = FleTocEmtHshFndBidAll(smrId, 1);
    if (!smr)
        return;
    bool changed = false;
    if ((which & 0x1) && (smr->flags & kSmrRplPnd)) {
        smr->flags = (smr->flags & 0x7000F7FFu) | (done ? UInt32(kSmrReplied) : 0u);
        changed = true;
    }
    if ((which & 0x2) && (smr->flags & kSmrFwdPnd)) {
        smr->flags = (smr->flags & 0x7000EFFFu) | (done ? UInt32(kSmrForwarded) : 0u);
        changed = true;
    }
    if (changed && smr->owner)
        smr->owner->dirty = 1;
}
