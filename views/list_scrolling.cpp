#include "views/list_scrolling.h"

#include <algorithm>

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "shell/scrolling.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"
#include "views/live_thumb.h"

namespace {

constexpr int kWinSclPrcLst = 0;  // the list action procedure's slot among the shared ones

// The global vertical position of a point of the window.
SInt16 LstPntGlbV(WindowRef window, SInt16 v)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point p{v, 0};
    LocalToGlobal(&p);
    SetPort(saved);
    return p.v;
}

// Redraws the rows of page rows first..last, walking from the element at
// page row `first`.
void LstRdwRng(WindowRef window, const WinLst *lst, void *c, void *e, SInt32 first, SInt32 last)
{
    for (SInt32 row = first; e && row <= last; row++) {
        LstUpdOneCb(window, c, e, row);
        LstStpVis(lst, &c, &e, true);
    }
}

}  // namespace

void LstSclPrcIns()
{
    if (global_win && !global_win->scl_prc[kWinSclPrcLst])
        global_win->scl_prc[kWinSclPrcLst] = LstSclPrc;
}

void LstScl(ControlRef bar, Point where, SInt16 part, Boolean horizontal)
{
    if (!bar)
        return;
    if (part == kLstPrtThm) {
        LstSclLiv(bar, where, GetControlOwner(bar), horizontal);
        return;
    }
    LstSclPrcIns();
    if (global_win)
        global_win->scl_part = part;
    TrackControl(bar, where, global_win ? global_win->scl_prc[kWinSclPrcLst] : LstSclPrc);
}

void LstSclPrc(ControlRef bar, SInt16 part)
{
    if (!bar || !global_win || part != global_win->scl_part)
        return;
    WindowRef window = GetControlOwner(bar);
    const WinLst *lst = LstGet(window);
    SInt32 rows = 0;
    switch (part) {
    case kLstPrtUp:
    case kLstPrtDwn: rows = 1; break;
    case kLstPrtPgUp:
    case kLstPrtPgDwn: rows = lst ? lst->shownRows : 1; break;
    default: break;
    }
    if (part == kLstPrtDwn || part == kLstPrtPgDwn)
        rows = -rows;
    if (window)
        LstSclPrcPrc(window, bar, rows);
}

SInt32 LstSclPrcAdj(ControlRef bar, SInt32 delta)
{
    if (!bar)
        return 0;
    const SInt32 old = CtlLngGetVal(bar), max = CtlLngGetMax(bar);
    SInt32 value = old - delta, n = delta;
    if (value < 0) {
        value = 0;
        n = old;
    } else if (value > max) {
        value = max;
        n = old - max;
    }
    LstSclAdj(GetControlOwner(bar), n);
    CtlLngSetVal(bar, value);
    return n;
}

void LstSclAdj(WindowRef window, SInt32 rows)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    const bool forward = rows < 0;
    for (SInt32 i = 0, n = forward ? -rows : rows; i < n; i++) {
        void *c = lst->topContainer, *e = lst->topElement;
        LstStpVis(lst, &c, &e, forward);
        if (e) {
            lst->topContainer = c;
            lst->topElement = e;
        }
        c = lst->bottomContainer;
        e = lst->bottomElement;
        LstStpVis(lst, &c, &e, forward);
        if (e) {
            lst->bottomContainer = c;
            lst->bottomElement = e;
        }
    }
}

SInt32 LstSclPrcPrc(WindowRef window, ControlRef bar, SInt32 delta)
{
    WinLst *lst = LstGet(window);
    if (!lst || !bar)
        return 0;
    const SInt32 n = LstSclPrcAdj(bar, delta);
    if (n == 0)
        return 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 h = WinGetHgt(window);
    // A scroll of a page or more moves every pixel out: the amount is kept
    // to the list's height, which also keeps it inside 16 bits.
    const SInt32 span = lst->rect.bottom - lst->rect.top;
    const SInt32 pixels = std::clamp<SInt32>(n * SInt32(h), -span, span);
    SclExc(&lst->rect, SInt16(pixels));
    if (delta == -1)
        LstSclPst_Upw(window, h);
    else if (delta == 1)
        LstSclPst_Dwn(window, h);
    else if (lst->updateAll)
        lst->updateAll(window);
    SetPort(saved);
    return n;
}

void LstSclPst_Upw(WindowRef window, SInt16 h)
{
    const WinLst *lst = LstGet(window);
    if (!lst || h <= 0)
        return;
    Rect screen;
    QDScreenBounds(&screen);
    const SInt16 bottom = LstPntGlbV(window, SInt16(lst->rect.top + h * lst->shownRows));
    void *c = lst->bottomContainer, *e = lst->bottomElement;
    if (bottom <= screen.bottom) {
        LstUpdOneCb(window, c, e, lst->shownRows - 1);
        return;
    }
    // The list reaches below the screen: the rows at the screen's lower edge
    // came from beyond it.  They are drawn, and so is every row below them
    // down to the last one, which this window's buffer keeps as well.
    const SInt32 k = (bottom - screen.bottom) / h + 1;
    SInt32 i = 0;
    for (; i < k; i++) {
        void *pc = c, *pe = e;
        LstStpVis(lst, &pc, &pe, false);
        if (!pe)
            break;
        c = pc;
        e = pe;
    }
    LstRdwRng(window, lst, c, e, lst->shownRows - i - 1, lst->shownRows - 1);
}

void LstSclPst_Dwn(WindowRef window, SInt16 h)
{
    const WinLst *lst = LstGet(window);
    if (!lst || h <= 0)
        return;
    Rect screen;
    QDScreenBounds(&screen);
    const SInt16 limit = SInt16(screen.top + GetMBarHeight());
    const SInt16 top = LstPntGlbV(window, lst->rect.top);
    void *c = lst->topContainer, *e = lst->topElement;
    if (top >= limit) {
        LstUpdOneCb(window, c, e, 0);
        return;
    }
    // The list starts above the menu bar's lower edge: the rows there came
    // from beyond the screen; they are drawn with every row above them.
    const SInt32 k = (limit - top) / h + 1;
    SInt32 i = 0;
    void *lc = c, *le = e;
    for (; i < k; i++) {
        void *nc = lc, *ne = le;
        LstStpVis(lst, &nc, &ne, true);
        if (!ne)
            break;
        lc = nc;
        le = ne;
    }
    LstRdwRng(window, lst, c, e, 0, i);
}

namespace {

// One step of a live thumb: a horizontal bar belongs to the window's own
// columns (its action scrolls them), a vertical one scrolls the rows.
void LstSclLivMove(WindowRef window, ControlRef bar, WinLst *lst, Boolean horizontal, SInt32 last, SInt32 value)
{
    if (horizontal) {
        if (lst->hScrollAction)
            lst->hScrollAction(window, bar, last - value);
        return;
    }
    CtlLngSetVal(bar, value);
    LstSclAdj(window, last - value);
    LstUpdAllCb(window);
}

}  // namespace

void LstSclLiv(ControlRef bar, Point start, WindowRef window, Boolean horizontal)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    LiveThumbTrack(bar, start, window, horizontal, kLstPrtThm,
                   [window, bar, lst, horizontal](SInt32 last, SInt32 value) {
                       LstSclLivMove(window, bar, lst, horizontal, last, value);
                   });
}
