/*
 * Computes where the remote-mailbox window's controls and rows go from the port bounds, then
 * makes, moves, shows and enables the controls to match. WinRmtCtlInt creates them hidden; a size
 * change goes through WinRmtRsz, which recomputes the rows area, moves what is out of place and
 * shows the controls again. Creation and relayout share the same rectangle calculations, in which
 * the place of one control depends on those before it, so both loops must run in number order.
 * Column widths and the sort column are read through pointers in the window record, some of which
 * lead into the preferences.
 */
#include "remote_windows/remote_layout.h"

#include <algorithm>

#include "foundation/error_codes.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "remote_windows/remote_sort.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "transfer/remote_listing.h"
#include "views/control_routines.h"
#include "views/list_view.h"

namespace {

// Made hidden in `parent` (the root when NULL is given and the window has
// one); NULL when either step fails.
ControlRef WinRmtCtlNew(WindowRef window, ControlRef parent, const Rect &r, ConstStr255Param title, SInt16 value,
                        SInt16 minimum, SInt16 maximum, SInt16 proc, SInt16 number)
{
    static const unsigned char kNone[] = {0};
    ControlRef c = NewControl(window, &r, title ? title : kNone, false, value, minimum, maximum, proc, number);
    // A control that cannot be embedded is disposed of here, so the caller gets either a fully
    // placed control or NULL and has nothing to undo.
    if (c && parent && EmbedControl(c, parent) != noErr) {
        DisposeControl(c);
        return nullptr;
    }
    return c;
}

// Moves a control to `r` when it is elsewhere, hidden until WinRmtCtlShw.
void WinRmtCtlMov(ControlRef c, const Rect &r)
{
    if (!c)
        return;
    Rect now;
    GetControlBounds(c, &now);
    // Controls already in place stay visible, so a relayout hides and redraws only those that
    // move.
    if (EqualRect(&now, &r))
        return;
    HideControl(c);
    SetControlBounds(c, &r);
}

SInt16 WinRmtHdrHgt(WindowRef window)
{
    const WinRmtWin *w = WinRmtGet(window);
    return w ? SInt16(w->rmt.rfc.columnHeaderHeight) : 0;
}

}  // namespace

// Callers step through the columns, adding each width to x. The room ends 15 pixels short of the
// port's right edge; a column that does not fit takes what is left, and the sized columns after it
// get width 0. With port.right 500 and the body column at 300, the room is 185 and the width 186,
// so the direction button runs from 486 to 501, level with the scroll bar's right edge.
void WinRmtCtlClcItm(Rect *rect, WindowRef window, SInt16 number, SInt16 x, SInt16 *width)
{
    const WinRmtWin *w = WinRmtGet(window);
    Rect port;
    GetWindowPortBounds(window, &port);
    const SInt16 cw = WinBasChrWid(kFntLst), room = SInt16(std::max(0, port.right - x - 15));
    SInt16 wid = 0;
    if (number == kRmtCtlDir) {
        wid = 15;
    } else {
        if (number == kRmtCtlBdy) {
            wid = room;
        } else {
            // A width of n characters takes n + 1 character widths, plus the pixel added below: 6
            // characters of 6 pixels give 42, then 43. A missing pointer or a stored 0 gives the
            // column no width at all.
            const UInt8 chars = w && w->rmt.clmWid[number - 1] ? *w->rmt.clmWid[number - 1] : 0;
            wid = chars ? SInt16(std::min<int>((chars + 1) * cw, room)) : 0;
        }
        if (wid)
            wid++;
    }
    *width = wid;
    *rect = Rect{-1, x, WinRmtHdrHgt(window), SInt16(x + wid)};
}

// The bar overlaps the header's lower edge by one pixel and reaches one pixel past the port's
// right edge.
void WinRmtCtlClcScl(Rect *rect, WindowRef window)
{
    Rect p;
    GetWindowPortBounds(window, &p);
    *rect = Rect{SInt16(WinRmtHdrHgt(window) - 1), SInt16(p.right - 15), SInt16(p.bottom - 14), SInt16(p.right + 1)};
}

