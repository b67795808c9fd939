/*
 * Turns mouse presses in a list into selection changes, drags, opened rows, scrolling and expanded
 * rows. A click passes the window's own procedures first, then the modifier keys, then the tests
 * for a press on a selected row; a click that none of these ends goes on to the sweep. The sweep
 * counts in page rows, so its anchor and last row have to be shifted when the list scrolls. The
 * tick of the last sweep step outlives the call and bears on the next click.
 */
#include "views/list_clicks.h"

#include <algorithm>

#include "foundation/tree_lists.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "store/store_reports.h"
#include "views/list_scrolling.h"
#include "views/list_selection.h"
#include "views/list_view.h"

namespace {

constexpr UInt16 kLstModShf = 0x200;
constexpr UInt16 kLstModCmd = 0x100;

// Toggles the page rows first..last (rows before the page do not exist).
void LstClkTglRow(WindowRef window, SInt32 first, SInt32 last, SInt32 *count, Boolean withChildren)
{
    const WinLst *lst = LstGet(window);
    if (!lst || last < first)
        return;
    // Scrolling can carry the anchor above the page: rows -2 to 3 are toggled as 0 to 3.
    first = std::max<SInt32>(first, 0);
    void *c = nullptr;
    void *e = LstPagEmt(lst, first, &c);
    for (SInt32 row = first; e && row <= last; row++) {
        void *nc = c, *ne = e;
        // The step to the next row is taken on copies before the toggle, so c and e still name the
        // row that LstSelRev is given.
        LstStpVis(lst, &nc, &ne, true);
        LstSelRev(window, row, c, e, count, withChildren);
        c = nc;
        e = ne;
    }
}

// One sweep step, whichever side of the anchor the last row lies.
void LstClkSwpStp(WindowRef window, SInt32 a, SInt32 l, SInt32 c, SInt32 *count, Boolean withChildren)
{
    if (l >= a) {
        // The mouse crossed the anchor: with anchor 5, going from 8 to 3 toggles 3 to 4 and 6 to 8
        // and leaves row 5 alone.
        if (c < a) {
            LstClkTglRow(window, c, a - 1, count, withChildren);
            LstClkTglRow(window, a + 1, l, count, withChildren);
        } else {
            // Both rows lie on one side: with anchor 5, going from 8 to 6 toggles 7 to 8, and so
            // does going from 6 to 8. An unmoved row gives an empty range, which LstClkTglRow
            // drops.
            LstClkTglRow(window, std::min(l, c) + 1, std::max(l, c), count, withChildren);
        }
    } else {
        if (c > a) {
            LstClkTglRow(window, l, a - 1, count, withChildren);
            LstClkTglRow(window, a + 1, c, count, withChildren);
        } else {
            LstClkTglRow(window, std::min(l, c), std::max(l, c) - 1, count, withChildren);
        }
    }
}

UInt32 &LstClkTckRef()
{
    // Stands in while global_gen is null; being static, it keeps the tick between clicks. The
    // sweep writes through the returned reference.
    static UInt32 fallback = 0;
    return global_gen ? global_gen->lst_click : fallback;
}

}  // namespace

void LstClkDdg(WindowRef window, SInt32 anchor, SInt32 last, SInt32 current, SInt32 *count, Boolean withChildren)
{
    LstClkSwpStp(window, anchor, last, current, count, withChildren);
}

void LstClkUdg(WindowRef window, SInt32 anchor, SInt32 last, SInt32 current, SInt32 *count, Boolean withChildren)
{
    LstClkSwpStp(window, anchor, last, current, count, withChildren);
}

