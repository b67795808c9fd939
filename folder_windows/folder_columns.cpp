/*
 * Turns the shown bars, the window's size and the horizontal bar's value into the list's geometry.
 * The bar's value is the one source of the scroll offset: a click becomes a pixel delta, the delta
 * is clamped into the bar, and the list's left edge is then read back from the bar before anything
 * is redrawn. The columns' total width is worked out separately.
 */
#include "folder_windows/folder_columns.h"

#include <algorithm>

#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "shell/window_globals.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"


void WinFolLstClcVrw(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    Rect p;
    GetWindowPortBounds(window, &p);
    SInt16 bars = 0;
    if (fol->barShw[kFolBarTol])
        bars = SInt16(bars + fol->rfc.toolbarHeight);
    if (fol->barShw[kFolBarQfl])
        bars = SInt16(bars + fol->rfc.barHeight);
    if (fol->barShw[kFolBarHdr])
        bars = SInt16(bars + fol->rfc.columnHeaderHeight);
    WinLst &lst = fol->rfc.lst;
    const SInt16 row = WinGetHgt(window);
    lst.headHeight = UInt16(bars + kFolFotHgt);
    // Only whole rows count: a bottom of 400 with 60 of bars and rows of 16 gives (400 - 60 - 15)
    // / 16 = 20. The floor of 0 covers a window too short for its bars.
    lst.pageRows = std::max<SInt32>(0, (p.bottom - bars - kFolFotHgt) / row);
    lst.shownRows = std::min(lst.pageRows, lst.rowCount);
    lst.rect.left = SInt16(-CtlLngGetVal(lst.hScroll));
    lst.rect.top = bars;
    lst.rect.right = SInt16(p.right - kFolSclWid);
    lst.rect.bottom = SInt16(bars + row * lst.shownRows);
}

void WinFolLstClmClc(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    UInt32 chars = 8;
    for (int k = 1; k < 7; k++)  // the mark column is not counted
        chars += WinFolLstClmWid(fol->clmWid, k);
    // clmChr holds 16 bits, so the sum is capped rather than wrapped.
    fol->clmChr = UInt16(std::min<UInt32>(chars, 0xFFFF));
    fol->rfc.lst.totalWidth = UInt32(fol->clmChr) * UInt32(WinBasChrWid(kFntLst));
}

SInt32 WinFolCtlHriSclPrcPrc_Adj(ControlRef bar, SInt32 delta)
{
    const SInt32 old = CtlLngGetVal(bar), max = CtlLngGetMax(bar);
    SInt32 value = old - delta, result = delta;
    if (value < 0) {
        // The result is what was left to scroll: value 10 with delta 16 stops at 0 and answers 10.
        value = 0;
        result = old;
    } else if (value > max) {
        value = max;
        result = old - max;
    }
    CtlLngSetVal(bar, value);
    return result;
}

void WinFolCtlHriSclPrcPrc(WindowRef window, ControlRef bar, SInt32 delta)
{
    if (!WinFolGet(window) || !WinFolCtlHriSclPrcPrc_Adj(bar, delta))
        return;
    // The rectangle comes first, because the header items are laid out from its left edge.
    WinFolLstClcVrw(window);
    WinFolCtlDrwItm(window);
    LstUpdAllCb(window);
}

void WinFolCtlHriSclPrc(ControlRef bar, ControlPartCode part)
{
    // The Control Manager also calls the action with part 0 while the pointer is off the pressed
    // part; the comparison stops scrolling then.
    if (!bar || part != WinBasWin().scl_part)
        return;
    const SInt32 cw = WinBasChrWid(kFntLst);
    SInt32 delta = 0;
    switch (part) {
    case kControlUpButtonPart: delta = cw; break;
    case kControlDownButtonPart: delta = -cw; break;
    case kControlPageUpPart: delta = 16 * cw; break;
    case kControlPageDownPart: delta = -16 * cw; break;
    default: return;
    }
    WinFolCtlHriSclPrcPrc(GetControlOwner(bar), bar, delta);
}

void WinFolCtlHriScl(ControlRef bar, Point where, ControlPartCode part)
{
    WindowRef window = bar ? GetControlOwner(bar) : nullptr;
    if (!window)
        return;
    if (part == kControlIndicatorPart) {
        LstSclLiv(bar, where, window, true);
        return;
    }
    static ControlActionUPP action = NewControlActionUPP(WinFolCtlHriSclPrc);
    // Must be set before TrackControl, since the action routine compares each call with it.
    WinBasWin().scl_part = part;
    TrackControl(bar, where, action);
}
