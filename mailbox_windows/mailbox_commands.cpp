/*
 * Carries out the commands a user gives in the mailbox window: open, close, delete, label,
 * properties, deselect and editing of a name, plus making a new mailbox. WinMbxMnuSel picks the
 * action from the command number, and its result says whether the command was used up. The actions
 * work on the selected element of the window's record, so each copes with there being none.
 * Deleting and creating close the name field before they touch the list, and afterwards refresh
 * the rows and reset the mailbox menus.
 */
#include "mailbox_windows/mailbox_commands.h"

#include <cstring>

#include "foundation/lists.h"
#include "mailbox_windows/mailbox_controls.h"
#include "mailbox_windows/mailbox_name_field.h"
#include "mailbox_windows/mailbox_selection.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/question_dialogs.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/filters.h"
#include "store/new_mailboxes.h"
#include "store/store_reports.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"

namespace {

void WinMbxLstUpdTed(WindowRef window)
{
    LstUpdAllCb(window);
    WinMbxTedUpd(window);
}

// Every open folder window redraws (a mailbox label shows in its rows).
void WinMbxFolInvAll()
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
        if (WinGetKnd(w) != kWinKndFol)
            continue;
        Rect port;
        GetWindowPortBounds(w, &port);
        (void)InvalWindowRect(w, &port);  // fails only for a null window or rectangle
    }
}

// Null when the window has no record or nothing is selected; callers test for both at once this
// way.
Mbx *WinMbxSelMbx(const WinMbxRfc *mbx) { return mbx && mbx->selEmt ? static_cast<Mbx *>(mbx->selEmt->data) : nullptr; }

// The Edit commands act on the open name field only.
Boolean WinMbxMnuSelEdt(WindowRef window, WinMbxRfc *mbx, UInt32 command)
{
    // Without a rename under way the command stays unhandled, so false goes back to the menu code.
    if (!mbx->tedRen || !mbx->tedNam)
        return false;
    // Offsets from 'quit': 17 to 19 and 21, 22 are served. 20 falls to the default and is reported
    // as unhandled.
    switch (command - kMnuCmdQut) {
    case 17: TECut(mbx->tedNam); break;
    case 18: TECopy(mbx->tedNam); break;
    case 19: TEPaste(mbx->tedNam); break;
    case 21: WinMbxTedMnuClr(window); break;
    case 22: WinMbxTedMnuSelAll(window); break;
    default: return false;
    }
    WinMbxTedKeyPst(window);
    return true;
}

Boolean WinMbxMnuSelDel(WindowRef window)
{
    UInt8 yes = 0;
    Str255 question;
    WinBasStrGet(question, kDlgAskStrLst, kMbxDelAskItm);
    // Filters that move mail into the mailbox move it to In once it is gone:
    // the question names them.
    const Mbx *doomed = WinMbxSelMbx(WinMbxGet(window));
    Str255 filters;
    // With nothing selected the id passed is 0, and the plain question is asked below.
    FleFilMovNamGet(doomed ? doomed->id : 0, filters);
    if (doomed && filters[0]) {
        Str255 before, after;
        WinBasStrGet(before, kDlgAskStrLst, kMbxDelFilItm);
        WinBasStrGet(after, kDlgAskStrLst, SInt16(kMbxDelFilItm + 1));
        DlgAsk(&yes, before, filters, after, question);
    } else {
        DlgAsk(&yes, question, nullptr, nullptr, nullptr);
    }
    if (!yes)
        return false;
    // The user agreed, so the command counts as handled even when the Delete entry is already off
    // and nothing gets deleted.
    if (!global_ena || !global_ena[3])
        return true;
    // Asked once: the item stays off until the menus are computed again.
    global_ena[3] = 0;
    MnuAdjFleDel();
    WinMbxTicRst();
    WinMbxTedCls(window);
    // A refusal has left the list as it was, so menus and rows are refreshed only on success.
    if (WinMbxLstDel(window)) {
        MnuRstMbx();
        LstUpdAllCb(window);
    }
    return true;
}

}  // namespace

