#include "read_windows/read_commands.h"

#include <span>

#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "read_windows/find_bar.h"
#include "read_windows/message_printing.h"
#include "read_windows/message_saving.h"
#include "read_windows/patch_mode.h"
#include "read_windows/read_buttons.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_header_views.h"
#include "read_windows/read_message_tools.h"
#include "read_windows/read_window.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/window_hooks.h"
#include "store/message_status.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"

namespace {

constexpr int kEnaOpt = 64;  // Option held at the last menu adjustment

using Act = bool (*)(WindowRef window, WinRedRfc *record, UInt32 command, std::uintptr_t reference);

// One row: the commands first..last and what they do.  A row whose action is
// NULL belongs to a part of the window built elsewhere and is answered "not
// handled" until that part is hooked in.
struct Row {
    UInt32 first, last;
    Act act;
};

// A toolbar button's pressed look, then its action.
void Press(WindowRef window, WinRedRfc *record, SInt16 id)
{
    CtlFsh(window, record->ctl[id]);
    WinRedConBtn(window, id, record->ctl[id]);
}

Mbx *OwnMailbox(const WinRedRfc *record)
{
    return record->smr && record->smr->owner ? record->smr->owner->mbx : nullptr;
}

bool Close(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedCls(w);
    return true;
}
bool Trash(WindowRef w, WinRedRfc *r, UInt32, std::uintptr_t)
{
    Press(w, r, kRedBtnTrs);
    return true;
}
bool Label(WindowRef w, WinRedRfc *, UInt32 c, std::uintptr_t)
{
    WinRedMnuSelLbl(w, c);
    return true;
}
// A status change on the message shown; its mailbox's window shows it.
bool Status(WindowRef, WinRedRfc *r, UInt32 c, std::uintptr_t)
{
    const Mbx *mbx = OwnMailbox(r);
    const auto change = FleSmrStt(c - MnuCmdQut(66));
    if (!r->smr || !FleSmrSttApl(change, mbx && mbx->id == kMbxIdnDraft)) {
        SysBeep(1);
        return true;
    }
    if (FleSmrSttSet(r->smr, change) && mbx)
        WinFolHokUpd(WinFolHokFnd(mbx));
    return true;
}
bool Edit(WindowRef w, WinRedRfc *, UInt32 c, std::uintptr_t) { return WinRedMnuSelEdt(w, c); }
bool Reply(WindowRef w, WinRedRfc *r, UInt32, std::uintptr_t)
{
    Press(w, r, kRedBtnRpl);
    return true;
}
bool ReplyTemplate(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t ref)
{
    WinRedConBtnRft(w, 5, reinterpret_cast<const FSSpec *>(ref));
    return true;
}
bool ReplyAll(WindowRef w, WinRedRfc *r, UInt32, std::uintptr_t)
{
    // Stays set until the shell next recomputes the enable bytes.
    if (global_ena)
        global_ena[kEnaOpt] = 1;
    Press(w, r, kRedBtnRpl);
    return true;
}
bool Forward(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedConBtnRft(w, 3, nullptr);
    return true;
}
bool SendAgain(WindowRef, WinRedRfc *r, UInt32, std::uintptr_t)
{
    CmdCmp(r->smr, 4, nullptr, nullptr, nullptr, OwnMailbox(r));
    return true;
}
bool Filter(WindowRef w, WinRedRfc *r, UInt32, std::uintptr_t)
{
    Press(w, r, kRedBtnFlt);
    return true;
}
bool Related(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuSelRel(w);
    return true;
}
bool Transfer(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t ref)
{
    WinRedConBtnMalTra(w, URefCon(ref));
    return true;
}
bool Sender(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedNicAdd(w);
    return true;
}
bool SaveAs(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    (void)WinRedMnuFleSva(w);  // a failure has been shown
    return true;
}
bool Print(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuFlePrt(w);
    return true;
}
bool Reshape(WindowRef w, WinRedRfc *, UInt32 c, std::uintptr_t) { return WinRedPchJst(w, c); }
bool FindBar(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuSelExt(w, 1);
    return true;
}
bool Properties(WindowRef, WinRedRfc *r, UInt32, std::uintptr_t)
{
    DlgMbpOpn(OwnMailbox(r));
    return true;
}
bool Toolbar(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuViwTol(w);
    return true;
}
bool Formatted(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuViwHed(w, kRedViwFmt);
    return true;
}
bool Full(WindowRef w, WinRedRfc *, UInt32, std::uintptr_t)
{
    WinRedMnuViwHed(w, kRedViwFul);
    return true;
}

constexpr UInt32 Q(UInt32 n) { return MnuCmdQut(n); }

constexpr Row kRows[] = {
    {kMnuCmdCls, kMnuCmdCls, Close},
    {kMnuCmdDel, kMnuCmdDel, Trash},
    {kMnuCmdSavAs, kMnuCmdSavAs, SaveAs},
    {kMnuCmdPrt, kMnuCmdPrt, Print},
    {kCmdLblBase, kCmdLblBase + 8, Label},
    {Q(16), Q(19), Edit},
    {Q(21), Q(23), Edit},
    {Q(27), Q(27), Reshape},
    {Q(29), Q(30), Reshape},
    {Q(32), Q(33), Reshape},
    {Q(51), Q(51), Reply},
    {Q(52), Q(52), ReplyTemplate},
    {Q(53), Q(53), ReplyAll},
    {Q(54), Q(54), Forward},
    {Q(55), Q(55), SendAgain},
    {Q(56), Q(56), Filter},
    {Q(60), Q(60), Related},
    {Q(66), Q(73), Status},
    {Q(61), Q(61), FindBar},
    {Q(76), Q(76), Transfer},
    {Q(79), Q(79), Properties},
    {Q(84), Q(84), Sender},
    {Q(95), Q(95), Toolbar},
    {Q(96), Q(96), Formatted},
    {Q(97), Q(97), Full},
};

// Where an Edit command goes: the first row whose test holds.  The bars'
// fields and the patch mode take them through their own modules (NULL
// action: not handled here).
struct EditTarget {
    bool (*holds)(const WinRedRfc *record);
    Boolean (*act)(WindowRef window, WinRedRfc *record, UInt32 command);
};

Boolean EditPane(WindowRef window, WinRedRfc *record, UInt32 command)
{
    WinRedMnuSelEdtEdt(window, command, record->we, 0, nullptr);
    return true;
}

Boolean EditPatch(WindowRef window, WinRedRfc *, UInt32 command) { return WinRedPchEdt(window, command); }
Boolean EditFind(WindowRef window, WinRedRfc *, UInt32 command) { return WinRedTedEdt(window, command); }

constexpr EditTarget kEditTargets[] = {
    {[](const WinRedRfc *r) { return r->pch_shw && r->pch_fcs; }, EditPatch},   // the patch field
    {[](const WinRedRfc *r) { return r->pch_shw && !r->pch_fcs; }, EditPatch},  // the pane in patch mode
    {[](const WinRedRfc *r) { return r->fnd_shw && r->fnd_fcs; }, EditFind},    // the find field
    {[](const WinRedRfc *) { return true; }, EditPane},
};

}  // namespace

