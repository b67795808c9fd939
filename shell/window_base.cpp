/*
 * Ties a window to a heap record through its reference constant and runs the shared window
 * behaviour from that record. A record is made first, handed over when the window or dialog is
 * created, and freed before that window is disposed of; in between, the code here reads it back
 * through WinRfcGet. Bare records end after two fields, so list geometry and handler slots are
 * touched only once the record is known to be full. Growing and zooming work out a size cut to
 * whole rows, apply it, then call the record's slots so that the window module can lay itself out.
 */
#include "shell/window_base.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>

#include "foundation/small_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "shell/event_loop.h"
#include "shell/scroll_values.h"
#include "shell/scrolling.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"

namespace {

// The guard for everything past `bare`: a bare record's block may end there, so reading the list
// part or a slot would run beyond it. A null record counts as not full, which lets callers pass
// WinRfcGet's answer straight in.
bool WinIssFulRfc(const WinRfc *rfc) { return rfc && rfc->bare == 0; }

// The header height above the first row (list part).
SInt16 WinHdrHgtGet(const WinRfc *rfc) { return WinIssFulRfc(rfc) ? SInt16(rfc->lst.headHeight) : 0; }

// A live window always has its bounds.
void WinCntGlbRct(WindowRef window, Rect *out) { (void)GetWindowBounds(window, kWindowContentRgn, out); }

}  // namespace

// ---------------------------------------------------------------- records and windows

void *WinRfcNew(SInt16 kind, std::size_t size, UInt32 bare)
{
    // A size that is too small is raised to the head of the chosen form, because the fields
    // written below must fit in the block.
    std::size_t least = bare ? sizeof(WinRfcBar) : sizeof(WinRfc);
    if (size < least)
        size = least;
    // The zero fill leaves every handler slot NULL, which means the default behaviour. The block
    // comes from calloc, so it must go back through free, as WinRfcFre does.
    void *mem = std::calloc(1, size);
    if (!mem)
        return nullptr;
    auto *head = static_cast<WinRfcBar *>(mem);
    head->kind = kind;
    head->bare = bare;
    if (!bare) {
        auto *rfc = static_cast<WinRfc *>(mem);
        const WinGbl &win = WinBasWin();
        UInt8 style = WinBasPrf().tbr_style;
        rfc->toolbarStyle = style;
        // The low two bits pick the metrics: style 0x82 & 3 = 2 takes entry 2 of each table. The
        // high bit stays in toolbarStyle, where WinCtlIssAdv tests it.
        rfc->toolbarHeight = win.tbr_hgt[style & 3];
        rfc->barHeight = win.bar_hgt[style & 3];
        rfc->columnHeaderHeight = win.hdr_hgt[style & 3];
    }
    return mem;
}

WinRfc *WinRfcGet(WindowRef window) { return window ? static_cast<WinRfc *>(GetWRefCon(window)) : nullptr; }

void WinRfcFre(WindowRef window)
{
    WinRfc *rfc = WinRfcGet(window);
    if (!rfc)
        return;
    // The bare test must come first, since a bare record has no drag region field to look at.
    if (rfc->bare == 0 && rfc->lst.dragHilite)
        DisposeRgn(rfc->lst.dragHilite);
    // Cleared before the free, so that a handler running during the rest of the close finds no
    // record rather than a freed one.
    SetWRefCon(window, nullptr);
    std::free(rfc);
}

namespace {

// Installs the window's event handlers; false when memory was too short
// for them (the caller disposes of the window; its record stays the
// caller's).
bool WinEvtInt(WindowRef window)
{
    try {
        EvtCbnWinInt(window);
        return true;
    } catch (const std::bad_alloc &) {
        // With the reference constant cleared, disposing of the window cannot reach the record
        // that the caller still owns.
        SetWRefCon(window, nullptr);
        return false;
    }
}

}  // namespace

// Whichever step fails, a NULL answer leaves the record unfreed, and the caller has to release it.
WindowRef WinNewWin(const Rect *bounds, ConstStr255Param title, SInt16 procID, WindowRef behind, Boolean closeBox,
                    void *record)
{
    if (!bounds)
        return nullptr;
    WindowRef window = NewCWindow(nullptr, bounds, title, false, procID, behind, closeBox, record);
    if (window && !WinEvtInt(window)) {
        DisposeWindow(window);
        return nullptr;
    }
    return window;
}

