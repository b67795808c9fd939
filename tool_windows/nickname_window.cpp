/*
 * Runs the window that lists the nicknames and edits the selected one in panes beside the list.
 * The frame and the shell call in through the tables kNicWin and kNicOps, the slots NicSlt fills
 * and the hook record. Nearly every action passes through WinNicSel, which stores the panes into
 * the old nickname before it loads the new one. The window's record holds the selection twice, as
 * selRow and selEmt, and the two must change together. After the list grows or shrinks, rowCount
 * must be set before the layout and the selection are worked out.
 */
#include "tool_windows/nickname_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/small_utils.h"
#include "platform/events/carbon_events.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/list_menus.h"
#include "shell/list_saving.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/nicknames.h"
#include "store/store_reports.h"
#include "tool_windows/nickname_panes.h"
#include "tool_windows/tool_list_frame.h"
#include "tool_windows/tool_window_base.h"
#include "views/control_routines.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"
#include "views/separator_drawing.h"

namespace {

constexpr SInt16 kNicHedHgt = 26;
constexpr SInt16 kNicIcnOff = 226, kNicIcnOn = 227;  // the row icons: not in / in the Nickname menu
constexpr SInt16 kNicCsrIcn = 9;                      // the cursor over the icon column
constexpr SInt16 kNicHilOn = 0, kNicHilOff = 254;  // the address pane's bar
constexpr SInt16 kNicDftRgt = 279;  // the default window's right edge
// A Pascal string: the first byte, 0x11, is the length, 17, and must match the characters after
// it. NicCon tells the address pane's bar from the list's by its having a title.
const unsigned char kNicAdrSclTtl[] = "\x11WINNIC_CTL_ID_SCL";

const TolLstDef &NicDef() { return *TolLstDefGet(kWinKndNic); }
// Declared ahead because the handlers below name these tables, while the tables, defined after
// them, point back to the handlers.
extern const TolLstOps kNicOps;
extern const TolWinDef kNicWin;

// Null as long as there is no global_nic.
PavLst *NicLst() { return global_nic ? global_nic->list : nullptr; }

// Passes null on, so a caller can look up an element and its nickname and test just once.
Nic *NicAt(PavLstEmt *e) { return e ? static_cast<Nic *>(e->data) : nullptr; }

// ---------------------------------------------------------------- geometry

void NicLstClcVrw(WindowRef window, WinNicRfc *rfc)
{
    Rect w;
    GetWindowPortBounds(window, &w);
    WinLst &lst = rfc->rfc.lst;
    // The list takes the left 30 percent of the width: in a window 600 wide it ends at 180. The
    // division drops a partly visible row, so with a height of 226 and rows of 20, (226 - 26) / 20
    // gives 10 rows to a page.
    lst.rect = Rect{kNicHedHgt, 0, w.bottom, SInt16(SInt32(w.right) * 30 / 100)};
    lst.pageRows = (w.bottom - kNicHedHgt) / WinGetHgt(window);
    lst.shownRows = lst.pageRows < lst.rowCount ? lst.pageRows : lst.rowCount;
}

// Selection, scroll range and cached rows after the list's length changed.
void NicLstAft(WindowRef window, WinNicRfc *rfc, SInt32 select, bool toEnd)
{
    // The caller has already set rowCount, which the page and the shown rows are computed from.
    // The selection comes last, when the list's geometry is right again.
    NicLstClcVrw(window, rfc);
    TolLstSclAdj(window);
    if (toEnd)
        TolLstEnd(window);
    else
        LstInt(window);
    WinNicSel(window, select);
}

// ---------------------------------------------------------------- drawing

void NicLstDrwEmt(void *, void *element, WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    Nic *n = NicAt(static_cast<PavLstEmt *>(element));
    if (!rfc || !n)
        return;
    Rect port;
    GetWindowPortBounds(window, &port);
    // The icon shows the same bit that a press on it flips in NicLstClk.
    const SInt16 icon = BitTst(n->block, kNicBlkMnu) ? kNicIcnOn : kNicIcnOff;
    TolLstDrwRow(window, NicDef(), icon, n->selected, n->name, nullptr, SInt16(port.right - 16));
}

void NicFceDrw(WindowRef window, WinNicRfc *rfc)
{
    Rect w;
    GetWindowPortBounds(window, &w);
    SetPortWindowPort(window);
    rfc->paneAre = Rect{kNicHedHgt, SInt16(rfc->rfc.lst.rect.right + 15), w.bottom, w.right};
    TextFont(1);
    TextSize(9);
    // The grey background is a region: the whole pane area less each pane's box and the scroll
    // bar. Painting it therefore leaves the white boxes and the bar alone.
    RgnHandle grey = NewRgn(), hole = NewRgn();
    RectRgn(grey, &rfc->paneAre);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        Rect outer = rfc->paneRct[p];
        InsetRect(&outer, -4, -4);
        if (p == kNicPanAdr)
            outer.right = SInt16(outer.right + 1);
        RGBForeColor(&white);
        PaintRect(&outer);
        RectRgn(hole, &outer);
        DiffRgn(grey, hole, grey);
    }
    if (rfc->adrScl) {
        Rect bar;
        GetControlBounds(rfc->adrScl, &bar);
        RectRgn(hole, &bar);
        DiffRgn(grey, hole, grey);
    }
    RGBForeColor(&global_col->col[2]);
    PaintRgn(grey);
    DisposeRgn(grey);
    DisposeRgn(hole);
    ForeColor(blackColor);
    const Boolean active = IsWindowHilited(window);
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        Rect frame = rfc->paneRct[p];
        // The frame stands 4 pixels outside the pane's text. The address pane's frame reaches 15
        // further to the right, so that it takes in the scroll bar as well.
        InsetRect(&frame, -4, -4);
        if (p == kNicPanAdr)
            frame.right = SInt16(frame.right + 15);
        DrwBblRctBko(&frame, active);
        Str255 label;
        // The labels are the string items from 2 on, in the order of the panes, so a new pane
        // needs its string at the matching place.
        TolLstStr(label, NicDef(), SInt16(2 + p));
        MoveTo(rfc->paneRct[p].left, SInt16(rfc->paneRct[p].top - 9));
        DrawString(label);
    }
    if (rfc->adrScl)
        Draw1Control(rfc->adrScl);
    // Comes after the grey, which would otherwise cover the count.
    WinNicCntDrw(window);
}