// The first call needs no valid *left, since the bar and the receive box have fixed left edges.
// From the receive box at 13 the chain gives its buttons 21 and 90, the delete box 152 and its
// buttons 160 and 229. OK is placed from the right edge and starts the chain anew: in a port 600
// wide it is at 516 and Cancel at 424, leaving 8 pixels between them.
void WinRmtCtlClcTol(Rect *rect, WindowRef window, SInt16 number, SInt16 *left)
{
    Rect p;
    GetWindowPortBounds(window, &p);
    const SInt16 y = SInt16(p.bottom - kRmtBarHgt), r = p.right;
    SInt16 l = 0, t = 0, wd = 0, ht = 0;
    switch (number) {
    case kRmtCtlBar: l = -1, t = y, wd = SInt16(r - 14), ht = 55; break;
    case kRmtCtlRcvBox: l = 13, t = SInt16(y + 2), wd = 131, ht = 48; break;
    case kRmtCtlDelBox: l = SInt16(*left + 62), t = SInt16(y + 2), wd = 131, ht = 48; break;
    case kRmtCtlRcvOn:
    case kRmtCtlDelOn: l = SInt16(*left + 8), t = SInt16(y + 21), wd = 61, ht = 18; break;
    case kRmtCtlRcvOff:
    case kRmtCtlDelOff: l = SInt16(*left + 69), t = SInt16(y + 21), wd = 46, ht = 18; break;
    case kRmtCtlOk: l = SInt16(r - 84), t = SInt16(y + 21), wd = 56, ht = 20; break;
    case kRmtCtlCan: l = SInt16(*left - 92), t = SInt16(y + 21), wd = 84, ht = 20; break;
    default: break;
    }
    *left = l;
    *rect = Rect{t, l, SInt16(t + ht), SInt16(l + wd)};
}

void WinRmtLstClcVrw(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    Rect p;
    GetWindowPortBounds(window, &p);
    WinLst &lst = w->rmt.rfc.lst;
    const SInt16 h = WinRmtHdrHgt(window), row = WinGetHgt(window);
    lst.headHeight = UInt16(h + kRmtBarHgt);
    // Only whole rows count: 205 free pixels with rows of 16 make a page of 12. A list of 5 rows
    // then shows 5, and its rectangle is 80 pixels high, not the full page. A window too low for
    // any row gives 0, never a negative page.
    lst.pageRows = std::max<SInt32>(0, (p.bottom - h - kRmtBarHgt) / row);
    lst.shownRows = std::min(lst.pageRows, lst.rowCount);
    lst.rect = Rect{h, 0, SInt16(h + lst.shownRows * row), SInt16(p.right - 15)};
}

