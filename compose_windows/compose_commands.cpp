#include "compose_windows/compose_commands.h"

#include <string>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_view_toggles.h"
#include "compose_windows/compose_window.h"
#include "foundation/quoting.h"
#include "platform/events/events.h"
#include "shell/cursor_region.h"
#include "shell/finder_info.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/navigation_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"
#include "views/reshape_commands.h"

namespace {

constexpr SInt16 kKndIrt = 17;  // In-Reply-To contents
constexpr SInt16 kEnaShift = 63;  // the enable entry noting Shift held when the menus were adjusted

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// Whether Shift is held now or was when the menus were last adjusted.
bool shiftHeld() { return (GetCurrentKeyModifiers() & shiftKey) || (global_ena && global_ena[kEnaShift]); }

// The column a reshaping command works at: the wrap column, or with Shift
// the one asked for (false on Cancel).
[[nodiscard]] bool reshapeColumn(const WinWrtRfc *rfc, SInt16 offered, SInt16 *column)
{
    *column = offered;
    if (!shiftHeld())
        return true;
    return DlgWrp(column, rfc->wrpClm) != 0;
}

void reshape(WindowRef window, const WinWrtRfc *rfc, SInt16 operation, SInt16 offered, bool ask)
{
    SInt16 column = offered;
    if (ask && !reshapeColumn(rfc, offered, &column))
        return;
    WinWrtWegJst(window, operation, column);
}

}  // namespace

void WinWrtMnuEdt_paste_q(WEReference we)
{
    Handle text = NewHandle(0);
    if (!text)
        return;
    if (ScpGet(text, FOUR_CHAR_CODE("TEXT")) >= 0) {
        TxtInsPbl(text);
        HLock(text);
        // At worst (memFullErr) the text is left as it was.
        (void)WEInsert(*text, GetHandleSize(text), nullptr, nullptr, we);
        HUnlock(text);
    }
    DisposeHandle(text);
}

void WinWrtMnuEdt(WindowRef window, UInt32 command)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WEReference we = fieldView(rfc->actFld);
    const UInt32 n = command - kMnuCmdQut;
    const bool changes = n == 16 || n == 17 || n == 19 || n == 20 || n == 21;
    // A draft that may no longer change, or a field that takes no typing,
    // is left alone and not marked.
    const bool locked = rfc->redOnl || (rfc->mode == kWrtModDrf && rfc->smr && !FleTocSmrIssEbl(rfc->smr));
    if (changes && (locked || (rfc->actFld && rfc->actFld->readOnly)))
        return;
    const SInt32 height = WinWrtWegGetHgt(rfc->actFld);
    if (we) {
        SInt32 start = 0, end = 0;
        switch (n) {
        case 16: (void)WEUndo(we); break;  // nothing to undo is nothing to report
        case 17: (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
        case 18: (void)WECopy(we); break;  // a copy that fails leaves the clipboard as it was
        case 19: (void)WEPaste(we); break;  // a paste that fails leaves the text as it was
        case 20: WinWrtMnuEdt_paste_q(we); break;
        case 21: (void)WEDelete(we); break;  // memFullErr at worst: the text is left as it was
        case 22: WESetSelection(0, 0x7FFFFFFF, we); break;
        case 23:
            WEGetSelection(&start, &end, we);
            WESetSelection(end, end, we);
            break;
        case 24: reshape(window, rfc, kWrtJstAut, rfc->wrpClm, true); break;
        case 27: reshape(window, rfc, kWrtJstUnw, rfc->wrpClm, false); break;
        case 28: reshape(window, rfc, kWrtJstWrp, SInt16(rfc->wrpClm - 2), true); break;
        case 29: reshape(window, rfc, kWrtJstSftLef, rfc->wrpClm, false); break;
        case 30: reshape(window, rfc, kWrtJstSftRig, rfc->wrpClm, false); break;
        default: break;
        }
    }
    if (changes) {
        WinDitSet(window, true);
        rfc->mrkDty = 1;
        if (we) {
            const bool inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we) > 0;
            WinWrtKeyPst(window, height, 1);
            if (!inhibited)
                WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
        }
    }
    WinBasMnuAdj();
}

