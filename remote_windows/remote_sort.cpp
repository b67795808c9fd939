/*
 * Reorders the remote-mailbox rows after a header press. WinRmtConBtn_sort changes the signed sort
 * byte behind srtClm, whose magnitude is the column and whose minus sign means descending.
 * WinRmtLstSrt then picks the comparator, runs the comb sort and sets the header buttons from the
 * same byte. The comparators tell whether a pair must be swapped and answer false for equal rows,
 * which the sort needs in order to end. Redrawing the rows is left to the caller.
 */
#include "remote_windows/remote_sort.h"

#include <utility>

#include "foundation/strings.h"
#include "shell/cursor_region.h"
#include "store/pop_status.h"

namespace {

bool WinRmtCmpGot(const RmtSmr *a, const RmtSmr *b, bool descending)
{
    const StsUdl *x = a->entry ? a->entry->sts : nullptr, *y = b->entry ? b->entry->sts : nullptr;
    // A pair in which either row lacks an entry or a status is left as it stands.
    if (!x || !y)
        return false;
    // Ascending swaps when the first value is the smaller, the reverse of the size column: flags 1
    // and 4 end up as 4, 1.
    return descending ? x->flags > y->flags : x->flags < y->flags;
}

// A set choice counts as larger, so the ascending order lists marked rows
// first.
bool WinRmtCmpChs(bool first, bool second, bool descending)
{
    return descending ? (first && !second) : (!first && second);
}

bool WinRmtCmpRcv(const RmtSmr *a, const RmtSmr *b, bool descending)
{
    return WinRmtCmpChs(a->entry && a->entry->chsRcv, b->entry && b->entry->chsRcv, descending);
}

bool WinRmtCmpDel(const RmtSmr *a, const RmtSmr *b, bool descending)
{
    return WinRmtCmpChs(a->entry && a->entry->chsDel, b->entry && b->entry->chsDel, descending);
}

bool WinRmtCmpSiz(const RmtSmr *a, const RmtSmr *b, bool descending)
{
    // A row without an entry counts as size 0.
    const SInt32 x = a->entry ? SInt32(a->entry->size) : 0, y = b->entry ? SInt32(b->entry->size) : 0;
    return descending ? x < y : x > y;
}

bool WinRmtCmpDte(const RmtSmr *a, const RmtSmr *b, bool descending)
{
    // The sum wraps modulo 2^32, so a negative zone subtracts: date 10000 with zone -3600 compares
    // as 6400.
    const UInt32 x = a->date + UInt32(a->zone), y = b->date + UInt32(b->zone);
    return descending ? x < y : x > y;
}

bool WinRmtCmpTxt(const char *a, const char *b, bool descending)
{
    const int c = PavStdStrCmp(a, b);
    return descending ? c < 0 : c > 0;
}

bool WinRmtCmpFrm(const RmtSmr *a, const RmtSmr *b, bool d) { return WinRmtCmpTxt(a->from, b->from, d); }
bool WinRmtCmpSbj(const RmtSmr *a, const RmtSmr *b, bool d) { return WinRmtCmpTxt(a->subject, b->subject, d); }
bool WinRmtCmpBdy(const RmtSmr *a, const RmtSmr *b, bool d) { return WinRmtCmpTxt(a->body, b->body, d); }

}  // namespace

WinRmtCmp WinRmtLstSrtCmp(int column)
{
    switch (column) {
    case 1: return WinRmtCmpGot;
    case 2: return WinRmtCmpRcv;
    case 3: return WinRmtCmpDel;
    case 4: return WinRmtCmpSiz;
    case 6: return WinRmtCmpFrm;
    case 7: return WinRmtCmpSbj;
    case 8: return WinRmtCmpBdy;
    default: return WinRmtCmpDte;
    }
}

