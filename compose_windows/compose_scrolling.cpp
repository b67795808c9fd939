/*
 * Keeps a compose window's scroll bar and the positions of its fields in step. Arrow, page, wheel
 * and keyboard steps leave a signed pixel amount in global_win->scl_amount, which the action
 * routine takes from there, clamps against the bar's 32-bit range and turns into a movement of the
 * fields. The live thumb skips the pending amount and passes its movement on directly. Both ways
 * end in WinWrtCtlPrcScl_post, which shifts the fields' destination rectangles, moves the pixels
 * on screen and updates what was uncovered. The range is derived from those same rectangles, so
 * the fields have to move together.
 */
#include "compose_windows/compose_scrolling.h"

#include "compose_windows/compose_fields.h"
#include "foundation/error_codes.h"
#include "platform/events/carbon_events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "shell/scrolling.h"
#include "shell/window_globals.h"
#include "views/compose_services.h"
#include "views/control_routines.h"
#include "views/live_thumb.h"
#include "shell/scroll_values.h"
#include "views/live_thumb.h"

namespace {

constexpr SInt16 kWrtSclWid = 15;     // the bar's column at the right edge
constexpr SInt32 kWrtSclXtrLin = 25;  // lines a short document may scroll past its end
constexpr SInt16 kWrtHilOff = 254;    // the hilite of an inactive window's bar

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// The first and the last field that have an instance.
void firstAndLastViews(const WinWrtRfc *rfc, WEReference *first, WEReference *last)
{
    *first = *last = nullptr;
    if (!rfc->doc)
        return;
    // Fields without an instance are passed over; with a single instance first and last are the
    // same, and with none both stay null, which the range calculation takes as a height of 0.
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
        if (WEReference we = fieldView(static_cast<const WegEmt *>(l->data))) {
            if (!*first)
                *first = we;
            *last = we;
        }
}

// The text area less the fields' margin of 4 pixels.
Rect innerTextArea(const WinWrtRfc *rfc)
{
    // The margin taken off here, 4 above and 4 below, is the 8 that the range and page
    // calculations subtract from the area's height.
    Rect r = rfc->rfc.lst.rect;
    InsetRect(&r, 4, 4);
    return r;
}

// The vertical position in global coordinates of a point of the port.
SInt16 toGlobalV(SInt16 v)
{
    Point p{v, 0};
    LocalToGlobal(&p);
    return p.v;
}

}  // namespace

void WinWrtCtlClcScl(Rect *out, WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!out || !rfc)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    // The edges overlap the window frame by a pixel. A port 500 wide and 400 high with a 30-pixel
    // toolbar gives top 29, left 485, bottom 386 and right 501: 16 pixels wide, the width
    // WinWrtCtlAdjScl sizes to.
    const SInt16 top = rfc->tolShw ? SInt16(rfc->rfc.toolbarHeight) : 0;
    *out = Rect{SInt16(top - 1), SInt16(all.right - kWrtSclWid), SInt16(all.bottom - 14), SInt16(all.right + 1)};
}

SInt16 WinWrtCtlInt_Scroll(WindowRef window, ControlRef root)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return kErrMemory;
    Rect r;
    WinWrtCtlClcScl(&r, window);
    static const unsigned char kNone[] = {0};
    ControlRef bar = NewControl(window, &r, kNone, false, 0, 0, 0, scrollBarProc, 0);
    if (!bar)
        return kErrMemory;
    if (root && EmbedControl(bar, root) != noErr) {
        DisposeControl(bar);
        return kErrMemory;
    }
    // The 32-bit range has to be attached before the bar is stored in the window record, since
    // WinWrtCtlAdjSclMax sets its maximum through it. On failure the bar is disposed of and the
    // record is left untouched.
    if (CtlLngAta(bar) != noErr) {
        DisposeControl(bar);
        return kErrMemory;
    }
    rfc->rfc.lst.vScroll = bar;
    CtlHil(bar, kControlInactivePart);
    WinWrtCtlAdjSclMax(window);
    return 0;
}

void WinWrtCtlAdjScl(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    ControlRef bar = rfc ? rfc->rfc.lst.vScroll : nullptr;
    if (!bar)
        return;
    Rect want, now;
    WinWrtCtlClcScl(&want, window);
    GetControlBounds(bar, &now);
    if (!EqualRect(&want, &now)) {
        // The bar stays hidden after the move; WinWrtCtlShwScl brings it back, which
        // WinWrtCtlHilScl calls when a visible window is activated.
        HideControl(bar);
        SizeControl(bar, 16, SInt16(want.bottom - want.top));
        if (want.left != now.left || want.top != now.top)
            MoveControl(bar, want.left, want.top);
        (void)InvalWindowRect(window, &now);  // fails only for a null window or rectangle
    }
    WinWrtCtlAdjSclMax(window);
}

