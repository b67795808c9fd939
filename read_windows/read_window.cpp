#include "read_windows/read_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "foundation/small_utils.h"
#include "read_windows/message_pane.h"
#include "platform/controls/controls.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "shell/window_positions.h"
#include "shell/window_hooks.h"
#include "store/header_lists.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "shell/scroll_values.h"
#include "views/text_view.h"

namespace {

constexpr UInt32 kSmrRedMsk = 0x7000FFFE;  // kept when read: the label and low bits
constexpr SInt16 kCascadeH = 20;
constexpr SInt16 kCascadeV = 18;
constexpr SInt16 kBottomPad = 8;
constexpr MnuCmdId kMnuCmdCpy = MnuCmdQut(18);  // Edit > Copy

SInt16 ReadCount() { return global_win ? SInt16(global_win->n_red) : 0; }

// The scroll bar's range follows the text's height.
void SclSyn(WinRedRfc *record, WindowRef window)
{
    ControlRef bar = record->rfc.lst.vScroll;
    if (!bar || !record->we)
        return;
    LongRect dest, view;
    WEGetDestRect(&dest, record->we);
    WEGetViewRect(&view, record->we);
    const SInt32 height = WEGetHeight(0, WECountLines(record->we), record->we);
    const SInt32 max = std::max<SInt32>(0, height - (view.bottom - view.top));
    CtlLngSetMax(bar, max);
    CtlLngSetVal(bar, std::clamp<SInt32>(view.top - dest.top, 0, max));
    (void)window;
}

// Scrolls the pane so that `value` pixels of the text lie above the view.
void SclTo(WinRedRfc *record, SInt32 value)
{
    ControlRef bar = record->rfc.lst.vScroll;
    if (!bar || !record->we)
        return;
    value = std::clamp<SInt32>(value, 0, CtlLngGetMax(bar));
    LongRect dest, view;
    WEGetDestRect(&dest, record->we);
    WEGetViewRect(&view, record->we);
    const SInt32 now = view.top - dest.top;
    if (value != now)
        WEScroll(0, now - value, record->we);
    CtlLngSetVal(bar, value);
    record->at_top = value == 0;
    record->at_btm = value >= CtlLngGetMax(bar);
}

void SclAct(ControlRef bar, ControlPartCode part)
{
    WindowRef window = GetControlOwner(bar);
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    LongRect view;
    WEGetViewRect(&view, record->we);
    const SInt32 line = WinGetHgt(window);
    const SInt32 page = std::max<SInt32>(line, view.bottom - view.top - line);
    SInt32 delta = 0;
    switch (part) {
    case kControlUpButtonPart: delta = -line; break;
    case kControlDownButtonPart: delta = line; break;
    case kControlPageUpPart: delta = -page; break;
    case kControlPageDownPart: delta = page; break;
    default: return;
    }
    SclTo(record, CtlLngGetVal(bar) + delta);
}

void PlaceBar(WindowRef window, WinRedRfc *record)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    const SInt16 top = SInt16(port.top + WinRedTolGetHgt(window) - 1);
    const Rect r{top, SInt16(port.right - kWinRedSclWid), SInt16(port.bottom - kWinRedSclWid + 1),
                 SInt16(port.right + 1)};
    if (!record->rfc.lst.vScroll) {
        record->rfc.lst.vScroll = NewControl(window, &r, nullptr, false, 0, 0, 0, scrollBarProc, 0);
        if (record->rfc.lst.vScroll && CtlLngAta(record->rfc.lst.vScroll) != noErr) {
            DisposeControl(record->rfc.lst.vScroll);
            record->rfc.lst.vScroll = nullptr;
        }
        return;
    }
    MoveControl(record->rfc.lst.vScroll, r.left, r.top);
    SizeControl(record->rfc.lst.vScroll, SInt16(r.right - r.left), SInt16(r.bottom - r.top));
}

