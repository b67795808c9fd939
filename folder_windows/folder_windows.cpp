/*
 * Makes, opens, titles and closes folder windows and releases the tables they no longer need.
 * WinFolOpn brings up an existing window or has WinFolNew build one; WinFolNew loads the table,
 * makes the record and the window, installs the handlers and restores the saved view. WinFolCls
 * runs the other way: it stores position and settings, empties temporary lists, frees the window
 * and may then unload tables. The open-window count and the Found and Related numbers live in the
 * shared window globals, and they affect placement and titles. WinFolHokIns must run before the
 * entry points are called through global_fol_hok.
 */
#include "folder_windows/folder_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_drag.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_idle.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_rows.h"
#include "folder_windows/folder_sort.h"
#include "folder_windows/folder_threading.h"
#include "folder_windows/folder_status_commands.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_view_settings.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_zoom.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/services/sound.h"
#include "platform/system/bits.h"
#include "shell/cursor_region.h"
#include "shell/menu_adjust.h"
#include "shell/progress_window.h"
#include "shell/window_hooks.h"
#include "shell/window_globals.h"
#include "store/message_parser.h"
#include "store/preferences_file.h"
#include "store/store_reports.h"
#include "store/thread_links.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

constexpr UInt32 kFolUnrFlg = 0x1;  // a summary's unread flag
// Jobs that walk the table of the window they were started from.
constexpr UInt32 kFolJobTocUse = 0x20 | 0x40 | 0x200;

bool WinFolIssTmpMbx(UInt16 id) { return id == kMbxIdnFound || id == kMbxIdnRelated; }

// A missing link anywhere gives 0, which callers take as no mailbox.
UInt16 WinFolTocMbxIdd(const WinFolRfc *fol) { return fol && fol->toc && fol->toc->mbx ? fol->toc->mbx->id : 0; }

// Frees what a window's controls carry and the window with its record.
void WinFolFreWin(WindowRef window)
{
    // The controls' data goes first, since the controls can no longer be reached once the window
    // is gone.
    WinFolCtlRls(window);
    WinClsWin(window);
}

bool WinFolIssOpnIdd(UInt16 id) { return WinFolFnd(FleMbxFndBid(id, nullptr, nullptr)) != nullptr; }

// Whether an open Found or Related window lists one of the mailbox's
// messages: its rows point at the mailbox's summaries, which must then stay
// in memory.
bool WinFolTmpLstHas(const Mbx *mbx)
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
        const WinFolRfc *fol = WinFolGet(w);
        if (!fol || !fol->toc || !WinFolIssTmpMbx(WinFolTocMbxIdd(fol)))
            continue;
        PavQdr *level = fol->toc->tree;
        // The step function moves both level and e, so the walk also covers nested levels; e
        // becomes null at the end.
        for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
            const TocSmr *smr = static_cast<const TocSmr *>(e->data);
            if (smr && smr->owner && smr->owner->mbx == mbx)
                return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- making

void WinFolNew_Prc(WindowRef window)
{
    // The record is recognised as a folder window's by these slots, so it is
    // taken here by its kind alone.
    WinRfc *head = WinGetKnd(window) == kWinKndFol ? WinRfcGet(window) : nullptr;
    if (!head || head->bare)
        return;
    // The cast rests on the tests above: WinFolNew allocates records of this kind at the size of a
    // WinFolRfc.
    WinFolRfc *fol = reinterpret_cast<WinFolRfc *>(head);
    WinLst &lst = fol->rfc.lst;
    LstNavTreSet(lst);
    lst.updateAll = WinFolUpdLst;
    lst.drawRow = WinFolLstDrwEmt;
    // This and the sort, summary and close hooks are program-wide, not part of the window; each
    // new window sets them again to the same functions.
    FleTocTreChgPrc = WinFolSynTreChg;
    WinFolLstSrtPrc = WinFolLstSrt;
    global_msg_par_hok.summaryLinked = WinFolSmrLnk;
    lst.hScrollAction = WinFolCtlHriSclPrcPrc;
    WinFolClsPrc = WinFolCls;
    WinRfc &rfc = fol->rfc;
    rfc.update = WinFolUpd;
    rfc.activate = WinFolAct;
    rfc.close = WinFolCls;
    rfc.grow = WinGrw;
    rfc.afterGrow = WinFolPgw;
    rfc.relayout = WinFolRsz;
    rfc.zoom = WinZom;
    rfc.content = WinFolCon;
    rfc.cursor = WinFolCsr;
    rfc.key = WinFolKey;
    rfc.idle = WinFolIdl;
    rfc.menu = WinFolMnuSel;
    rfc.openRow = WinFolMnuSelOpn;
    rfc.pathSelect = WinFolPthSel;
    rfc.wheel = WinFolWhe;
    rfc.zoomSize = WinFolZomClc;
    rfc.afterZoom = WinFolZomPst;
    rfc.toolbarAdjust = WinFolTolAdj;
}

