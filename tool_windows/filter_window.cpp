#include "tool_windows/filter_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/label_menus.h"
#include "shell/list_saving.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "tool_windows/filter_editor.h"
#include "tool_windows/filter_rules.h"
#include "tool_windows/tool_list_frame.h"
#include "tool_windows/tool_window_opening.h"
#include "views/control_routines.h"
#include "views/icon_plotting.h"
#include "views/list_drag_feedback.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kFilHedHgt = 26;
constexpr SInt16 kFilWid = 548;
constexpr SInt16 kFilLstRgt = 188;
constexpr SInt16 kFilIcnAll = 220, kFilIcnSom = 221, kFilIcnNon = 222, kFilIcnPet = 175;
constexpr SInt16 kFilHilOn = 0, kFilHilOff = 254;

const TolLstDef &FilDef() { return *TolLstDefGet(kWinKndFil); }

PavLst *FilLst() { return global_fil ? global_fil->list : nullptr; }

SInt32 FilCnt() { return SInt32(PavLstCnt(FilLst())); }

Fil *FilAt(void *element) { return element ? static_cast<Fil *>(static_cast<PavLstEmt *>(element)->data) : nullptr; }

SInt16 FilHgt() { return SInt16(FilDef().rows * WinBasRowHgt(kWinHgtTol) + kFilHedHgt); }

// ---------------------------------------------------------------- rows

// The row icon: how many of the three kinds of mail the rule applies to.
SInt16 FilIcn(const Fil *rule)
{
    int applied = 3;
    for (UInt8 bit : {kFilScpInc, kFilScpMan, kFilScpOut})
        applied -= (rule->scope & bit) ? 1 : 0;
    return applied == 3 ? kFilIcnAll : applied == 0 ? kFilIcnNon : kFilIcnSom;
}

// The row's text: the size or PostPet marker, else pattern 1.
void FilRowTxt(const Fil *rule, Str255 text)
{
    static const unsigned char kSize[] = "\006<Size>", kPet[] = "\011<PostPet>";
    const unsigned char *from = (rule->kind1 & kFilKndSiz) ? kSize : (rule->kind1 & kFilKndPet) ? kPet : rule->pat1;
    std::memcpy(text, from, size_t(from[0]) + 1);
}

void FilLstDrwEmt(void *, void *element, WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    const Fil *rule = FilAt(element);
    if (!rfc || !rule)
        return;
    const bool selected = rfc->selEmt == element;
    Str255 text;
    FilRowTxt(rule, text);
    Rect name;
    TolLstDrwRow(window, FilDef(), FilIcn(rule), selected, text, &name, kFilLstRgt);
    if (!(rule->kind1 & kFilKndSiz) && (rule->kind1 & kFilKndPet)) {
        Rect icon{SInt16(name.bottom - 10), SInt16(name.right + 4), SInt16(name.bottom + 6), SInt16(name.right + 20)};
        VwsPltIcnID(&icon, kAlignNone, selected ? kTransformSelected : kTransformNone, kFilIcnPet);
    }
}

void FilLstClcVrw(WindowRef window, WinFilRfc *rfc)
{
    WinLst &lst = rfc->rfc.lst;
    lst.rowCount = FilCnt();
    lst.pageRows = FilDef().rows;
    lst.shownRows = std::min<SInt32>(lst.pageRows, lst.rowCount);
    lst.rect = Rect{kFilHedHgt, 0, SInt16(kFilHedHgt + lst.pageRows * WinGetHgt(window)), kFilLstRgt};
}

// The list after its length or order changed.
void FilLstAft(WindowRef window, WinFilRfc *rfc)
{
    FilLstClcVrw(window, rfc);
    WinCtlAdjScl(window);
    LstInt(window);
}

