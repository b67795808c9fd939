/*
 * Carries out a folder window's menu commands and toolbar presses, mostly on the rows selected in
 * its table. WinFolMnuSel sorts a command by number; those that match a button flash it and go
 * through WinFolTol, and others call their routine directly. Work on several rows usually starts
 * from a copied list of the selection, so rows may go or windows may open meanwhile. The window's
 * record, its table and the table's mailbox are looked up afresh on entry, and the Draft mailbox
 * changes what several commands do.
 */
#include "folder_windows/folder_commands.h"

#include "foundation/toolbox_basics.h"
#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_save_text.h"
#include "folder_windows/folder_status_commands.h"
#include "folder_windows/folder_threading.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_window_events.h"
#include "shell/window_hooks.h"
#include "views/display_parser.h"
#include "platform/memory/memory.h"
#include "platform/services/sound.h"
#include "shell/abort_key.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/question_dialogs.h"
#include "shell/scrolling.h"
#include "shell/window_globals.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"
#include "views/list_selection.h"
#include "views/list_view.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr SInt16 kStrOpn = 142;    // items 7 and 8: the question before opening many rows
constexpr SInt16 kErrOpnAbr = 63;  // opening stopped by Command-period
constexpr UInt8 kEnaOptKey = 64;   // the Option key's byte of the enable record
constexpr SInt16 kKeyOption = 58;

// Answers null when the record, its table or the mailbox is absent, so one test of the result
// covers all three.
Mbx *MbxOf(const WinFolRfc *fol) { return fol && fol->toc ? fol->toc->mbx : nullptr; }

bool IssDrf(const WinFolRfc *fol)
{
    const Mbx *mbx = MbxOf(fol);
    return mbx && mbx->id == kMbxIdnDraft;
}

// The selected rows with their levels, all levels, in list order.
std::vector<std::pair<PavQdr *, PavQdrEmt *>> Selected(WinFolRfc *fol)
{
    // The vector holds pointers, not copies of the rows; an entry is good only as long as its
    // element stays in the table.
    std::vector<std::pair<PavQdr *, PavQdrEmt *>> out;
    PavQdr *level = fol->toc ? fol->toc->tree : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (e->flags & kTocEmtSelected)
            out.emplace_back(level, e);
    return out;
}

void Flash(WindowRef window, WinFolRfc *fol, SInt16 id)
{
    if (fol->ctl[id])
        CtlFsh(window, fol->ctl[id]);
}

// A menu command that is a toolbar button's: the button flashes, then acts.
void Press(WindowRef window, WinFolRfc *fol, SInt16 id)
{
    Flash(window, fol, id);
    (void)WinFolTol(window, id, fol->ctl[id]);  // always 0: each button's action shows its own failures
}

// Reads and parses the message for a reply or forward, then starts the
// compose window.  A message that cannot be read or parsed says so.
void WinFolTolCmdCmp_comp(TocSmr *smr, SInt16 kind, std::uintptr_t reference, Mbx *mbx)
{
    const auto *tpl = reinterpret_cast<const FSSpec *>(reference);
    // In the Draft mailbox no message text is read or quoted. Kind 5 passes the template without a
    // summary; other kinds pass the summary without a template.
    if (mbx && mbx->id == kMbxIdnDraft) {
        if (kind == 5)
            CmdCmp(nullptr, 5, nullptr, nullptr, tpl, mbx);
        else
            CmdCmp(smr, kind, nullptr, nullptr, nullptr, mbx);
        return;
    }
    Handle header = nullptr, body = nullptr;
    SInt16 err = FleMsgGetMsg(&header, &body, smr);
    Handle parsed = err ? nullptr : NewHandle(0);
    // A failed allocation joins the same error path as a failed read, so the clean-up below
    // handles both.
    if (!err && !parsed)
        err = kErrMemory;
    if (!err) {
        // The parser gets plain pointers into both blocks. Unlocked, the blocks could move when
        // memory is allocated and leave those pointers stale.
        HLock(header);
        HLock(body);
        err = MalPar(*header, UInt32(GetHandleSize(header)), *body, UInt32(GetHandleSize(body)), parsed, nullptr,
                     nullptr, 0);
    }
    // Each handle is tested by itself, because a failed read may have left either one null.
    if (header)
        DisposeHandle(header);
    if (body)
        DisposeHandle(body);
    if (err) {
        if (parsed)
            DisposeHandle(parsed);
        DlgInfNew(kWinKndCau, err, nullptr);
        return;
    }
    // A handle's bytes carry no closing zero; the string adds one for c_str() and must live until
    // CmdCmp returns.
    const std::string quote(*parsed, size_t(GetHandleSize(parsed)));
    DisposeHandle(parsed);
    // The mailbox of the summary's own table is preferred; the window's mailbox serves only when
    // the summary has no owner.
    CmdCmp(smr, kind, nullptr, quote.c_str(), tpl, smr->owner ? smr->owner->mbx : mbx);
}

