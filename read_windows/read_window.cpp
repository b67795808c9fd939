/*
 * Opens, lays out, redraws and closes the windows that show one message each, and plugs them into
 * the shell and the store through tables of function pointers. WinRedOpn brings forward a window
 * already showing the message or has WinRedNew build one, whose slots then route the window's
 * events here and to the neighbouring modules. Layout runs from WinRedRsz through WinRedWeeRsz to
 * WinRedCtsClcRct, and the scroll bar is adjusted only after the text has its new size. Release
 * frees a record's contents both for a normal close and for an open that failed halfway. The count
 * of open windows in global_win rises only when an open has succeeded and falls in WinRedCls.
 */
#include "read_windows/read_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "foundation/small_utils.h"
#include "read_windows/find_bar.h"
#include "read_windows/message_pane.h"
#include "read_windows/message_printing.h"
#include "read_windows/message_saving.h"
#include "read_windows/patch_mode.h"
#include "read_windows/read_buttons.h"
#include "read_windows/read_commands.h"
#include "read_windows/read_keys.h"
#include "read_windows/read_message_tools.h"
#include "read_windows/read_navigation.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_cursor.h"
#include "read_windows/read_drags.h"
#include "read_windows/read_scrolling.h"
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
#include "views/object_hooks.h"
#include "views/text_hooks.h"
#include "views/text_view.h"

