/*
 * Changes and reads the selected bit in the elements' flag words, and builds the outline for
 * dragging selected rows. Elements are reached either by page row from the cached top row, or by a
 * walk in list order from the head or tail through the WinLst callbacks. Bulk changes set the
 * flags first and redraw the page once at the end, while toggling one element redraws its own row.
 * The cached top row must match the scroll value, or a page row leads to another element.
 */
#include "views/list_selection.h"

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/quickdraw/quickdraw.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

// Inverts the selected bit and counts the change.
void LstSelTglFlg(UInt32 *flags, SInt32 *count)
{
    *flags ^= kLstSel;
    if (count)
        *count += (*flags & kLstSel) ? 1 : -1;
}

// Toggles just when the bit differs from the wanted state, so selecting a selected element again
// leaves the count alone.
void LstSelSetOne(const WinLst *lst, void *element, bool on, SInt32 *count)
{
    UInt32 *f = LstFlg(lst, element);
    if (f && bool(*f & kLstSel) != on)
        LstSelTglFlg(f, count);
}

// The start of list order.
void LstOrdHedGet(const WinLst *lst, void **c, void **e)
{
    *c = lst->container;
    *e = lst->head ? lst->head(*c) : nullptr;
}

void LstOrdNxtStp(const WinLst *lst, void **c, void **e) { LstStp(lst, c, e, true, 1); }

// Deselects visible selected elements of list order, from the head or (back
// from the tail) from the end; the first one met is kept when `keepFirst`.
// Stops when the count reaches 0 and `stopAtZero`.
void LstSelClrOrd(WindowRef window, SInt32 *count, bool fromTail, bool keepFirst, bool stopAtZero)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    void *c, *e;
    LstOrdHedGet(lst, &c, &e);
    if (fromTail && lst->tail)
        lst->tail(&c, &e, 1);
    bool kept = false;
    for (; e; LstStp(lst, &c, &e, !fromTail, 1)) {
        if (stopAtZero && count && *count <= 0)
            break;
        if (!PavLstIssVis(c, e) || !LstIssSelEmt(lst, e))
            continue;
        if (keepFirst && !kept) {
            kept = true;
            continue;
        }
        // The count is passed down when it decides where to stop. Otherwise the result is known
        // beforehand and written after the loop: a count of 5 becomes 1 if an element was kept,
        // else 0.
        LstSelSetOne(lst, e, false, stopAtZero ? count : nullptr);
    }
    if (count && !stopAtZero)
        *count = kept ? 1 : 0;
    LstUpdAllCb(window);
}

}  // namespace

Boolean LstSelIss(WindowRef window, SInt32 pageRow)
{
    const WinLst *lst = LstGet(window);
    return lst && LstIssSelEmt(lst, LstPagEmt(lst, pageRow, nullptr));
}

void LstSelSel(WindowRef window, SInt32 pageRow, SInt32 *count, Boolean withChildren)
{
    const WinLst *lst = LstGet(window);
    void *c = nullptr;
    void *e = LstPagEmt(lst, pageRow, &c);
    if (e)
        LstSelRev(window, pageRow, c, e, count, withChildren);
}

// Inverts rather than sets, so a mixed level stays mixed: of three elements with one selected, two
// end up selected and the count rises by 1. Each nested level adds one call of recursion.
void LstSelRev_chld(void *firstElement, SInt32 *count)
{
    for (auto *e = static_cast<PavQdrEmt *>(firstElement); e; e = e->next) {
        LstSelTglFlg(&e->flags, count);
        if (e->child && e->child->head)
            LstSelRev_chld(e->child->head, count);
    }
}

void LstSelRev(WindowRef window, SInt32 pageRow, void *container, void *element, SInt32 *count, Boolean withChildren)
{
    const WinLst *lst = LstGet(window);
    UInt32 *f = LstFlg(lst, element);
    if (!f)
        return;
    LstSelTglFlg(f, count);
    LstUpdOneCb(window, container, element, pageRow);
    if (!withChildren || !LstIssTre(lst))
        return;
    // The cast is valid for tree elements, which the LstIssTre test above ensures. Children of an
    // expanded level have rows of their own and are left alone.
    const PavQdr *child = static_cast<PavQdrEmt *>(element)->child;
    if (child && child->head && !child->expanded)
        LstSelRev_chld(child->head, count);
}

void LstSelClrAll(WindowRef window, SInt32 *count)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    void *c, *e;
    for (LstOrdHedGet(lst, &c, &e); e; LstOrdNxtStp(lst, &c, &e))
        if (PavLstIssVis(c, e))
            LstSelSetOne(lst, e, false, nullptr);
    if (count)
        *count = 0;
    LstUpdAllCb(window);
}

// Both keep the first element they meet; Tal walks backwards, so for it that is the last one in
// the list.
void LstSelClrWotHed(WindowRef window, SInt32 *count) { LstSelClrOrd(window, count, false, true, false); }
void LstSelClrWotTal(WindowRef window, SInt32 *count) { LstSelClrOrd(window, count, true, true, false); }
void LstSelUns(WindowRef window, SInt32 *count) { LstSelClrOrd(window, count, false, false, true); }