// Undo, Cut, Copy and Paste in the quick-filter bar's active field; the
// bar's buttons follow the new text.
void WinFolMnuSelEdt(WindowRef window, UInt32 n)
{
    WinFolRfc *fol = WinFolGet(window);
    // tedAct indexes the array unchecked here. The caller must have made sure that it is not
    // negative, as WinFolMnuSel does with its field test.
    WEReference we = fol->tedFld[fol->tedAct];
    if (!we)
        return;
    if (n == 16)
        (void)WEUndo(we);  // nothing to undo is nothing to report
    else if (n == 17)
        (void)WECut(we);  // a cut that fails leaves the text and the clipboard as they were
    else if (n == 18)
        (void)WECopy(we);  // a copy that fails leaves the clipboard as it was
    else
        (void)WEPaste(we);  // a paste that fails leaves the text as it was
    // Whether the quick-filter button is enabled depends on the fields holding text, so the states
    // are computed again before they are applied.
    WinFolCtlHilBarClc(window);
    WinFolCtlHilBar(window, true);
}

void WinFolTolRpl(WindowRef window, SInt16 kind) { WinFolTolCmdCmp(window, kind, 0); }

}  // namespace

void WinFolTolCmdCmp(WindowRef window, SInt16 kind, std::uintptr_t reference)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    Mbx *mbx = MbxOf(fol);
    // Stays false when nothing is selected, and also when the selection holds only mailbox nodes,
    // which have no message to answer.
    bool found = false;
    if (fol->toc->selected) {
        for (const auto &row : Selected(fol)) {
            auto *smr = static_cast<TocSmr *>(row.second->data);
            if (!smr || FleTocSmrIssNod(smr))
                continue;
            found = true;
            WinFolTolCmdCmp_comp(smr, kind, reference, mbx);
        }
    }
    // A template needs no message, so kind 5 still opens one compose window. The other kinds do
    // nothing without a row.
    if (kind == 5 && !found)
        CmdCmp(nullptr, 5, nullptr, nullptr, reinterpret_cast<const FSSpec *>(reference), mbx);
}

void WinFolTolCmdSnd(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc || fol->toc->selected == 0)
        return;
    PavLst *list = PavLstNew(0);
    if (!list) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    // The shown rows from the top; drafts sent already are left out.
    PavQdr *level = fol->toc->tree;
    // The last argument 0 walks the shown rows only, where Selected passes 1 for all levels. A
    // selected draft inside a closed level is therefore not sent.
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 0)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        if (!(e->flags & kTocEmtSelected) || !smr || (smr->flags & kSmrSent))
            continue;
        // One failed append gives up the whole command: the partial list is freed with its entries
        // and no draft is sent.
        if (PavLstCat(list, smr, e->flags) != 0) {
            PavLstFre(list, PavLstFreEmt, 0);
            DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
            return;
        }
    }
    // The list is not freed here after this call. It may be empty, when the selected drafts were
    // all sent before.
    CmdSndSel(list);
}