// ---------------------------------------------------------------- slots

void NicUpd(WindowRef window) { WinNicUpd(window); }

Boolean NicLstClk(WindowRef window, WinNicRfc *rfc, Point where)
{
    // Taken before anything else, since the result tells whether the window was inactive when the
    // press came, whatever the handling does to it later.
    const Boolean wasActive = IsWindowHilited(window);
    const SInt32 row = LstClkRow(window, where);
    const SInt32 count = SInt32(PavLstCnt(NicLst()));
    Rect icon;
    LstIcnRct(&icon, window, row);
    PavLstEmt *e = nullptr;
    // A press below the last row leaves `e` null, and the tests that follow rely on that.
    if (row >= 0 && row < count) {
        PavLst *list = NicLst();
        PavLstFndEmtBct(&list, &e, row);
    }
    // The second half catches the icon column where there is no row: such a press changes nothing,
    // not even the selection.
    if (PtInRect(where, &icon) || (where.h < rfc->rfc.lst.rect.left + 20 && !e)) {
        if (Nic *n = NicAt(e)) {
            // The mark is changed in the live nickname, so the list is marked changed and the
            // Nickname menu reset at once.
            PavBitRev(n->block, kNicBlkMnu);
            WinNicDrt();
            MnuRstNic();
            LstUpdAllCb(window);
        }
        return !wasActive;
    }
    if (Nic *n = NicAt(e)) {
        Rect name;
        TolLstRowNamRct(window, NicDef(), n->name, row, &name);
        if (PtInRect(where, &name)) {
            // The row is selected before the mouse is followed, because the drag carries
            // rfc->selEmt, and that must be the pressed row.
            WinNicSel(window, row);
            WinNicUpd(window);
            Point global = where;
            LocalToGlobal(&global);
            // WaitMouseMoved wants global coordinates and holds on until the mouse moves or the
            // button comes up. A move begins a drag; otherwise the press may be the second of a
            // double click, which opens the row.
            if (WaitMouseMoved(global)) {
                if (const SInt16 err = TolLstDrgBgn(window, NicDef(), rfc->selEmt, row, n->name, global))
                    DlgInfNew(kDlgInfKndCau, err, nullptr);
            } else if (global_gen->dbl_click && rfc->rfc.openRow) {
                rfc->rfc.openRow(window);
            }
            return false;
        }
    }
    // A press beside the name clears the selection, and WinNicSel stores the panes as it does so.
    WinNicSel(window, -1);
    WinNicUpd(window);
    return !wasActive;
}