Boolean Content(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return true;
    SetPortWindowPort(window);
    GlobalToLocal(&where);  // the shell hands the click in screen coordinates
    if (!control) {
        ControlPartCode found = 0;
        control = FindControlUnderMouse(where, window, &found);
        part = found;
    }
    if (control && control == record->rfc.lst.vScroll) {
        if (part == kControlIndicatorPart) {
            TrackControl(control, where, nullptr);
            SclTo(record, CtlLngGetVal(control));
        } else {
            TrackControl(control, where, NewControlActionUPP(SclAct));
        }
        return true;
    }
    // The pane answers only inside the area it is drawn in; the bars above
    // it are the toolbar's.
    Rect pane;
    WinRedTxtRct(window, &pane);
    if (record->we && PtInRect(where, &pane))
        WEClick(where, mods, TickCount(), record->we);
    return true;
}

void Close(WindowRef window) { WinRedCls(window); }

void Relayout(WindowRef window) { WinRedRsz(window); }

void AfterZoom(WindowRef window)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    SetPortWindowPort(window);
    EraseRect(&port);
    InvalWindowRect(window, &port);
    WinRedRsz(window);
}

Boolean NoSnap(WindowRef) { return false; }

void Grow(WindowRef window, Point start)
{
    WinGrw(window, start);
    WinRedRsz(window);
}

Boolean Menu(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return false;
    if (command == kMnuCmdCls) {
        WinRedCls(window);
        return true;
    }
    if (command == kMnuCmdCpy && record->we) {
        WECopy(record->we);
        return true;
    }
    return false;
}

OSStatus Wheel(WindowRef window, UInt16, SInt32 delta)
{
    if (WinRedRfc *record = WinRedRfcGet(window); record && record->rfc.lst.vScroll) {
        SetPortWindowPort(window);
        SclTo(record, CtlLngGetVal(record->rfc.lst.vScroll) - delta * WinGetHgt(window) * 3);
    }
    return noErr;
}

void Key(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->we) {
        SetPortWindowPort(window);
        WEKey(character, EventModifiers(modifiers), record->we);
    }
}

void ZoomSize(WindowRef window, SInt16 *width, SInt16 *height) { WinRedWeeFitWid(window, width, height); }

void Slots(WinRfc *rfc)
{
    rfc->update = WinRedUpd;
    rfc->content = Content;
    rfc->activate = WinRedAct;
    rfc->close = Close;
    rfc->grow = Grow;
    rfc->relayout = Relayout;
    rfc->zoom = WinZom;
    rfc->zoomSize = ZoomSize;
    rfc->afterZoom = AfterZoom;
    rfc->zoomSnap = NoSnap;
    rfc->idle = WinRedIdl;
    rfc->key = Key;
    rfc->menu = Menu;
    rfc->wheel = Wheel;
}

// The content rectangle is the pane's area.
void ContentRect(WindowRef window, WinRedRfc *record) { WinRedTxtRct(window, &record->rfc.lst.rect); }

// Frees what the record holds besides the window.
void Release(WinRedRfc *record)
{
    DisposeHandle(record->hed);
    record->hed = nullptr;
    if (record->rcp)
        FleMsgRcpFre(record->rcp);
    record->rcp = nullptr;
    if (record->we) {
        WERemoveTabHooks(record->we);
        WeeFre(record->we);
        record->we = nullptr;
    }
    WeeFre(record->fnd_we);
    WeeFre(record->pch_we);
    record->fnd_we = record->pch_we = nullptr;
    DisposeHandle(record->sty);
    record->sty = nullptr;
    std::free(record->prt_hed);
    record->prt_hed = nullptr;
    if (record->rfc.lst.vScroll)
        CtlLngDet(record->rfc.lst.vScroll);
    if (record->hed_rng)
        PavLstFre(record->hed_rng, PavLstFreEmt, 0);
    if (record->bdy_rng)
        PavLstFre(record->bdy_rng, PavLstFreEmt, 0);
    record->hed_rng = record->bdy_rng = nullptr;
}