void WinWrtMnuEdtAta(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->bdyFld)
        return;
    FSSpec spec{};
    if (NavAta(&spec) != 1)
        return;
    WinWrtCtlSetFot(window);
    CsrSetAlt(4);
    FdrHfs found{};
    if (FdrSpcTooHfs(&found, &spec) == noErr) {
        const HFSFlavor file{found.fileType, found.fileCreator, found.fdFlags, found.fileSpec};
        if (WinWrtWegHfsIns(nullptr, window, kWrtOfsEnd, rfc->bdyFld, &file) == noErr)
            WinDitSet(window, true);
    }
    CsrSetAlt(0);
}

void WinWrtMnuSelRel(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    const WegEmt *irt = rfc && rfc->doc ? FleWegFndBid(rfc->doc, kKndIrt) : nullptr;
    Handle text = irt ? FleWegGetTxt(irt) : nullptr;
    if (!text)
        return;
    const Size size = GetHandleSize(text) < 255 ? GetHandleSize(text) : 255;
    std::string id;
    for (Size i = 0; i < size; i++)
        if ((*text)[i] != '<' && (*text)[i] != '>')
            id += (*text)[i];
    TocSmr *smr = FleTocSmrHshFndMid(id.c_str());
    if (!smr)
        return;
    FleTocMemLodRpt(true);  // a mailbox that cannot be loaded is named and left out
    Toc *related = FleTocNew(kTocBktMbx);
    if (!related)
        return;
    related->mbx = FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr);
    (void)WinFolHokMnuSelRelRel(related, smr);  // a look-up cut short still shows what it found, as the folder window's does
    if (!WinFolHokOpnAlt(related))
        FleTocSmrFreAll(related, true);
}

Boolean WinWrtMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return false;
    const UInt32 q = command - kMnuCmdQut;
    const bool quit = command >= kMnuCmdQut;
    if (command == kMnuCmdCls) {
        WinWrtCls(window);
    } else if (command == kMnuCmdDel) {
        CtlFsh(window, rfc->ctl[kWrtBtnDel]);
        (void)WinWrtConBtn(window, kWrtBtnDel);  // a failure has been shown
    } else if (command == kMnuCmdSav) {
        (void)WinWrtMnuFleSav(window);  // a failure has been shown; the window stays modified
    } else if (command == kMnuCmdSavAs) {
        (void)WinWrtMnuFleSva(window);  // a failure has been shown
    } else if (quit && ((q >= 16 && q <= 24) || (q >= 27 && q <= 30))) {
        WinWrtMnuEdt(window, command);
    } else if (quit && q == 31) {
        WinWrtMnuEdtExp(window, true);
    } else if (quit && (q == 32 || q == 33)) {
        WinWrtWegJst(window, q == 32 ? kWrtJstQuoDel : kWrtJstQuoIns, rfc->wrpClm);
    } else if (quit && q >= 35 && q <= 47) {
        WinWrtTolHed(window, command, reference);
    } else if (quit && q == 48) {
        WinWrtTolSig(window, SInt16(reference & 0xFFFF));
    } else if (quit && q == 55) {
        if (rfc->smr)
            CmdCmp(rfc->smr, 4, nullptr, nullptr, nullptr, nullptr);
    } else if (quit && q == 60) {
        WinWrtMnuSelRel(window);
    } else if (quit && q == 63) {
        WinWrtMnuEdtAta(window);
    } else if (quit && (q == 64 || q == 65)) {
        CtlFsh(window, rfc->ctl[kWrtBtnNow]);
        (void)WinWrtConBtn(window, q == 64 ? kWrtBtnNow : kWrtBtnLat);  // a failure has been shown
    } else if (quit && q == 76) {
        Mbx *mbx = FleMbxFndBid(UInt16(reference & 0xFFFF), nullptr, nullptr);
        if (Toc *toc = mbx ? FleTocFndBid(mbx) : nullptr)
            CmdDrfTooNmlRun(toc, rfc->smrEmt);
    } else if (quit && q >= 95 && q <= 97) {
        WinWrtMnuViw(window, command);
    } else {
        return false;
    }
    WinBasMnuAdj();
    return true;
}
