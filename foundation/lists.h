// Doubly linked lists (PavLst): the container of every flat collection of the
// program, with the walk accessors through which the list view reaches it.
//
// The list never owns what its elements point at: it allocates and frees only
// the link records (through a free callback the caller may replace).  Each link
// also holds 32 flag bits, numbered from the top as in the Toolbox: 0x80000000
// hidden, 0x40000000 selected.  A list made with a nonzero filter hides its
// hidden elements from counting and positioning by visible rows.
//
// The first fields of PavLst/PavQdr and of PavLstEmt/PavQdrEmt have the same
// order and widths, so PavLstIssVis and the list view serve tree levels too.
#pragma once

#include "platform/toolbox_types.h"

#include <cstdlib>

struct PavLstEmt {
    void *data;
    UInt32 flags;
    PavLstEmt *prev;
    PavLstEmt *next;
};

struct PavLst {
    UInt8 filter;
    PavLstEmt *head;
    PavLstEmt *tail;
};

constexpr UInt32 kPavEmtHidden = 0x80000000u;    // bit 0
constexpr UInt32 kPavEmtSelected = 0x40000000u;  // bit 1

// Callbacks.  A free callback receives an element record that is already
// unlinked; a compare callback two payloads, answering <0, 0 or >0.
using PavLstFreFnc = void (*)(PavLstEmt *element);
using PavLstCmpFnc = int (*)(void *a, void *b);
using PavLstDmpFnc = void (*)(void *data);

// The walk accessors' signatures, shared by flat lists and trees so that one
// list view serves both.  Positions are (container, element) pairs owned by
// the caller and updated in place; `all` nonzero enters every child level of
// a tree, expanded or not (flat lists ignore it).
using PavWlkLvlFnc = SInt16 (*)(void *container);
using PavWlkUtlFnc = UInt32 *(*)(void *element);
using PavWlkHedFnc = void *(*)(void *container);
using PavWlkPosFnc = void (*)(void **container, void **element, UInt8 all);
using PavWlkBctFnc = void (*)(void **container, void **element, SInt32 n);

// A new empty list; NULL when out of memory.
PavLst *PavLstNew(UInt8 filter);

// Appends a new element {data, flags}; 0, or 1 when out of memory (or the list
// is NULL), the list then unchanged.
[[nodiscard]] int PavLstCat(PavLst *list, void *data, UInt32 flags);

// Puts an unlinked element record back into the list, right behind `after`
// (NULL = in front).  In an empty list `after` does not matter.  NULL list or
// element: no effect.
void PavLstInsAft(PavLst *list, PavLstEmt *after, PavLstEmt *element);

// Takes the element out of the list, then hands it to fre if one is given.
// Its prev/next fields keep their stale values (callers that re-insert it
// overwrite them).  Ignored for NULL arguments and for an empty list.
void PavLstDel(PavLst *list, PavLstEmt *element, PavLstFreFnc fre);

// The number of elements, visible or not; 0 for NULL.
UInt32 PavLstCnt(const PavLst *list);

// How many elements remain, counting this one; 0 for NULL.
UInt32 PavLstCntCnt(const PavLstEmt *element);

// The 0-based position of the element; 0 when it is NULL or not in the list.
UInt32 PavLstFndCntBet(const PavLst *list, const PavLstEmt *element);

// The usual free callback: releases the link record only; the payload is the
// caller's.
void PavLstFreEmt(PavLstEmt *element);

// Passes every element, head to tail, to fre (when given); then frees the
// header, or with keepHeader nonzero empties it and keeps it.  Nothing for
// NULL.
void PavLstFre(PavLst *list, PavLstFreFnc fre, UInt8 keepHeader);

// Calls fn with each payload, head to tail.  Nothing for NULL.
void PavLstDmp(const PavLst *list, PavLstDmpFnc fn);

// Comb sort of the payloads in place: element records stay where they are;
// payloads and flag words move together.  Not stable; equal payloads are never
// exchanged.  Nothing for a NULL or empty list.
void PavLstSrt(PavLst *list, PavLstCmpFnc compare);

// The comb sort's next gap: gap / 1.3 truncated, 9 and 10 becoming 11, 0
// becoming 1.  The message-list sort uses the same rule.
UInt32 PavLstSrtGapNxt(UInt32 gap);

// Sorts, then deletes (through fre) every element whose payload compares
// equal to its successor's, so the last of each run of equals survives.
void PavLstUnq(PavLst *list, PavLstCmpFnc compare, PavLstFreFnc fre);

// Copies src's payload pointers and flags onto the end of dst, keeping their
// order; copying a list onto itself doubles it once.  0; 1 for a NULL list or
// when memory runs out, in which case dst holds the copies made so far.
[[nodiscard]] int PavLstDup(PavLst *dst, const PavLst *src);

// 1 when both lists have as many elements and compare answers 0 for every pair
// of payloads in order; else 0.  A NULL list counts as empty.
int PavLstCmp(const PavLst *a, const PavLst *b, PavLstCmpFnc compare);