// The first failure returns at once; controls made up to then stay in the window and, being stored
// before they are tested, in its record.
SInt16 WinRmtCtlInt(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return kErrMemory;
    ControlRef root = nullptr;
    // A root control is created only when the window has none yet, as a window can have just one.
    if (GetRootControl(window, &root) != noErr || !root)
        if (CreateRootControl(window, &root) != noErr)
            return kErrMemory;
    // Static, because the window record keeps pointers to these bytes after this method returns.
    static UInt8 fixed[4] = {kWinRmtClm_gott, kWinRmtClm_rcev, kWinRmtClm_dele, kWinRmtClm_size};
    for (int k = 0; k < 4; k++)
        w->rmt.clmWid[k] = &fixed[k];
    // These three point straight into the preferences, so a divider drag that writes through
    // clmWid changes the stored width itself, for any window laid out afterwards.
    for (int k = 0; k < 3; k++)
        w->rmt.clmWid[4 + k] = &WinBasPrf().rmt_widths[k];
    // Read as signed: the magnitude is the sort column and a negative value means descending,
    // which picks the direction button's icon below.
    w->rmt.srtClm = reinterpret_cast<SInt8 *>(&WinBasPrf().rmt_sort);

    Rect r;
    WinRmtCtlClcScl(&r, window);
    w->rmt.rfc.lst.vScroll = WinRmtCtlNew(window, root, r, nullptr, 0, 0, 0, kControlScrollBarLiveProc, 0);
    if (!w->rmt.rfc.lst.vScroll || CtlLngAta(w->rmt.rfc.lst.vScroll) != noErr)
        return kErrMemory;

    const SInt8 sort = *w->rmt.srtClm;
    SInt16 x = 0, wid = 0;
    for (SInt16 n = kRmtCtlGot; n <= kRmtCtlDir; n++) {
        WinRmtCtlClcItm(&r, window, n, x, &wid);
        x = SInt16(x + wid);
        Str255 title;
        WinBasStrGet(title, kRmtStrLst, SInt16(n + 1));
        SInt16 minimum = kControlBehaviorSticky, maximum = 0;
        if (n == kRmtCtlRcv || n == kRmtCtlDel) {
            minimum = SInt16(kControlBehaviorSticky) | SInt16(kControlContentIconSuiteRes);
            maximum = n == kRmtCtlRcv ? kRmtIcnRcv : kRmtIcnDel;
            title[0] = 0;
        } else if (n == kRmtCtlDir) {
            minimum = SInt16(kControlBehaviorPushbutton) | SInt16(kControlContentIconSuiteRes);
            maximum = sort < 0 ? kRmtIcnDsc : kRmtIcnAsc;
            title[0] = 0;
        }
        // A bevel button's first value names its menu: none; the sort
        // column's button is pressed below.
        ControlRef c = WinRmtCtlNew(window, root, r, title, 0, minimum, maximum, kControlBevelButtonSmallBevelProc, n);
        w->rmt.ctl[n - 1] = c;
        if (!c)
            return kErrMemory;
        CtlFntSet(c, 9);
        // Fails only for a control that is not a bevel button.
        (void)SetBevelButtonTextAlignment(c, kControlBevelButtonAlignTextFlushLeft, 4);
    }
    WinRmtCtlAdjItmSrt(window);

    SInt16 left = 0;
    for (SInt16 n = kRmtCtlBar; n <= kRmtCtlCan; n++) {
        WinRmtCtlClcTol(&r, window, n, &left);
        Str255 title;
        // Toolbar titles sit at index n, header titles at n + 1, so the direction button (9) and
        // the bar (10) both read string 10; both clear it.
        WinBasStrGet(title, kRmtStrLst, n);
        if (n == kRmtCtlBar)
            title[0] = 0;
        // The list-view header takes no embedded controls here: the group
        // boxes, OK and Cancel sit in the root above it (made after it, so
        // drawn over it), the marking buttons in their group boxes.
        ControlRef parent = n == kRmtCtlRcvOn || n == kRmtCtlRcvOff   ? w->rmt.ctl[kRmtCtlRcvBox - 1]
                            : n == kRmtCtlDelOn || n == kRmtCtlDelOff ? w->rmt.ctl[kRmtCtlDelBox - 1]
                                                                      : root;
        ControlRef c = nullptr;
        switch (n) {
        case kRmtCtlBar:
            c = WinRmtCtlNew(window, parent, r, title, 0, 0, 0, kControlWindowListViewHeaderProc, n);
            break;
        case kRmtCtlRcvBox:
        case kRmtCtlDelBox:
            c = WinRmtCtlNew(window, parent, r, title, 0, 0, 0, kControlGroupBoxTextTitleProc, n);
            break;
        case kRmtCtlRcvOn:
        case kRmtCtlDelOn:
            c = WinRmtCtlNew(window, parent, r, title, 0, SInt16(kControlBehaviorPushbutton) | SInt16(kControlContentIconSuiteRes),
                             n == kRmtCtlRcvOn ? kRmtIcnBtnRcv : kRmtIcnBtnDel, kControlBevelButtonSmallBevelProc, n);
            if (c) {
                // Fails only for a control that is not a bevel button.
                (void)SetBevelButtonGraphicAlignment(c, kControlBevelButtonAlignLeft, 3, 0);
                // Fails only for a control that is not a bevel button.
                (void)SetBevelButtonTextPlacement(c, kControlBevelButtonPlaceToRightOfGraphic);
            }
            break;
        case kRmtCtlRcvOff:
        case kRmtCtlDelOff:
            c = WinRmtCtlNew(window, parent, r, title, 0, kControlBehaviorPushbutton, 0,
                             kControlBevelButtonSmallBevelProc, n);
            if (c)
                // Fails only for a control that is not a bevel button.
                (void)SetBevelButtonTextAlignment(c, kControlBevelButtonAlignTextCenter, 0);
            break;
        default: c = WinRmtCtlNew(window, parent, r, title, 0, 0, 1, kControlPushButtonProc, n); break;
        }
        w->rmt.ctl[n - 1] = c;
        if (!c)
            return kErrMemory;
        // A range test: the two group boxes and their four buttons must keep adjacent numbers to
        // get the small font.
        if (n >= kRmtCtlRcvBox && n <= kRmtCtlDelOff)
            CtlFntSet(c, 9);
        if (n == kRmtCtlOk) {
            const Boolean yes = true;
            // A tag this control's kind takes.
            (void)SetControlData(c, 0, kControlPushButtonDefaultTag, sizeof yes, &yes);
        }
    }
    return 0;
}