Boolean NicCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return true;
    // Control, point and part may all be replaced here, so the tests below must use the values as
    // they stand after this call.
    control = TolWinConFnd(window, control, &where, &part);
    if (!control || part == kControlNoPart) {
        if (PtInRect(where, &rfc->rfc.lst.rect)) {
            const Boolean front = NicLstClk(window, rfc, where);
            LstUpdAllCb(window);
            return front;
        }
        const Boolean front = WinNicWeeClk(window, where, modifiers);
        CsrSet();
        return front;
    }
    // The header's buttons reach New, Duplicate and Delete through kNicOps. These can change the
    // selection, so the controls are hilited anew afterwards.
    if (part == kControlButtonPart || part == kControlCheckBoxPart) {
        TolLstConBtn(control, where, kNicOps);
        WinNicCtlHil(window, IsWindowHilited(window));
        return true;
    }
    if (part >= kControlUpButtonPart && part <= kControlPageDownPart) {
        Str255 title;
        // Arrow and page parts are told apart by title: a control with one scrolls the address
        // pane, one without scrolls the list.
        GetControlTitle(control, title);
        if (title[0])
            WinNicWeeScl(control, where, part);
        else
            LstScl(control, where, part, false);
        return false;
    }
    if (part == kControlIndicatorPart) {
        if (control == rfc->adrScl)
            WinNicWeeScl(control, where, part);
        else
            LstScl(control, where, part, false);
        return false;
    }
    return true;
}

void NicAct(WindowRef window, Boolean active)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    (void)InvalWindowRect(window, &rfc->rfc.lst.rect);  // fails only for a null window or rectangle
    (void)InvalWindowRect(window, &rfc->paneAre);  // fails only for a null window or rectangle
    // The face paints the pane boxes white, so WinNicWeeUpd has to follow NicFceDrw; WinNicUpd
    // keeps the same order.
    WinNicWeeActAll(window, active);
    NicFceDrw(window, rfc);
    WinNicWeeUpd(window);
    TolLstSclAdj(window);
    WinNicCtlHil(window, active);
}

void NicCls(WindowRef window) { TolWinCls(kNicWin, window); }

void NicClsAft() { global_win->n_nic = 0; }

void NicPgw(WindowRef window)
{
    if (WinNicRfc *rfc = WinNicGet(window)) {
        NicLstClcVrw(window, rfc);
        TolLstSclAdj(window);
    }
}

void NicRsz(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // The page size has to be known before the scroll bar is fitted to it, and the panes are
    // adjusted before the window is redrawn at the end.
    NicLstClcVrw(window, rfc);
    TolLstSclAdj(window);
    TolLstCtlAdjHed(window, rfc->ctl[kTolCtlHed]);
    for (ControlRef c : {rfc->rfc.lst.vScroll, rfc->ctl[kTolCtlHed], rfc->ctl[kTolCtlNew], rfc->ctl[kTolCtlDup],
                         rfc->ctl[kTolCtlDel], rfc->ctl[kTolCtlCfm], rfc->adrScl})
        if (c)
            ShowControl(c);
    WinNicWeeAdj(window);
    LstInt(window);
    Rect w;
    GetWindowPortBounds(window, &w);
    (void)InvalWindowRect(window, &w);  // fails only for a null window or rectangle
    WinNicUpd(window);
}