void WinFolTol_reset(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    Mbx *mbx = MbxOf(fol);
    // A mailbox found by MbxOf proves that fol and its table exist, so fol->toc needs no test of
    // its own.
    if (!mbx || mbx->id != kMbxIdnJustRcvd || !fol->toc->count)
        return;
    // The selection is read only after this call, so the rows to drop are chosen from the table as
    // it leaves it.
    WinFolUne(window);
    Toc *toc = fol->toc;
    WinRedHokNxtPrvClrAll(toc);
    // The loop runs over the finished copy from Selected; walking the tree itself would step on
    // from an element just deleted.
    if (toc->selected) {
        // Each row leaves the table as a deletion from it would: its id-hash
        // node and every count go with it.
        for (const auto &[level, e] : Selected(fol))
            FleTocEmtDel(toc, level, e);
    } else {
        FleTocSmrFreAll(toc, 0);
    }
    WinFolLstClc(window);
    {
        WinFolPot port(window);
        Rect all;
        GetWindowPortBounds(window, &all);
        (void)InvalWindowRect(window, &all);  // fails only for a null window or rectangle
    }
    WinFolUpd(window);
}

SInt16 WinFolTol(WindowRef window, SInt16 id, ControlRef control)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return 0;
    // Draft gives three buttons another meaning: kFolCtlChk sends instead of receiving, kFolCtlTrs
    // converts drafts instead of transferring rows, and kFolCtlFlt does nothing.
    const bool draft = IssDrf(fol);
    switch (id) {
    case kFolCtlNew: CmdCmp(nullptr, 0, nullptr, nullptr, nullptr, MbxOf(fol)); break;
    case kFolCtlTpl:
        // The button's menu leaves its choice as a reference on the control. A missing control or
        // a reference of 0 starts nothing; kFolCtlMov follows the same rule.
        if (const URefCon ref = control ? CtlMnuGetRef(control) : 0)
            WinFolTolCmdCmp(window, 5, std::uintptr_t(ref));
        break;
    case kFolCtlRpl:
        // The conditional binds last: either the key held down or a set enable byte gives kind 2,
        // otherwise kind 1. Menu command 53 sets that byte to ask for kind 2 without the key.
        WinFolTolRpl(window, PavMscIssPrs(kKeyOption) || (global_ena && global_ena[kEnaOptKey]) ? 2 : 1);
        break;
    case kFolCtlFwd: WinFolTolCmdCmp(window, 3, 0); break;
    case kFolCtlChk:
        if (draft)
            WinFolTolCmdSnd(window);
        else
            CmdAsyRcv(0, nullptr, 0, 0);
        break;
    case kFolCtlJst: WinFolTol_reset(window); break;
    case kFolCtlTrs:
        if (draft) {
            // The selected drafts become ordinary messages in the Trash.
            Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
            if (Toc *toc = trash ? FleTocFndBid(trash) : nullptr)
                CmdDrfTooNmlRun(toc, nullptr);
        } else {
            Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
            if (Toc *toc = trash ? FleTocFndBid(trash) : nullptr)
                WinFolLstTra(0, fol->toc, toc, 0, nullptr, nullptr);
        }
        break;
    case kFolCtlFlt:
        if (!draft)
            WinFolLstTra(1, fol->toc, nullptr, 0, nullptr, nullptr);
        break;
    case kFolCtlMov:
        if (const URefCon ref = control ? CtlMnuGetRef(control) : 0)
            WinFolTolMalTra(window, UInt16(ref));
        break;
    default: break;
    }
    return 0;
}

