/*
 * Keeps the window's single selection and turns mouse presses into selecting, opening, dragging or
 * renaming. A press enters through WinMbxCon, which passes list hits to WinMbxLstClk and button
 * hits to WinMbxConBtn. WinMbxSel keeps the window's record and the mailboxes' `selected` flags in
 * step, and its callers redraw. A plain click on an icon or name starts the timer that WinMbxIdl
 * watches, and WinMbxTicRst disarms it.
 */
#include "mailbox_windows/mailbox_selection.h"

#include "mailbox_windows/mailbox_controls.h"
#include "mailbox_windows/mailbox_drag.h"
#include "mailbox_windows/mailbox_name_field.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "views/list_clicks.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

WinMbxTicFnc WinMbxTicPrc = nullptr;

UInt32 WinMbxTic() { return WinMbxTicPrc ? WinMbxTicPrc() : TickCount(); }

namespace {

constexpr MnuCmdId kMbxCmdOpn = MnuCmdQut(75);  // opens a mailbox's folder window by id

void WinMbxLstUpd(WindowRef window) { LstUpdAllCb(window); }

// Deselects and redraws.
void WinMbxSelNon(WindowRef window)
{
    WinMbxSel(window, -1);
    WinMbxLstUpd(window);
}

// After a level opened or closed the selected mailbox has another row, or
// none while it is hidden inside a closed one.
void WinMbxSelRowSyn(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->selEmt)
        return;
    WinMbxSel(window, SInt32(FleMbxFndRowBid(static_cast<const Mbx *>(mbx->selEmt->data)->id)));
}

// LocalToGlobal works in the current port, so the window's port is set for the call and the old
// one put back.
Point WinMbxPntTooGlb(WindowRef window, Point p)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

}  // namespace

void WinMbxSel(WindowRef window, SInt32 absRow)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (mbx) {
        mbx->selRow = absRow;
        mbx->selLvl = nullptr;
        mbx->selEmt = nullptr;
    }
    if (!global_mbx || !global_mbx->perm)
        return;
    PavQdr *level = global_mbx->perm;
    // Marks are cleared with a walk of 1, rows counted below with a walk of 0: the list numbers
    // only expanded levels, while a marked mailbox may sit inside a collapsed one.
    for (PavQdrEmt *e = PavQdrGetHed(level); e; PavQdrGetNxtEmt(&level, &e, 1))
        static_cast<Mbx *>(e->data)->selected = 0;
    level = global_mbx->perm;
    SInt32 row = 0;
    // For row 2 the elements at 0 and 1 are passed over, the step advancing element and count
    // together. A negative row never enters the loop, so everything stays unmarked.
    for (PavQdrEmt *e = PavQdrGetHed(level); e && absRow >= 0; PavQdrGetNxtEmt(&level, &e, 0), row++) {
        if (row != absRow)
            continue;
        static_cast<Mbx *>(e->data)->selected = 1;
        if (mbx) {
            mbx->selLvl = level;
            mbx->selEmt = e;
        }
        break;
    }
    // A row past the end selects nothing.
    if (mbx && !mbx->selEmt)
        mbx->selRow = -1;
    // What Delete may do depends on the selection: the menus and the buttons
    // are computed again at the next null event.
    WinBasGen().mnu_adjust = 1;
    WinMbxCtlHil(window, window && IsWindowHilited(window));
}

void WinMbxLstSelAdj()
{
    WindowRef window = WinMbxFnd(false);
    WindowRef front = WinFrtWin(true);
    if (!window || WinGetKnd(front) != kWinKndFol)
        return;
    const auto *fol = reinterpret_cast<const WinFolRfc *>(WinRfcGet(front));
    if (!fol || fol->rfc.bare)
        return;
    // The field is committed while the selection is still the row it was opened on; moving the
    // selection first would part the two.
    WinMbxTedCls(window);
    const Mbx *shown = fol->toc ? fol->toc->mbx : nullptr;
    WinMbxSel(window, shown ? SInt32(FleMbxFndRowBid(shown->id)) : -1);
    WinMbxLstUpd(window);
}

Boolean WinMbxCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return true;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point local = where;
    GlobalToLocal(&local);
    // A caller may pass no control; the one under the pointer is then looked up and its part
    // replaces the argument.
    if (!control) {
        ControlPartCode found = kControlNoPart;
        control = FindControlUnderMouse(local, window, &found);
        part = found;
    }
    Boolean result = true;
    if (!control || part == kControlNoPart) {
        if (PtInRect(local, &mbx->rfc.lst.rect)) {
            result = WinMbxLstClk(window, local, modifiers);
        } else {
            WinMbxTedCls(window);
            WinMbxSelNon(window);
        }
    } else if (control == mbx->ctlHdr) {
        // The strip behind the buttons (also what a press on the dimmed
        // Delete finds): tracking it would paint it over the buttons.
    } else if (part == kControlButtonPart || part == kControlButtonPart + 1) {
        WinMbxConBtn(control, local);
        result = false;
    } else if ((part >= kLstPrtUp && part <= kLstPrtPgDwn) || part == kLstPrtThm) {
        // Scrolling moves the rows but the field belongs to one of them, so it is committed before
        // the list moves.
        if (mbx->tedRen) {
            WinMbxTedCls(window);
            WinMbxLstUpd(window);
        }
        LstScl(control, local, part, false);
        result = false;
    }
    // The branches set `result` instead of returning, so that the port is restored on each of
    // them.
    SetPort(saved);
    return result;
}

