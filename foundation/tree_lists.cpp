// Tree lists: nested levels, their walks in display order and their counts.
#include "foundation/tree_lists.h"

#include <cstdlib>

#include "foundation/record_blocks.h"

namespace {

// Element records, which the tables of contents hold by the hundred
// thousand, come from blocks: 40 bytes each with no malloc header.
RecBlk &EmtBlk()
{
    // Built on the first call and kept for good; elements must come from and go back to this one
    // pool.
    static RecBlk pool = RecBlkMak(sizeof(PavQdrEmt), 4096);
    return pool;
}

// An empty child level counts as no child, so callers may use child->head and child->tail without
// a test.
bool entersChild(const PavQdrEmt *e, UInt8 all) { return e->child && e->child->head && (all || e->child->expanded); }

// One step of the next walk, climbing no higher than `stop` when it is given
// (a walk confined to the subtree of stop's elements).
void stepNext(PavQdr *&level, PavQdrEmt *&element, UInt8 all, const PavQdr *stop)
{
    // With a (children a1 and a2) followed by b, a nonzero all walks a, a1, a2, b; with a's level
    // collapsed and all 0 the step from a goes to b.
    if (entersChild(element, all)) {
        level = element->child;
        element = level->head;
        return;
    }
    if (element->next) {
        element = element->next;
        return;
    }
    // At stop, or at the top, the climb ends with element NULL and level left there. Only the
    // parent's next link is taken, since the parent itself comes before its children in the walk.
    while (level->parentElement && level != stop) {
        PavQdrEmt *parent = level->parentElement;
        level = level->parentLevel;
        element = parent->next;
        if (element)
            return;
    }
    element = nullptr;
}

}  // namespace

PavQdr *PavQdrNew(UInt8 filter)
{
    // calloc leaves head, tail and both parent links NULL: an empty top level until PavQdrInsChd
    // hangs it below an element.
    auto *level = static_cast<PavQdr *>(std::calloc(1, sizeof(PavQdr)));
    if (level) {
        level->filter = filter;
        level->expanded = 1;
    }
    return level;
}

PavQdrEmt *PavQdrEmtNew(void *data, UInt32 flags)
{
    // Only data and flags are set here, so the record must arrive with its links and child
    // cleared.
    auto *e = static_cast<PavQdrEmt *>(RecBlkNew(&EmtBlk()));
    if (e) {
        e->data = data;
        e->flags = flags;
    }
    return e;
}

int PavQdrCat(PavQdr *level, void *data, UInt32 flags)
{
    if (!level)
        return 1;
    PavQdrEmt *e = PavQdrEmtNew(data, flags);
    if (!e)
        return 1;
    PavQdrInsAft(level, level->tail, e);
    return 0;
}

void PavQdrInsAft(PavQdr *level, PavQdrEmt *after, PavQdrEmt *element)
{
    if (!level || !element)
        return;
    pav_links::insertAfter(level, after, element);
    // Only the back link one level down needs changing: deeper levels point at levels that have
    // not moved, and parentElement is still this element.
    if (element->child)
        element->child->parentLevel = level;
}

void PavQdrInsChd(PavQdr *level, PavQdrEmt *parent, PavQdrEmt *element)
{
    if (!level || !parent || !element)
        return;
    // If no level can be made, element stays unlinked and still belongs to the caller.
    if (!parent->child) {
        parent->child = PavQdrNew(level->filter);
        if (!parent->child)
            return;
    }
    parent->child->parentLevel = level;
    parent->child->parentElement = parent;
    PavQdrInsAft(parent->child, nullptr, element);
}

void PavQdrDel(PavQdr *level, PavQdrEmt *element, PavQdrFreFnc fre)
{
    // fre runs only when unlink reports success, so an element that was not taken out is not
    // freed.
    if (pav_links::unlink(level, element) && fre)
        fre(element);
}