void NicLstKey(WindowRef window, WinNicRfc *rfc, SInt16 character, SInt16 modifiers)
{
    const SInt32 count = SInt32(PavLstCnt(NicLst()));
    // Character 27 clears the selection, which also stores the panes. Of the others, 9, 30 and 31
    // go to the tool list's key handling, and then only when there is a row to move to; the rest
    // are ignored.
    if (character == 27) {
        WinNicSel(window, -1);
        LstUpdAllCb(window);
        return;
    }
    if ((character != 9 && character != 30 && character != 31) || count == 0)
        return;
    TolLstKey(window, kNicOps, character, UInt16(modifiers), rfc->selRow, count);
    WinNicUpdOlyCts(window);
}

void NicKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // A panAct of 0 or more is the pane being edited, and it gets the keys; below 0 they move the
    // list's selection.
    if (rfc->panAct >= 0)
        WinNicWeeKey(window, character, modifiers);
    else
        NicLstKey(window, rfc, character, modifiers);
}

void NicCsr(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    Point mouse;
    SetPortWindowPort(window);
    GetMouse(&mouse);
    for (SInt16 p = 0; p < kNicPanCnt; p++)
        CsrInnRct(window, mouse, &rfc->paneRct[p]);
    // The panes have the first say over the cursor. Only when they decline does the icon column,
    // 20 pixels wide like the press area in NicLstClk, get its own.
    if (WinNicWeeCsr(window, mouse))
        return;
    Rect icons = rfc->rfc.lst.rect;
    icons.right = SInt16(icons.left + 20);
    if (PtInRect(mouse, &icons))
        CsrSetAlt(kNicCsrIcn);
    else
        InitCursor();
}

void NicLstOpn(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    const Nic *n = NicAt(rfc ? rfc->selEmt : nullptr);
    if (!n)
        return;
    // The Pascal name becomes a C string: its length byte is at most 255, so 256 bytes hold it
    // with the ending zero. For "Ann" three bytes are copied and the zero goes to address[3].
    char address[256];
    std::memcpy(address, n->name + 1, n->name[0]);
    address[n->name[0]] = 0;
    CmdCmp(nullptr, 0, address, nullptr, nullptr, nullptr);
}

Boolean NicMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    switch (command) {
    case kMnuCmdCls: NicCls(window); return true;
    case kMnuCmdDel: WinNicLstDel(window); return true;
    // Commands that are not the window's own go to the panes' editing, whose answer tells whether
    // the command was taken.
    default: return WinNicMnuEdt(window, command);
    }
}

OSStatus NicWhe(WindowRef window, UInt16 axis, SInt32 delta)
{
    WinNicRfc *rfc = WinNicGet(window);
    // Another axis is reported as not handled, which lets the event travel on.
    if (!rfc || axis != 1)
        return eventNotHandledErr;
    // Three row heights for each unit of delta: with rows of 16 and a delta of 2 the step is 96,
    // and the address pane is moved by -96. The list takes only the sign of delta.
    const SInt32 step = WinGetHgt(window) * delta * 3;
    if (rfc->selEmt && rfc->panAct == kNicPanAdr) {
        WinNicWeeSclBy(window, -step);
    } else {
        // One row a turn, as the list's own arrows do.
        LstSclPrcPrc(window, rfc->rfc.lst.vScroll, delta > 0 ? 1 : -1);
    }
    return noErr;
}

void NicSlt(WinRfc *rfc)
{
    WinRfc &r = *rfc;
    WinLst &l = r.lst;
    // Runs before the assignments, so where both set a slot the values below stand.
    LstNavLstSet(l);
    l.headHeight = kNicHedHgt;
    l.drawRow = NicLstDrwEmt;
    r.update = NicUpd;
    r.content = NicCon;
    r.activate = NicAct;
    r.close = NicCls;
    r.grow = WinGrw;
    r.afterGrow = NicPgw;
    r.relayout = NicRsz;
    r.idle = WinNicIdl;
    r.key = NicKey;
    r.cursor = NicCsr;
    r.openRow = NicLstOpn;
    r.menu = NicMnuSel;
    r.wheel = NicWhe;
}