// Goes through the whole chain even when one width changed, since every later column's x depends
// on it. Moved buttons stay hidden until WinRmtCtlShw runs.
void WinRmtCtlAdjItm(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    SInt16 x = 0, wid = 0;
    for (SInt16 n = kRmtCtlGot; n <= kRmtCtlDir; n++) {
        Rect r;
        WinRmtCtlClcItm(&r, window, n, x, &wid);
        x = SInt16(x + wid);
        WinRmtCtlMov(w->rmt.ctl[n - 1], r);
    }
}

void WinRmtCtlShw(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    if (w->rmt.rfc.lst.vScroll)
        ShowControl(w->rmt.rfc.lst.vScroll);
    for (ControlRef c : w->rmt.ctl)
        if (c)
            ShowControl(c);
}

namespace {

// The bar's old place is invalidated before the move so that it gets redrawn. The final call runs
// even when the bar stays put, because the number of shown rows can change while the window's size
// does not.
void WinRmtCtlAdjScl(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w || !w->rmt.rfc.lst.vScroll)
        return;
    Rect now, r;
    GetControlBounds(w->rmt.rfc.lst.vScroll, &now);
    WinRmtCtlClcScl(&r, window);
    if (!EqualRect(&now, &r)) {
        (void)InvalWindowRect(window, &now);  // fails only for a null window or rectangle
        WinRmtCtlMov(w->rmt.rfc.lst.vScroll, r);
    }
    WinCtlAdjScl(window);
}

// All nine are calculated even if few move, since each call hands its left edge to the next.
void WinRmtCtlAdjTol(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    SInt16 left = 0;
    for (SInt16 n = kRmtCtlBar; n <= kRmtCtlCan; n++) {
        Rect r;
        WinRmtCtlClcTol(&r, window, n, &left);
        WinRmtCtlMov(w->rmt.ctl[n - 1], r);
    }
}

}  // namespace

// The rows area comes first, so that the later steps find the new page size. Showing must follow
// all three moves, as each of them hides what it moves.
void WinRmtRsz(WindowRef window)
{
    WinRmtLstClcVrw(window);
    WinRmtCtlAdjScl(window);
    WinRmtCtlAdjTol(window);
    WinRmtCtlAdjItm(window);
    WinRmtCtlShw(window);
    LstInt(window);
}

