/*
 * Works out where the parts of a compose window lie, from its size and the bars it shows, and
 * moves everything to match. WinWrtCtsClcRct stores the rectangles in the window's record, and
 * WinWrtRsz calls it first, then shifts the fields and adjusts the controls by them. Growing and
 * zooming round the height to whole text lines with the same sum of chrome and 8 pixels of margin,
 * so the three places must agree. WinWrtIdl picks up the change tick and the dirty mark that key
 * handling leaves in the record.
 */
#include "compose_windows/compose_layout.h"

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_toolbar.h"
#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "store/composed_documents.h"
#include "views/body_marks.h"
#include "views/compose_services.h"

namespace {

constexpr UInt32 kWrtIlmDly = 10;  // ticks of quiet before the body is recoloured

const FntGbl *composeFont() { return global_fnt[kFntCmp]; }

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

}  // namespace

// Stays above 0 even without a usable font, because column counts and snapped widths are divided
// by it.
SInt16 WinWrtChrWid() { return WinBasChrWid(kFntCmp) > 0 ? WinBasChrWid(kFntCmp) : 7; }

SInt16 WinWrtHlfWid()
{
    const FntGbl *f = composeFont();
    // Without a half width of its own the font gets half the character width, rounded down: 7
    // gives 3.
    return f && f->half_width > 0 ? f->half_width : SInt16(WinWrtChrWid() / 2);
}

Boolean WinWrtMonSpc()
{
    const FntGbl *f = composeFont();
    // Without a font record the answer is false, and WinWrtGrwSnp leaves the width as proposed.
    return f && f->monospaced;
}

SInt16 WinWrtChrHgt(const WinWrtRfc *rfc)
{
    if (!rfc)
        return 0;
    return SInt16(WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0) + (rfc->ftrShw ? kWrtFotHgt : 0));
}

void WinWrtCtsClcRct(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    const SInt16 t = WinWrtTolHgt(rfc);
    const SInt16 right = SInt16(all.right - kWrtSclWid);
    // Set even while the ruler is hidden; only the text area's top depends on whether it shows.
    rfc->rulRct = Rect{t, 0, SInt16(t + kWrtRulHgt), right};
    const SInt16 top = SInt16(t + (rfc->rulShw ? kWrtRulHgt : 0));
    const SInt16 foot = rfc->ftrShw ? kWrtFotHgt : 0;
    rfc->rfc.lst.rect = Rect{top, 0, SInt16(all.bottom - foot), right};
    rfc->rfc.footerHeight = UInt16(foot);
    // The chrome above and below the text area with the fields' margins, so
    // that the shell's zoom keeps whole lines in the text area.
    rfc->rfc.lst.headHeight = UInt16(top + foot + 8);
    // With characters 7 wide and right at 568, (568 - 8) / 7 gives 80 columns, which is what
    // WinWrtZomClc's width comes to.
    rfc->visClm = SInt16((right - 8) / WinWrtChrWid());
}

void WinWrtRsz(WindowRef window)
{
    if (!WinWrtGet(window))
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Must come first: the steps below place the fields by the new text area.
    WinWrtCtsClcRct(window);
    // The fields hang from the text area's top less the scroll value, also
    // when a bar above them came or went.
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (const WegEmt *first = rfc->doc && rfc->doc->head ? static_cast<const WegEmt *>(rfc->doc->head->data) : nullptr;
        fieldView(first)) {
        LongRect d;
        WEGetDestRect(&d, fieldView(first));
        // The offset is the wanted top less the present one. With the area's top at 60, a scroll
        // value of 100 and d.top at -16, the fields move by 60 + 4 - 100 + 16 = -20.
        WinWrtWegOfsAll(window, rfc->rfc.lst.rect.top + 4 - WinWrtSclVal(window) - d.top);
    }
    WinWrtWegAdjDst(window);
    WinWrtWegAdjViw(window);
    WinWrtCtlAdjScl(window);
    WinWrtCtlAdjTol(window);
    WinWrtCtlAdjFot(window);
    if (IsWindowHilited(window))
        WinWrtCtlShwScl(window);
    // Controls a move hid come back while the window is shown.
    if (WinAccIssVis(window))
        WinWrtCtlShw(window);
    Rect all;
    GetWindowPortBounds(window, &all);
    (void)InvalWindowRect(window, &all);  // fails only for a null window or rectangle
    SetPort(saved);
}

void WinWrtGrwSnp(WindowRef window, SInt16 *width, SInt16 *height)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !width || !height)
        return;
    const SInt16 chrome = WinWrtChrHgt(rfc);
    // For a chrome of 50 and lines of 12, a proposed height of 300 leaves 242 for text, so 20
    // lines or 240, and the height becomes 298.
    const SInt16 line = WinGetHgt(window);
    *height = SInt16((*height - chrome - 8) / line * line + chrome + 8);
    if (WinWrtMonSpc()) {
        const SInt16 cw = WinWrtChrWid();
        *width = SInt16((*width - kWrtSclWid - 8) / cw * cw + 8 + kWrtSclWid);
    }
}