void WinFolMnuSelOpn(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    if (fol->toc->selected > 4) {
        // Starts as no, so the rows open only when the dialog sets it.
        UInt8 yes = 0;
        DlgAskCnt(&yes, kStrOpn, 7, fol->toc->selected);
        if (!yes)
            return;
    }
    const char *found = WinFolTxtGetBod(window);
    const auto rows = Selected(fol);
    // Last to first, so that the topmost row's window ends in front.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // Tested before each row, so a stop keeps the windows opened so far and skips the rest.
        if (KeyIssAbr()) {
            DlgInfNew(kWinKndNte, kErrOpnAbr, nullptr);
            return;
        }
        auto *smr = static_cast<TocSmr *>(it->second->data);
        if (!smr)
            continue;
        // Nodes must be sorted out first: their addr is a mailbox pointer, and they open as a
        // folder window even inside Draft.
        if (FleTocSmrIssNod(smr))
            WinFolHokOpn(static_cast<Mbx *>(smr->addr), true);
        else if (IssDrf(fol))
            WinWrtOpnDrf(smr);
        else
            WinRedHokOpn(fol->toc, it->first, it->second, found);
    }
}

void WinFolMnuSelViw(WindowRef window, UInt32 command)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    int bar;
    SInt16 height, reference;
    // reference is the control whose top edge marks where the contents start to move when this bar
    // comes or goes.
    if (command == MnuCmdQut(95)) {
        bar = kFolBarTol;
        height = SInt16(fol->rfc.toolbarHeight);
        reference = kFolCtlNew;
    } else if (command == MnuCmdQut(61)) {
        bar = kFolBarQfl;
        height = SInt16(fol->rfc.barHeight);
        reference = kFolCtlQflExt;
    } else if (command == MnuCmdQut(96)) {
        bar = kFolBarHdr;
        height = SInt16(fol->rfc.columnHeaderHeight);
        reference = kFolCtlHdrMrk;
    } else {
        return;
    }
    WinFolPot port(window);
    const bool wasShown = fol->barShw[bar] != 0;
    fol->barShw[bar] = wasShown ? 0 : 1;
    // The same signed amount resizes the window and shifts its contents: a bar of 24 adds 24 when
    // shown and takes 24 away when hidden.
    const SInt16 delta = wasShown ? SInt16(-height) : height;
    Rect p;
    GetWindowPortBounds(window, &p);
    SizeWindow(window, SInt16(p.right - p.left), SInt16(p.bottom - p.top + delta), true);
    GetWindowPortBounds(window, &p);
    // Excludes the 15 pixels at the right and bottom that hold the scroll bars and the footer.
    Rect moved{0, 0, SInt16(p.bottom - 15), SInt16(p.right - 15)};
    if (fol->ctl[reference]) {
        Rect r;
        // The control has not been laid out again yet, so its bounds still tell where the contents
        // lay before the change. This has to come ahead of the relayout below.
        GetControlBounds(fol->ctl[reference], &r);
        moved.top = r.top;
    }
    if (moved.bottom > moved.top)
        SclExc(&moved, delta);
    // The order matters: the header layout reads the list rectangle computed here, and showing
    // comes after the layout, because moved controls are left hidden and those without width must
    // stay so.
    WinFolLstClcVrw(window);
    WinFolCtlAdjScl(window);
    WinFolCtlAdjSws(window);
    WinFolCtlAdjBar(window);
    WinFolCtlShw(window);
    WinFolTedAdj(window);
    WinFolTedAct(window, true, fol->barShw[kFolBarQfl] != 0);
    LstInt(window);
    LstUpdAll(window);
    // Runs only when the quick-filter bar goes away; showing it changes no rows here.
    if (bar == kFolBarQfl && wasShown)
        WinFolUne(window);
}

void WinFolPthSel(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!MbxOf(fol))
        return;
    WinFolPot port(window);
    MnuPth(window, MbxOf(fol));
}