// Builds a hidden folder window for a loaded table. The steps run in stages that are skipped once
// err is set, so failures meet at the end, where whatever was made is undone and one message is
// shown. The caller's port is restored on success and failure alike. The table itself is not freed
// on failure.
WindowRef WinFolNew(Toc *toc)
{
    GrafPtr saved;
    GetPort(&saved);
    Mbx *mbx = toc ? toc->mbx : nullptr;
    WinGbl &gbl = WinBasWin();
    SInt16 err = 0;
    // A true answer from WinFolFal makes that step fail through the same path as a real error.
    if (!mbx || WinFolFal(kFolStpLod)) {
        err = kErrTocLoad;
    } else if (FleMbxIssVtl(mbx)) {
        // A list of many mailboxes shows what could be loaded.  The command
        // that filled a Found or Related table named what could not; the
        // other lists name it here.
        if (mbx->id == kMbxIdnFound || mbx->id == kMbxIdnRelated)
            (void)FleTocMemLod(mbx, false);  // named by the search or look-up that filled the table
        else
            FleTocMemLodRpt(false);
    } else if (FleTocMemLod(mbx, false) != 0) {
        err = kErrTocLoad;
    }
    // Filled only after the tables are loaded, because the unread list is gathered from the
    // summaries in memory.
    if (!err && mbx->id == kMbxIdnUnread)
        WinFolOpnUnr();
    WinFolRfc *fol = nullptr;
    if (!err && !WinFolFal(kFolStpRfc))
        fol = static_cast<WinFolRfc *>(WinRfcNew(kWinKndFol, sizeof(WinFolRfc), 0));
    if (!err && !fol)
        err = kErrMemory;
    WindowRef window = nullptr;
    bool counted = false;
    Rect std{}, usr{};
    SInt32 scroll = 0;
    if (!err) {
        fol->toc = toc;
        fol->hriNon = BitTst(WinBasPrf().bits_b, kPrfB_FolSetup) ? 1 : 0;
        // Without a stored position, a default size is worked out and the window is cascaded.
        if (!FleTocRscRed(&std, &usr, &scroll, toc)) {
            const SInt16 cw = WinBasChrWid(kFntLst);
            const SInt16 hw = global_fnt[kFntLst] ? global_fnt[kFntLst]->half_width : SInt16(cw / 2);
            // With a character width of 6 and a half width of 3 this gives 63 * 6 + 3 + 15 = 396
            // pixels.
            const SInt16 width = SInt16(63 * cw + hw + 15);
            const SInt16 height =
                SInt16(5 * WinBasRowHgt(kWinHgtFol) + fol->rfc.toolbarHeight + fol->rfc.columnHeaderHeight + 15);
            std = Rect{47, 9, SInt16(47 + height), SInt16(9 + width)};
            // The new window is not counted yet, so the first one opened gets no step.
            WinFolOfs(&std, width, height, false);
            usr = std;
            scroll = 0;
        }
        // Counted before the window exists; `counted` remembers this so that a later failure takes
        // it back.
        gbl.n_fol++;
        counted = true;
        // A second step sets these windows apart from the stored or default place. WinFolCls takes
        // it off again before storing the position.
        if (WinFolIssTmpMbx(mbx->id)) {
            WinFolOfs(&std, 20, 20, false);
            WinFolOfs(&usr, 20, 20, false);
            (mbx->id == kMbxIdnFound ? gbl.n_found : gbl.n_related)++;
        }
        WinSht(&std, &usr);
        // An empty Pascal string: the real title is set by WinFolTtlSet once the window is
        // complete.
        static const unsigned char kNone[] = {0};
        if (!WinFolFal(kFolStpWin))
            window =
                WinNewWin(&std, kNone, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1), true, fol);
        if (!window)
            err = kErrMemory;
    }
    if (!err) {
        // This must come first: the calls below reach the record through WinFolGet, which knows a
        // folder window by these slots.
        WinFolNew_Prc(window);
        WinFolMbxLod(window);
        fol->rfc.lst.container = toc->tree;
        // Depends on the display mode that WinFolMbxLod has just copied from the mailbox.
        fol->rfc.lst.rowCount = SInt32(FleTocHerAdjCnt(toc, fol->dspMod));
        // -1 stands for no filter result, so the footer shows the plain count; in dspModSav it
        // means that no mode is set aside.
        fol->extVis = -1;
        fol->dspModSav = -1;
        WinFolLstClmClc(window);
        if (!EqualRect(&std, &usr))
            WinAccSetStdStt(window, &std);
        WinAccSetUsrStt(window, &usr);
        SetPortWindowPort(window);
        err = WinFolCtlInt(window);
        if (!err)
            err = WinFolTedInt(window);
        if (!err)
            err = WinFolDrgIns(window);
    }
    if (!err) {
        WinFolLstClcVrw(window);
        WinCtlAdjScl(window);
        // The range is set just before, as the saved value may exceed it: with 120 saved and a
        // maximum of 80 the list opens at 80.
        CtlLngSetVal(fol->rfc.lst.vScroll, std::min(scroll, CtlLngGetMax(fol->rfc.lst.vScroll)));
        fol->rfc.lst.bottomBand = 15;
        LstInt(window);
        // The sign is dropped for the test. Key 6, the date, is marked for sorting at every
        // opening, other keys only while the table is not flagged as sorted.
        const SInt16 key = fol->srtKey < 0 ? SInt16(-fol->srtKey) : fol->srtKey;
        if (key == 6 || !toc->sorted)
            fol->srtPnd = 1;
        toc->sorted = 1;
        WinFolTtlSet(window);
        // WinFolOpn finds this window through win_jst instead of searching by mailbox.
        if (mbx->id == kMbxIdnJustRcvd)
            gbl.win_jst = window;
    }
    SetPort(saved);
    if (!err)
        return window;
    // Nothing of the failed window stays: not the window, its controls'
    // records or the record, and the open count is what it was.
    if (window)
        WinFolFreWin(window);
    else
        std::free(fol);
    if (counted)
        gbl.n_fol--;
    DlgInfNew(kWinKndCau, err, nullptr);
    return nullptr;
}