WindowRef WinRedNew(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SInt16 err = 0;
    WindowRef window = nullptr;
    auto *record = static_cast<WinRedRfc *>(WinRfcNew(kWinKndRed, sizeof(WinRedRfc), 0));
    if (record) {
        record->hed_rng = PavLstNew(0);
        record->bdy_rng = PavLstNew(0);
    }
    if (!record || !record->hed_rng || !record->bdy_rng) {
        err = kErrMemory;
    } else {
        record->toc = toc;
        record->lst = level;
        record->emt = element;
        record->smr = static_cast<TocSmr *>(element->data);
        record->tbr_shw = global_prf && global_prf->red_tbr_hidden ? 0 : 1;
        record->hed_fmt = global_prf ? global_prf->red_fmt_header : 1;
        record->hed_ful = global_prf ? global_prf->red_full_header : 0;
        record->at_btm = record->at_top = 1;

        Rect standard{}, user{};
        Boolean equal = false;
        WinPosGet(&standard, &user, &equal, kWinPosRed);
        const SInt16 extra = SInt16(kBottomPad + (record->tbr_shw ? record->rfc.toolbarHeight : 0));
        standard.bottom = SInt16(standard.bottom + extra);
        user.bottom = SInt16(user.bottom + extra);
        if (ReadCount() > 0) {
            OffsetRect(&standard, kCascadeH, kCascadeV);
            OffsetRect(&user, kCascadeH, kCascadeV);
        }
        WinSht(&standard, &user);
        Str255 title{};
        PavMscC2P(title, record->smr && record->smr->subj ? record->smr->subj : "");
        window =
            WinNewWin(&standard, title, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1), true, record);
        if (!window) {
            err = kErrMemory;
        } else {
            if (equal) {
                WinAccSetUsrStt(window, &standard);
            } else {
                WinAccSetStdStt(window, &standard);
                WinAccSetUsrStt(window, &user);
            }
            SetPortWindowPort(window);
            Slots(&record->rfc);
            ContentRect(window, record);
            if (findText) {
                std::strncpy(record->fnd_txt, findText, kWinRedStrCap - 1);
                record->fnd_len = UInt32(std::strlen(record->fnd_txt));
            }
            PlaceBar(window, record);
            err = record->rfc.lst.vScroll ? 0 : kErrMemory;
            if (!err)
                err = WinRedWeeInt(window, record->smr);
        }
    }
    if (err) {
        SetPort(saved);
        if (window) {
            Release(record);
            WinClsWin(window);
        } else if (record) {
            if (record->hed_rng)
                PavLstFre(record->hed_rng, nullptr, 0);
            if (record->bdy_rng)
                PavLstFre(record->bdy_rng, nullptr, 0);
            std::free(record);
        }
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return nullptr;
    }
    ContentRect(window, record);
    SclSyn(record, window);
    if (global_win)
        global_win->n_red++;
    WinRedMrkRed(record);
    if (global_prf && BitTst(global_prf->bits_b, kPrfB_RedLay)) {
        WinZomAut(window);
        WinRedRsz(window);
    }
    // The remembered place leaves out the bars above the pane.
    WinPosBarSet(kWinKndRed, WinRedTolGetHgt);
    WinPosSet(window);
    SetPort(saved);
    return window;
}

}  // namespace

WindowRef WinRedFnd(const TocSmr *smr)
{
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w))
        if (const WinRedRfc *record = WinRedRfcGet(w); record && record->smr == smr)
            return w;
    return nullptr;
}

void WinRedClsSmr(const TocSmr *smr)
{
    for (WindowRef w; smr && (w = WinRedFnd(smr)) != nullptr;)
        WinRedCls(w);
}