namespace {

constexpr UInt32 kSmrRedMsk = 0x7000FFFE;  // kept when read: the label and low bits
constexpr SInt16 kCascadeH = 20;
constexpr SInt16 kCascadeV = 18;
// Equal to the two 4-pixel margins WinRedWeeRsz leaves above and below the text; WinRedGrwSnp
// counts the same 8 pixels, so a change here has to be made in those places too.
constexpr SInt16 kBottomPad = 8;

SInt16 ReadCount() { return global_win ? SInt16(global_win->n_red) : 0; }

void Close(WindowRef window) { WinRedCls(window); }

void Relayout(WindowRef window) { WinRedRsz(window); }

void AfterZoom(WindowRef window)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    SetPortWindowPort(window);
    EraseRect(&port);
    (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
    WinRedRsz(window);
}

Boolean NoSnap(WindowRef) { return false; }

void ZoomSize(WindowRef window, SInt16 *width, SInt16 *height) { WinRedWeeFitWid(window, width, height); }

Boolean Content(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods)
{
    // The edit fields are offered the click in local coordinates, while WinRedCon still gets the
    // point as it came in. A click on a control skips the fields and leaves the typing focus
    // alone.
    Point local = where;
    SetPortWindowPort(window);
    GlobalToLocal(&local);
    if (!control && (WinRedPchTedClk(window, local, mods) || WinRedTedClk(window, local, mods)))
        return false;
    // A click elsewhere gives the typing back to the pane.
    if (!control)
        WinRedPchTedDea(window);
    return WinRedCon(window, control, part, where, mods);
}

void Slots(WinRfc *rfc)
{
    rfc->update = WinRedUpd;
    rfc->content = Content;
    rfc->activate = WinRedAct;
    rfc->close = Close;
    rfc->grow = WinRedGrw;
    rfc->relayout = Relayout;
    rfc->zoom = WinZom;
    rfc->zoomSize = ZoomSize;
    rfc->afterZoom = AfterZoom;
    rfc->zoomSnap = NoSnap;
    rfc->idle = WinRedIdl;
    rfc->key = WinRedKey;
    rfc->menu = WinRedMnuSel;
    rfc->pathSelect = WinRedPthSel;
    rfc->wheel = WinRedWhe;
    rfc->toolbarAdjust = WinRedTolAdj;
    rfc->cursor = WinRedCsr;
}

// Frees what the record holds besides the window.
void Release(WindowRef window, WinRedRfc *record)
{
    DisposeHandle(record->hed);
    record->hed = nullptr;
    if (record->rcp)
        FleMsgRcpFre(record->rcp);
    record->rcp = nullptr;
    if (record->we) {
        (void)WERemoveTabHooks(record->we);  // fails only for a null instance
        if (WEIsShowInvisibles(record->we))
            (void)WERemoveShowInvisiblesHook(record->we);  // the hook it replaced was kept when it went in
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
    WinRedCtlRls(window);
    (void)WinRedDrgRmv(window);  // the window is going: nothing is left to undo
    if (record->hed_rng)
        PavLstFre(record->hed_rng, PavLstFreEmt, 0);
    if (record->bdy_rng)
        PavLstFre(record->bdy_rng, PavLstFreEmt, 0);
    record->hed_rng = record->bdy_rng = nullptr;
}

// Each step runs only if those before it gave no error, and a single block at the end undoes
// whatever was built. The element must not be null, since its data is taken as the message without
// a test; WinRedOpn checks that.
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
        // Without loaded preferences the toolbar is shown, the header format is 1 and the full
        // header is off.
        record->tbr_shw = global_prf && global_prf->red_tbr_hidden ? 0 : 1;
        record->hed_fmt = global_prf ? global_prf->red_fmt_header : 1;
        record->hed_ful = global_prf ? global_prf->red_full_header : 0;
        record->at_btm = record->at_top = 1;

        Rect standard{}, user{};
        Boolean equal = false;
        WinPosGet(&standard, &user, &equal, kWinPosRed);
        // The stored place covers only the pane, so the height of the bars is added back: a
        // 40-pixel toolbar makes both rectangles 48 pixels taller, a hidden one only 8.
        const SInt16 extra = SInt16(kBottomPad + (record->tbr_shw ? record->rfc.toolbarHeight : 0));
        standard.bottom = SInt16(standard.bottom + extra);
        user.bottom = SInt16(user.bottom + extra);
        // This window is not counted yet, so the first one opens exactly at the stored place and
        // any later one is shifted 20 across and 18 down from it.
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
            WinRedTtlSet(window, record->smr);
            SetPortWindowPort(window);
            Slots(&record->rfc);
            // The pane takes its click loop from the shell's hook table.
            if (global_win)
                global_win->hok[kWinHokRedClkLop] = reinterpret_cast<void *>(WinRedDrgClkLop);
            // The pane's rectangle is worked out before the controls and the text are created, and
            // the text to find is set ahead of WinRedWeeInt, which brings in the message.
            WinRedCtsClcRct(window);
            if (findText)
                WinRedWeeIlmSet(window, findText, nullptr);
            err = WinRedCtlInt(window);
            if (!err)
                err = WinRedWeeInt(window, record->smr);
            if (!err) {
                WinRedNxtPrv(window);
                WinRedCtlHilScl(window, true);
            }
            if (!err)
                err = WinRedDrgIns(window);
        }
    }
    if (err) {
        // The port goes back first, because the current one may belong to the window about to be
        // closed. The window count needs no correction, as it has not been raised yet.
        SetPort(saved);
        if (window) {
            Release(window, record);
            WinClsWin(window);
        } else if (record) {
            // With no window made, the record holds nothing but these two lists, still empty, so
            // they need no function to free elements and the record is freed directly.
            if (record->hed_rng)
                PavLstFre(record->hed_rng, nullptr, 0);
            if (record->bdy_rng)
                PavLstFre(record->bdy_rng, nullptr, 0);
            std::free(record);
        }
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return nullptr;
    }
    WinRedRsz(window);
    if (global_win)
        global_win->n_red++;
    // Done only now, so a message whose window failed to open stays unread.
    WinRedMrkRed(record);
    if (global_prf && BitTst(global_prf->bits_b, kPrfB_RedLay)) {
        // The zoom changes the window's size after the first layout, so the layout is run once
        // more.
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
    // Each pass relies on WinRedCls taking the window off the list, or the loop would not end. The
    // null test matters because WinRedFnd compares pointers and would match a window that holds no
    // message.
    for (WindowRef w; smr && (w = WinRedFnd(smr)) != nullptr;)
        WinRedCls(w);
}