DialogRef WinNewDlg(SInt16 dialogID, WindowRef behind, void *record)
{
    DialogRef dialog = GetNewDialog(dialogID, nullptr, behind);
    if (!dialog)
        return nullptr;
    WindowRef window = GetDialogWindow(dialog);
    // GetNewDialog takes no reference constant, so the record is attached here, before the
    // handlers that may look it up are installed.
    SetWRefCon(window, record);
    if (!WinEvtInt(window)) {
        DisposeDialog(dialog);
        return nullptr;
    }
    return dialog;
}

void WinShw(WindowRef window)
{
    if (!window)
        return;
    ShowWindow(window);
    WinBasMnuAdj();
}

void WinClsWin(WindowRef window)
{
    if (!window)
        return;
    // Hiding comes first, while the record is still there for any handler it sets off. The menus
    // are recomputed last, once the window no longer exists.
    HideWindow(window);
    WinRfcFre(window);
    KillControls(window);
    DisposeWindow(window);
    WinBasMnuAdj();
}

// Follows the order of WinClsWin, with the dialog's items removed in place of KillControls. The
// window belongs to the dialog, so DisposeDialog disposes of both and DisposeWindow must not be
// called as well.
void WinClsDlg(DialogRef dialog)
{
    if (!dialog)
        return;
    WindowRef window = GetDialogWindow(dialog);
    HideWindow(window);
    WinRfcFre(window);
    ShortenDITL(dialog, CountDITL(dialog));
    DisposeDialog(dialog);
    WinBasMnuAdj();
}

WindowRef WinFrtWin(Boolean nonFloating) { return nonFloating ? FrontNonFloatingWindow() : FrontWindow(); }

// A window without a record has kind 0, so a search for 0 would stop at the first such window.
WindowRef WinFnd(SInt16 kind)
{
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) == kind)
            return w;
    return nullptr;
}

SInt16 WinGetKnd(WindowRef window)
{
    if (!window)
        return 0;
    SInt16 sys = GetWindowKind(window);
    // Windows of other system kinds may hold something else in their reference constant, so it is
    // read as a record only for application and dialog windows.
    if (sys != kApplicationWindowKind && sys != kDialogWindowKind)
        return 0;
    const WinRfc *rfc = WinRfcGet(window);
    return rfc ? rfc->kind : 0;
}

// ---------------------------------------------------------------- geometry

SInt16 WinGetHgt(WindowRef window)
{
    SInt16 h;
    switch (WinGetKnd(window)) {
    case kWinKndMbx:
    case kWinKndSig:
    case kWinKndFil:
    case kWinKndNic:
    case kWinKndFnd: h = WinBasRowHgt(kWinHgtTol); break;
    case kWinKndRed: h = WinBasRowHgt(kWinHgtRed); break;
    case kWinKndCmp: h = WinBasRowHgt(kWinHgtCmp); break;
    case kWinKndAco:
    case kWinKndPrf: h = WinBasRowHgt(kWinHgtDlg); break;
    // Kind 0 lands here too, so a null window or one without a record gets the folder row height.
    default: h = WinBasRowHgt(kWinHgtFol); break;
    }
    // Every caller divides by it: a height that a font could not give (0 or
    // less) counts as one pixel.
    return h > 0 ? h : 1;
}

// The list's scroll bars carry 32-bit ranges: their values and maxima are
// read and set only through them.
SInt32 WinGetSclVal(WindowRef window)
{
    const WinRfc *rfc = WinRfcGet(window);
    return WinIssFulRfc(rfc) ? CtlLngGetVal(rfc->lst.vScroll) : 0;
}

SInt32 WinGetSclMax(WindowRef window)
{
    const WinRfc *rfc = WinRfcGet(window);
    return WinIssFulRfc(rfc) ? CtlLngGetMax(rfc->lst.vScroll) : 0;
}

void WinCtlAdjScl(WindowRef window)
{
    WinRfc *rfc = WinRfcGet(window);
    if (!WinIssFulRfc(rfc))
        return;
    if (ControlRef v = rfc->lst.vScroll) {
        // The maximum is the top row at which the last row is still on the page: 50 rows with 12
        // shown give 38. When everything fits it is 0, and the bar has nowhere to go.
        SInt32 max = rfc->lst.rowCount - rfc->lst.shownRows;
        CtlViwSiz(v, rfc->lst.shownRows);
        CtlLngSetMax(v, max > 0 ? max : 0);
    }
    if (ControlRef h = rfc->lst.hScroll) {
        // This bar counts pixels, not rows: a list 900 wide in an area whose right edge is 600
        // gives a maximum of 300. The unsigned width is made signed first, so a narrow list gives
        // a negative difference that becomes 0 instead of a huge range.
        SInt32 right = rfc->lst.rect.right;
        SInt32 max = SInt32(rfc->lst.totalWidth) - right;
        CtlViwSiz(h, right);
        CtlLngSetMax(h, max > 0 ? max : 0);
    }
}