[[nodiscard]] SInt16 NicCtlInt(WindowRef window, WinNicRfc *rfc)
{
    // The controls are made first because the address pane's bar is embedded in the root control
    // this call puts into ctl. The small rectangles are only starting values; NicRsz lays the
    // window out later.
    if (const SInt16 err = TolLstCtlNew(window, NicDef(), rfc->ctl, Rect{0, 0, 16, 16}))
        return err;
    rfc->adrScl = TolLstSclNew(window, rfc->ctl[kTolCtlRot], Rect{0, 0, 16, 16}, kNicAdrSclTtl);
    return rfc->adrScl ? 0 : kErrMemory;
}

void NicAdd(WindowRef window) { WinNicMnuFleNew(window, nullptr, nullptr); }

void NicMov(WindowRef window, SInt32 row)
{
    // Were it still set, WinNicSel would store the panes a second time.
    WinNicGet(window)->selEmt = nullptr;  // the panes were stored when the row was pressed
    WinNicSel(window, row);
    WinCtlAdjScl(window);
    LstInt(window);
    WinNicUpd(window);
    WinNicDrt();
    MnuRstNic();
}

void NicDrgNew(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    // Each drag starts without the pane and the tick that an earlier one may have left.
    rfc->drgPan = nullptr;
    rfc->drgPanTick = 0;
}

// Text over the panes: the pane under the mouse follows it.
void NicDrgTxt(WindowRef window, DragTrackingMessage message, DragRef drag)
{
    if (message == kDragTrackingInWindow)
        WinNicDrgHdrWee(window, drag);
    else if (message == kDragTrackingLeaveWindow)
        WinNicDrgHdrWeeLve(window, drag);
}

// Rows move by dragging in the 'Nick' flavor, text drops into the panes.
const TolLstOps kNicOps = {&kNicWin, NicLst,    NicAdd,  WinNicLstDup, WinNicLstDel, WinNicSel,
                           NicMov,   NicDrgNew, nullptr, NicDrgTxt,    WinNicRcvHdrWee};
void NicSlt(WinRfc *rfc);
// The frame works the window from this table: the size of its record, the slots, closing, reading
// and writing the list, storing the panes and releasing them. NicRls-like clean-up belongs in
// WinNicRls, not in NicCls, which only hands over to the frame.
const TolWinDef kNicWin = {kWinKndNic, sizeof(WinNicRfc), kWindowGrowDocumentProc, NicSlt, NicCls, FleNicRscRed,
                           FleNicRscWrt, WinNicWeeKep, WinNicRls, NicClsAft, true, TolLstDrgHdr, TolLstRcvHdr};

void NicHokMnuFleNew(WindowRef window, ConstStr255Param name, const char *address)
{
    WinNicMnuFleNew(window, name, address);
}

}  // namespace

// ---------------------------------------------------------------- the window's calls

WinNicRfc *WinNicGet(WindowRef window)
{
    return reinterpret_cast<WinNicRfc *>(TolWinRfc(window, kNicWin));
}

WindowRef WinNicFnd(Boolean front) { return TolWinFnd(kWinKndNic, front); }

void WinNicOpn() { (void)TolWinOpn(kWinKndNic, WinNicNew); }  // a failure has been shown