// A click in the list: a row's icon or text selects it (and may drag it);
// anywhere else clears the selection.
Boolean FilLstClk(WindowRef window, WinFilRfc *rfc, Point where)
{
    const Boolean wasActive = IsWindowHilited(window);
    const SInt32 row = LstClkRow(window, where);
    const Fil *rule = row >= 0 && row < FilCnt() ? FleFilFndBct(UInt32(row)) : nullptr;
    Rect icon, name{};
    LstIcnRct(&icon, window, row);
    if (rule) {
        Str255 text;
        FilRowTxt(rule, text);
        SetPortWindowPort(window);
        TolLstNamRct(window, FilDef(), text, &name);
        OffsetRect(&name, rfc->rfc.lst.rect.left,
                   SInt16(rfc->rfc.lst.rect.top + (row - WinGetSclVal(window)) * WinGetHgt(window)));
    }
    if (!rule || !(PtInRect(where, &icon) || PtInRect(where, &name))) {
        WinFilLstSel(window, -1, true);
        WinFilUpdRow(window);
        return !wasActive;
    }
    WinFilLstSel(window, row, true);
    WinFilUpdRow(window);
    Point global = where;
    LocalToGlobal(&global);
    if (WaitMouseMoved(global)) {
        if (const SInt16 err = TolLstDrgBgn(window, FilDef(), rfc->selEmt, rfc->rfc.lst.container, name, icon, global,
                                            FilLstDrwEmt))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        return false;
    }
    return !wasActive;
}

bool FilIssPop(SInt16 ref)
{
    return ref == kFilCtlHdr1 || ref == kFilCtlMod1 || ref == kFilCtlCmb || ref == kFilCtlHdr2 ||
           ref == kFilCtlMod2 || ref == kFilCtlDst || ref == kFilCtlLblPop;
}

Boolean FilCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return true;
    SetPortWindowPort(window);
    GlobalToLocal(&where);
    if (!control)
        control = FindControlUnderMouse(where, window, &part);
    if (!control || part == kControlNoPart) {
        if (PtInRect(where, &rfc->rfc.lst.rect))
            return FilLstClk(window, rfc, where);
        return true;
    }
    if (control == rfc->rfc.lst.vScroll) {
        LstScl(control, where, part, false);
        return false;
    }
    const auto ref = SInt16(GetControlReference(control));
    if (ref >= kTolCtlNew && ref <= kTolCtlCfm) {
        switch (TolLstConBtn(control, where, FilDef())) {
        case kTolCtlNew: WinFilLstNew(window); break;
        case kTolCtlDup: WinFilLstDup(window); break;
        case kTolCtlDel: WinFilLstDel(window); break;
        default: break;
        }
        return false;
    }
    if (ref < kFilCtlFst || ref > kFilCtlLst)
        return true;
    if (FilIssPop(ref)) {
        WinFilCtlPop(window, control, where);
    } else {
        if (ref == kFilCtlPat1 || ref == kFilCtlKb || ref == kFilCtlPat2)
            WinFilCtlTxtFcs(window, ref);
        WinFilCtlBtn(window, control, where);
    }
    return false;
}

OSErr FilDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag);
OSErr FilRcvHdr(WindowRef window, void *, DragRef drag);

void FilAct(WindowRef window, Boolean active)
{
    Rect w;
    GetWindowPortBounds(window, &w);
    InvalWindowRect(window, &w);
    WinFilCtlHil(window, active);
}

void FilCls(WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    ClearKeyboardFocus(window);
    HideWindow(window);
    RsmW place{};
    GetWindowBounds(window, kWindowContentRgn, &place.window);
    WinAccGetUsrStt(window, &place.user);
    place.scroll = WinGetSclVal(window);
    if (const SInt16 err = FleFilRscWrt(&place))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    if (const SInt16 err = TolLstDrgRmv(window, FilDrgHdr, FilRcvHdr))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinFilRls(window);
    global_win->n_fil = 0;
    if (global_fil)
        global_fil->dirty = 1;
    WinClsWin(window);
    SafSav();
}

void FilIdl(WindowRef window) { IdleControls(window); }

void FilLstKey(WindowRef window, WinFilRfc *rfc, SInt16 character, SInt16 modifiers)
{
    const SInt32 count = FilCnt();
    if (count == 0)
        return;
    const SInt32 before = rfc->selPos;
    const SInt32 row = TolLstKeyRow(character, UInt16(modifiers), before, count);
    WinFilLstSel(window, row, true);
    ControlRef bar = rfc->rfc.lst.vScroll;
    const SInt32 top = WinGetSclVal(window);
    if (before < 0 || row == 0 || row == count - 1) {
        CtlLngSetVal(bar, row == 0 ? 0 : (row == count - 1 ? CtlLngGetMax(bar) : CtlLngGetVal(bar)));
        LstInt(window);
    } else if (row < top) {
        LstSclPrcPrc(window, bar, 1);
    } else if (row >= top + rfc->rfc.lst.shownRows) {
        LstSclPrcPrc(window, bar, -1);
    }
    WinFilUpdRow(window);
}

void FilKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    switch (character) {
    case 3:
    case 13: return;
    case 9:
    case 30:
    case 31: FilLstKey(window, rfc, character, modifiers); return;
    case 27:
        WinFilLstSel(window, -1, true);
        WinFilUpdRow(window);
        return;
    default: break;
    }
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(window, &focus) != noErr || !focus)
        return;
    HandleControlKey(focus, 0, character, EventModifiers(modifiers));
    WinFilCtlTxtGet(window);
}

Boolean FilMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    switch (command) {
    case kMnuCmdCls: FilCls(window); return true;
    case kMnuCmdDel:
        WinFilLstDel(window);
        WinFilUpd(window);
        return true;
    default: break;
    }
    char key = 0;
    switch (command) {
    case MnuCmdQut(17): key = 'x'; break;
    case MnuCmdQut(18): key = 'c'; break;
    case MnuCmdQut(19): key = 'v'; break;
    case MnuCmdQut(22): key = 'a'; break;
    default: return false;
    }
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(window, &focus) != noErr || !focus)
        return false;
    HandleControlKey(focus, 0, key, cmdKey);
    WinFilCtlTxtGet(window);
    return true;
}

// Drags of rows: the frame's handling with the 'Cfil' flavor.
OSErr FilDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return noErr;
    WinLst &lst = rfc->rfc.lst;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    switch (message) {
    case kDragTrackingEnterHandler:
        lst.autoScrollTick = 0;
        lst.dragShown = 0;
        lst.insertRow = -2;
        WinFilLstSel(window, -1, true);
        WinFilUpdRow(window);
        break;
    case kDragTrackingEnterWindow: {
        SInt16 err = 0;
        lst.dragFlavor = TolLstDrgFlv(drag, FilDef(), &err);
        lst.dragAccepted = lst.dragFlavor == FilDef().flavor;
        if (err)
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        break;
    }
    case kDragTrackingInWindow:
        if (lst.dragAccepted) {
            DrgHdrScl(window);
            DrgHdrSel(window);
        }
        break;
    case kDragTrackingLeaveWindow:
        if (lst.dragShown)
            DrgHdrDrwLin(window, lst.insertRow);
        lst.dragShown = 0;
        lst.autoScrollTick = 0;
        lst.insertRow = -2;
        break;
    default: break;
    }
    SetPort(saved);
    return noErr;
}

OSErr FilRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc || !FilLst())
        return dragNotAcceptedErr;
    WinLst &lst = rfc->rfc.lst;
    lst.autoScrollTick = 0;
    HideDragHilite(drag);
    if (!lst.dragAccepted)
        return dragNotAcceptedErr;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Only a row of this list moves, whatever address the drag names.
    PavLst *list = FilLst();
    PavLstEmt *dragged = TolLstDrgEmt(drag, FilDef(), list);
    const SInt32 row = TolLstMov(list, dragged, TolLstDrgRow(window, drag, FilCnt()));
    OSErr result = dragNotAcceptedErr;
    if (row >= 0) {
        if (lst.dragShown)
            DrgHdrDrwLin(window, lst.insertRow);
        lst.dragShown = 0;
        WinFilLstSel(window, row, true);
        FilLstAft(window, rfc);
        WinFilUpdRow(window);
        result = noErr;
    }
    SetPort(saved);
    return result;
}

void FilSlt(WinFilRfc *rfc)
{
    WinRfc &r = rfc->rfc;
    LstNavLstSet(r.lst);
    r.lst.drawRow = FilLstDrwEmt;
    r.update = WinFilUpd;
    r.content = FilCon;
    r.activate = FilAct;
    r.close = FilCls;
    r.idle = FilIdl;
    r.key = FilKey;
    r.menu = FilMnuSel;
}