// ---------------------------------------------------------------- opening and finding

UInt16 WinFolGetMbxIdd(WindowRef window) { return WinFolTocMbxIdd(WinFolGet(window)); }

namespace {

void WinFolShwAnm(WindowRef window, Boolean select, Boolean animate)
{
    // A visible window is left as it is; bringing it forward is the caller's task.
    if (WinAccIssVis(window))
        return;
    if (animate)
        WinFolAnmOpn(window);
    WinFolCtlShw(window);
    // Sent behind the others while still hidden, so it never shows in front first.
    if (!select)
        SendBehind(window, nullptr);
    WinShw(window);
    MnuAdjTol();
}

}  // namespace

// Returns the mailbox's window, making it if needed, or null on failure. Without `select` a new
// window opens behind the others and one already visible stays where it is.
WindowRef WinFolOpn(Mbx *mbx, Boolean select)
{
    if (!mbx)
        return nullptr;
    WindowRef w = mbx->id == kMbxIdnJustRcvd ? static_cast<WindowRef>(WinBasWin().win_jst) : WinFolFnd(mbx);
    if (!w) {
        CsrSetAlt(kCsrBsy);
        w = WinFolNew(FleTocFndBid(mbx));
        CsrSetAlt(0);
        if (!w)
            return nullptr;
        // Marks the mailbox as open, for a newly made window only; WinFolCls makes the matching
        // call with 0.
        FleMbxSet(mbx, 1, 1);
    }
    WinFolShwAnm(w, select, true);
    if (select)
        SelectWindow(w);
    return w;
}

WindowRef WinFolOpnAlt(Toc *toc)
{
    if (!toc)
        return nullptr;
    // Counted afresh from the tree; an empty result gets a beep and no window.
    toc->count = PavQdrCnt(toc->tree, 1);
    if (!toc->count) {
        SysBeep(1);
        return nullptr;
    }
    CsrSetAlt(kCsrBsy);
    WindowRef w = WinFolNew(toc);
    CsrSetAlt(0);
    if (!w)
        return nullptr;
    WinFolShwAnm(w, true, false);
    SelectWindow(w);
    return w;
}

// Rebuilds the unread list from scratch: it is emptied, then every summary of the entire list with
// the unread flag is added. If the entire list has no tree, the result is empty.
void WinFolOpnUnr()
{
    Toc *unr = global_toc ? global_toc->unr : nullptr;
    Toc *entire = global_toc ? global_toc->entire : nullptr;
    if (!unr)
        return;
    FleTocSmrFreAll(unr, false);
    if (entire && entire->tree) {
        PavQdr *level = entire->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
            const TocSmr *smr = static_cast<const TocSmr *>(e->data);
            if (smr && (smr->flags & kFolUnrFlg) && PavQdrCat(unr->tree, e->data, 0) != 0)
                break;  // memory ran out: the list holds what fitted
        }
    }
    // Counted from the tree rather than in the loop, so the numbers are right even when the loop
    // stopped early. Both are equal because only unread summaries were added.
    unr->count = unr->unread = PavQdrCnt(unr->tree, 1);
}