void WinRedMrkRed(WinRedRfc *record)
{
    TocSmr *smr = record ? record->smr : nullptr;
    if (!smr)
        return;
    if ((smr->flags & kSmrUnread) && smr->owner && smr->owner->unread > 0)
        smr->owner->unread--;
    smr->flags &= kSmrRedMsk;
    if (smr->owner)
        smr->owner->dirty = 1;
}

void WinRedOpn(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText)
{
    if (!level || !element)
        return;
    WindowRef window = WinRedFnd(static_cast<const TocSmr *>(element->data));
    if (!window) {
        CsrSetAlt(4);
        window = WinRedNew(toc, level, element, findText);
        CsrSetAlt(0);
    }
    if (!window)
        return;
    if (!WinAccIssVis(window)) {
        if (WinRedRfc *record = WinRedRfcGet(window); record && record->rfc.lst.vScroll)
            ShowControl(record->rfc.lst.vScroll);
        WinShw(window);
        MnuAdjTol();
    }
    SelectWindow(window);
}

void WinRedOpnMid(const char *messageId)
{
    if (!messageId || !*messageId)
        return;
    TocSmr *smr = FleTocSmrHshFndMid(messageId);
    if (!smr) {
        FleTocMemLod(nullptr, true);
        smr = FleTocSmrHshFndMid(messageId);
    }
    if (!smr) {
        CmdCmp(nullptr, 0, messageId, nullptr, nullptr, nullptr);
        return;
    }
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    FleTocSmrFndBof(&level, &element, smr->owner, smr->owner, smr);
    if (element)
        WinRedOpn(smr->owner, level, element, nullptr);
}

void WinRedCls(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    if (ReadCount() > 1)
        WinPosOfs(window);
    HideWindow(window);
    Release(record);
    if (global_win && global_win->n_red > 0)
        global_win->n_red--;
    if (saved == GetWindowPort(window))
        saved = nullptr;
    WinClsWin(window);
    if (saved)
        SetPort(saved);
}

void WinRedUpd(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    Rect port{};
    GetWindowPortBounds(window, &port);
    const Rect bars{port.top, port.left, SInt16(port.top + WinRedTolGetHgt(window)), port.right};
    EraseRect(&bars);
    DrawControls(window);
    if (record->we) {
        Rect area;
        WinRedTxtRct(window, &area);
        EraseRect(&area);
        WEUpdate(nullptr, record->we);
    }
    WinAccUpdAqa(window);
}

void WinRedAct(WindowRef window, Boolean active)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    if (record->rfc.lst.vScroll)
        HiliteControl(record->rfc.lst.vScroll, active ? 0 : 255);
    if (record->we) {
        if (active)
            WEActivate(record->we);
        else
            WEDeactivate(record->we);
    }
}

void WinRedIdl(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    if (record->we)
        WEIdle(nullptr, record->we);
}

void WinRedRsz(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    ContentRect(window, record);
    PlaceBar(window, record);
    if (record->we) {
        Rect area;
        WinRedTxtRct(window, &area);
        LongRect dest, view;
        WEGetDestRect(&dest, record->we);
        WEGetViewRect(&view, record->we);
        const SInt32 shift = view.top - dest.top;
        view = LongRect{area.top + 4, area.left + 4, area.bottom - 4, area.right - 4};
        dest = LongRect{view.top - shift, view.left, view.bottom - shift, view.right};
        WESetDestRect(&dest, record->we);
        WESetViewRect(&view, record->we);
        WECalText(record->we);
        WinRedWeeFitCur(window, record->we);
        SclSyn(record, window);
        SclTo(record, CtlLngGetVal(record->rfc.lst.vScroll));
    }
    Rect port{};
    GetWindowPortBounds(window, &port);
    InvalWindowRect(window, &port);
}

void WinRedHokIns()
{
    global_red_hok.opn = WinRedOpn;
    global_red_hok.clsSmr = WinRedClsSmr;
}