// Swaps the positions of two records (first must come before second) with
// their payloads and flags.  No effect for NULL arguments or first == second.
void PavLstSwp(PavLst *list, PavLstEmt *first, PavLstEmt *second);

// Whether the element shows as a row: always, unless its container filters
// and the element is marked hidden.  NULL counts as visible.  Works on lists
// and tree levels.
int PavLstIssVis(const void *container, const void *element);

// Walk accessors of flat lists, each in a typed form and in the form the list
// view stores.
//   level: always 0 (no window installs it).
SInt16 PavLstGetLvl(void *container);
//   flags: the address of the element's flag word; NULL for NULL.
UInt32 *PavLstGetEmtUtl(PavLstEmt *element);
UInt32 *PavLstGetEmtUtl(void *element);
//   head: the front element, or NULL.
PavLstEmt *PavLstGetHed(PavLst *list);
void *PavLstGetHed(void *container);
//   tail: *element = the tail of *list.  Nothing when either pointer is NULL.
void PavLstGetTal(PavLst **list, PavLstEmt **element, UInt8 all);
void PavLstGetTal(void **container, void **element, UInt8 all);
//   next: steps *element forward (it becomes NULL past the end); a NULL
//   *element stays NULL.
void PavLstGetNxtEmt(PavLst **list, PavLstEmt **element, UInt8 all);
void PavLstGetNxtEmt(void **container, void **element, UInt8 all);
//   previous: *element = its predecessor (NULL before the head).
void PavLstGetPrvEmt(PavLst **list, PavLstEmt **element, UInt8 all);
void PavLstGetPrvEmt(void **container, void **element, UInt8 all);
//   by count: moves *element (NULL = the head) to the visible element n rows
//   further on, the start being row 0 if visible; n < 0 leaves it at the
//   start.  If fewer rows remain, *element does not move.  NULL pointers are
//   ignored.
void PavLstFndEmtBct(PavLst **list, PavLstEmt **element, SInt32 n);
void PavLstFndEmtBct(void **container, void **element, SInt32 n);

// The link operations that lists and tree levels share (a container with head
// and tail, elements with prev and next).
namespace pav_links {

// Links e into c: as the only element of an empty container, at the head when
// after is NULL, else behind after.
template <typename C, typename E> void insertAfter(C *c, E *after, E *e)
{
    if (!c->head) {
        e->prev = e->next = nullptr;
        c->head = c->tail = e;
    } else if (!after) {
        e->prev = nullptr;
        e->next = c->head;
        c->head->prev = e;
        c->head = e;
    } else {
        e->prev = after;
        e->next = after->next;
        if (after->next)
            after->next->prev = e;
        else
            c->tail = e;
        after->next = e;
    }
}

// Unlinks e from c, leaving e's own links; false (nothing done) for a NULL
// argument or an empty container.
template <typename C, typename E> bool unlink(C *c, E *e)
{
    if (!c || !e || !c->head)
        return false;
    if (e->prev)
        e->prev->next = e->next;
    else
        c->head = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else
        c->tail = e->prev;
    return true;
}

// Passes every element to fre, head to tail (reading each successor first),
// then frees the header or, with keepHeader, empties it.
template <typename C, typename E> void freeAll(C *c, void (*fre)(E *), UInt8 keepHeader)
{
    if (!c)
        return;
    for (E *e = c->head; e;) {
        E *next = e->next;
        if (fre)
            fre(e);
        e = next;
    }
    if (keepHeader)
        c->head = c->tail = nullptr;
    else
        std::free(c);
}

// Exchanges the places of first and second (first standing before second)
// with the container's own insert operation.
template <typename C, typename E> void exchange(C *c, E *first, E *second, void (*insert)(C *, E *, E *))
{
    if (!c || !first || !second || first == second)
        return;
    E *before = first->prev;
    unlink(c, first);
    insert(c, second, first);
    unlink(c, second);
    insert(c, before, second);
}

// The walk-accessor form the list view stores, over a typed accessor: the
// position passes through typed variables, so no pointer is read through the
// wrong type.
template <typename C, typename E, typename Arg, void (*Typed)(C **, E **, Arg)>
void untyped(void **container, void **element, Arg arg)
{
    if (!container || !element)
        return;
    auto *c = static_cast<C *>(*container);
    auto *e = static_cast<E *>(*element);
    Typed(&c, &e, arg);
    *container = c;
    *element = e;
}

// Counts visible elements from start (included) and answers the first at
// which the count exceeds n, stepping with step(c, e); NULL when the walk ends
// first.  c follows the walk.
template <typename C, typename E, typename Step> E *countVisible(C *&c, E *start, SInt32 n, Step step)
{
    SInt64 count = 0;
    for (E *e = start; e; step(c, e)) {
        if (PavLstIssVis(c, e))
            ++count;
        if (count > n)
            return e;
    }
    return nullptr;
}

}  // namespace pav_links