void WinRmtLstSrt_Prc(PavLst *rows, SInt32 count, WinRmtCmp compare, bool descending)
{
    if (!rows || count <= 0)
        return;
    SInt32 gap = count;
    bool swapped = true;
    // Once the gap is down to 1, passes repeat until one makes no swap; only such a pass proves
    // the order.
    while (gap > 1 || swapped) {
        gap = SInt32(gap / 1.3);
        // A gap of 9 or 10 is raised to 11. With 12 rows, 12 / 1.3 gives 9, so the gaps run 11, 8,
        // 6, 4, 3, 2, 1.
        if (gap == 9 || gap == 10)
            gap = 11;
        // 1 / 1.3 truncates to 0, which would compare each element with itself.
        if (gap < 1)
            gap = 1;
        swapped = false;
        PavLstEmt *a = rows->head, *b = rows->head;
        for (SInt32 k = 0; k < gap && b; k++)
            b = b->next;
        // The null tests end the pass early if the list holds fewer elements than count.
        for (SInt32 k = 0; k < count - gap && a && b; k++, a = a->next, b = b->next) {
            if (compare(static_cast<const RmtSmr *>(a->data), static_cast<const RmtSmr *>(b->data), descending)) {
                // Only the contents move; the elements keep their places and links, so a pointer
                // to an element stays valid but may now show another row. The flags must travel
                // with the data, or the selection would stay at the old position.
                std::swap(a->data, b->data);
                std::swap(a->flags, b->flags);
                swapped = true;
            }
        }
    }
}

void WinRmtCtlAdjItmSrt(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w || !w->rmt.srtClm)
        return;
    const SInt8 sort = *w->rmt.srtClm;
    const int key = sort < 0 ? -sort : sort;
    // Control n is stored at index n - 1. A sort byte of 0 matches no column, so every header
    // button is released.
    for (SInt16 n = kRmtCtlGot; n <= kRmtCtlBdy; n++)
        if (ControlRef c = w->rmt.ctl[n - 1])
            SetControlValue(c, n == key ? 1 : 0);
    if (ControlRef dir = w->rmt.ctl[kRmtCtlDir - 1]) {
        ControlButtonContentInfo info{};
        info.contentType = kControlContentIconSuiteRes;
        info.resID = sort < 0 ? kRmtIcnDsc : kRmtIcnAsc;
        (void)SetBevelButtonContentInfo(dir, &info);  // fails only for a control that is not a bevel button
        Draw1Control(dir);
    }
}

void WinRmtLstSrt(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w || !w->rmt.srtClm)
        return;
    CsrSetAlt(4);
    const SInt8 sort = *w->rmt.srtClm;
    const int key = sort < 0 ? -sort : sort;
    WinRmtLstSrt_Prc(static_cast<PavLst *>(w->rmt.rfc.lst.container), w->rmt.rfc.lst.rowCount, WinRmtLstSrtCmp(key),
                     sort < 0);
    WinRmtCtlAdjItmSrt(window);
}

void WinRmtConBtn_reverse(WindowRef window, Boolean redraw)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w || !w->rmt.srtClm)
        return;
    *w->rmt.srtClm = SInt8(-*w->rmt.srtClm);
    if (redraw)
        WinRmtCtlAdjItmSrt(window);
}

void WinRmtConBtn_sort(WindowRef window, SInt16 number)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w || !w->rmt.srtClm)
        return;
    // This refers to the very byte that WinRmtConBtn_reverse negates, so the sort below sees the
    // new value on all three paths.
    SInt8 &sort = *w->rmt.srtClm;
    if (number == kRmtCtlDir) {
        sort = SInt8(-sort);
    } else if (sort == number || sort == -number) {
        WinRmtConBtn_reverse(window, true);
    } else {
        // A new column keeps the current direction: from -4, pressing 6 gives -6, and pressing 6
        // again gives 6.
        sort = SInt8(sort < 0 ? -number : number);
    }
    WinRmtLstSrt(window);
}