// Takes just the first two steps of WinRmtRsz; the toolbar and header buttons are not touched.
void WinRmtPgw(WindowRef window)
{
    WinRmtLstClcVrw(window);
    WinRmtCtlAdjScl(window);
}

void WinRmtZomClc(WindowRef window, SInt16 *width, SInt16 *height)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    Rect p;
    GetWindowPortBounds(window, &p);
    const SInt16 cw = WinBasChrWid(kFntLst), row = WinGetHgt(window);
    // The four fixed columns add up to 17 characters, and 77 more are allowed for the rest: at 6
    // pixels a character that is 94 * 6 + 15, or 579 pixels.
    const int fixed = kWinRmtClm_gott + kWinRmtClm_rcev + kWinRmtClm_dele + kWinRmtClm_size;
    *width = SInt16(std::max<int>(cw * (fixed + 77) + 15, p.right - p.left));
    const WinLst &lst = w->rmt.rfc.lst;
    // A scroll maximum of 28 with 12 shown rows asks for 40 rows; an empty list still gets room
    // for 5.
    const SInt32 rows = WinGetSclMax(window) + std::max<SInt32>(lst.shownRows, 5);
    const SInt32 nonList = lst.headHeight;
    SInt32 h = rows * row + nonList;
    Rect screen;
    WinScrUsb(&screen);
    const SInt32 room = screen.bottom - screen.top;
    // Integer division cuts to whole rows: with 700 pixels of room, 80 of them outside the list,
    // and rows of 16, 38 rows fit and the height is 688.
    if (h > room)
        h = (room - nonList) / row * row + nonList;
    *height = SInt16(std::min<SInt32>(h, 0x7FFF));
}

// Each selected row sets one flag of each pair, so a mixed selection sets both. With nothing
// selected, or only rows without an entry, all four stay false.
WinRmtSelMrk WinRmtCtlHilBar_calc(WindowRef window)
{
    WinRmtSelMrk m{};
    PavLst *rows = WinRmtRows(window);
    for (PavLstEmt *e = rows ? rows->head : nullptr; e; e = e->next) {
        if (!(e->flags & kLstSel))
            continue;
        const UdlEnt *entry = static_cast<const RmtSmr *>(e->data)->entry;
        if (!entry)
            continue;
        (entry->chsRcv ? m.rcvOn : m.rcvOff) = true;
        (entry->chsDel ? m.delOn : m.delOff) = true;
    }
    return m;
}

void WinRmtCtlHilBar(WindowRef window, Boolean active)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    ControlRef root = nullptr;
    if (GetRootControl(window, &root) == noErr && root)
        HiliteControl(root, active ? 0 : 254);
    // An inactive window skips the walk; the all-false result disables the marking buttons.
    const WinRmtSelMrk m = active ? WinRmtCtlHilBar_calc(window) : WinRmtSelMrk{};
    for (SInt16 n = 1; n <= kRmtCtlCnt; n++) {
        ControlRef c = w->rmt.ctl[n - 1];
        if (!c)
            continue;
        bool on = active;
        switch (n) {
        case kRmtCtlBar:
        case kRmtCtlOk: on = true; break;
        // Each button looks at the opposite state: marking is offered when some selected row is
        // unmarked, unmarking when some row is marked. With one of two selected rows marked for
        // receiving, both receive buttons are enabled.
        case kRmtCtlRcvOn: on = m.rcvOff; break;
        case kRmtCtlRcvOff: on = m.rcvOn; break;
        case kRmtCtlDelOn: on = m.delOff; break;
        case kRmtCtlDelOff: on = m.delOn; break;
        default: break;
        }
        HiliteControl(c, on ? 0 : 254);
    }
}

void WinRmtCtlHilScl(WindowRef window, Boolean active)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    WinRmtCtlAdjScl(window);
    if (w->rmt.rfc.lst.vScroll)
        HiliteControl(w->rmt.rfc.lst.vScroll, active ? 0 : 254);
}
