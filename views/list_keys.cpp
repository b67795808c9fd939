/*
 * Moves a list's selection one row at a time from the keyboard, keeping the selection flags in the
 * elements in step with the count and current row the caller passes in. Both arrows run through
 * LstKeyMovArw, which gets a selected starting element from LstKeyRefGet, steps to its visible
 * neighbour, changes the flags, scrolls if the new row is out of view and redraws. A plain arrow
 * first reduces a multiple selection to one row, while an extending one lets LstKey_Sel decide
 * between growing and shrinking. Tab is built on the arrows and wraps by clearing the selection,
 * because an arrow with nothing selected picks an end row.
 */
#include "views/list_keys.h"

#include <algorithm>

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/quickdraw/quickdraw.h"
#include "views/list_scrolling.h"
#include "views/list_selection.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

constexpr UInt16 kLstModShf = 0x200;

// Changes the flag only: the count is the caller's to adjust and the row the caller's to redraw.
// An element for which LstFlg gives null is left alone.
void LstKeySelSet(const WinLst *lst, void *element, bool on)
{
    if (UInt32 *f = LstFlg(lst, element))
        *f = on ? (*f | kLstSel) : (*f & ~kLstSel);
}

// The first visible element of the list.
void LstKeyHedVis(const WinLst *lst, void **c, void **e)
{
    *c = lst->container;
    *e = lst->head ? lst->head(*c) : nullptr;
    if (*e && !PavLstIssVis(*c, *e))
        LstStpVis(lst, c, e, true);
}

// The element of the last row.
void LstKeyTalVis(const WinLst *lst, void **c, void **e)
{
    // Starts at the first visible element and asks for the one rowCount - 1 rows further on, 9 for
    // a list of 10. With a single row the first is already the last.
    LstKeyHedVis(lst, c, e);
    if (*e && lst->nthVisible && lst->rowCount > 1)
        lst->nthVisible(c, e, lst->rowCount - 1);
}

// Keeps the last (or first) selected row alone: every other visible element
// is deselected, those inside collapsed threads too, so that the kept one is
// a row the move can start from.
void LstKeyKepOne(WindowRef window, SInt32 *count, bool last)
{
    const WinLst *lst = LstGet(window);
    void *kept = nullptr, *c, *e;
    if (last)
        LstKeyTalVis(lst, &c, &e);
    else
        LstKeyHedVis(lst, &c, &e);
    // The walk starts at the end the move heads for, so the first selected element it meets is the
    // one to keep.
    for (; e && !kept; LstStpVis(lst, &c, &e, !last))
        if (LstIssSelEmt(lst, e))
            kept = e;
    // If no row was selected, kept is still null here: the pass clears every visible element and
    // the count becomes 0, which sends a plain arrow into its nothing-selected branch.
    c = lst->container;
    e = lst->head ? lst->head(c) : nullptr;
    for (; e; LstStp(lst, &c, &e, true, 1))
        if (e != kept && PavLstIssVis(c, e))
            LstKeySelSet(lst, e, false);
    *count = kept ? 1 : 0;
    LstUpdAllCb(window);
}

// Tries the current row first and walks the rows from one end only if that one is not selected.
// The outputs are cleared before the remaining checks, so a caller can tell failure from a null
// element alone.
void LstKeyRefGet(void **container, void **element, WindowRef window, SInt32 *count, SInt32 *current, Boolean extend,
                  bool last)
{
    if (!container || !element)
        return;
    *container = *element = nullptr;
    const WinLst *lst = LstGet(window);
    if (!lst || !count || !current || (!extend && *count != 1))
        return;
    void *c = nullptr;
    // The scroll value is the absolute row at the top of the window: current row 12 with scroll
    // value 10 is page row 2. A row above the top is clamped to page row 0.
    void *e = LstPagEmt(lst, std::max<SInt32>(*current - WinGetSclVal(window), 0), &c);
    if (e && LstIssSelEmt(lst, e)) {
        *container = c;
        *element = e;
        return;
    }
    SInt32 index;
    if (last) {
        LstKeyTalVis(lst, &c, &e);
        index = lst->rowCount - 1;
    } else {
        LstKeyHedVis(lst, &c, &e);
        index = 0;
    }
    // The index moves along with the element, so that the current row can be set to an absolute
    // row: in a list of 10 with row 7 selected, the backward walk counts 9, 8, 7.
    for (; e; LstStpVis(lst, &c, &e, !last), index += last ? -1 : 1) {
        if (LstIssSelEmt(lst, e)) {
            *container = c;
            *element = e;
            *current = index;
            return;
        }
    }
}