void WinFolTtlSet(WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    const Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    if (!mbx)
        return;
    Str255 title;
    // The length byte is copied along with the characters.
    std::memcpy(title, mbx->name, size_t(mbx->name[0]) + 1);
    if (WinFolIssTmpMbx(mbx->id)) {
        const WinGbl &gbl = WinBasWin();
        // A space, at most ten digits and the NUL fit in 16 bytes.
        char number[16];
        const int n = std::snprintf(number, sizeof number, " %u",
                                    unsigned(mbx->id == kMbxIdnFound ? gbl.n_found : gbl.n_related));
        // A Pascal string holds at most 255 characters: with a name of 254 and the number " 12",
        // only the space is added.
        const int room = std::min(n, 255 - title[0]);
        std::memcpy(title + 1 + title[0], number, size_t(room));
        title[0] = UInt8(title[0] + room);
    }
    SetWTitle(window, title);
}

// ---------------------------------------------------------------- animations

// A live window always has its bounds.
void WinFolAnmGetFolRct(WindowRef window, Rect *rect) { (void)GetWindowBounds(window, kWindowContentRgn, rect); }

// Answers false when there is no mailbox row to point at, for example while the mailbox window is
// closed; the callers then leave the animation out.
Boolean WinFolAnmGetMbxRct(WindowRef window, Rect *rect)
{
    const WinFolRfc *fol = WinFolGet(window);
    WindowRef mbxWin = WinFnd(kWinKndMbx);
    const WinRfc *mrf = WinRfcGet(mbxWin);
    if (!fol || !fol->toc || !fol->toc->mbx || !mrf || mrf->bare || !global_mbx || !global_mbx->perm)
        return false;
    // The mailbox's position among all rows of the mailbox tree.
    SInt32 pos = 0;
    PavQdr *level = global_mbx->perm;
    PavQdrEmt *e = level->head;
    // After the walk, level is the one that holds the mailbox, and LstIcnClc below needs it.
    for (; e && static_cast<const Mbx *>(e->data) != fol->toc->mbx; PavQdrGetNxtEmt(&level, &e, 1))
        pos++;
    if (!e)
        return false;
    const SInt32 top = WinGetSclVal(mbxWin), shown = mrf->lst.shownRows;
    // A row out of view is put just outside the visible ones. With top 10 and 8 rows shown,
    // position 5 gives -1, 12 gives 2 and 25 gives 8.
    const SInt32 r = pos < top ? -1 : pos > top + shown ? shown : pos - top;
    LstIcnClc(mbxWin, rect, level);
    Rect port;
    (void)GetWindowBounds(mbxWin, kWindowContentRgn, &port);  // a live window always has its bounds
    // Moves the rectangle to the row and into screen coordinates, which the folder window's bounds
    // also use.
    OffsetRect(rect, port.left, SInt16(port.top + WinGetHgt(mbxWin) * r + 26));
    return true;
}

void WinFolAnmOpn(WindowRef window)
{
    Rect from, to;
    if (!WinFolAnmGetMbxRct(window, &from))
        return;
    WinFolAnmGetFolRct(window, &to);
    WinAnm(&from, &to);
}

void WinFolAnmCls(WindowRef window)
{
    Rect from, to;
    if (!WinFolAnmGetMbxRct(window, &to))
        return;
    WinFolAnmGetFolRct(window, &from);
    WinAnm(&from, &to);
}

// ---------------------------------------------------------------- closing

