// Doubly linked lists and their walk accessors.
#include "foundation/lists.h"

#include "foundation/tree_lists.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

// The visibility test reads lists and tree levels through the same offsets.
static_assert(offsetof(PavLst, filter) == offsetof(PavQdr, filter));
static_assert(offsetof(PavLst, head) == offsetof(PavQdr, head));
static_assert(offsetof(PavLst, tail) == offsetof(PavQdr, tail));
static_assert(offsetof(PavLstEmt, data) == offsetof(PavQdrEmt, data));
static_assert(offsetof(PavLstEmt, flags) == offsetof(PavQdrEmt, flags));
static_assert(offsetof(PavLstEmt, prev) == offsetof(PavQdrEmt, prev));
static_assert(offsetof(PavLstEmt, next) == offsetof(PavQdrEmt, next));

PavLst *PavLstNew(UInt8 filter)
{
    // Zeroed memory leaves head and tail NULL, which is the empty state that insertAfter and
    // unlink test for.
    auto *list = static_cast<PavLst *>(std::calloc(1, sizeof(PavLst)));
    if (list)
        list->filter = filter;
    return list;
}

int PavLstCat(PavLst *list, void *data, UInt32 flags)
{
    if (!list)
        return 1;
    auto *e = static_cast<PavLstEmt *>(std::malloc(sizeof(PavLstEmt)));
    if (!e)
        return 1;
    e->data = data;
    e->flags = flags;
    e->prev = nullptr;
    e->next = nullptr;
    // An empty list has a NULL tail, which elsewhere means "in front"; insertAfter checks for the
    // empty list first, so both cases append correctly.
    PavLstInsAft(list, list->tail, e);
    return 0;
}

void PavLstInsAft(PavLst *list, PavLstEmt *after, PavLstEmt *element)
{
    if (list && element)
        pav_links::insertAfter(list, after, element);
}

void PavLstDel(PavLst *list, PavLstEmt *element, PavLstFreFnc fre)
{
    // The record is already out of the chain when fre gets it, so fre may release it. Membership
    // is not checked: the element must belong to this list, or the wrong head or tail could be
    // changed.
    if (pav_links::unlink(list, element) && fre)
        fre(element);
}

// No count is stored, so each call walks the whole chain.
UInt32 PavLstCnt(const PavLst *list) { return list ? PavLstCntCnt(list->head) : 0; }

UInt32 PavLstCntCnt(const PavLstEmt *element)
{
    UInt32 n = 0;
    for (; element; element = element->next)
        ++n;
    return n;
}

UInt32 PavLstFndCntBet(const PavLst *list, const PavLstEmt *element)
{
    if (!list || !element)
        return 0;
    UInt32 n = 0;
    for (const PavLstEmt *e = list->head; e; e = e->next, ++n)
        if (e == element)
            return n;
    return 0;
}

void PavLstFreEmt(PavLstEmt *element) { std::free(element); }

void PavLstFre(PavLst *list, PavLstFreFnc fre, UInt8 keepHeader) { pav_links::freeAll(list, fre, keepHeader); }

void PavLstDmp(const PavLst *list, PavLstDmpFnc fn)
{
    if (!list || !fn)
        return;
    // The successor is read after fn returns, so fn must not free the link record it is being
    // called for.
    for (PavLstEmt *e = list->head; e; e = e->next)
        fn(e->data);
}

UInt32 PavLstSrtGapNxt(UInt32 gap)
{
    // From 14 the gaps run 11 (14 / 1.3 truncates to 10, which is raised), 8, 6, 4, 3, 2, 1. A gap
    // of 1 truncates to 0 and is set back to 1, so the sort can repeat its last pass as often as
    // needed.
    UInt32 next = UInt32(double(gap) / 1.3);
    if (next == 9 || next == 10)
        next = 11;
    if (next == 0)
        next = 1;
    return next;
}

void PavLstSrt(PavLst *list, PavLstCmpFnc compare)
{
    if (!list || !list->head || !compare)
        return;
    const UInt32 count = PavLstCnt(list);
    UInt32 gap = count;
    bool swapped;
    // The loop ends only after a pass with gap 1 that swapped nothing, which means every
    // neighbouring pair is in order.
    do {
        gap = PavLstSrtGapNxt(gap);
        swapped = false;
        // A single element gives gap 1 and count 1: there is no pair to compare, and continue goes
        // to the loop test, which ends the sort.
        if (gap >= count)
            continue;
        PavLstEmt *a = list->head;
        PavLstEmt *b = a;
        // b starts gap links ahead of a and both then step together. With 5 elements and gap 3 the
        // pairs are 0-3 and 1-4, so b is never NULL when it is compared.
        for (UInt32 i = 0; i < gap; ++i)
            b = b->next;
        for (UInt32 i = 0; i < count - gap; ++i) {
            // Only a strictly greater payload is swapped; swapping equal ones would keep setting
            // swapped and the loop would never end.
            if (compare(a->data, b->data) > 0) {
                void *d = a->data;
                a->data = b->data;
                b->data = d;
                const UInt32 f = a->flags;
                a->flags = b->flags;
                b->flags = f;
                swapped = true;
            }
            a = a->next;
            b = b->next;
        }
    } while (swapped || gap > 1);
}