void WinMbxConBtn(ControlRef control, Point where)
{
    // Letting go outside the button gives no part, and no command runs.
    if (!control || TrackControl(control, where, nullptr) == kControlNoPart)
        return;
    WindowRef window = GetControlOwner(control);
    switch (GetControlReference(control)) {
    case kMbxCtlNew: WinMbxMnuSelNew(window); break;
    case kMbxCtlDel: WinMbxMnuSel(window, kMnuCmdDel, 0); break;
    default: break;
    }
}

Boolean WinMbxLstClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return false;
    const SInt32 row = LstClkRow(window, where);
    // Worked out before anything below changes the selection; afterwards the clicked row could no
    // longer be told from the one selected earlier.
    const bool onSelected = row >= 0 && row == mbx->selRow;
    // Plain clicks report true in an inactive window and false in an active one; opening and
    // dragging report false in both.
    Boolean result = IsWindowHilited(window) ? false : true;
    // The rectangles start empty, so a click below the last row hits none of them and ends in
    // deselecting.
    Rect tri{}, icon{}, name{};
    if (row >= 0 && row < mbx->rfc.lst.rowCount)
        WinMbxLstEmtRct(window, &tri, &icon, &name, row);
    if (PtInRect(where, &tri)) {
        WinMbxTedCls(window);
        if (LstClkTri(window, &tri, row)) {
            if (global_mbx)
                global_mbx->dirty = 1;
            // Opening or closing a level shifts the rows below it, so the selected mailbox's row
            // is looked up again before the redraw.
            WinMbxSelRowSyn(window);
            WinMbxLstUpd(window);
        }
        return result;
    }
    mbx->clkIcn = PtInRect(where, &icon) ? 1 : 0;
    // With the field open, a click inside it edits the text, and one on the selected row's icon
    // leaves the field open unless it is a double click, which opens the mailbox. A click
    // elsewhere commits the name, deselects and goes on as an ordinary click.
    if (mbx->tedRen) {
        if (mbx->tedNam && PtInRect(where, &(*mbx->tedNam)->viewRect)) {
            TEClick(where, (modifiers & shiftKey) != 0, mbx->tedNam);
            return result;
        }
        if (mbx->clkIcn && onSelected) {
            if (EvtMseDbl()) {
                mbx->tedPnd = 0;
                if (mbx->rfc.openRow)
                    mbx->rfc.openRow(window);
                result = false;
            }
            return result;
        }
        WinMbxTedCls(window);
        WinMbxSelNon(window);
    }
    mbx->tedPnd = PtInRect(where, &name) ? 1 : 0;
    if (!mbx->clkIcn && !mbx->tedPnd) {
        WinMbxSelNon(window);
        return result;
    }
    WinMbxSel(window, row);
    WinMbxLstUpd(window);
    // The row is selected before the wait, so a drag starts with it already marked. Moving with
    // the button down means a drag, which drops the pending rename.
    if (WaitMouseMoved(WinMbxPntTooGlb(window, where))) {
        mbx->tedPnd = 0;
        if (SInt16 err = WinMbxDrgBgn(window, WinMbxPntTooGlb(window, where)))
            DlgInfNew(kWinKndCau, err, nullptr);
        return false;
    }
    if (EvtMseDbl()) {
        mbx->tedPnd = 0;
        if (mbx->rfc.openRow)
            mbx->rfc.openRow(window);
        return false;
    }
    // A single click: the pointer leaving the name, or the delay, starts the
    // rename that a click on the name armed.
    if (global_csr && global_csr->mse_rgn) {
        // Only the corner is converted and the size is kept: a name 44 wide and 17 high whose
        // corner lands at h 62, v 124 gives a region reaching to 106 and 141.
        const Point tl = WinMbxPntTooGlb(window, Point{name.top, name.left});
        SetRectRgn(global_csr->mse_rgn, tl.h, tl.v, SInt16(tl.h + name.right - name.left),
                   SInt16(tl.v + name.bottom - name.top));
    }
    WinBasWin().tmr_mbx_ren = WinMbxTic();
    return result;
}

void WinMbxIdl(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    // While the field is open the delay is not looked at; only the insertion point is kept
    // blinking.
    if (mbx->tedRen) {
        if (mbx->tedNam)
            TEIdle(mbx->tedNam);
        return;
    }
    const UInt32 armed = WinBasWin().tmr_mbx_ren;
    // The difference must exceed the delay: armed at 1000, nothing happens at 1060 and the rename
    // starts at 1061. Unsigned subtraction keeps this right when the clock wraps round.
    if (armed == kWinTmrNone || WinMbxTic() - armed <= kMbxRenDly)
        return;
    WinMbxTedEnt(window);
    // A click on an icon ran the delay too, with nothing to start.
    WinMbxTicRst();
}

void WinMbxTicRst()
{
    WinBasWin().tmr_mbx_ren = kWinTmrNone;
    // The timer is reset even when the mailbox window is closed; WinMbxGet takes the null window
    // and gives null.
    if (WinMbxRfc *mbx = WinMbxGet(WinMbxFnd(false)))
        mbx->tedPnd = 0;
}

void WinMbxMnuSelOpn(WindowRef)
{
    // The first click of a double click armed the delay; it is disarmed here so that no rename
    // starts after the mailbox opened.
    WinMbxTicRst();
    if (!global_mbx || !global_mbx->perm)
        return;
    PavQdr *level = global_mbx->perm;
    for (PavQdrEmt *e = PavQdrGetHed(level); e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const Mbx *m = static_cast<const Mbx *>(e->data);
        // The marks decide, not the window's own record, so a marked mailbox inside a collapsed
        // level is opened too.
        if (m->selected)
            MnuSelCmd(kMbxCmdOpn, m->id);
    }
}