void LstSelAll(WindowRef window, SInt32 *count)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    void *c, *e;
    for (LstOrdHedGet(lst, &c, &e); e; LstOrdNxtStp(lst, &c, &e))
        if (PavLstIssVis(c, e))
            LstSelSetOne(lst, e, true, count);
    LstUpdAllCb(window);
}

void LstSelClrAbx(WindowRef window, SInt32 pageRow, SInt32 *count)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    void *c, *e;
    // The first selected element, and the clicked one.
    void *first = nullptr;
    for (LstOrdHedGet(lst, &c, &e); e && !first; LstOrdNxtStp(lst, &c, &e))
        if (LstIssSelEmt(lst, e))
            first = e;
    void *clkC = lst->container;
    void *clicked = lst->head ? lst->head(clkC) : nullptr;
    // The walk starts at the head, so the scroll value is added to the page row: value 40 and page
    // row 3 give row 43.
    if (clicked && lst->nthVisible)
        lst->nthVisible(&clkC, &clicked, WinGetSclVal(window) + pageRow);
    if (!clicked)
        return;
    // Without an earlier selection, or with the click on its first element, there is no range to
    // extend, so the clicked element is toggled instead.
    if (!first || clicked == first) {
        LstSelSel(window, pageRow, count, true);
        return;
    }
    // Which comes first in list order.
    bool clickedFirst = false;
    for (LstOrdHedGet(lst, &c, &e); e; LstOrdNxtStp(lst, &c, &e)) {
        if (e == clicked || e == first) {
            clickedFirst = e == clicked;
            break;
        }
    }
    if (clickedFirst) {
        // From the click through the last selected element; nothing before
        // the click is selected (the first selected element lies after it).
        void *last = nullptr;
        void *lc, *le;
        LstOrdHedGet(lst, &lc, &le);
        if (lst->tail)
            lst->tail(&lc, &le, 1);
        for (; le && !last; LstStp(lst, &lc, &le, false, 1))
            if (LstIssSelEmt(lst, le))
                last = le;
        bool inside = false;
        for (LstOrdHedGet(lst, &c, &e); e; LstOrdNxtStp(lst, &c, &e)) {
            if (e == clicked)
                inside = true;
            if (inside)
                LstSelSetOne(lst, e, true, count);
            // Nothing beyond the last selected element needs changing. With elements 3 and 6
            // selected and a click on 1, elements 1 to 6 end up selected and the count goes from 2
            // to 6.
            if (e == last)
                break;
        }
    } else {
        // From the first selected element through the click; nothing after.
        int phase = 0;  // 0 before the first selected, 1 inside, 2 after the click
        for (LstOrdHedGet(lst, &c, &e); e; LstOrdNxtStp(lst, &c, &e)) {
            if (e == first)
                phase = 1;
            if (phase == 0 || phase == 2)
                LstSelSetOne(lst, e, false, count);
            else
                LstSelSetOne(lst, e, true, count);
            // Set after the element is handled, so the click belongs to the range. With 2, 5 and 8
            // selected and a click on 6, 2 to 6 end up selected, 8 is cleared and the count goes
            // from 3 to 5.
            if (e == clicked)
                phase = 2;
        }
    }
    LstUpdAllCb(window);
}

RgnHandle LstDrgRgn(WindowRef window, RgnHandle *rows)
{
    WinLst *lst = LstGet(window);
    if (!lst || !rows)
        return nullptr;
    const SInt16 h = WinGetHgt(window);
    Rect r{lst->rect.top, lst->rect.left, SInt16(lst->rect.top + h), lst->rect.right};
    if (lst->hScroll)
        r.left = SInt16(r.left + CtlLngGetVal(lst->hScroll));
    *rows = NewRgn();
    RgnHandle one = NewRgn();
    void *c = lst->topContainer, *e = lst->topElement;
    for (SInt32 i = 0; e && i < lst->shownRows; i++) {
        if (LstIssSelEmt(lst, e)) {
            RectRgn(one, &r);
            UnionRgn(*rows, one, *rows);
        }
        OffsetRect(&r, 0, h);
        LstStpVis(lst, &c, &e, true);
    }
    // Growing a copy by one pixel and taking the rows out of it leaves the frame. The union has
    // merged neighbouring rows, so no line runs between them.
    RgnHandle outline = NewRgn();
    CopyRgn(*rows, outline);
    InsetRgn(outline, -1, -1);
    XorRgn(outline, *rows, outline);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // The window's origin in global coordinates is the distance the frame has to move; *rows stays
    // in window coordinates.
    Point origin{0, 0};
    LocalToGlobal(&origin);
    SetPort(saved);
    OffsetRgn(outline, origin.h, origin.v);
    DisposeRgn(one);
    return outline;
}