Boolean WinFolMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return false;
    WinFolPot port(window);
    // Decides whether the editing commands act on text or on rows: the quick-filter bar must be
    // shown and one of its fields active.
    const bool field = fol->barShw[kFolBarQfl] && fol->tedAct >= 0;
    // Turns the command into its offset, so kMnuCmdQut + 51 becomes 51. Commands below the base
    // get a number that no range or case below matches, instead of wrapping to an arbitrary one.
    const UInt32 n = command >= kMnuCmdQut ? command - kMnuCmdQut : 0xFFFFFFFFu;
    if (command == kMnuCmdOpn) {
        WinFolMnuSelOpn(window);
        return true;
    }
    if (command == kMnuCmdCls) {
        WinFolSltCls(window);
        return true;
    }
    if (command == kMnuCmdSavAs) {
        WinFolMnuSelSva(fol->toc, nullptr, 0);
        return true;
    }
    if (command == kMnuCmdDel) {
        Press(window, fol, kFolCtlTrs);
        return true;
    }
    if (n >= 6 && n <= 14) {
        WinFolLstLbl(window, command);
        return true;
    }
    if (n >= 66 && n <= 73) {
        WinFolLstStt(window, command);
        return true;
    }
    // The list routines get the address of the table's own counter, so whatever they write there
    // is at once the table's selected count.
    SInt32 *count = reinterpret_cast<SInt32 *>(&fol->toc->selected);
    switch (n) {
    case 16:
    case 17:
    case 18:
    case 19:
        // Without an active field these four are reported as not handled; the rows have no cut or
        // paste of their own.
        if (!field)
            return false;
        WinFolMnuSelEdt(window, n);
        return true;
    case 21:
    case 22:
    case 23:
        if (field) {
            if (n == 21)
                WinFolTedMnuClr(window);
            else if (n == 22)
                WinFolTedMnuSelAll(window);
            else
                WinFolTedMnuUns(window);
            return true;
        }
        if (n == 21)
            LstSelClrAll(window, count);
        else if (n == 22)
            LstSelAll(window, count);
        else
            LstSelUns(window, count);
        // Comes after the selection call, so the footer is brought up to date with the new
        // selection.
        WinFolUpdFot(window);
        return true;
    case 58: WinFolLstRelCon(window); return true;
    case 59: WinFolLstRelDis(window); return true;
    case 60: WinFolMnuSelRel(window); return true;
    case 51:
        Press(window, fol, kFolCtlRpl);
        return true;
    case 52: WinFolTolCmdCmp(window, 5, reference); return true;
    case 53:
        // Must precede Press, because WinFolTol reads this byte to choose kind 2 over kind 1.
        if (global_ena)
            global_ena[kEnaOptKey] = 1;
        Press(window, fol, kFolCtlRpl);
        return true;
    case 54:
        Press(window, fol, kFolCtlFwd);
        return true;
    case 55: WinFolTolCmdCmp(window, 4, 0); return true;
    case 56:
        Press(window, fol, kFolCtlFlt);
        return true;
    case 57: CmdReb(fol->toc); return true;
    case 76: WinFolTolMalTra(window, UInt16(reference)); return true;
    case 79: DlgMbpOpn(MbxOf(fol)); return true;
    case 84: {
        const auto rows = Selected(fol);
        // Needs exactly one row outside Draft. The size test also guarantees that front() has an
        // element.
        if (rows.size() != 1 || IssDrf(fol))
            return false;
        WinRedHokNicAdd(static_cast<const TocSmr *>(rows.front().second->data));
        return true;
    }
    case 64:
        // Outside Draft the command is left unhandled, since the same button would receive mail
        // there.
        if (!IssDrf(fol))
            return false;
        Flash(window, fol, kFolCtlChk);
        WinFolTolCmdSnd(window);
        return true;
    case 61:
    case 95:
    // Passes the full command, not n, because WinFolMnuSelViw compares with MnuCmdQut values.
    case 96: WinFolMnuSelViw(window, command); return true;
    default: return false;
    }
}