SInt16 FilCtlIntScl(WindowRef window, WinFilRfc *rfc)
{
    const Rect r{SInt16(kFilHedHgt - 1), kFilLstRgt, SInt16(FilHgt() + 1), SInt16(kFilLstRgt + 16)};
    static const unsigned char kNone[] = {0};
    ControlRef bar = TolLstCtlMak(window, rfc->ctl[kTolCtlRot], r, kNone, 0, 0, 0, scrollBarProc, 0);
    if (!bar)
        return kErrMemory;
    if (CtlLngAta(bar) != noErr) {
        DisposeControl(bar);
        return kErrMemory;
    }
    rfc->rfc.lst.vScroll = bar;
    return 0;
}

WindowRef FilNewFal(WindowRef window, void *record, SInt16 err)
{
    if (window) {
        WinFilRls(window);
        WinClsWin(window);
    } else {
        std::free(record);
    }
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    return nullptr;
}

WindowRef FilFnd(Boolean front) { return TolWinFnd(kWinKndFil, front); }

void FilOpn() { TolWinOpn(kWinKndFil, WinFilNew); }

}  // namespace

// ---------------------------------------------------------------- the window's calls

WinFilRfc *WinFilGet(WindowRef window)
{
    // The shell's stand-in window of this kind is not ours: its slots tell.
    auto *rfc = window && WinGetKnd(window) == kWinKndFil ? static_cast<WinFilRfc *>(GetWRefCon(window)) : nullptr;
    return rfc && rfc->rfc.close == FilCls ? rfc : nullptr;
}

Fil *WinFilSelRul(const WinFilRfc *rfc) { return rfc ? FilAt(rfc->selEmt) : nullptr; }

WindowRef WinFilNew()
{
    auto *rfc = static_cast<WinFilRfc *>(WinRfcNew(kWinKndFil, sizeof(WinFilRfc), 0));
    if (!rfc)
        return FilNewFal(nullptr, nullptr, kErrMemory);
    rfc->rfc.lst.headHeight = kFilHedHgt;
    rfc->selPos = -1;

    // The saved place only when it has exactly the fixed size and is on screen.
    const SInt16 height = FilHgt();
    Rect bounds{}, user{};
    SInt32 scroll = 0;
    const bool saved = FleFilRscRed(&bounds, &user, &scroll);
    if (!saved || !TolLstPlcOk(bounds, height) || bounds.right - bounds.left != kFilWid ||
        bounds.bottom - bounds.top != height)
        bounds = Rect{kTolLstPlcTop, kTolLstPlcLft, SInt16(kTolLstPlcTop + height), SInt16(kTolLstPlcLft + kFilWid)};
    WinSht(&bounds, saved ? &user : nullptr);
    Str255 title;
    TolLstStr(title, FilDef(), FilDef().ttlItm);
    WindowRef window = WinNewWin(&bounds, title, kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, rfc);
    if (!window)
        return FilNewFal(nullptr, rfc, kErrMemory);
    FilSlt(rfc);
    SetPortWindowPort(window);
    WinAccSetUsrStt(window, saved ? &user : &bounds);
    rfc->rfc.lst.container = FilLst();
    // The editor's popups: the labels and the mailboxes.
    MnuRstLblPop(nullptr);
    MnuRstMbx();
    FilLstClcVrw(window, rfc);
    if (const SInt16 err = TolLstCtlNew(window, FilDef(), rfc->ctl))
        return FilNewFal(window, rfc, err);
    if (const SInt16 err = FilCtlIntScl(window, rfc))
        return FilNewFal(window, rfc, err);
    if (const SInt16 err = WinFilCtlIntMsc(window))
        return FilNewFal(window, rfc, err);
    if (const SInt16 err = TolLstDrgIns(window, FilDrgHdr, FilRcvHdr))
        return FilNewFal(window, rfc, err);
    WinFilLstSel(window, FilCnt() > 0 ? 0 : -1, true);
    FilLstAft(window, rfc);
    for (ControlRef c : rfc->ctl)
        if (c)
            ShowControl(c);
    ShowControl(rfc->frm19);
    ShowControl(rfc->frm24);
    ShowControl(rfc->rfc.lst.vScroll);
    global_win->n_fil = 1;
    WinFilCtlHil(window, false);
    return window;
}

void WinFilLstSel(WindowRef window, SInt32 position, Boolean refresh)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    rfc->selPos = position;
    rfc->selEmt = nullptr;
    if (position >= 0 && position < FilCnt()) {
        PavLst *list = FilLst();
        PavLstFndEmtBct(&list, &rfc->selEmt, position);
    } else {
        rfc->selPos = -1;
    }
    if (refresh) {
        WinFilCtlHil(window, IsWindowHilited(window));
        WinFilCtlTxtPut(window);
    }
}

