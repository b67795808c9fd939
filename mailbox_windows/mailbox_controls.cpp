/*
 * Builds and keeps up the mailbox window's controls: the scroll bar, the header placard and the
 * New and Delete buttons. WinMbxCtlInt makes them hidden, and WinMbxCtlShw shows them later. Their
 * places are computed from the window's port on each call, so the adjust routines can compare
 * wanted with present bounds and move a control only on a difference. The row geometry worked out
 * by WinMbxLstClcVrw feeds both the list and the zoom size, and must follow a change of the row
 * count or window size.
 */
#include "mailbox_windows/mailbox_controls.h"

#include <algorithm>

#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "views/control_routines.h"
#include "shell/scroll_values.h"

namespace {

constexpr SInt16 kMbxStrLst = 132;  // window title 1, button titles 11 and 12
constexpr SInt16 kMbxIcnNew = 207;
constexpr SInt16 kMbxIcnDel = 205;
constexpr int kMbxEnaDel = 3;  // the File menu's Delete entry
constexpr SInt16 kMbxZomMinWid = 185;

// Made hidden and embedded in `into`; NULL when either fails.
ControlRef WinMbxCtlHidNew(WindowRef window, ControlRef into, const Rect &r, ConstStr255Param title, SInt16 value,
                           SInt16 minimum, SInt16 maximum, SInt16 proc, SInt32 reference)
{
    // NewControl needs a Pascal string even for an untitled control, so a null title becomes one
    // of length 0.
    static const unsigned char kNone[] = {0};
    ControlRef c = NewControl(window, &r, title ? title : kNone, false, value, minimum, maximum, proc, reference);
    // A control that cannot be embedded is disposed of here, so the caller never holds one outside
    // the hierarchy. With a null `into` it simply stays unembedded.
    if (c && into && EmbedControl(c, into) != noErr) {
        DisposeControl(c);
        return nullptr;
    }
    return c;
}

// A small bevel button with an icon suite and its title to the right, as
// wide as the title needs.
ControlRef WinMbxCtlBtnNew(WindowRef window, ControlRef header, SInt16 left, SInt16 icon, SInt16 item, SInt16 offset,
                           SInt32 reference)
{
    Str255 title;
    WinBasStrGet(title, kMbxStrLst, item);
    // StringWidth measures in the current port's font, so the caller must have set port, font and
    // size. A title 30 pixels wide gives a button of 70.
    const SInt16 width = SInt16(StringWidth(title) + 40);
    const Rect r{2, left, 22, SInt16(left + width)};
    // For a bevel button the minimum carries the content type and the maximum the icon's resource
    // ID, not a range.
    ControlRef c = WinMbxCtlHidNew(window, header, r, title, 0, kControlContentIconSuiteRes, icon,
                                   kControlBevelButtonSmallBevelProc, reference);
    if (!c)
        return nullptr;
    // Fails only for a control that is not a bevel button.
    (void)SetBevelButtonGraphicAlignment(c, kControlBevelButtonAlignSysDirection, offset, 0);
    // Fails only for a control that is not a bevel button.
    (void)SetBevelButtonTextPlacement(c, kControlBevelButtonPlaceToRightOfGraphic);
    CtlFntSet(c, 9);
    return c;
}

}  // namespace

// Only the scroll bar is essential: without it the result is kErrMemory and no header or buttons
// are made. A header or button that fails is left null and reported as no error. The port, its
// font and its size are put back on either path.
SInt16 WinMbxCtlInt(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return kErrMemory;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 font = GetPortTextFont(GetWindowPort(window)), size = GetPortTextSize(GetWindowPort(window));
    TextFont(applFont);
    TextSize(9);
    SInt16 err = 0;
    // Without a root the controls are still made, just not embedded.
    if (CreateRootControl(window, &mbx->ctlRot) != noErr)
        mbx->ctlRot = nullptr;
    Rect r;
    WinMbxCtlClcScl(&r, window);
    mbx->rfc.lst.vScroll =
        WinMbxFal(kMbxStpScl) ? nullptr
                              : WinMbxCtlHidNew(window, mbx->ctlRot, r, nullptr, 0, 0, 0, kControlScrollBarLiveProc, 0);
    if (!mbx->rfc.lst.vScroll || CtlLngAta(mbx->rfc.lst.vScroll) != noErr)
        err = kErrMemory;
    if (!err) {
        WinMbxCtlClcHed(&r, window);
        mbx->ctlHdr = WinMbxCtlHidNew(window, mbx->ctlRot, r, nullptr, 0, 0, 0, kControlPlacardProc, 0);
        // The placard embeds nothing: the buttons sit over it in the root.
        mbx->ctlNew = WinMbxCtlBtnNew(window, mbx->ctlRot, 2, kMbxIcnNew, 11, 4, kMbxCtlNew);
        // Delete starts 3 pixels after New: if New spans 2 to 72, Delete begins at 75. If New
        // could not be made, the zeroed rectangle puts Delete at 3.
        Rect n{};
        if (mbx->ctlNew)
            GetControlBounds(mbx->ctlNew, &n);
        mbx->ctlDel = WinMbxCtlBtnNew(window, mbx->ctlRot, SInt16(n.right + 3), kMbxIcnDel, 12, 2, kMbxCtlDel);
    }
    TextFont(font);
    TextSize(size);
    SetPort(saved);
    return err;
}

void WinMbxCtlShw(WindowRef window)
{
    if (WinMbxRfc *mbx = WinMbxGet(window))
        for (ControlRef c : {mbx->rfc.lst.vScroll, mbx->ctlHdr, mbx->ctlNew, mbx->ctlDel})
            CtlVis(c, true);
}

