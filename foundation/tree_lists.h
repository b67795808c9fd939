// Tree lists (PavQdr): a tree made of nested levels, each level a doubly linked
// list whose elements may own a child level.  The mailbox tree and the thread
// tree of every table of contents are such trees.
//
// A tree is named by its top level; the depth of a level is the number of
// parent-level links up to the top (0 for the top).  Display order is
// depth-first pre-order: an element, then (when its child level is non-empty
// and expanded, or the walk enters every level) the elements of that level,
// then its next sibling; after the last element of a level the order goes on
// with the next sibling of the level's parent element, climbing as needed.
// Walks by next and previous do not skip hidden elements (test each with
// PavLstIssVis); only counting and the by-count walk honour visibility.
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
    PavQdrEmt *parentElement;  // the element that owns this level; NULL for the top
};

using PavQdrFreFnc = void (*)(PavQdrEmt *element);

// A new empty level {filter, expanded 1, no parent}; NULL when out of memory.
PavQdr *PavQdrNew(UInt8 filter);

// A new unlinked element record without child level; NULL when out of memory.
PavQdrEmt *PavQdrEmtNew(void *data, UInt32 flags);

// Appends a new element at the tail of the level; 0, or 1 when out of memory
// (or the level is NULL), the level then unchanged.
int PavQdrCat(PavQdr *level, void *data, UInt32 flags);

// As PavLstInsAft; besides, the element's child level (if any) gets this level
// as its parent level, so a subtree moves with its element.
void PavQdrInsAft(PavQdr *level, PavQdrEmt *after, PavQdrEmt *element);

// Inserts element as the first child of parent (an element of level).  The
// parent's child level is made on first use with level's filter (expanded 1);
// every time its parent level and parent element are set to level and parent.
// Nothing when any argument is NULL or the new level cannot be made.
void PavQdrInsChd(PavQdr *level, PavQdrEmt *parent, PavQdrEmt *element);

// Unlinks the element from its level (its child level stays attached to it)
// and passes it to fre (when given).  Nothing when level or element is NULL or
// the level is empty.
void PavQdrDel(PavQdr *level, PavQdrEmt *element, PavQdrFreFnc fre);

// Free callback: frees the element record only.
void PavQdrFreEmt(PavQdrEmt *element);

// Free callback: frees the element and every element record and level below
// it; payloads are not freed.  Works without recursion, so any depth is safe.
void PavQdrFreEmtChd(PavQdrEmt *element);

// As PavLstFre, over the elements of this one level.
void PavQdrFre(PavQdr *level, PavQdrFreFnc fre, UInt8 keepHeader);

// The number of visible elements of the level and of the levels below it, in
// display order: expanded child levels only, or every one with all nonzero.
// 0 for NULL.
UInt32 PavQdrCnt(const PavQdr *level, UInt8 all);

// hasChildren = 1 when the element has a non-empty child level, and then
// expanded = that level's expanded byte; both 0 otherwise.
void PavQdrHasChd(UInt8 *hasChildren, UInt8 *expanded, const PavQdrEmt *element);

// 1 when the element is the parent element of the level or of a level above
// it (the level lies in the element's subtree); else 0.
int PavQdrIssPrtChd(const PavQdrEmt *element, const PavQdr *level);

// As PavLstSwp, within one level (child levels travel with their elements).
void PavQdrSwp(PavQdr *level, PavQdrEmt *first, PavQdrEmt *second);

// Climbs from *level to the level directly below the top (or stays at the top
// level when given it) and answers it in *level, its parent element in
// *parent (NULL for the top) and its expanded byte in *expanded.  Nothing when
// any pointer or *level is NULL.
void PavQdrGetTopPrtEmt(PavQdr **level, PavQdrEmt **parent, UInt8 *expanded);

// The number of visible elements before the element in display order
// (collapsed levels not entered), walking from the head of *level.  The walk
// uses the caller's *level: when the element is found, *level is the level
// that holds it.  When the element does not occur, the count of every visible
// element walked.  0 when level, *level or the element is NULL.
UInt32 PavQdrFndCntBet(PavQdr **level, const PavQdrEmt *element);

// Walk accessors of trees, typed and in the form the list view stores.
//   level: the depth of the level (0 for the top and for NULL).
SInt16 PavQdrGetLvl(const PavQdr *level);
SInt16 PavQdrGetLvl(void *container);
//   flags: the address of the element's flag word (NULL for NULL).
UInt32 *PavQdrGetEmtUtl(PavQdrEmt *element);
UInt32 *PavQdrGetEmtUtl(void *element);
//   head: the first element of the level; NULL for NULL.
PavQdrEmt *PavQdrGetHed(PavQdr *level);
void *PavQdrGetHed(void *container);
//   tail: *element = the tail of *level; with all, then moved on by the next
//   accessor (every level entered) as far as it goes: from the top level, the
//   last element of the fully expanded tree, *level its level.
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