void PavQdrFreEmt(PavQdrEmt *element) { RecBlkFre(&EmtBlk(), element); }

void PavQdrFreEmtChd(PavQdrEmt *element)
{
    if (!element)
        return;
    // Post-order without a stack: an element taken out of its level keeps the
    // element to return to in its (no longer needed) prev link.
    PavQdrEmt *e = element;
    for (;;) {
        PavQdr *level = e->child;
        if (level && level->head) {
            // For A with children B and C: B is taken off and freed, the walk returns to A, C goes
            // likewise, then A's empty level and last A itself.
            PavQdrEmt *first = level->head;
            level->head = first->next;
            if (level->head)
                level->head->prev = nullptr;
            else
                level->tail = nullptr;
            first->prev = e;
            e = first;
            continue;
        }
        if (level) {
            std::free(level);
            e->child = nullptr;
        }
        // Read before the record is freed. The prev of element itself was not turned into a return
        // link, so it must not be followed.
        PavQdrEmt *up = e == element ? nullptr : e->prev;
        RecBlkFre(&EmtBlk(), e);
        if (!up)
            return;
        e = up;
    }
}

void PavQdrFre(PavQdr *level, PavQdrFreFnc fre, UInt8 keepHeader) { pav_links::freeAll(level, fre, keepHeader); }

UInt32 PavQdrCnt(const PavQdr *level, UInt8 all)
{
    if (!level || !level->head)
        return 0;
    auto *l = const_cast<PavQdr *>(level);
    PavQdrEmt *e = l->head;
    UInt32 n = 0;
    while (e) {
        if (PavLstIssVis(l, e))
            ++n;
        // level is passed as the stop so that the count of a lower level does not run on into the
        // siblings of its parent.
        stepNext(l, e, all, level);
    }
    return n;
}

void PavQdrHasChd(UInt8 *hasChildren, UInt8 *expanded, const PavQdrEmt *element)
{
    if (hasChildren)
        *hasChildren = 0;
    if (expanded)
        *expanded = 0;
    if (!element || !element->child || !element->child->head)
        return;
    if (hasChildren)
        *hasChildren = 1;
    if (expanded)
        *expanded = element->child->expanded;
}

int PavQdrIssPrtChd(const PavQdrEmt *element, const PavQdr *level)
{
    if (!element)
        return 0;
    for (; level; level = level->parentLevel)
        if (level->parentElement == element)
            return 1;
    return 0;
}

void PavQdrSwp(PavQdr *level, PavQdrEmt *first, PavQdrEmt *second)
{
    pav_links::exchange(level, first, second, PavQdrInsAft);
}

void PavQdrGetTopPrtEmt(PavQdr **level, PavQdrEmt **parent, UInt8 *expanded)
{
    if (!level || !parent || !expanded || !*level)
        return;
    PavQdr *l = *level;
    // Stops one step short of the top: from depth 3 it climbs twice, to depth 1.
    while (l->parentLevel && l->parentLevel->parentLevel)
        l = l->parentLevel;
    *level = l;
    *parent = l->parentElement;
    *expanded = l->expanded;
}

UInt32 PavQdrFndCntBet(PavQdr **level, const PavQdrEmt *element)
{
    if (!level || !*level || !element)
        return 0;
    PavQdrEmt *e = (*level)->head;
    UInt32 n = 0;
    while (e) {
        // Compared before counting, so the element's own row is left out and the head answers 0.
        // If the element is not met, stepNext leaves *level at the top.
        if (e == element)
            return n;
        if (PavLstIssVis(*level, e))
            ++n;
        stepNext(*level, e, 0, nullptr);
    }
    return n;
}

SInt16 PavQdrGetLvl(const PavQdr *level)
{
    SInt16 depth = 0;
    if (level)
        for (const PavQdr *l = level->parentLevel; l; l = l->parentLevel)
            ++depth;
    return depth;
}

