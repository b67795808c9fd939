#include "mailbox_windows/mailbox_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mailbox_windows/mailbox_controls.h"
#include "mailbox_windows/mailbox_drag.h"
#include "mailbox_windows/mailbox_keys.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "mailbox_windows/mailbox_window_state.h"
#include "platform/controls/controls.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/mailbox_tree_hooks.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

WinMbxFalFnc WinMbxFalPrc = nullptr;

bool WinMbxFal(int step) { return WinMbxFalPrc && WinMbxFalPrc(step); }

namespace {

constexpr SInt16 kMbxStrLst = 132;

// Makes the window's selection the element the store marked (none: NULL).
void WinMbxSelEmtSet(WindowRef w, PavQdr *level, PavQdrEmt *element)
{
    WinMbxRfc *mbx = WinMbxGet(w);
    if (!mbx)
        return;
    mbx->selLvl = element ? level : nullptr;
    mbx->selEmt = element;
    // The row goes with the element, so that the keys move on from it.
    mbx->selRow = element ? SInt32(FleMbxFndRowBid(static_cast<const Mbx *>(element->data)->id)) : -1;
    WinBasGen().mnu_adjust = 1;
}

// The store changed the selection (a folder window opened or closed).
void WinMbxFleSelSet(PavQdr *level, PavQdrEmt *element)
{
    WindowRef w = WinMbxFnd(false);
    if (!WinMbxGet(w))
        return;
    WinMbxTedCls(w);
    WinMbxSelEmtSet(w, level, element);
    LstUpdAllCb(w);
}

// A folder window that opened while this window was closed marked its
// mailbox: the new window starts with it selected, as it draws it, so that
// the commands the marked row enables act on it.
void WinMbxSelMrk(WindowRef window)
{
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    if (const Mbx *marked = FleMbxFndBsl())
        FleMbxFndBid(marked->id, &level, &element);
    WinMbxSelEmtSet(window, level, element);
}

// Default place: left 9, top 47, 200 wide, the header and four rows.
void WinMbxDefRctGet(Rect *rect)
{
    const SInt16 h = WinBasRowHgt(kWinHgtTol) > 0 ? WinBasRowHgt(kWinHgtTol) : 1;
    *rect = Rect{47, 9, SInt16(47 + kMbxHdrHgt + 4 * h), 209};
}

// Takes down a window whose making failed part way.
void WinMbxFreWin(WindowRef window)
{
    WinMbxTedFin(window);
    WinMbxCtlRls(window);
    WinClsWin(window);
}

}  // namespace

WinMbxRfc *WinMbxGet(WindowRef window)
{
    if (!window || WinGetKnd(window) != kWinKndMbx)
        return nullptr;
    WinRfc *rfc = WinRfcGet(window);
    return rfc && !rfc->bare ? reinterpret_cast<WinMbxRfc *>(rfc) : nullptr;
}

namespace {

// The rows changed under the window (a mailbox moved or made by a job): the
// count, the scroll bar and the drawing follow, and the selected mailbox,
// whose element is still alive, gets its row back (none when it is now
// inside a collapsed level).
void WinMbxTreRecount()
{
    WindowRef w = WinMbxFnd(false);
    WinMbxRfc *mbx = WinMbxGet(w);
    if (!mbx)
        return;
    mbx->rfc.lst.rowCount = global_mbx ? SInt32(PavQdrCnt(global_mbx->perm, 0)) : 0;
    if (mbx->selEmt && global_mbx) {
        PavQdr *level = global_mbx->perm;
        SInt32 row = 0;
        PavQdrEmt *e = PavQdrGetHed(level);
        for (; e && e != mbx->selEmt; PavQdrGetNxtEmt(&level, &e, 0))
            row++;
        if (e)
            mbx->selRow = row;
        else
            WinMbxSel(w, -1);
    }
    WinMbxRsz(w);
    WinMbxFndUpd();
}

// A mailbox left the tree from `row`: its element is gone, so the selection
// is made afresh at that row, or at the last one when the tree got shorter.
void WinMbxTreRemoved(SInt32 row)
{
    WindowRef w = WinMbxFnd(false);
    WinMbxRfc *mbx = WinMbxGet(w);
    if (!mbx)
        return;
    mbx->selEmt = nullptr;
    mbx->selLvl = nullptr;
    const SInt32 rows = global_mbx ? SInt32(PavQdrCnt(global_mbx->perm, 0)) : 0;
    WinMbxSel(w, row < rows ? row : rows - 1);
    WinMbxTreRecount();
}

}  // namespace