WindowRef WinNicNew()
{
    auto *rfc = static_cast<WinNicRfc *>(TolWinRfcNew(kNicWin));
    if (!rfc)
        return nullptr;
    // Row 0 and pane 0 are real ones, so "none" needs values of its own before anything reads the
    // record.
    rfc->panAct = kNicPanNon;
    rfc->selRow = -1;

    // The saved place, when it is on screen and tall enough for ten rows.
    const SInt16 minHeight = SInt16(10 * WinBasRowHgt(kWinHgtTol) + kNicHedHgt);
    // With rows of 16 the least height is 10 * 16 + 26 = 186. A place that was never saved or that
    // fails the test gives way to the default, which reaches to 279 unless the header's controls
    // need more width.
    TolWinPlc place = TolWinPlcRed(kNicWin);
    if (!place.saved || !TolLstPlcOk(place.bounds, minHeight))
        place.bounds =
            TolLstPlcDft(std::max<SInt16>(kNicDftRgt - kTolLstPlcLft, TolLstCtlWid(NicDef())), minHeight);
    WindowRef window = TolLstWinNew(kNicOps, place, rfc);
    if (!window)
        return nullptr;
    // Counted before the geometry, which limits the shown rows by it.
    rfc->rfc.lst.rowCount = SInt32(PavLstCnt(NicLst()));
    NicLstClcVrw(window, rfc);
    // From here on there is a window to dispose of, so failures go through TolWinFal instead of a
    // plain null.
    if (const SInt16 err = NicCtlInt(window, rfc))
        return TolWinFal(kNicWin, window, err);
    if (const SInt16 err = WinNicWeeInt(window))
        return TolWinFal(kNicWin, window, err);
    TolLstSclAdj(window);
    // Needs the address pane's bar and the panes, both made above: selecting scrolls the one and
    // fills the others.
    WinNicSel(window, rfc->rfc.lst.rowCount > 0 ? 0 : -1);
    if (const SInt16 err = TolWinDrgIns(kNicWin, window, &kNicOps))
        return TolWinFal(kNicWin, window, err);
    WinCtlAdjScl(window);
    LstInt(window);
    if (rfc->rfc.lst.rowCount == 0)
        WinNicDrt();
    // NicClsAft sets this back to 0 after closing.
    global_win->n_nic = 1;
    NicRsz(window);
    WinNicCtlHil(window, false);
    return window;
}

void WinNicRst()
{
    WindowRef window = WinNicFnd(false);
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // The import appended rows: count them, so that New selects the row it
    // appends and the scroll range takes them in.
    rfc->rfc.lst.rowCount = SInt32(PavLstCnt(NicLst()));
    NicRsz(window);
}

void WinNicSel(WindowRef window, SInt32 row)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // Puts the address pane back at its top: from a value of 48 it is moved by -48. Otherwise the
    // new nickname would appear scrolled as the old one was.
    WinNicWeeSclBy(window, -CtlLngGetVal(rfc->adrScl));
    // Must run while selEmt still names the old nickname, as that is where the texts go. A failure
    // is shown, but the selection changes all the same.
    if (const SInt16 err = WinNicWeeKep(window))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    const SInt32 count = SInt32(PavLstCnt(NicLst()));
    // A row past the end turns into no selection, so callers need not check for an empty list.
    if (row >= count)
        row = -1;
    FleNicSel(row);
    rfc->selRow = row;
    // Cleared first, so that with no row, or a row that is not found, no pointer to the old
    // element remains.
    rfc->selEmt = nullptr;
    if (row >= 0) {
        PavLst *list = NicLst();
        PavLstFndEmtBct(&list, &rfc->selEmt, row);
    }
    // Loads the panes from the selEmt just set.
    if (const SInt16 err = WinNicWeeIntCts(window))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinNicCtlHil(window, IsWindowHilited(window));
}

void WinNicCtlHil(WindowRef window, Boolean active)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // The header's controls are told whether a row is selected, which is why WinNicSel ends with
    // this call.
    TolLstCtlHil(window, rfc->ctl, active, rfc->selRow >= 0, true);
    CtlHil(rfc->adrScl, active ? kNicHilOn : kNicHilOff);
}

void WinNicUpd(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    TolWinUpdCtl(window);
    LstUpdAllCb(window);
    NicFceDrw(window, rfc);
    WinNicWeeUpd(window);
    WinAccUpdAqa(window);
}

void WinNicUpdOlyCts(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    SetPortWindowPort(window);
    // Just the two scroll bars are drawn here, in place of the full control update in WinNicUpd;
    // the rest follows in the same order.
    Draw1Control(rfc->rfc.lst.vScroll);
    Draw1Control(rfc->adrScl);
    LstUpdAllCb(window);
    NicFceDrw(window, rfc);
    WinNicWeeUpd(window);
    WinAccUpdAqa(window);
}

