// Sorting the remote-mailbox rows by a column, in either direction: a comb
// sort over the list that swaps rows together with their selection, the
// comparators of the eight columns, and the header buttons' pressed states.
// The rows keep the server's order until the first click on a header.
#pragma once

#include "remote_windows/remote_window.h"
#include "transfer/remote_listing.h"

// True when the two rows are out of order for the direction.
using WinRmtCmp = bool (*)(const RmtSmr *first, const RmtSmr *second, bool descending);
// The comparator of a column (1 to 8; the date's for any other number).
WinRmtCmp WinRmtLstSrtCmp(int column);

// Sorts by the sort-column byte and brings the header buttons up to date.
void WinRmtLstSrt(WindowRef window);
// The comb sort itself, over `count` elements of the list.
void WinRmtLstSrt_Prc(PavLst *rows, SInt32 count, WinRmtCmp compare, bool descending);
// Turns the direction; with `redraw` the direction button shows it.
void WinRmtConBtn_reverse(WindowRef window, Boolean redraw);
// A released press on header button n (1-8 a column, 9 the direction).
void WinRmtConBtn_sort(WindowRef window, SInt16 number);
// Only the sort column's button stays pressed; the direction button shows
// the direction.
void WinRmtCtlAdjItmSrt(WindowRef window);