Boolean WinCtlIssAdv(WindowRef window)
{
    const WinRfc *rfc = WinRfcGet(window);
    return WinIssFulRfc(rfc) && (rfc->toolbarStyle & 0x80) != 0;
}

// ---------------------------------------------------------------- grow, zoom, drag, placement

void WinScrUsb(Rect *out) { *out = WinBasWin().scr_usable; }

void WinGrw(WindowRef window, Point start)
{
    WinRfc *rfc = WinRfcGet(window);
    if (!window || !WinIssFulRfc(rfc))
        return;
    // Taken before the resize, because new bar ranges can change the values; the differences drive
    // the pixel scrolling further down.
    SInt32 vBefore = WinGetSclVal(window);
    SInt32 hBefore = CtlLngGetVal(rfc->lst.hScroll);

    Rect screen;
    QDScreenBounds(&screen);
    SInt16 minW = 0, maxW = screen.right;
    if (rfc->growLimits) {
        // The slot may change either limit. A maximum below the minimum is raised to it, so the
        // rectangle given to GrowWindow is not inverted.
        rfc->growLimits(window, &minW, &maxW);
        if (maxW < minW)
            maxW = minW;
    }
    // The upper limits are passed as one more than the size meant, so the height is capped to keep
    // maxH + 1 within 16 bits: a screen bottom of 32767 becomes 32765.
    SInt16 maxH = screen.bottom > 32766 ? 32765 : screen.bottom;
    Rect sizeRect = {1, minW, SInt16(maxH + 1), SInt16(maxW + 1)};
    long size = GrowWindow(window, start, &sizeRect);
    // GrowWindow answers 0 when the size did not change, so there is nothing to lay out.
    if (size == 0)
        return;
    SInt16 rowH = WinGetHgt(window);
    SInt16 head = WinHdrHgtGet(rfc);
    // The width is in the low word and the height in the high word: 0x01900258 is 600 wide and 400
    // high.
    SInt16 newW = SInt16(size & 0xFFFF);
    SInt16 newH = SInt16((size >> 16) & 0xFFFF);
    // Only whole rows are kept below the header: height 400, header 50 and row height 16 give 350
    // / 16 = 21 rows, and the window becomes 50 + 336 = 386 high. A height within the header
    // leaves no rows.
    SInt16 rows = newH > head ? SInt16((newH - head) / rowH) : 0;
    SizeWindow(window, newW, SInt16(head + rows * rowH), true);

    if (rfc->afterGrow)
        rfc->afterGrow(window);
    // The new size may have moved the scroll bars: move the list's pixels
    // along so that the rows stay where they were.
    SInt32 vAfter = WinGetSclVal(window);
    SInt32 hAfter = CtlLngGetVal(rfc->lst.hScroll);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // The vertical bar counts rows, so its change is multiplied by the row height: from 40 to 38
    // with rows of 16 is 32 pixels. The horizontal bar already counts pixels.
    SclExc(&rfc->lst.rect, SInt16((vBefore - vAfter) * rowH));
    if (rfc->lst.hScroll)
        SclExcHri(&rfc->lst.rect, SInt16(hBefore - hAfter));
    SetPort(saved);
    if (rfc->relayout)
        rfc->relayout(window);
}

void WinZomFig(WindowRef window, Rect *out)
{
    if (!out)
        return;
    Rect usable;
    WinScrUsb(&usable);
    SInt16 w = SInt16(usable.right - usable.left), h = SInt16(usable.bottom - usable.top);
    WinRfc *rfc = WinRfcGet(window);
    // The slot is handed the whole usable size and may replace either figure; without a slot the
    // window fills the usable screen.
    if (WinIssFulRfc(rfc) && rfc->zoomSize)
        rfc->zoomSize(window, &w, &h);
    // Without a window the rectangle starts at 0, 0, and the next two tests bring it inside the
    // usable left and top.
    Rect content{0, 0, 0, 0};
    if (window)
        WinCntGlbRct(window, &content);
    Rect r = {content.top, content.left, SInt16(content.top + h), SInt16(content.left + w)};
    if (r.left < usable.left)
        OffsetRect(&r, SInt16(usable.left - r.left), 0);
    if (r.top < usable.top)
        OffsetRect(&r, 0, SInt16(usable.top - r.top));
    OffsetRect(&r, SInt16(-PavMscPin(r.right - usable.right, r.left - usable.left)), 0);
    OffsetRect(&r, 0, SInt16(-PavMscPin(r.bottom - usable.bottom, r.top - usable.top)));
    // Whatever still overhangs after the shifts is cut off, so a size asked for beyond the usable
    // screen ends at its edge.
    if (r.right > usable.right)
        r.right = usable.right;
    if (r.bottom > usable.bottom)
        r.bottom = usable.bottom;
    SInt16 head = WinHdrHgtGet(rfc);
    SInt16 below = SInt16(r.bottom - r.top - head);
    if (below < 0)
        below = 0;
    // Rows are snapped unless a zoomSnap slot answers false. Only the part below the header is
    // rounded: 300 pixels with rows of 18 become 16 * 18 = 288.
    bool snap = !(WinIssFulRfc(rfc) && rfc->zoomSnap) || rfc->zoomSnap(window);
    if (snap) {
        SInt16 rowH = WinGetHgt(window);
        below = SInt16(below / rowH * rowH);
    }
    r.bottom = SInt16(r.top + head + below);
    *out = r;
}