void WinWrtCtlAdjSclMax(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    ControlRef bar = rfc ? rfc->rfc.lst.vScroll : nullptr;
    if (!bar)
        return;
    const Rect &area = rfc->rfc.lst.rect;
    const SInt32 view = SInt32(area.bottom - area.top) - 8;
    WEReference first = nullptr, last = nullptr;
    firstAndLastViews(rfc, &first, &last);
    SInt32 maximum = 0;
    if (first) {
        LongRect top, end;
        WEGetDestRect(&top, first);
        WEGetDestRect(&end, last);
        // Both ends carry the current scroll offset, so it cancels out: with an area from 0 to
        // 408, fields from 4 to 1004 give 1004 - 4 - 400 = 600, and scrolled up by 100 they give
        // 904 + 96 - 400 = 600 again. Taking at least the area's bottom keeps the range from
        // falling below the present offset when the fields end higher up.
        const SInt32 bottom = end.bottom > area.bottom - 4 ? end.bottom : area.bottom - 4;
        maximum = bottom - top.top - view;
        if (maximum < 0)
            maximum = 0;
    }
    // With 14-pixel lines this is 350: a range of 100 becomes 450, while one of 350 or more stays
    // as it is.
    const SInt32 extra = kWrtSclXtrLin * WinGetHgt(window);
    if (global_prf && BitTst(global_prf->bits_a, kPrfA_CmpScl) && maximum < extra)
        maximum += extra;
    CtlViwSiz(bar, view > 0 ? view : 0);
    CtlLngSetMax(bar, maximum);
}

void WinWrtCtlHilScl(WindowRef window, UInt8 active)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    const SInt16 hilite = active ? 0 : kWrtHilOff;
    ControlRef root = nullptr;
    if (GetRootControl(window, &root) == noErr)
        CtlHil(root, hilite);
    CtlHil(rfc->rfc.lst.vScroll, hilite);
    WinWrtCtlAdjScl(window);
    // A bar hidden by a relayout while the window was in the background
    // comes back with the window.
    if (active && WinAccIssVis(window))
        WinWrtCtlShwScl(window);
}

void WinWrtCtlShwScl(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (rfc && rfc->rfc.lst.vScroll)
        ShowControl(rfc->rfc.lst.vScroll);
}

void WinWrtConSclCal(WindowRef window, SInt32 *step, SInt16 part)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    SInt32 amount = 0;
    if (rfc) {
        const SInt32 line = WinGetHgt(window);
        // One line of the old page remains in sight: an area of 408 with 14-pixel lines pages by
        // 386. A part not listed below leaves the amount at 0, so nothing moves.
        const SInt32 page = SInt32(rfc->rfc.lst.rect.bottom - rfc->rfc.lst.rect.top) - line - 8;
        switch (part) {
        case kWrtSclUp: amount = line; break;
        case kWrtSclDwn: amount = -line; break;
        case kWrtSclPgUp: amount = page; break;
        case kWrtSclPgDwn: amount = -page; break;
        default: break;
        }
    }
    // Negative steps survive the unsigned field because WinWrtCtlPrcScl casts it back to SInt32.
    if (global_win)
        global_win->scl_amount = UInt32(amount);
    if (step)
        *step = amount;
}

void WinWrtConScl(ControlRef bar, Point where, SInt16 part)
{
    WindowRef window = bar ? GetControlOwner(bar) : nullptr;
    if (!WinWrtGet(window))
        return;
    if (part == kWrtSclThm) {
        WinWrtCtlPrcSclLiv(bar, where, window);
        return;
    }
    // The amount must be stored before TrackControl starts, as the action routine it calls
    // repeatedly is given only the bar and the part.
    WinWrtConSclCal(window, nullptr, part);
    if (global_win)
        global_win->scl_part = part;
    TrackControl(bar, where, WinWrtCtlPrcScl);
}

SInt32 WinWrtCtlPrcScl_Adj(ControlRef bar, SInt32 step)
{
    const SInt32 before = CtlLngGetVal(bar);
    const SInt32 maximum = CtlLngGetMax(bar);
    // A step towards the top lowers the value, hence the subtraction, done in 64 bits so that it
    // cannot overflow. From 10 a step of 14 stops at 0 and answers 10; from 590 of 600 a step of
    // -14 stops at 600 and answers -10.
    SInt64 after = SInt64(before) - step;
    if (after > maximum)
        after = maximum;
    if (after < 0)
        after = 0;
    CtlLngSetVal(bar, SInt32(after));
    return before - SInt32(after);
}