SInt16 PavQdrGetLvl(void *container) { return PavQdrGetLvl(static_cast<const PavQdr *>(container)); }

UInt32 *PavQdrGetEmtUtl(PavQdrEmt *element) { return element ? &element->flags : nullptr; }

UInt32 *PavQdrGetEmtUtl(void *element) { return PavQdrGetEmtUtl(static_cast<PavQdrEmt *>(element)); }

PavQdrEmt *PavQdrGetHed(PavQdr *level) { return level ? level->head : nullptr; }

void *PavQdrGetHed(void *container) { return PavQdrGetHed(static_cast<PavQdr *>(container)); }

void PavQdrGetTal(PavQdr **level, PavQdrEmt **element, UInt8 all)
{
    if (!level || !element || !*level)
        return;
    *element = (*level)->tail;
    if (!all || !*element)
        return;
    PavQdr *l = *level;
    PavQdrEmt *e = *element;
    for (;;) {
        // The step works on copies, as the last one gives NULL and moves l to the top; only real
        // elements are stored. With no stop, a start below the top runs on to the end of the whole
        // tree.
        stepNext(l, e, all, nullptr);
        if (!e)
            return;
        *level = l;
        *element = e;
    }
}

void PavQdrGetNxtEmt(PavQdr **level, PavQdrEmt **element, UInt8 all)
{
    if (!level || !element || !*level || !*element)
        return;
    stepNext(*level, *element, all, nullptr);
}

void PavQdrGetPrvEmt(PavQdr **level, PavQdrEmt **element, UInt8 all)
{
    if (!level || !element || !*level || !*element)
        return;
    PavQdrEmt *e = *element;
    if (e->prev) {
        e = e->prev;
        // If a sits before b and has shown children a1 and a2, stepping back from b gives a2, not
        // a.
        while (entersChild(e, all)) {
            *level = e->child;
            e = e->child->tail;
        }
        *element = e;
        return;
    }
    // Rows are parent-first, so what comes before a first child is its parent.
    if ((*level)->parentElement) {
        *element = (*level)->parentElement;
        *level = (*level)->parentLevel;
        return;
    }
    *element = nullptr;
}

void PavQdrFndEmtBct(PavQdr **level, PavQdrEmt **element, SInt32 n)
{
    if (!level || !element || !*level)
        return;
    // A NULL *element starts the walk at the head of *level.
    PavQdrEmt *start = *element ? *element : (*level)->head;
    // The tree ending first leaves *element NULL.
    *element = pav_links::countVisible(*level, start, n, [](PavQdr *&l, PavQdrEmt *&e) { stepNext(l, e, 0, nullptr); });
}

// The forms the list view stores.
using TypedPos = void (*)(PavQdr **, PavQdrEmt **, UInt8);

void PavQdrGetTal(void **container, void **element, UInt8 all)
{
    // The cast picks the typed overload, as the name alone stands for two functions.
    pav_links::untyped<PavQdr, PavQdrEmt, UInt8, static_cast<TypedPos>(PavQdrGetTal)>(container, element, all);
}

void PavQdrGetNxtEmt(void **container, void **element, UInt8 all)
{
    pav_links::untyped<PavQdr, PavQdrEmt, UInt8, static_cast<TypedPos>(PavQdrGetNxtEmt)>(container, element, all);
}

void PavQdrGetPrvEmt(void **container, void **element, UInt8 all)
{
    pav_links::untyped<PavQdr, PavQdrEmt, UInt8, static_cast<TypedPos>(PavQdrGetPrvEmt)>(container, element, all);
}

void PavQdrFndEmtBct(void **container, void **element, SInt32 n)
{
    using Typed = void (*)(PavQdr **, PavQdrEmt **, SInt32);
    pav_links::untyped<PavQdr, PavQdrEmt, SInt32, static_cast<Typed>(PavQdrFndEmtBct)>(container, element, n);
}