void WinFolCls(WindowRef window)
{
    // The order matters: position, scroll value and view settings are read while the record and
    // its controls exist, the lists are emptied next, and the window is freed after that. Errors
    // on the way are reported but do not stop the closing.
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    Toc *toc = fol->toc;
    Mbx *mbx = toc ? toc->mbx : nullptr;
    const UInt16 id = mbx ? mbx->id : 0;
    // A Found or Related table is freed below: not while a job may walk it.
    if (fol->extRun || (WinFolIssTmpMbx(id) && (WinPgsModGetSys() & kFolJobTocUse))) {
        DlgInfNew(kWinKndCau, kErrQuickFilterBusy, nullptr);
        return;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    if (mbx)
        FleMbxSet(mbx, 0, 1);
    WinFolUne(window);
    if (toc) {
        RsmW state{};
        (void)GetWindowBounds(window, kWindowContentRgn, &state.window);  // a live window always has its bounds
        WinAccGetUsrStt(window, &state.user);
        state.scroll = CtlLngGetVal(fol->rfc.lst.vScroll);
        // Done while n_fol still includes this window, as it did when WinFolNew added the step.
        if (WinFolIssTmpMbx(id)) {
            WinFolOfs(&state.window, 20, 20, true);
            WinFolOfs(&state.user, 20, 20, true);
        }
        if (SInt16 err = FleTocRscWrt(toc, &state))
            DlgInfNew(kWinKndCau, err, nullptr);
    }
    // Hidden before the animation, but not yet freed, since the animation still needs its bounds.
    HideWindow(window);
    WinFolAnmCls(window);
    if (SInt16 err = WinFolDrgRmv(window))
        DlgInfNew(kWinKndCau, err, nullptr);
    WinFolMbxSav(window);
    // Read windows opened from this list can no longer step through it.
    WinRedHokNxtPrvClrAll(toc);
    // Found and Related tables go altogether; with false the table stays, and WinFolOpnUnr fills
    // the unread one again.
    if (WinFolIssTmpMbx(id))
        FleTocSmrFreAll(toc, true);
    else if (id == kMbxIdnUnread || id == kMbxIdnJustRcvd)
        FleTocSmrFreAll(toc, false);
    WinGbl &gbl = WinBasWin();
    // The test keeps the count from falling below zero.
    if (gbl.n_fol)
        gbl.n_fol--;
    if (gbl.win_jst == window)
        gbl.win_jst = nullptr;
    WinFolFreWin(window);
    SetPort(saved);
    // Comes after the window is freed, so the checks for open windows no longer find it.
    if (mbx && BitTst(WinBasPrf().bits_b, kPrfB_TocRelease))
        WinFolCls_release_toc_memory(mbx);
}

// Unloads each ordinary mailbox's table unless its own window is open or a Found or Related window
// still lists one of its messages.
void WinFolCls_release_toc_memory_all()
{
    if (!global_toc || !global_toc->list)
        return;
    for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
        const Toc *toc = static_cast<const Toc *>(e->data);
        Mbx *mbx = toc ? toc->mbx : nullptr;
        if (mbx && mbx->id <= kMbxIdnUsrMax && !WinFolFnd(mbx) && !WinFolTmpLstHas(mbx))
            (void)FleTocMemUnl(mbx);  // a table that cannot be written stays in memory, saved later
    }
}

void WinFolCls_release_toc_memory(Mbx *mbx)
{
    // Nothing is unloaded while a job is running, as it may be using a table.
    if (!mbx || WinPgsModGetSys() != 0)
        return;
    // These three lists draw on many mailboxes, so while one is open, closing an ordinary mailbox
    // unloads nothing.
    const bool entire = WinFolIssOpnIdd(kMbxIdnEntire), jst = WinFolIssOpnIdd(kMbxIdnJustRcvd),
               unr = WinFolIssOpnIdd(kMbxIdnUnread);
    if (mbx->id <= kMbxIdnUsrMax) {
        if (!entire && !jst && !unr && !WinFolTmpLstHas(mbx))
            (void)FleTocMemUnl(mbx);  // a table that cannot be written stays in memory, saved later
    } else if ((mbx->id == kMbxIdnEntire && !jst && !unr) || (mbx->id == kMbxIdnUnread && !entire && !jst) ||
               (mbx->id == kMbxIdnJustRcvd && !entire && !unr)) {
        WinFolCls_release_toc_memory_all();
    }
}

void WinFolHokIns()
{
    global_fol_hok.opn = WinFolOpn;
    global_fol_hok.opnAlt = WinFolOpnAlt;
    // The lambda gives the hook a fixed two-argument form; elsewhere here WinFolFnd is called with
    // the mailbox alone.
    global_fol_hok.fnd = [](const Mbx *mbx, const Toc *toc) { return WinFolFnd(mbx, toc); };
    global_fol_hok.getMbxIdd = WinFolGetMbxIdd;
    global_fol_hok.lstClc = WinFolLstClc;
    global_fol_hok.lstDel = WinFolLstDel;
    global_fol_hok.lstTra = WinFolLstTra;
    global_fol_hok.synSmr = WinFolSynSmr;
    global_fol_hok.mnuSelRelRel = WinFolMnuSelRelRel;
    global_fol_hok.upd = WinFolUpd;
}