Boolean WinMbxMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return false;
    switch (command) {
    case kMnuCmdOpn: WinMbxMnuSelOpn(window); return true;
    case kMnuCmdCls: WinMbxCls(window); return true;
    case kMnuCmdDel: return WinMbxMnuSelDel(window);
    default: break;
    }
    // Nine label commands: 'quit'+6 to 'quit'+14. Folder windows are redrawn too, since their rows
    // show the mailbox label.
    if (command >= MnuCmdQut(6) && command <= MnuCmdQut(14)) {
        WinMbxLstLbl(window, command);
        WinMbxLstUpdTed(window);
        WinMbxFolInvAll();
        return true;
    }
    if (command == MnuCmdQut(79)) {
        WinMbxTicRst();
        if (Mbx *selected = WinMbxSelMbx(mbx))
            DlgMbpOpn(selected);
        return true;
    }
    // Row -1 means no selection; the name field is closed first because it belongs to the selected
    // row.
    if (command == MnuCmdQut(23)) {
        WinMbxTicRst();
        WinMbxTedCls(window);
        WinMbxSel(window, -1);
        LstUpdAllCb(window);
        return true;
    }
    if (command >= MnuCmdQut(17) && command <= MnuCmdQut(22))
        return WinMbxMnuSelEdt(window, mbx, command);
    return false;
}

void WinMbxMnuSelNew(WindowRef window)
{
    if (!window)
        window = WinMbxOpn();
    WinMbxRfc *rfc = WinMbxGet(window);
    // Checked before anything is created, so a window that could not be opened leaves no new
    // mailbox behind.
    if (!rfc || !global_mbx)
        return;
    WinMbxTedCls(window);
    Str255 base;
    WinBasStrGet(base, kMbxNewStrLst, 2);
    Mbx *mbx = nullptr;
    if (SInt16 err = FleMbxNewTop(base, kFalse, &mbx)) {
        DlgInfNew(kWinKndCau, err, nullptr);
        return;
    }
    // Counted again after the creation, because the view rectangle, the scroll range and the last
    // row's index below all derive from it.
    rfc->rfc.lst.rowCount = SInt32(PavQdrCnt(global_mbx->perm, 0));
    WinMbxLstClcVrw(window);
    WinMbxCtlAdjScl(window);
    ControlRef bar = rfc->rfc.lst.vScroll;
    // The maximum is current only after WinMbxCtlAdjScl; scrolling to it brings the end of the
    // list into view.
    CtlLngSetVal(bar, CtlLngGetMax(bar));
    LstInt(window);
    // Rows count from 0: with 12 top-level rows the new mailbox is row 11.
    WinMbxSel(window, rfc->rfc.lst.rowCount - 1);
    WinMbxUpd(window);
    WinMbxTedOpn(window);
    WinMbxUpd(window);
    MnuRstMbx();
}

bool WinMbxLstDel(WindowRef window)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    Mbx *mbx = WinMbxSelMbx(rfc);
    if (!mbx || rfc->selRow < 0)
        return false;
    // Ids above kMbxIdnUsrMax are system mailboxes, which may not be deleted.
    if (mbx->id > kMbxIdnUsrMax) {
        DlgInfNew(kWinKndCau, kErrSystemMailbox, nullptr);
        return false;
    }
    // The table must be in memory before the FleTocFndBid look-up below can supply it as the
    // source of the transfer.
    if (SInt16 err = FleTocMemLod(mbx, 1)) {
        DlgInfNew(kWinKndCau, err, mbx->name);
        return false;
    }
    UInt8 children = 0, expanded = 0;
    PavQdrHasChd(&children, &expanded, rfc->selEmt);
    if (children) {
        DlgInfNew(kWinKndCau, kErrMailboxParent, nullptr);
        return false;
    }
    WindowRef folder = WinFolHokFnd(mbx);
    // The quick filter of its folder window walks the table the job frees.
    if (const auto *fol = folder ? reinterpret_cast<const WinFolRfc *>(WinRfcGet(folder)) : nullptr;
        fol && !fol->rfc.bare && fol->extRun) {
        DlgInfNew(kWinKndCau, kErrQuickFilterBusy, nullptr);
        return false;
    }
    Toc *source = FleTocFndBid(mbx);
    Toc *trash = FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr));
    if (!source || !trash)
        return false;
    WinFolHokLstTra(0, source, trash, 1, rfc->selEmt, nullptr);
    // The folder window is closed only after the transfer call, and only if its record has a close
    // routine.
    if (folder) {
        WinRfc *r = WinRfcGet(folder);
        if (r && r->close)
            r->close(folder);
    }
    return true;
}

void WinMbxLstLbl(WindowRef window, UInt32 command)
{
    Mbx *mbx = WinMbxSelMbx(WinMbxGet(window));
    if (!mbx)
        return;
    CsrSetAlt(kCsrBsy);
    const UInt32 current = FleTocSmrLblGetCur(nullptr, mbx);
    // The command becomes an offset from kCmdLblBase: 'quit'+8 gives kCmdLblBase + 2. The current
    // label goes along because a step command is relative to it.
    mbx->set.label = FleTocSmrLblGetNum(kCmdLblBase + (command - MnuCmdQut(6)), current);
    if (global_mbx)
        global_mbx->dirty = 1;
    CsrSetAlt(0);
}