void PavLstUnq(PavLst *list, PavLstCmpFnc compare, PavLstFreFnc fre)
{
    if (!list || !list->head || !compare)
        return;
    // Only neighbours are compared below, so equal payloads have to be brought together first.
    PavLstSrt(list, compare);
    for (PavLstEmt *e = list->head; e && e->next;) {
        // The successor is taken before the deletion, because fre may release e.
        PavLstEmt *next = e->next;
        if (compare(e->data, next->data) == 0)
            PavLstDel(list, e, fre);
        e = next;
    }
}

int PavLstDup(PavLst *dst, const PavLst *src)
{
    if (!dst || !src)
        return 1;
    // Copy only what src holds now: when dst is src the copies must not be
    // copied again.
    const PavLstEmt *last = src->tail;
    for (const PavLstEmt *e = src->head; e; e = e->next) {
        if (PavLstCat(dst, e->data, e->flags))
            return 1;
        if (e == last)
            break;
    }
    return 0;
}

int PavLstCmp(const PavLst *a, const PavLst *b, PavLstCmpFnc compare)
{
    // With equal counts the two walks end together, so reaching the end means every pair matched.
    if (PavLstCnt(a) != PavLstCnt(b))
        return 0;
    const PavLstEmt *x = a ? a->head : nullptr;
    const PavLstEmt *y = b ? b->head : nullptr;
    for (; x && y; x = x->next, y = y->next)
        if (compare(x->data, y->data) != 0)
            return 0;
    return 1;
}

void PavLstSwp(PavLst *list, PavLstEmt *first, PavLstEmt *second)
{
    // The exchange remembers the predecessor of first, moves first behind second, then puts second
    // behind that predecessor: A B C with A and C swapped goes through B C A to C B A. Were second
    // directly in front of first, that predecessor would be second itself, hence the required
    // order.
    pav_links::exchange(list, first, second, PavLstInsAft);
}

int PavLstIssVis(const void *container, const void *element)
{
    if (!container || !element)
        return 1;
    UInt8 filter;
    UInt32 flags;
    // The fields are copied out by offset because the container may be a PavLst or a PavQdr; the
    // assertions at the top keep the offsets equal for both.
    std::memcpy(&filter, static_cast<const char *>(container) + offsetof(PavLst, filter), sizeof filter);
    std::memcpy(&flags, static_cast<const char *>(element) + offsetof(PavLstEmt, flags), sizeof flags);
    return (filter != 0 && (flags & kPavEmtHidden) != 0) ? 0 : 1;
}

SInt16 PavLstGetLvl(void *) { return 0; }

UInt32 *PavLstGetEmtUtl(PavLstEmt *element) { return element ? &element->flags : nullptr; }

UInt32 *PavLstGetEmtUtl(void *element) { return PavLstGetEmtUtl(static_cast<PavLstEmt *>(element)); }

PavLstEmt *PavLstGetHed(PavLst *list) { return list ? list->head : nullptr; }

void *PavLstGetHed(void *container) { return PavLstGetHed(static_cast<PavLst *>(container)); }

void PavLstGetTal(PavLst **list, PavLstEmt **element, UInt8)
{
    if (!list || !element)
        return;
    *element = *list ? (*list)->tail : nullptr;
}

void PavLstGetNxtEmt(PavLst **, PavLstEmt **element, UInt8)
{
    if (element && *element)
        *element = (*element)->next;
}

void PavLstGetPrvEmt(PavLst **, PavLstEmt **element, UInt8)
{
    if (element && *element)
        *element = (*element)->prev;
}

void PavLstFndEmtBct(PavLst **list, PavLstEmt **element, SInt32 n)
{
    if (!list || !element)
        return;
    // Counting starts at this element. With the second of three elements hidden and n = 1, the
    // first brings the count to 1, the second adds nothing and the third makes it 2, so the third
    // is the answer. A negative n is exceeded at once, even by a hidden start.
    PavLstEmt *start = *element ? *element : (*list ? (*list)->head : nullptr);
    PavLst *l = *list;
    // The list ending first leaves *element as it was.
    if (PavLstEmt *found = pav_links::countVisible(l, start, n, [](PavLst *&, PavLstEmt *&e) { e = e->next; }))
        *element = found;
}

// The forms the list view stores.
using TypedPos = void (*)(PavLst **, PavLstEmt **, UInt8);

void PavLstGetTal(void **container, void **element, UInt8 all)
{
    // The cast picks the typed overload of the name; untyped passes it local copies of the
    // position and writes both back afterwards.
    pav_links::untyped<PavLst, PavLstEmt, UInt8, static_cast<TypedPos>(PavLstGetTal)>(container, element, all);
}

void PavLstGetNxtEmt(void **container, void **element, UInt8 all)
{
    pav_links::untyped<PavLst, PavLstEmt, UInt8, static_cast<TypedPos>(PavLstGetNxtEmt)>(container, element, all);
}

void PavLstGetPrvEmt(void **container, void **element, UInt8 all)
{
    pav_links::untyped<PavLst, PavLstEmt, UInt8, static_cast<TypedPos>(PavLstGetPrvEmt)>(container, element, all);
}

void PavLstFndEmtBct(void **container, void **element, SInt32 n)
{
    using Typed = void (*)(PavLst **, PavLstEmt **, SInt32);
    pav_links::untyped<PavLst, PavLstEmt, SInt32, static_cast<Typed>(PavLstFndEmtBct)>(container, element, n);
}