Boolean WinRedMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return false;
    for (const Row &row : kRows) {
        if (command < row.first || command > row.last)
            continue;
        if (!row.act)
            return false;
        // The action may close the window (Close, or the Trash at the last
        // message): its port is never made current again afterwards.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        const bool own = saved == GetWindowPort(window);
        SetPortWindowPort(window);
        const Boolean handled = row.act(window, record, command, reference);
        if (!own)
            SetPort(saved);
        return handled;
    }
    return false;
}

void WinRedMnuSelLbl(WindowRef window, UInt32 command)
{
    WinRedRfc *record = WinRedRfcGet(window);
    TocSmr *smr = record ? record->smr : nullptr;
    if (!smr)
        return;
    const UInt32 n = command - kCmdLblBase;
    const UInt32 label = n <= 8 ? FleTocSmrLblGetNum(command, FleTocSmrLblGetCur(smr, nullptr)) : 0;
    smr->flags = (smr->flags & 0xFFFFu) | label;
    if (Toc *owner = smr->owner) {
        owner->dirty = 1;
        if (owner->mbx)
            WinFolHokUpd(WinFolHokFnd(owner->mbx));
    }
}

Boolean WinRedMnuSelEdt(WindowRef window, UInt32 command)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return false;
    for (const EditTarget &t : kEditTargets)
        if (t.holds(record))
            return t.act ? t.act(window, record, command) : false;
    return false;
}

void WinRedMnuSelEdtEdt(WindowRef window, UInt32 command, WEReference we, UInt8 paneInPatchMode, UInt8 *modified)
{
    if (!we)
        return;
    (void)paneInPatchMode;  // the patch mode's follow-up runs in its own module
    SetPortWindowPort(window);
    bool changes = true;
    switch (command - kMnuCmdQut) {
    case 16: (void)WEUndo(we); break;  // nothing to undo is nothing to report
    case 17: (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
    case 18:
        (void)WECopy(we);  // a copy that fails leaves the clipboard as it was
        changes = false;
        break;
    case 19: (void)WEPaste(we); break;  // a paste that fails leaves the text as it was
    case 21:
        WESetSelection(0, 0x7FFFFFFF, we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        break;
    case 22:
        WESetSelection(0, 0x7FFFFFFF, we);
        changes = false;
        break;
    case 23:
        WESetSelection(0x7FFFFFFF, 0x7FFFFFFF, we);
        changes = false;
        break;
    default: return;
    }
    if (changes && modified)
        *modified = 1;
}