void WinNicCntDrw(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // The selected nickname's addresses as its pane holds them (typed ones
    // count before they are stored), right-aligned above the scroll bar.
    const Nic *n = NicAt(rfc->selEmt);
    // Three cases: nothing selected counts 0, an existing address pane is counted as it stands,
    // and before the pane is made the stored list is counted.
    const UInt32 addresses = !n ? 0 : rfc->pane[kNicPanAdr] ? WinNicWeeAdrCnt(window) : UInt32(PavLstCnt(n->addresses));
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 font = GetPortTextFont(GetWindowPort(window)), size = GetPortTextSize(GetWindowPort(window));
    TextFont(1);
    TextSize(9);
    Str255 count;
    // snprintf returns the number of characters written, which becomes the Pascal length byte: 12
    // addresses give "12" and a length of 2.
    count[0] = UInt8(std::snprintf(reinterpret_cast<char *>(count + 1), 254, "%lu",
                                   static_cast<unsigned long>(addresses)));
    const Rect &a = rfc->paneRct[kNicPanAdr];
    // The band starts 24 pixels left of the new number, to wipe a longer one drawn before. With
    // a.right at 400 and a number 10 wide it runs from 381 to 415, and the digits start at 405.
    Rect band{SInt16(a.top - 20), SInt16(a.right + 15 - StringWidth(count) - 24), SInt16(a.top - 6),
              SInt16(a.right + 15)};
    RGBForeColor(&global_col->col[2]);
    PaintRect(&band);
    ForeColor(blackColor);
    MoveTo(SInt16(a.right + 15 - StringWidth(count)), SInt16(a.top - 9));
    DrawString(count);
    TextFont(font);
    TextSize(size);
    SetPort(saved);
}

void WinNicDrt()
{
    if (global_nic)
        global_nic->dirty = 1;
}

namespace {

// The nickname window's texts; item 2 the label of the name.
constexpr SInt16 kNicStrLst = 141;
constexpr SInt16 kNicStrNam = 2;

}  // namespace