UInt8 LstClk(WindowRef window, Point where, UInt16 modifiers, SInt32 *count, SInt32 *current, Boolean withChildren,
             LstClkDrgPrc dragStart, LstClkSelPrc selectedRowClick, LstClkPrePrc preClick,
             LstClkChgPrc selectionChanged)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return 0;
    const bool active = IsWindowHilited(window);
    UInt8 result = active ? 0 : 1;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 h = WinGetHgt(window);
    const SInt32 pageRow = (where.v - lst->rect.top) / h;
    const SInt32 absRow = pageRow + WinGetSclVal(window);
    if (current)
        *current = absRow;
    // Each return after the port switch goes through here, so that the caller's port is put back.
    auto done = [&](UInt8 r) {
        SetPort(saved);
        return r;
    };
    if (preClick && preClick(window, absRow))
        return done(result);

    bool handled = false;
    if (active) {
        if (selectedRowClick && LstSelIss(window, pageRow) && selectedRowClick(window, where, modifiers))
            return done(result);
        if (modifiers & kLstModShf) {
            LstSelClrAbx(window, pageRow, count);
            handled = true;
        } else if (modifiers & kLstModCmd) {
            LstSelSel(window, pageRow, count, withChildren);
            handled = true;
        }
    }
    // Tested after the modifiers have acted, on the selection as it now stands. An inactive window
    // gets here too, so a drag from its selected row answers 0 and not 1.
    if (LstSelIss(window, pageRow)) {
        Point mouse;
        GetGlobalMouse(&mouse);
        WinRfc *rfc = WinRfcGet(window);
        if (dragStart && WaitMouseMoved(mouse)) {
            if (SInt16 e = dragStart(window, mouse))
                DlgInfNew(0x4202, e, nullptr);
            return done(0);
        }
        if (global_gen && global_gen->dbl_click && rfc->openRow) {
            rfc->openRow(window);
            return done(0);
        }
        // The signed difference stays right when the tick counter wraps. With the last step at
        // tick 1000, a click at 1089 gives -1 and leaves the selection alone; one at 1090 goes on.
        if (SInt32(TickCount() - (LstClkTckRef() + kLstClkHld)) < 0)
            return done(0);
    }
    if (result == 1)
        return done(result);
    if (!handled) {
        LstSelClrAll(window, count);
        LstSelSel(window, pageRow, count, withChildren);
    }
    if (selectionChanged)
        selectionChanged(window);

    // The sweep: the selection follows the mouse from the anchor row while
    // the button is held; past either edge the list scrolls a row a pass.
    SInt32 anchor = pageRow, last = pageRow, cur = 0;
    while (StillDown()) {
        Point p;
        GetMouse(&p);
        if (p.v >= lst->rect.bottom || p.v < lst->rect.top) {
            const bool down = p.v >= lst->rect.bottom;
            const SInt32 value = WinGetSclVal(window);
            // Worked out before the scroll, which changes the value: the step that reaches the
            // limit must still shift the rows below.
            const bool could = down ? value < WinGetSclMax(window) : value > 0;
            if (global_win)
                global_win->scl_part = down ? kLstPrtDwn : kLstPrtUp;
            LstSclPrc(lst->vScroll, down ? kLstPrtDwn : kLstPrtUp);
            // Page rows now name other list rows. With ten rows shown, anchor 4 and last 9 become
            // 3 and 8 after a step down; cur is 9, so just the row that came into view is toggled.
            if (could) {
                anchor += down ? -1 : 1;
                last += down ? -1 : 1;
            }
            cur = down ? lst->shownRows - 1 : 0;
        } else if (p.h >= lst->rect.left && p.h < lst->rect.right) {
            cur = (p.v - lst->rect.top) / h;
            // The mouse is still in the same row, so nothing is toggled or reported.
            if (cur == last)
                continue;
        }
        if (anchor <= last)
            LstClkDdg(window, anchor, last, cur, count, withChildren);
        else
            LstClkUdg(window, anchor, last, cur, count, withChildren);
        if (selectionChanged)
            selectionChanged(window);
        last = cur;
        LstClkTckRef() = TickCount();
    }
    return done(result);
}

// Works like a button: the row is drawn again when the mouse crosses the triangle's edge, and the
// expansion flips when the button is released inside, provided the row has a child.
UInt8 LstClkTri(WindowRef window, const Rect *rect, SInt32 absRow)
{
    WinLst *lst = LstGet(window);
    if (!lst || !rect)
        return 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point p;
    GetMouse(&p);
    if (!PtInRect(p, rect)) {
        SetPort(saved);
        return 0;
    }
    auto *level = static_cast<PavQdr *>(lst->container);
    PavQdrEmt *element = PavQdrGetHed(level);
    PavQdrFndEmtBct(&level, &element, absRow);
    const SInt32 pageRow = absRow - WinGetSclVal(window);
    lst->triTracking = 1;
    lst->triInside = 1;
    LstUpdOne(window, level, element, pageRow);
    bool inside = true;
    while (StillDown()) {
        GetMouse(&p);
        inside = PtInRect(p, rect);
        if (inside != bool(lst->triInside)) {
            lst->triInside = inside ? 1 : 0;
            LstUpdOne(window, level, element, pageRow);
        }
    }
    // The mouse may have moved since the last pass of the loop, so the release is judged by a
    // fresh position.
    GetMouse(&p);
    inside = PtInRect(p, rect);
    lst->triTracking = 0;
    UInt8 result = 0;
    if (inside && element && element->child) {
        element->child->expanded ^= 1;
        // Counted from the container, since level was passed to the search by address and may now
        // be a nested list. The new count is in place before relayout runs.
        lst->rowCount = SInt32(PavQdrCnt(static_cast<PavQdr *>(lst->container), 0));
        if (WinRfc *rfc = WinRfcGet(window); rfc->relayout)
            rfc->relayout(window);
        result = 1;
    }
    // Both tracking flags are down before the whole list is drawn again.
    lst->triInside = 0;
    LstUpdAll(window);
    SetPort(saved);
    return result;
}
