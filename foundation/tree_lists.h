// Tree lists (PavQdr): linked lists nested inside each other.  Any element can
// hang a child level below itself; the mailbox list and the message threads
// are built this way.
//
// A pointer to the top level stands for the whole tree, and a level's depth
// counts the steps up to it (the top is at depth 0).  Rows are shown
// parent-first: an element, then its children if they are shown (their level
// is expanded, or the walk asks for everything), then the element's next
// sibling; at the end of a level the walk resumes after the parent element,
// as high up as needed.  The next/previous walks visit hidden elements too
// (callers check PavLstIssVis); counting and the by-count walk skip them.
#pragma once

#include "foundation/lists.h"

struct PavQdr;

struct PavQdrEmt {
    void *data;
    UInt32 flags;
    PavQdrEmt *prev;
    PavQdrEmt *next;
    PavQdr *child;  // NULL until the first child is inserted; empty counts as none
};

struct PavQdr {
    UInt8 filter;
    PavQdrEmt *head;
    PavQdrEmt *tail;
    UInt8 expanded;            // 1 when made; 0 hides the level from display order
    PavQdr *parentLevel;       // NULL for the top level
    PavQdrEmt *parentElement;  // the element this level hangs from; NULL for the top
};

using PavQdrFreFnc = void (*)(PavQdrEmt *element);

// A new empty level {filter, expanded 1, no parent}; NULL when out of memory.
PavQdr *PavQdrNew(UInt8 filter);

// A new unlinked element record without child level; NULL when out of memory.
// Element records come from blocks (foundation/record_blocks.h): they are
// given back only through PavQdrFreEmt or PavQdrFreEmtChd, never free().
PavQdrEmt *PavQdrEmtNew(void *data, UInt32 flags);

// Adds {data, flags} as the level's last element.  0; 1 for a NULL level or
// when memory runs out (nothing is added then).
[[nodiscard]] int PavQdrCat(PavQdr *level, void *data, UInt32 flags);

// PavLstInsAft for a level.  The element's children come along: their level
// is re-pointed at this one.
void PavQdrInsAft(PavQdr *level, PavQdrEmt *after, PavQdrEmt *element);

// Makes element the first child of parent, which sits in level.  A parent
// without a child level gets one (same filter, expanded), and the child
// level's back links are refreshed on every call.  Gives up silently for NULL
// arguments or when no level can be allocated.
void PavQdrInsChd(PavQdr *level, PavQdrEmt *parent, PavQdrEmt *element);

// Detaches the element (and whatever hangs below it) from level, then calls
// fre on it if given.  NULL arguments and an empty level are ignored.
void PavQdrDel(PavQdr *level, PavQdrEmt *element, PavQdrFreFnc fre);

// Free callback: frees the element record only.
void PavQdrFreEmt(PavQdrEmt *element);

// Free callback: frees the element and every element record and level below
// it; payloads are not freed.  Works without recursion, so any depth is safe.
void PavQdrFreEmtChd(PavQdrEmt *element);

// PavLstFre for one level; levels below are reached only through fre.
void PavQdrFre(PavQdr *level, PavQdrFreFnc fre, UInt8 keepHeader);

// The number of visible elements of the level and of the levels below it, in
// display order: expanded child levels only, or every one with all nonzero.
// 0 for NULL.
UInt32 PavQdrCnt(const PavQdr *level, UInt8 all);

// Reports whether the element has any children and, if so, whether they are
// shown (both outputs 0 when there are none).
void PavQdrHasChd(UInt8 *hasChildren, UInt8 *expanded, const PavQdrEmt *element);

// 1 when level is somewhere inside the element's subtree, so that putting the
// element into that level would make a loop; 0 otherwise.
int PavQdrIssPrtChd(const PavQdrEmt *element, const PavQdr *level);

// As PavLstSwp, within one level (child levels travel with their elements).
void PavQdrSwp(PavQdr *level, PavQdrEmt *first, PavQdrEmt *second);

// Climbs from *level to the level directly below the top (or stays at the top
// level when given it) and answers it in *level, its parent element in
// *parent (NULL for the top) and its expanded byte in *expanded.  Nothing when
// any pointer or *level is NULL.
void PavQdrGetTopPrtEmt(PavQdr **level, PavQdrEmt **parent, UInt8 *expanded);

// The element's row: how many visible rows come before it, starting at the
// head of *level and skipping collapsed children.  On success *level is
// updated to the element's own level; if the element is never met, the
// answer is the number of rows walked.  0 for NULL arguments.
UInt32 PavQdrFndCntBet(PavQdr **level, const PavQdrEmt *element);

// Walk accessors of trees, typed and in the form the list view stores.
//   level: the depth of the level (0 for the top and for NULL).
SInt16 PavQdrGetLvl(const PavQdr *level);
SInt16 PavQdrGetLvl(void *container);
//   flags: the address of the element's flag word (NULL for NULL).
UInt32 *PavQdrGetEmtUtl(PavQdrEmt *element);
UInt32 *PavQdrGetEmtUtl(void *element);
//   head: the level's front element, or NULL.
PavQdrEmt *PavQdrGetHed(PavQdr *level);
void *PavQdrGetHed(void *container);
//   tail: the level's last element; with all, the walk then descends into
//   children as far as it can, so from the top it ends on the very last row
//   of the tree as if everything were expanded (*level follows).
void PavQdrGetTal(PavQdr **level, PavQdrEmt **element, UInt8 all);
void PavQdrGetTal(void **container, void **element, UInt8 all);
//   next: into the element's non-empty child level when all or the level is
//   expanded; else its successor; else climbing to the successor of the first
//   parent element that has one; past the top level *element = NULL and
//   *level = the top level.  Nothing when *level or *element is NULL.
void PavQdrGetNxtEmt(PavQdr **level, PavQdrEmt **element, UInt8 all);
void PavQdrGetNxtEmt(void **container, void **element, UInt8 all);
//   previous: the predecessor, descending to the last shown element of its
//   subtree (all, or expanded levels); at the head of a level the parent
//   element and its level; at the head of the top level NULL.  Nothing when
//   *level or *element is NULL.
void PavQdrGetPrvEmt(PavQdr **level, PavQdrEmt **element, UInt8 all);
void PavQdrGetPrvEmt(void **container, void **element, UInt8 all);
//   by count: as PavLstFndEmtBct, stepping with the next accessor without
//   entering collapsed levels and updating *level as it goes; when the tree
//   ends first *element is NULL.
void PavQdrFndEmtBct(PavQdr **level, PavQdrEmt **element, SInt32 n);
void PavQdrFndEmtBct(void **container, void **element, SInt32 n);
