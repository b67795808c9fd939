// Sorting a folder window's rows in place: a comb sort of the top level of
// the table's tree (threads travel with their roots), by a primary key and,
// among rows equal under it, a secondary key.  The rows are taken into an
// array with their keys ranked once (folder_sort_keys.h), sorted there and
// linked back in their new order, so a sort costs N log N in the rows.  A key is the id of a
// column header control (kFolCtlHdr*); its sign gives the direction, negative
// meaning descending.
#pragma once

#include "foundation/tree_lists.h"
#include "shell/mailbox_window_records.h"

// A comparator of two elements of a level, a before b: positive when a
// belongs after b in ascending order, negative before, 0 equal.
using WinFolSrtCmp = SInt32 (*)(const PavQdrEmt *a, const PavQdrEmt *b);

// Sorts the window's list by its keys (unless a quick filter runs in it),
// then refreshes the header's sort state and redraws the window.  Memory
// running out during a sort leaves the rows in their order and is reported
// with the stop alert (here and in the range sorts below).
void WinFolLstSrt(WindowRef window);
// The window's top level by message offset, ascending; no redraw, the
// table's changed mark untouched.
void WinFolLstSrtOfs(WindowRef window);

// The comparator of a key in that mailbox, or NULL (key 5 outside a virtual
// mailbox).
WinFolSrtCmp WinFolLstSrt_get_routine(const Mbx *mbx, SInt16 key);
// Sorts count elements of the level from position start by key.
void WinFolLstSrt_range(const Mbx *mbx, PavQdr *level, UInt32 start, UInt32 count, SInt16 key);
// The comb sort itself; nothing without a level, count or comparator.
void WinFolLstSrt_comb(PavQdr *level, UInt32 start, UInt32 count, Boolean descending, WinFolSrtCmp cmp);
// The comb sort's next gap after `gap`.
UInt32 WinFolLstSrtGap(UInt32 gap);
// Orders each run of elements that are equal under the primary key by the
// secondary key (its own direction).
void WinFolLstSrt_second(const Mbx *mbx, PavQdr *level, SInt16 primary, SInt16 secondary);
// The length of the run starting at first: first and the elements after it
// that cmp finds equal to it.
UInt32 WinFolLstSrt_second_get_part(const PavQdrEmt *first, WinFolSrtCmp cmp);

// The comparators.
SInt32 WinFolLstSrtMakCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtSubCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtAdrCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtMbxCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtDatCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtDatDrfCmp(const PavQdrEmt *a, const PavQdrEmt *b);
SInt32 WinFolLstSrtSizCmp(const PavQdrEmt *a, const PavQdrEmt *b);

// The mailbox's position among the trees, WinFolLstSrtMbxOrd, is with the
// keys (folder_sort_keys.h).