void WinWrtCtlPrcScl(ControlRef bar, SInt16 part)
{
    // TrackControl passes part 0 while the pointer is outside the pressed part, which pauses the
    // scrolling. Otherwise the part's value is not looked at here; direction and distance come
    // from the pending amount.
    if (!bar || !part || !global_win)
        return;
    WindowRef window = GetControlOwner(bar);
    if (!WinWrtGet(window))
        return;
    const SInt32 movement = WinWrtCtlPrcScl_Adj(bar, SInt32(global_win->scl_amount));
    if (movement)
        WinWrtCtlPrcScl_post(window, movement);
}

void WinWrtCtlPrcScl_post(WindowRef window, SInt32 movement)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !movement)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // SclExc and the LocalToGlobal in toGlobalV work in the current port, so it has to be this
    // window's until the update is done.
    SetPortWindowPort(window);
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
        if (WEReference we = fieldView(static_cast<const WegEmt *>(l->data))) {
            LongRect d;
            WEGetDestRect(&d, we);
            d.top += movement;
            d.bottom += movement;
            WESetDestRect(&d, we);
        }
    const Rect inner = innerTextArea(rfc);
    const SInt32 height = inner.bottom - inner.top;
    // A movement of the whole height or more leaves no pixels worth keeping: at height 400, -14
    // shifts the pixels and uncovers the bottom 14 rows, while 500 gives shift 0 and the strip
    // remains the whole area.
    const SInt32 shift = movement > -height && movement < height ? movement : 0;
    if (shift)
        SclExc(&inner, SInt16(shift));
    WinWrtWegAdjViw(window);
    // The strip the pixels left, or all of it after a jump of a whole page.
    Rect strip = inner;
    if (shift > 0)
        strip.bottom = SInt16(inner.top + shift);
    else if (shift < 0)
        strip.top = SInt16(inner.bottom + shift);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &strip);
    // Pixels brought in from beyond the menu bar or the screen's bottom were
    // never drawn on screen: the strip at that edge is redrawn as well.
    Rect screen;
    QDScreenBounds(&screen);
    const SInt16 barBottom = SInt16(screen.top + GetMBarHeight());
    // Example: the strip covers global rows 10 to 24 and the menu bar ends at 22. Rows 22 to 36
    // were filled from 8 to 22, under the bar, so the strip is moved down by 12 to cover them.
    // With no such edge it equals the first strip and adds nothing.
    Rect more = strip;
    if (shift > 0 && toGlobalV(strip.top) < barBottom)
        OffsetRect(&more, 0, SInt16(barBottom - toGlobalV(strip.top)));
    else if (shift < 0 && toGlobalV(strip.bottom) > screen.bottom)
        OffsetRect(&more, 0, SInt16(screen.bottom - toGlobalV(strip.bottom)));
    SectRect(&more, &inner, &more);
    if (!EmptyRect(&more)) {
        RgnHandle extra = NewRgn();
        RectRgn(extra, &more);
        UnionRgn(rgn, extra, rgn);
        DisposeRgn(extra);
    }
    WinWrtWegUpd(window, rgn);
    DisposeRgn(rgn);
    SetPort(saved);
}

void WinWrtCtlPrcSclLiv(ControlRef bar, Point where, WindowRef window)
{
    if (!bar || !WinWrtGet(window))
        return;
    LiveThumbTrack(bar, where, window, false, kWrtSclThm, [bar, window](SInt32 last, SInt32 value) {
        CtlLngSetVal(bar, value);
        // A thumb going from 100 to 130 gives -30, moving the fields up.
        WinWrtCtlPrcScl_post(window, last - value);
    });
}

OSStatus WinWrtWhe(WindowRef window, UInt16 axis, SInt32 delta)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || axis != kEventMouseWheelAxisY || !global_win)
        return eventNotHandledErr;
    // With 14-pixel lines a delta of 1 stores 42, towards the top, and -2 stores -84. The bar's
    // action routine then clamps it like any other step.
    global_win->scl_amount = UInt32(SInt32(WinGetHgt(window)) * delta * 3);
    global_win->scl_part = delta > 0 ? kWrtSclUp : kWrtSclDwn;
    if (rfc->rfc.lst.vScroll)
        InvokeControlActionUPP(rfc->rfc.lst.vScroll, global_win->scl_part, WinWrtCtlPrcScl);
    return noErr;
}

SInt32 WinWrtSclVal(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    return rfc ? CtlLngGetVal(rfc->rfc.lst.vScroll) : 0;
}

void WinWrtSclPrc(WindowRef window, SInt16 part)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    // The caller must have stored the pending amount first; the part only has to be nonzero.
    if (rfc)
        WinWrtCtlPrcScl(rfc->rfc.lst.vScroll, part);
}