// The arrows; `down` for the down arrow.
void LstKeyMovArw(WindowRef window, SInt32 *count, SInt32 *current, Boolean extend, bool down)
{
    WinLst *lst = LstGet(window);
    if (!lst || !count || !current)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // LstKeyRefGet gives a plain move no element unless the count is exactly 1, so a larger
    // selection has to be reduced first.
    if (!extend && *count > 1)
        LstKeyKepOne(window, count, down);
    const SInt32 top = WinGetSclVal(window);
    // The rows in view are top to limit - 1: with top 20 and 10 shown rows, 20 to 29.
    const SInt32 limit = top + lst->shownRows;
    void *ec, *e;
    (down ? LstKey_GetLastEmt : LstKey_GetFirstEmt)(&ec, &e, window, count, current, extend);
    if (!e) {
        // Nothing to move from: the last (first) row becomes the selection.
        void *c, *x;
        (down ? LstKeyTalVis : LstKeyHedVis)(lst, &c, &x);
        if (x) {
            *count = 1;
            *current = down ? lst->rowCount - 1 : 0;
            LstKeySelSet(lst, x, true);
            CtlLngSetVal(lst->vScroll, down ? CtlLngGetMax(lst->vScroll) : 0);
            // The cached rows follow the new scroll value before anything
            // draws from them.
            LstInt(window);
            WinRfc *rfc = WinRfcGet(window);
            if (rfc->relayout)
                rfc->relayout(window);
            if (rfc->update)
                rfc->update(window);
        }
        SetPort(saved);
        return;
    }
    void *nc = ec, *n = e;
    // At the end of the list there is no neighbour, and the selection and current row stay as they
    // are.
    LstStpVis(lst, &nc, &n, down);
    if (n) {
        const SInt32 step = down ? 1 : -1;
        if (!extend) {
            LstKeySelSet(lst, e, false);
            // The old row is redrawn while the current row still holds its index.
            LstUpdOneCb(window, ec, e, *current - top);
            LstKeySelSet(lst, n, true);
            *current += step;
        } else {
            // With rows 3 to 5 selected and the current row 5, down finds row 6 unselected, gets 0
            // and adds row 6 below. With the current row 3, down finds row 4 selected, so row 3 is
            // deselected, the result is 1 and row 4 becomes current.
            const UInt8 r = LstKey_Sel(window, count, ec, e, n);
            LstUpdOneCb(window, ec, e, *current - top);
            if (r == 0) {
                // With n as both element and neighbour the two states agree, so the unselected n
                // is selected and counted.
                LstKey_Sel(window, count, nc, n, n);
                *current += step;
            } else {
                // The selection shrank from its far end: the move goes on
                // from the row now at that end.
                (down ? LstKey_GetFirstEmt : LstKey_GetLastEmt)(&nc, &n, window, count, current, extend);
            }
        }
        if (down ? *current >= limit : *current < top)
            LstSclPrcPrc(window, lst->vScroll, down ? -1 : 1);
        if (n)
            LstUpdOneCb(window, nc, n, *current - top);
    }
    SetPort(saved);
}

}  // namespace

void LstKey_GetLastEmt(void **container, void **element, WindowRef window, SInt32 *count, SInt32 *current,
                       Boolean extend)
{
    LstKeyRefGet(container, element, window, count, current, extend, true);
}

void LstKey_GetFirstEmt(void **container, void **element, WindowRef window, SInt32 *count, SInt32 *current,
                        Boolean extend)
{
    LstKeyRefGet(container, element, window, count, current, extend, false);
}

void LstKey_Sel_chld(void *firstElement, SInt32 *count)
{
    if (count)
        LstSelRev_chld(firstElement, count);
}

// Changes the element only when its state equals that of the neighbour: both unselected selects
// it, both selected deselects it. When they differ nothing changes, and the result still reports
// the neighbour's state from before the call.
UInt8 LstKey_Sel(WindowRef window, SInt32 *count, void *container, void *element, void *beyond)
{
    const WinLst *lst = LstGet(window);
    if (!lst || !container || !element || !beyond)
        return 0;
    const bool beyondSelected = LstIssSelEmt(lst, beyond);
    const bool selected = LstIssSelEmt(lst, element);
    bool changed = false;
    if (!beyondSelected && !selected) {
        LstKeySelSet(lst, element, true);
        if (count)
            ++*count;
        changed = true;
    } else if (beyondSelected && selected) {
        LstKeySelSet(lst, element, false);
        if (count)
            --*count;
        changed = true;
    }
    // The cast holds only for the elements of a tree list. Children of a collapsed element have no
    // rows of their own, so they are handled together with it, using the same count.
    if (changed && LstIssTre(lst)) {
        const PavQdr *child = static_cast<PavQdrEmt *>(element)->child;
        if (child && child->head && !child->expanded)
            LstKey_Sel_chld(child->head, count);
    }
    return beyondSelected ? 1 : 0;
}

void LstKeyDwn(WindowRef window, SInt32 *count, SInt32 *current, Boolean extend)
{
    LstKeyMovArw(window, count, current, extend, true);
}

void LstKeyUpp(WindowRef window, SInt32 *count, SInt32 *current, Boolean extend)
{
    LstKeyMovArw(window, count, current, extend, false);
}

void LstKeyTab(WindowRef window, UInt16 modifiers, SInt32 *count, SInt32 *current)
{
    const WinLst *lst = LstGet(window);
    if (!lst || !count || !current)
        return;
    const bool shift = modifiers & kLstModShf;
    if (*count > 1)
        LstKeyKepOne(window, count, !shift);
    // At the last row (the first with Shift) the selection is dropped, and the opposite arrow then
    // finds nothing selected and picks the other end: in a list of 10, Tab on row 9 goes through
    // LstKeyUpp to row 0. The same branch gives Tab a starting row when nothing was selected.
    if (*current == (shift ? 0 : lst->rowCount - 1))
        LstSelUns(window, count);
    if (*count == 0)
        (shift ? LstKeyDwn : LstKeyUpp)(window, count, current, false);
    else
        (shift ? LstKeyUpp : LstKeyDwn)(window, count, current, false);
}