void WinWrtGrw(WindowRef window, Point start)
{
    if (!WinWrtGet(window))
        return;
    Rect screen;
    QDScreenBounds(&screen);
    // GrowWindow reads this as limits, not as a place: top and left are the least height and
    // width, bottom and right the greatest.
    const Rect limits{1, 1, SInt16(screen.bottom - screen.top + 1), SInt16(screen.right - screen.left + 1)};
    const long size = GrowWindow(window, start, &limits);
    // Zero means the size did not change.
    if (!size)
        return;
    // The width is in the low word and the height in the high one: 0x012C0258 is 600 wide and 300
    // high.
    SInt16 width = SInt16(size & 0xFFFF), height = SInt16((size >> 16) & 0xFFFF);
    WinWrtGrwSnp(window, &width, &height);
    // Taken before SizeWindow, to tell afterwards whether the width changed.
    Rect before;
    GetWindowPortBounds(window, &before);
    SizeWindow(window, SInt16(width + 1), height, true);
    WinWrtRsz(window);
    Rect after;
    GetWindowPortBounds(window, &after);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Only a new width can wrap the lines differently; a change of height alone leaves them as
    // they were.
    if (after.right - after.left != before.right - before.left)
        WinWrtWegIlm(window, 1);
    WinWrtDrwOut(window);
    SetPort(saved);
}

void WinWrtZomClc(WindowRef window, SInt16 *width, SInt16 *height)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !width || !height)
        return;
    Rect usable;
    WinScrUsb(&usable);
    // The height is rounded as in WinWrtGrwSnp, so a zoomed window put through that function keeps
    // its height.
    const SInt16 chrome = WinWrtChrHgt(rfc);
    const SInt16 line = WinGetHgt(window);
    *width = SInt16(WinWrtChrWid() * 80 + 8 + kWrtSclWid);
    *height = SInt16((usable.bottom - usable.top - chrome - 8) / line * line + 8 + chrome);
}

SInt16 WinWrtDrwLinY(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    WEReference body = rfc ? fieldView(rfc->bdyFld) : nullptr;
    if (!body)
        return -1;
    LongRect view;
    WEGetViewRect(&view, body);
    // With the body's view at 100 and lines of 12, the separator lies at 94.
    return SInt16(view.top - WinGetHgt(window) / 2);
}

void WinWrtDrwLin(WindowRef window)
{
    const SInt16 y = WinWrtDrwLinY(window);
    // Covers both a window without a body and a line that lies above the window's top edge.
    if (y < 0)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    const RGBColor grey = global_col ? global_col->col[3] : RGBColor{0xE000, 0xE000, 0xE000};
    RGBForeColor(&grey);
    MoveTo(4, y);
    LineTo(SInt16(all.right - 20), y);
    ForeColor(blackColor);
}

void WinWrtDrwOut(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    // Starts from the whole text area and takes away each field's view and the separator, so the
    // erasing does not touch them and they need no redrawing. The caller must have set the port,
    // as WinWrtGrw does.
    RgnHandle out = NewRgn(), part = NewRgn();
    RectRgn(out, &rfc->rfc.lst.rect);
    if (rfc->doc)
        for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
            if (WEReference we = fieldView(static_cast<const WegEmt *>(l->data))) {
                LongRect v;
                WEGetViewRect(&v, we);
                Rect r;
                // Regions take 16-bit rectangles, while the engine gives its view in 32-bit ones.
                WELongRectToRect(&v, &r);
                RectRgn(part, &r);
                DiffRgn(out, part, out);
            }
    // A y of 0 or more also proves that the body has a view, so it can be asked for its rectangle
    // below.
    if (const SInt16 y = WinWrtDrwLinY(window); y >= 0) {
        LongRect v;
        WEGetViewRect(&v, fieldView(rfc->bdyFld));
        SetRectRgn(part, SInt16(v.left), y, SInt16(v.right), SInt16(y + 1));
        DiffRgn(out, part, out);
    }
    RGBColor back;
    // The erasing needs a white background, and the port's own colour is put back after it.
    GetBackColor(&back);
    BackColor(whiteColor);
    EraseRgn(out);
    RGBBackColor(&back);
    DisposeRgn(part);
    DisposeRgn(out);
}

void WinWrtIdl(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    // A draft's title follows its Subject field, however the field changed
    // (typed, pasted, dropped, an input method's text).
    if (rfc->mode == kWrtModDrf)
        WinWrtAdjTtl(window);
    // Leaves before the port is changed, so there is nothing to restore.
    if (!rfc->actFld)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const UInt32 now = TickCount();
    // Signed: Backspace may put the last change a little into the future.
    if (rfc->mrkDty && SInt32(now - rfc->chgTick) > SInt32(kWrtIlmDly)) {
        WinWrtWegIlm(window, 0);
        // Starts the wait anew, so if the mark is still set the next pass comes more than 10 ticks
        // later.
        rfc->chgTick = now;
    }
    // Only the front window's field gets idle time, so no caret blinks in the others.
    if (IsWindowHilited(window))
        if (WEReference we = fieldView(rfc->actFld)) {
            UInt32 sleep = 0;
            WEIdle(&sleep, we);
        }
    WinWrtRulDrw(window, 0);
    Point mouse;
    // GetMouse answers in the current port's coordinates, which is why the window's port must be
    // set by now.
    GetMouse(&mouse);
    if (WinWrtRulDivInnRct(window, mouse, nullptr))
        CsrSetAlt(WinWrtRulDivAlt() ? 10 : 5);
    SetPort(saved);
}