void WinMbxIns()
{
    global_mbx_tre_hok.treChg = WinMbxTreRecount;
    global_mbx_tre_hok.rowDel = WinMbxTreRemoved;
    global_mbx_hok.open = [] { WinMbxOpn(); };
    global_mbx_hok.newMailbox = WinMbxMnuSelNew;
    global_mbx_hok.renameEnd = WinMbxTedCls;
    global_mbx_hok.renameStart = WinMbxTedEnt;
    global_mbx_hok.renameCancel = WinMbxTicRst;
    global_mbx_hok.followFront = WinMbxLstSelAdj;
    FleMbxSetWinPrc = WinMbxFleSelSet;
}

WindowRef WinMbxFnd(Boolean front)
{
    WindowRef w = WinFnd(kWinKndMbx);
    if (w && front)
        SelectWindow(w);
    return w;
}

WindowRef WinMbxOpn()
{
    WindowRef w = WinMbxFnd(false);
    if (!w) {
        CsrSetAlt(kCsrBsy);
        w = WinMbxNew();
        CsrSetAlt(0);
    }
    if (w)
        SelectWindow(w);
    return w;
}

void WinMbxNew_Prc(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    WinLst &lst = mbx->rfc.lst;
    LstNavTreSet(lst);
    lst.drawRow = WinMbxLstDrwEmt;
    WinRfc &rfc = mbx->rfc;
    rfc.update = WinMbxUpd;
    rfc.content = WinMbxCon;
    rfc.activate = WinMbxAct;
    rfc.close = WinMbxCls;
    rfc.grow = WinGrw;
    rfc.afterGrow = WinMbxPgw;
    rfc.relayout = WinMbxRsz;
    rfc.zoom = WinZom;
    rfc.zoomSize = WinMbxZomClc;
    rfc.idle = WinMbxIdl;
    rfc.key = WinMbxKey;
    rfc.openRow = WinMbxMnuSelOpn;
    rfc.toolbarAdjust = WinMbxTolAdj;
    rfc.menu = WinMbxMnuSel;
}

WindowRef WinMbxNew()
{
    GrafPtr saved;
    GetPort(&saved);
    SInt16 err = 0;
    WinMbxRfc *mbx = WinMbxFal(kMbxStpRfc)
                         ? nullptr
                         : static_cast<WinMbxRfc *>(WinRfcNew(kWinKndMbx, sizeof(WinMbxRfc), 0));
    WindowRef window = nullptr;
    RsmW state{};
    if (!mbx) {
        err = kErrMemory;
    } else {
        mbx->rfc.lst.headHeight = kMbxHdrHgt;
        mbx->selRow = -1;
        if (!WinMbxRsmRed(&state)) {
            WinMbxDefRctGet(&state.window);
            state.user = state.window;
            state.scroll = 0;
        }
        WinSht(&state.window, &state.user);
        Str255 title;
        WinBasStrGet(title, kMbxStrLst, 1);
        if (!WinMbxFal(kMbxStpWin))
            window = WinNewWin(&state.window, title, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1),
                               true, mbx);
        if (!window)
            err = kErrMemory;
    }
    if (!err) {
        WinMbxNew_Prc(window);
        // Equal rectangles: the window was left zoomed, and its user state is
        // where it stands.
        if (!EqualRect(&state.window, &state.user))
            WinAccSetStdStt(window, &state.window);
        WinAccSetUsrStt(window, &state.user);
        WinShw(window);
        mbx->rfc.lst.container = global_mbx ? global_mbx->perm : nullptr;
        mbx->rfc.lst.rowCount = mbx->rfc.lst.container ? SInt32(PavQdrCnt(global_mbx->perm, 0)) : 0;
        SetPortWindowPort(window);
        err = WinMbxCtlInt(window);
    }
    if (!err)
        err = WinMbxTedInt(window);
    if (!err) {
        // Without its handlers the window still works, without drags.
        if (SInt16 drag = WinMbxDrgIns(window))
            DlgInfNew(kWinKndCau, drag, nullptr);
    }
    if (!err) {
        WinMbxCtlShw(window);
        WinMbxCtlHil(window, false);
        mbx->selRow = -1;
        WinMbxLstClcVrw(window);
        WinCtlAdjScl(window);
        CtlLngSetVal(mbx->rfc.lst.vScroll,
                     std::clamp<SInt32>(state.scroll, 0, std::max<SInt32>(0, CtlLngGetMax(mbx->rfc.lst.vScroll))));
        LstInt(window);
        WinMbxSelMrk(window);
        WinBasWin().n_mbx = 1;
    }
    SetPort(saved);
    if (!err)
        return window;
    if (window)
        WinMbxFreWin(window);
    else
        std::free(mbx);
    DlgInfNew(kWinKndCau, err, nullptr);
    return nullptr;
}