void WinNicMnuFleNew(WindowRef window, ConstStr255Param name, const char *address)
{
    if (!window) {
        window = TolWinOpn(kWinKndNic, WinNicNew);
    }
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    // Declared outside the block because `name` points to it until the nickname has been made.
    Str255 fallback;
    if (!name) {
        // A new nickname is named by the window's label of the name, in the
        // set-up's language.
        WinBasStrGet(fallback, kNicStrLst, kNicStrNam);
        name = fallback;
    }
    Nic *n = FleNicNew(name);
    if (!n) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    // Checked while the nickname is not yet in the list, so it cannot clash with itself. TxtNewNam
    // changes the name in place, asking anyFree about each candidate.
    if (!FleNicChk(n->name, -1)) {
        static const auto anyFree = [](ConstStr255Param candidate, void *) -> Boolean {
            return FleNicChk(candidate, -1);
        };
        TxtNewNam(n->name, 0, anyFree, nullptr);
    }
    // A nonzero result means it was not appended; no list owns the nickname then, so it is freed
    // here.
    if (PavLstCat(NicLst(), n, 0)) {
        FleNicFre(n);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    rfc->rfc.lst.rowCount = SInt32(PavLstCnt(NicLst()));
    // The new row is the last: with 6 rows after appending, row 5 is selected. The panes are first
    // stored into the nickname selected until now.
    NicLstAft(window, rfc, rfc->rfc.lst.rowCount - 1, true);
    if (address) {
        WinNicWeeClkClk(window, kNicPanAdr);
        WEReference we = rfc->pane[kNicPanAdr];
        const SInt32 end = WEGetTextLength(we);
        // The address goes in after any text already there, and the return closes its line. The
        // panes are stored at once, without waiting for the next change of selection.
        WESetSelection(end, end, we);
        // At worst (memFullErr) the text is left as it was.
        (void)WinNicWeeAdrIns(we, address);
        (void)WEInsert("\r", 1, nullptr, nullptr, we);
        if (const SInt16 err = WinNicWeeKep(window))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
    } else {
        WinNicWeeClkClk(window, kNicPanNam);
        // The whole name is selected, so that typing replaces it.
        WESetSelection(0, WEGetTextLength(rfc->pane[kNicPanNam]), rfc->pane[kNicPanNam]);
    }
    WinNicUpd(window);
    WinNicDrt();
    MnuRstNic();
}

void WinNicLstDup(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    const Nic *source = NicAt(rfc ? rfc->selEmt : nullptr);
    if (!source)
        return;
    // WinNicMnuFleNew returns nothing, so an unchanged tail is the only sign that no nickname was
    // made.
    const PavLstEmt *before = NicLst()->tail;
    WinNicMnuFleNew(window, source->name, nullptr);
    if (NicLst()->tail == before)
        return;  // nothing was made
    Nic *copy = NicAt(NicLst()->tail);
    // By now the new nickname is selected, and what the panes held for the source has been stored
    // in it, so the copy gets the latest note and addresses.
    std::memcpy(copy->block, source->block, 4);
    if (source->note) {
        // Note and addresses are put into the panes, not the record; WinNicWeeKep below stores
        // them into the copy, which is the selected nickname.
        WinNicWeeClkClk(window, kNicPanNot);
        WESetSelection(0, 0, rfc->pane[kNicPanNot]);
        // At worst (memFullErr) the text is left as it was.
        (void)WEInsert(source->note, SInt32(std::strlen(source->note)), nullptr, nullptr, rfc->pane[kNicPanNot]);
    }
    WinNicWeeClkClk(window, kNicPanAdr);
    WEReference we = rfc->pane[kNicPanAdr];
    // The insertion point moves on behind each inserted text, so the addresses keep their order,
    // each on its own line.
    WESetSelection(0, 0, we);
    for (PavLstEmt *e = source->addresses ? source->addresses->head : nullptr; e; e = e->next)
        if (const auto *ads = static_cast<const AdsEnt *>(e->data); ads && ads->text) {
            // At worst (memFullErr) the text is left as it was.
            (void)WinNicWeeAdrIns(we, ads->text);
            (void)WEInsert("\r", 1, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
        }
    if (const SInt16 err = WinNicWeeKep(window))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinNicDrt();
}

void WinNicLstDel(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !TolLstAsk(NicDef()) || !rfc->selEmt)
        return;
    const SInt32 count = SInt32(PavLstCnt(NicLst()));
    // Worked out from the row and count before the deletion, as both change below.
    const SInt32 next = TolLstDelNxt(rfc->selRow, count);
    CsrSetAlt(kCsrBsy);
    // Frees the nickname along with its list element, so selEmt dangles until it is cleared, which
    // must happen before NicLstAft selects again.
    PavLstDel(NicLst(), rfc->selEmt, FleNicFreLstEmt);
    rfc->rfc.lst.rowCount = count - 1;
    rfc->selEmt = nullptr;  // nothing is stored into the freed nickname
    NicLstAft(window, rfc, next, false);
    WinNicWeeDeaAll(window);
    WinNicUpd(window);
    MnuRstNic();
    WinNicDrt();
}

void WinNicRls(WindowRef window)
{
    WinNicWeeFre(window);
    if (WinNicRfc *rfc = WinNicGet(window)) {
        // Both bars are detached from their long values before the record lets go of them. With
        // adrScl null, NicRsz and NicFceDrw pass over the bar.
        CtlLngDet(rfc->adrScl);
        CtlLngDet(rfc->rfc.lst.vScroll);
        rfc->adrScl = rfc->rfc.lst.vScroll = nullptr;
    }
}

OSErr WinNicRcvHdr(WindowRef window, void *, DragRef drag)
{
    // The cast only fits the parameter's type: kNicOps is a constant object and must not be
    // written through it.
    return TolLstRcvHdr(window, const_cast<TolLstOps *>(&kNicOps), drag);
}

void WinNicHokIns()
{
    // Callers that go through the hook record reach this window only once these are set.
    global_nic_hok.opn = WinNicOpn;
    global_nic_hok.fnd = WinNicFnd;
    global_nic_hok.mnuFleNew = NicHokMnuFleNew;
    global_nic_hok.rst = WinNicRst;
}