void WinFilCtlHil(WindowRef window, Boolean active)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    const Fil *rule = WinFilSelRul(rfc);
    if (!rule || !active) {
        WinFilCtlHilOff(window);
        ClearKeyboardFocus(window);
    }
    TolLstCtlHil(rfc->ctl, active, rule != nullptr, true);
    CtlHil(rfc->rfc.lst.vScroll, active ? kFilHilOn : kFilHilOff);
    if (rule && active)
        WinFilCtlHilRul(window, *rule, true);
}

void WinFilUpd(WindowRef window)
{
    if (!WinFilGet(window))
        return;
    SetPortWindowPort(window);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    UpdateControls(window, visible);
    DisposeRgn(visible);
    LstUpdAllCb(window);
    WinAccUpdAqa(window);
}

void WinFilUpdRow(WindowRef window)
{
    if (!WinFilGet(window))
        return;
    SetPortWindowPort(window);
    LstUpdAllCb(window);
}

void WinFilLstNew(WindowRef window)
{
    if (!window) {
        FilOpn();
        window = FilFnd(false);
    }
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc || !FilLst())
        return;
    Fil *rule = FleFilNew();
    if (!rule || PavLstCat(FilLst(), rule, 0)) {
        FleFilFre(rule);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    FilLstAft(window, rfc);
    CtlLngSetVal(rfc->rfc.lst.vScroll, CtlLngGetMax(rfc->rfc.lst.vScroll));
    LstInt(window);
    WinFilLstSel(window, FilCnt() - 1, true);
    WinFilUpd(window);
}

void WinFilLstDup(WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    const Fil *source = WinFilSelRul(rfc);
    if (!source)
        return;
    UInt8 *extra = nullptr;
    if (source->xlen) {
        extra = static_cast<UInt8 *>(std::malloc(source->xlen));
        if (!extra) {
            DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
            return;
        }
        std::memcpy(extra, source->xdata, source->xlen);
    }
    const SInt32 before = FilCnt();
    WinFilLstNew(window);
    if (FilCnt() != before + 1) {
        std::free(extra);
        return;
    }
    // The stored fields by name; the extra data as a block of its own.
    Fil *copy = FleFilFndBct(UInt32(before));
    std::free(copy->xdata);
    copy->scope = source->scope;
    copy->hdr1 = source->hdr1;
    std::memcpy(copy->pat1, source->pat1, sizeof copy->pat1);
    copy->kind1 = source->kind1;
    copy->hdr2 = source->hdr2;
    std::memcpy(copy->pat2, source->pat2, sizeof copy->pat2);
    copy->kind2 = source->kind2;
    copy->actions = source->actions;
    copy->dest = source->dest;
    copy->label = source->label;
    copy->size = source->size;
    std::memcpy(copy->rsv, source->rsv, sizeof copy->rsv);
    copy->xlen = source->xlen;
    copy->xdata = extra;
    WinFilLstSel(window, before, true);
    WinFilUpd(window);
}

void WinFilLstDel(WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc || !rfc->selEmt || !TolLstAsk(FilDef()))
        return;
    CsrSetAlt(kCsrBsy);
    const SInt32 count = FilCnt();
    const SInt32 next = rfc->selPos == count - 1 ? rfc->selPos - 1 : rfc->selPos;
    PavLstEmt *gone = rfc->selEmt;
    WinFilLstSel(window, -1, false);
    PavLstDel(FilLst(), gone, FleFilFreLstEmt);
    FilLstAft(window, rfc);
    WinFilLstSel(window, next, true);
    InitCursor();
    WinFilUpd(window);
}

void WinFilRls(WindowRef window)
{
    if (WinFilRfc *rfc = WinFilGet(window)) {
        CtlLngDet(rfc->rfc.lst.vScroll);
        rfc->rfc.lst.vScroll = nullptr;
    }
}

void WinFilHokIns()
{
    global_fil_hok.opn = FilOpn;
    global_fil_hok.fnd = FilFnd;
    global_fil_hok.mnuFleNew = WinFilLstNew;
}