void WinMbxFndUpd()
{
    if (WindowRef w = WinMbxFnd(false))
        LstUpdAllCb(w);
}

void WinMbxUpd(WindowRef window)
{
    if (!WinMbxGet(window))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    // The header's strip and the corner below the scroll bar, then the rows.
    Rect port;
    GetWindowPortBounds(window, &port);
    Rect corner{SInt16(port.bottom - 15), SInt16(port.right - 15), port.bottom, port.right};
    EraseRect(&corner);
    UpdateControls(window, visible);
    DisposeRgn(visible);
    LstUpdAll(window);
    WinMbxTedUpd(window);
    WinAccUpdAqa(window);
    SetPort(saved);
}

void WinMbxAct(WindowRef window, Boolean active)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    if (!active)
        WinMbxTedCls(window);
    (void)InvalWindowRect(window, &mbx->rfc.lst.rect);  // fails only for a null window or rectangle
    WinMbxTicRst();
    WinMbxCtlAdjScl(window);
    WinMbxCtlHil(window, active);
}

void WinMbxCls(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    WinMbxTedCls(window);
    WinMbxSel(window, -1);
    RsmW state{};
    (void)GetWindowBounds(window, kWindowContentRgn, &state.window);  // a live window always has its bounds
    WinAccGetUsrStt(window, &state.user);
    state.scroll = CtlLngGetVal(mbx->rfc.lst.vScroll);
    if (SInt16 err = WinMbxRsmWrt(state))
        DlgInfNew(kWinKndCau, err, nullptr);
    HideWindow(window);
    if (SInt16 err = WinMbxDrgRmv(window))
        DlgInfNew(kWinKndCau, err, nullptr);
    WinMbxTedFin(window);
    WinMbxCtlRls(window);
    WinBasWin().n_mbx = 0;
    WinClsWin(window);
}

void WinMbxTolAdj(WindowRef window)
{
    WinMbxCtlHil(window, IsWindowHilited(window));
}

void WinMbxPgw(WindowRef window)
{
    WinMbxLstClcVrw(window);
    WinMbxCtlAdjScl(window);
}

void WinMbxRsz(WindowRef window)
{
    WinMbxLstClcVrw(window);
    WinMbxCtlAdjScl(window);
    WinMbxCtlAdjHed(window);
    WinMbxCtlShw(window);
    LstInt(window);
    WinMbxTedCls(window);
    WinMbxUpd(window);
}

void WinMbxGetTit(Str255 destination, const Mbx *mbx)
{
    if (!destination)
        return;
    destination[0] = 0;
    if (!mbx)
        return;
    const UInt8 n = std::min<UInt8>(mbx->name[0], 63);
    destination[0] = n;
    std::memcpy(destination + 1, mbx->name + 1, n);
}