// Runs before a table's memory goes. Windows are closed by the owner of their message, then links
// are cleared by the table they were opened from, and the two can differ: a window opened from
// another table but showing a message of this one is closed, while one opened from this table with
// a message owned elsewhere stays open without links.
void WinRedMemUnl(const Toc *toc)
{
    if (!toc)
        return;
    // A close changes the window list: the walk starts again after each.
    for (bool closed = true; closed;) {
        closed = false;
        for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w)) {
            const WinRedRfc *record = WinRedRfcGet(w);
            if (record && record->smr && record->smr->owner == toc) {
                WinRedCls(w);
                closed = true;
                break;
            }
        }
    }
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w)) {
        const WinRedRfc *record = WinRedRfcGet(w);
        // A mailbox for which FleMbxIssVtl holds loses its links whichever table is unloaded, as
        // its tree may point at messages of other tables.
        if (record && record->toc && (record->toc == toc || FleMbxIssVtl(record->toc->mbx)))
            WinRedNxtPrvClrAll_core(w);
    }
}

void WinRedMrkRed(WinRedRfc *record)
{
    TocSmr *smr = record ? record->smr : nullptr;
    if (!smr)
        return;
    // The unread bit has to be tested before the mask below rewrites the flags. The count is never
    // taken below zero, and the table is marked dirty even if the message was read already.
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
    // A message has at most one window through this path. When one is found it is only brought
    // forward: the level, element and text to find passed in are not applied to it.
    WindowRef window = WinRedFnd(static_cast<const TocSmr *>(element->data));
    if (!window) {
        CsrSetAlt(4);
        window = WinRedNew(toc, level, element, findText);
        CsrSetAlt(0);
    }
    // WinRedNew has already told the user about the failure.
    if (!window)
        return;
    if (!WinAccIssVis(window)) {
        WinRedCtlShw(window);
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
    // The first look-up covers what the hash holds now. Only a miss pays for loading the
    // mailboxes, after which the same look-up is tried again; a second miss hands the id to
    // CmdCmp.
    if (!smr) {
        (void)FleTocMemLod(nullptr, true);  // a mailbox that cannot be loaded is left out of the look-up
        smr = FleTocSmrHshFndMid(messageId);
    }
    if (!smr) {
        CmdCmp(nullptr, 0, messageId, nullptr, nullptr, nullptr);
        return;
    }
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    // Opening needs the message's place in the thread tree, not just its summary, so it is
    // searched for in the owner's table. If it is not found there, nothing opens.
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
    // The window is hidden before its contents are freed, so it is not seen while being taken
    // apart.
    HideWindow(window);
    Release(window, record);
    if (global_win && global_win->n_red > 0)
        global_win->n_red--;
    // If the window's own port was current on entry, it must not be set again once WinClsWin has
    // disposed of the window.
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
    // The bars are erased first and then drawn over by the fields and controls; the text area is
    // erased separately, just before its text is drawn.
    EraseRect(&bars);
    WinRedTedUpd(window);
    WinRedPchUpd(window);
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
    WinRedWeeRsz(window);
    WinRedCtlHilBar(window, active);
    WinRedCtlHilScl(window, active);
    if (record->we) {
        if (active)
            WEActivate(record->we);
        else
            WEDeactivate(record->we);
    }
    WinRedTedAct(window, active, true);
    WinRedPchTedAct(window, active, true);
}

void WinRedIdl(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    if (record->we)
        WEIdle(nullptr, record->we);
    WinRedTedIdl(window);
    WinRedPchIdl(window);
    if (record->tbr_shw)
        WinRedCtlShwNxt(window);
}

// Other layout code reads this rectangle from the record, so it has to be refreshed whenever the
// bars or the window change size, before anything is placed by it.
void WinRedCtsClcRct(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    WinRedTxtRct(window, &record->rfc.lst.rect);
    record->rfc.lst.headHeight = UInt16(WinRedTolGetHgt(window) + 8);
}

void WinRedWeeRsz(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    WinRedCtsClcRct(window);
    if (!record->we)
        return;
    const Rect &area = record->rfc.lst.rect;
    LongRect dest, view;
    WEGetDestRect(&dest, record->we);
    WEGetViewRect(&view, record->we);
    // The text keeps its scroll offset while the view moves with the bars.
    const SInt32 shift = view.top - dest.top;
    // With the view's top at 44 and the text's at -56 the offset is 100. If the bars grow by 20,
    // the view starts at 64 and the text at -36, so the same line stays on top.
    view = LongRect{area.top + 4, area.left + 4, area.bottom - 4, area.right - 4};
    // A window too short for its bars gets a view of no height rather than a negative one.
    if (view.bottom < view.top)
        view.bottom = view.top;
    dest = LongRect{view.top - shift, view.left, dest.bottom - dest.top + view.top - shift, view.right};
    WESetDestRect(&dest, record->we);
    WESetViewRect(&view, record->we);
    // A new width lays the text out in WESetDestRect; at the same width the
    // lines stand, and only the bottom is made the text's again (laying a
    // long body out for nothing would double the cost of opening it).
    if (WEFeatureFlag(weFInhibitRecal, weBitTest, record->we)) {
        (void)WECalText(record->we);  // fails only for a null instance
    } else {
        WEGetDestRect(&dest, record->we);
        dest.bottom = dest.top + WEGetHeight(0, WECountLines(record->we), record->we);
        WESetDestRect(&dest, record->we);
    }
    // Without placards the range reaches a line past the text, so that its
    // last line can be scrolled clear of the window's bottom edge.
    if (record->obj_cnt == 0) {
        // A 600-pixel text with 12-pixel lines gets a range of 612. The bottom was set from the
        // text's own height just above, so the extra line does not pile up from call to call.
        WEGetDestRect(&dest, record->we);
        dest.bottom += WinGetHgt(window);
        WESetDestRect(&dest, record->we);
    }
    WinRedRepWee(window);
}

void WinRedRepWee(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    RgnHandle frame = NewRgn(), inner = NewRgn();
    if (frame && inner) {
        RectRgn(frame, &record->rfc.lst.rect);
        if (record->we) {
            LongRect view;
            WEGetViewRect(&view, record->we);
            const Rect r{SInt16(view.top), SInt16(view.left), SInt16(view.bottom), SInt16(view.right)};
            RectRgn(inner, &r);
        }
        // The view lies inside the frame, so the exclusive-or leaves just the margin around the
        // text, and erasing it does not make the text flicker. Without a text instance the inner
        // region is empty and the whole area is erased.
        XorRgn(frame, inner, frame);
        EraseRgn(frame);
    }
    if (frame)
        DisposeRgn(frame);
    if (inner)
        DisposeRgn(inner);
    (void)InvalWindowRect(window, &record->rfc.lst.rect);  // fails only for a null window or rectangle
}

void WinRedRsz(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    // The text is laid out first because the scroll bar's range depends on its height; the
    // buttons' states come later still, once bar and text agree.
    WinRedWeeRsz(window);
    WinRedCtlAdjScl(window);
    WinRedCtlAdjSws(window);
    WinRedCtlAdjTol(window);
    WinRedCtlShw(window);
    // A range that shrank below the scroll offset takes the text back with it.
    if (ControlRef bar = record->rfc.lst.vScroll; bar && record->we) {
        LongRect dest, view;
        WEGetDestRect(&dest, record->we);
        WEGetViewRect(&view, record->we);
        const SInt32 shift = view.top - dest.top, value = CtlLngGetVal(bar);
        // If the text is scrolled by 100 but the bar could keep only 60, the text moves down by
        // 40.
        if (shift != value)
            WEScroll(0, shift - value, record->we);
    }
    WinRedCtlHilBarClc(window);
    WinRedCtlHilBar(window, IsWindowHilited(window));
    WinRedCtlShwNxt(window);
    WinRedTedAdj(window);
    WinRedPchTedAdj(window);
    Rect port{};
    GetWindowPortBounds(window, &port);
    (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
}

void WinRedHokIns()
{
    // Code that opens, closes or relinks read windows through these pointers depends on this
    // having run first.
    global_red_hok.opn = WinRedOpn;
    global_red_hok.clsSmr = WinRedClsSmr;
    global_red_hok.nxtPrvClrAll = WinRedNxtPrvClrAll;
    global_red_hok.srtPstAll = WinRedSrtPstAll;
    global_red_hok.lnkUpdAll = WinRedLnkUpdAll;
    global_red_hok.nicAdd = WinRedNicAddSmr;
    FleTocMemUnlPrc = WinRedMemUnl;
}