void WinMbxCtlAdjScl(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->rfc.lst.vScroll)
        return;
    ControlRef bar = mbx->rfc.lst.vScroll;
    Rect want, have;
    WinMbxCtlClcScl(&want, window);
    GetControlBounds(bar, &have);
    // Hidden while it moves, with the old place invalidated so that no trace of the bar remains
    // there.
    if (!EqualRect(&want, &have)) {
        CtlVis(bar, false);
        SetControlBounds(bar, &want);
        (void)InvalWindowRect(window, &have);  // fails only for a null window or rectangle
        CtlVis(bar, true);
    }
    // Runs even when the bar did not move, since the row count may have changed alone.
    WinCtlAdjScl(window);
}

void WinMbxCtlAdjHed(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->ctlHdr)
        return;
    Rect want, have;
    WinMbxCtlClcHed(&want, window);
    GetControlBounds(mbx->ctlHdr, &have);
    // Only the right edge depends on the port, so a change of height alone ends here.
    if (EqualRect(&want, &have))
        return;
    CtlVis(mbx->ctlHdr, false);
    SetControlBounds(mbx->ctlHdr, &want);
}

void WinMbxCtlClcScl(Rect *rect, WindowRef window)
{
    // A port of 300 by 200 at the origin gives left 285, top 25, right 301, bottom 186: the bar's
    // outer edge lies one pixel outside the window, and 14 pixels stay free below it.
    Rect port;
    GetWindowPortBounds(window, &port);
    *rect = Rect{SInt16(port.top + 25), SInt16(port.right - 15), SInt16(port.bottom - 14), SInt16(port.right + 1)};
}

void WinMbxCtlClcHed(Rect *rect, WindowRef window)
{
    // The top, left and right edges lie a pixel outside the port, so only the bottom edge of the
    // frame shows.
    Rect port;
    GetWindowPortBounds(window, &port);
    *rect = Rect{-1, -1, kMbxHdrHgt, SInt16(port.right + 1)};
}

void WinMbxCtlHil(WindowRef window, Boolean active)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    const SInt16 hilite = active ? 0 : kControlInactivePart;
    for (ControlRef c : {mbx->rfc.lst.vScroll, mbx->ctlHdr, mbx->ctlNew})
        CtlHil(c, hilite);
    // Delete is left to its own routine because it also depends on the selection and the File
    // menu's entry.
    WinMbxCtlHilDel(window, active);
}

void WinMbxCtlHilDel(WindowRef window, Boolean active)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    // The enable byte dates from the last adjust: with nothing selected now
    // there is nothing to delete whatever it says.
    const bool on = active && mbx->selEmt && global_ena && global_ena[kMbxEnaDel];
    CtlHil(mbx->ctlDel, on ? 0 : kControlInactivePart);
}

void WinMbxCtlRls(WindowRef window)
{
    // Undoes the CtlLngAta made in WinMbxCtlInt; the scroll bar is the one control that had it.
    if (WinMbxRfc *mbx = WinMbxGet(window))
        CtlLngDet(mbx->rfc.lst.vScroll);
}

void WinMbxLstClcVrw(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    Rect port;
    GetWindowPortBounds(window, &port);
    const SInt16 h = WinGetHgt(window);
    WinLst &lst = mbx->rfc.lst;
    // Whole rows only: 170 pixels below the header with rows of 18 give 9. The lower bound of 0
    // serves a window shorter than its header.
    lst.pageRows = std::max<SInt32>(0, (port.bottom - port.top - kMbxHdrHgt) / h);
    // With 5 mailboxes and room for 9, 5 rows are shown and the rectangle ends below the fifth,
    // clear of the scroll bar at the right.
    lst.shownRows = std::min(lst.pageRows, lst.rowCount);
    lst.rect = Rect{kMbxHdrHgt, 0, SInt16(kMbxHdrHgt + lst.shownRows * h), SInt16(port.right - 15)};
}

// The zoomed size fits the widest name and all rows, within the usable screen. The outputs stay
// untouched when the window has no record or either pointer is null.
void WinMbxZomClc(WindowRef window, SInt16 *width, SInt16 *height)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !width || !height)
        return;
    SInt16 widest = kMbxZomMinWid;
    // A local copy, since the walk moves the level pointer along with the element; the window's
    // container must not change.
    auto *level = static_cast<PavQdr *>(mbx->rfc.lst.container);
    for (PavQdrEmt *e = level ? PavQdrGetHed(level) : nullptr; e; PavQdrGetNxtEmt(&level, &e, 0))
        widest = std::max(widest, WinMbxRctGet(static_cast<const Mbx *>(e->data)).name.right);
    *width = SInt16(widest + 19);
    const SInt16 h = WinGetHgt(window);
    // A scroll maximum of 4 with 8 rows shown gives 12 rows; a list of 2 still gets the height of
    // 4.
    const SInt32 rows = WinGetSclMax(window) + std::max<SInt32>(mbx->rfc.lst.shownRows, 4);
    SInt32 tall = rows * h + kMbxHdrHgt;
    Rect usable;
    WinScrUsb(&usable);
    const SInt32 room = usable.bottom - usable.top;
    // Cut down to whole rows: 500 pixels below the header with rows of 18 keep 27 rows, 486
    // pixels. The limit is applied in 32 bits, before a long list's height is narrowed to SInt16.
    if (tall > room)
        tall = (room - kMbxHdrHgt) / h * h + kMbxHdrHgt;
    *height = SInt16(tall);
}