void WinZom(WindowRef window, WindowPartCode part)
{
    if (!window)
        return;
    Rect user, standard;
    (void)GetWindowUserState(window, &user);  // fails only for a null window
    // The standard state is worked out afresh for each zoom and must be stored before ZoomWindow,
    // which takes its target from it when zooming out.
    WinZomFig(window, &standard);
    (void)SetWindowStandardState(window, &standard);  // fails only for a null window
    // Equal states leave nothing to zoom between, so the redraw and the slots are skipped;
    // WinPosSet still runs.
    if (!EqualRect(&user, &standard)) {
        ZoomWindow(window, part, false);
        WinRfc *rfc = WinRfcGet(window);
        // An afterZoom slot replaces the whole default branch, so it has to see to erasing,
        // invalidating and layout itself.
        if (WinIssFulRfc(rfc) && rfc->afterZoom) {
            rfc->afterZoom(window);
        } else {
            GrafPtr saved;
            GetPort(&saved);
            // EraseRect draws in the current port, so the window's port is made current for it and
            // the earlier one is put back before relayout.
            SetPortWindowPort(window);
            Rect port;
            GetWindowPortBounds(window, &port);
            EraseRect(&port);
            (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
            SetPort(saved);
            if (WinIssFulRfc(rfc) && rfc->relayout)
                rfc->relayout(window);
        }
    }
    WinPosSet(window);
}

// Moves and sizes the window straight to the standard rectangle, without ZoomWindow, the zoom
// slots or WinPosSet.
void WinZomAut(WindowRef window)
{
    if (!window)
        return;
    Rect standard;
    WinZomFig(window, &standard);
    MoveWindow(window, standard.left, standard.top, false);
    SizeWindow(window, SInt16(standard.right - standard.left), SInt16(standard.bottom - standard.top), true);
}

// Gives the part code for the next zoom: a window in its standard state goes back in to the user
// state, any other goes out. A null window answers inZoomIn.
WindowPartCode WinZomGetPrt(WindowRef window)
{
    if (!window)
        return inZoomIn;
    return IsWindowInStandardState(window, nullptr, nullptr) ? inZoomIn : inZoomOut;
}

void WinZomMov(WindowRef window, Point distance)
{
    if (!window)
        return;
    Rect user;
    (void)GetWindowUserState(window, &user);  // fails only for a null window
    OffsetRect(&user, distance.h, distance.v);
    (void)SetWindowUserState(window, &user);  // fails only for a null window
}

void WinMovDrg(WindowRef window, Point start)
{
    if (!window)
        return;
    Rect before, after, screen;
    WinCntGlbRct(window, &before);
    QDScreenBounds(&screen);
    DragWindow(window, start, &screen);
    WinCntGlbRct(window, &after);
    Point d;
    // The distance comes from the content bounds before and after the drag, and moving the user
    // state by it makes a later zoom back in follow the drag. Going from left 100, top 60 to left
    // 140, top 50 gives h = 40 and v = -10; a drag that ends where it began changes nothing.
    d.v = SInt16(after.top - before.top);
    d.h = SInt16(after.left - before.left);
    WinZomMov(window, d);
    WinPosSet(window);
}

void WinSht(Rect *first, Rect *second)
{
    // A window comes back where it was left as long as it stands whole on
    // the screen: the usable rectangle's margins at the right and bottom
    // are room kept free by zooming and new windows, not a limit for a
    // place the user chose.  The frame's one-pixel edge stays on the
    // screen too.
    Rect usable;
    WinScrUsb(&usable);
    Rect screen;
    QDScreenBounds(&screen);
    // The limits can only widen here: with a usable right of 1000 and a screen right of 1024 the
    // limit becomes 1023.
    usable.right = std::max<SInt16>(usable.right, SInt16(screen.right - 1));
    usable.bottom = std::max<SInt16>(usable.bottom, SInt16(screen.bottom - 1));
    for (Rect *r : {first, second}) {
        if (!r)
            continue;
        // The smallest size, 35 by 20, is enforced before the position tests, so a rectangle that
        // had to grow is also shifted back if it now overhangs.
        if (r->right - r->left < 35)
            r->right = SInt16(r->left + 35);
        if (r->bottom - r->top < 20)
            r->bottom = SInt16(r->top + 20);
        if (r->right > usable.right)
            OffsetRect(r, SInt16(usable.right - r->right), 0);
        if (r->bottom > usable.bottom)
            OffsetRect(r, 0, SInt16(usable.bottom - r->bottom));
        // Left and top are tested after right and bottom and so have the last word on the position
        // of a rectangle too large for both sides. One starting too far left is moved to start at
        // 9: a left of -20 shifts by 29.
        if (r->left < usable.left)
            OffsetRect(r, SInt16(9 - r->left), 0);
        if (r->top < usable.top)
            OffsetRect(r, 0, SInt16(47 - r->top));
        // Size is cut last and only at the right and bottom, which leaves the corner just settled
        // where it is.
        if (r->right - r->left > usable.right - usable.left)
            r->right = SInt16(r->left + (usable.right - usable.left));
        if (r->bottom - r->top > usable.bottom - usable.top)
            r->bottom = SInt16(r->top + (usable.bottom - usable.top));
    }
}

void WinAnm(const Rect *from, const Rect *to)
{
    if (!from || !to || BitTst(WinBasPrf().bits_b, kPrfB_NoZoomAnim))
        return;
    (void)ZoomRects(from, to, 8, 1);  // only an animation
}

Boolean WinInnScr(WindowRef window)
{
    if (!window)
        return true;
    Rect content;
    WinCntGlbRct(window, &content);
    return !(content.left < 0 && content.top < 0);
}

// ---------------------------------------------------------------- modified state

void WinDitSet(WindowRef window, Boolean modified)
{
    WinRfc *rfc = WinRfcGet(window);
    if (!WinIssFulRfc(rfc))
        return;
    // Compared as true or false, since any non-zero value means modified, and compared before the
    // new value is stored.
    bool changed = (rfc->modified != 0) != (modified != 0);
    rfc->modified = modified ? 1 : 0;
    (void)SetWindowModified(window, modified);  // fails only for a null window
    // The frame is reshaped only when the state really flips, so repeated calls with the same
    // value, as during typing, do not redo it.
    if (changed)
        (void)ReshapeCustomWindow(window);  // fails only for a null window
}

Boolean WinDitIss(WindowRef window)
{
    const WinRfc *rfc = WinRfcGet(window);
    return WinIssFulRfc(rfc) && rfc->modified != 0;
}

// ---------------------------------------------------------------- accessors

WindowRef WinAccGetNxt(WindowRef window) { return window ? GetNextWindow(window) : nullptr; }

Boolean WinAccIssVis(WindowRef window) { return window ? IsWindowVisible(window) : false; }

// With a null window the rectangle is left unwritten, so a caller that may pass one has to give it
// a value beforehand.
void WinAccGetStdStt(WindowRef window, Rect *rect)
{
    if (window && rect)
        (void)GetWindowStandardState(window, rect);  // fails only for a null window
}

void WinAccSetStdStt(WindowRef window, const Rect *rect)
{
    if (window && rect)
        (void)SetWindowStandardState(window, rect);  // fails only for a null window
}

void WinAccGetUsrStt(WindowRef window, Rect *rect)
{
    if (window && rect)
        (void)GetWindowUserState(window, rect);  // fails only for a null window
}

void WinAccSetUsrStt(WindowRef window, const Rect *rect)
{
    if (window && rect)
        (void)SetWindowUserState(window, rect);  // fails only for a null window
}

CGrafPtr WinAccGetPot(WindowRef window) { return window ? GetWindowPort(window) : nullptr; }

// Answers the Window Manager's own kind, not the record's kind that WinGetKnd gives.
SInt16 WinAccGetKnd(WindowRef window) { return window ? GetWindowKind(window) : 0; }

WindowRef WinAccCstFrmDlg(DialogRef dialog) { return dialog ? GetDialogWindow(dialog) : nullptr; }

DialogRef WinAccCstFrmWin(WindowRef window) { return window ? GetDialogFromWindow(window) : nullptr; }

void WinAccUpdAqa(WindowRef window)
{
    if (window && WinBasAqa())
        QDFlushPortBuffer(GetWindowPort(window), nullptr);
}
