/*
 * Turns clicks on a read window's controls and text into actions. WinRedCon sorts a click into
 * scrolling, a tracked button or the text pane; a button released on itself goes by its id to
 * WinRedConBtn, which composes, moves the message, steps, pages or drives patch mode. Replies,
 * forwards and templates take their quotation from WinRedQteTxt, while moves to a mailbox, the
 * trash or through the filters share one hand-over to the folder window's job. The public entry
 * points look the window's record up afresh and stop when there is none.
 */
#include "read_windows/read_buttons.h"

#include "read_windows/patch_mode.h"

#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "read_windows/message_pane.h"
#include "read_windows/pane_clicks.h"
#include "read_windows/patch_mode.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_header_views.h"
#include "read_windows/read_keys.h"
#include "read_windows/read_navigation.h"
#include "read_windows/read_scrolling.h"
#include "read_windows/read_window.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/scroll_values.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

constexpr int kEnaShf = 63;  // Shift at the last menu adjustment
constexpr int kEnaOpt = 64;  // Option at the last menu adjustment

// Either source is enough: the key is down now, or it was down when the menus were last adjusted,
// so letting go of it after that still counts. The second test is skipped while global_ena is
// null.
bool KeyHeld(EventModifiers key, int ena)
{
    return (GetCurrentKeyModifiers() & key) != 0 || (global_ena && global_ena[ena]);
}

// Null when the shown message, its owner or the owner's mailbox is missing.
Mbx *OwnMailbox(const WinRedRfc *record)
{
    return record->smr && record->smr->owner ? record->smr->owner->mbx : nullptr;
}

// Moves the shown message through the folder window's transfer job; says so
// when no folder window stands behind the hook.
bool Transfer(WinRedRfc *record, UInt8 useFilters, Toc *destination)
{
    if (!global_fol_hok.lstTra) {
        Str255 what;
        PavMscC2P(what, "Moving the message to another mailbox");
        DlgInfNew(kDlgInfKndCau, kErrThread, what);
        return false;
    }
    // A true result means only that the job was given the message, not that it has moved. The
    // filter button comes here with useFilters 1 and no destination; the other callers pass 0 and
    // a mailbox's table.
    WinFolHokLstTra(useFilters, record->toc, destination, 0, nullptr, record->smr);
    return true;
}

void ToTrash(WindowRef window, WinRedRfc *record)
{
    Toc *trash = FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr));
    // Kept because WinRedWeeRep may put another message in record->smr; the comparison at the end
    // needs the old one to tell whether the window really moved on.
    const TocSmr *gone = record->smr;
    const bool queued = trash && Transfer(record, 0, trash);
    // Whether or not the move went through, the window moves on: the job
    // reports its own failure and the message stays where it was.
    if (!record->nxt_emt) {
        // The record must not be used once the window is closed, hence the return at once.
        WinRedCls(window);
        return;
    }
    WinRedWeeRep(window, 1, 0);
    // The job moves the message later: until then it is no step back.  (When
    // the move fails, the job's end gives the links back.)
    if (queued && record->smr != gone)
        WinRedNxtPrvSkp(window, gone);
}

// The control under `where`: the placard takes no clicks, so a point on it
// is asked of the controls it lies over.
ControlRef ControlAt(WindowRef window, const WinRedRfc *record, Point where, SInt16 *part)
{
    Rect b;
    ControlRef c = FindControlUnderMouse(where, window, part);
    // A hit stands when the point lies within the found control's own bounds. Otherwise the other
    // visible controls are tried in array order, then the scroll bar, and `part` is rewritten to
    // match whichever answers.
    if (!c || *part == kControlNoPart || PtInRect(where, GetControlBounds(c, &b)))
        return c;
    for (ControlRef o : record->ctl)
        if (o && o != c && IsControlVisible(o) && PtInRect(where, GetControlBounds(o, &b)))
            if ((*part = TestControl(o, where)) != kControlNoPart)
                return o;
    if (record->rfc.lst.vScroll && PtInRect(where, GetControlBounds(record->rfc.lst.vScroll, &b)))
        if ((*part = TestControl(record->rfc.lst.vScroll, where)) != kControlNoPart)
            return record->rfc.lst.vScroll;
    *part = kControlNoPart;
    return nullptr;
}

}  // namespace

std::string WinRedQteTxt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return {};
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, record->we);
    // A bare caret means the whole body, without what stands before bdy_ofs; Shift keeps the range
    // empty. With the caret at 120, bdy_ofs 80 and a text of 500, the range is 80 to 500, but with
    // Shift it stays 120 to 120 and the result is an empty string.
    if (start == end && !KeyHeld(shiftKey, kEnaShf)) {
        start = SInt32(record->bdy_ofs);
        end = WEGetTextLength(record->we);
    }
    Handle h = NewHandle(0);
    if (!h)
        return {};
    std::string out;
    if (start < end && WECopyRange(start, end, h, nullptr, nullptr, record->we) == noErr) {
        // Has to come before the size is read, since taking the objects out can shorten the text.
        TxtDelObj(h);
        out.assign(*h, size_t(GetHandleSize(h)));
    }
    DisposeHandle(h);
    return out;
}

void WinRedConBtnRft(WindowRef window, SInt16 kind, const FSSpec *tpl)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    // Held in a local so that the pointer given to CmdCmp stays valid for the whole call; with
    // nothing to quote it is an empty string, not null.
    const std::string quote = WinRedQteTxt(window);
    CmdCmp(record->smr, kind, nullptr, quote.c_str(), tpl, OwnMailbox(record));
}

void WinRedConBtnMalTra(WindowRef window, URefCon reference)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->smr)
        return;
    // Only the low 16 bits of the reference are the mailbox's id: 0x00020005 looks up mailbox 5.
    Mbx *mbx = FleMbxFndBid(UInt16(reference & 0xFFFF), nullptr, nullptr);
    Toc *toc = mbx ? FleTocFndBid(mbx) : nullptr;
    // Choosing the mailbox the message is already in does nothing. Unlike ToTrash, this leaves the
    // window on the message.
    if (toc && toc != record->smr->owner)
        Transfer(record, 0, toc);
}

void WinRedConBtn(WindowRef window, SInt16 id, ControlRef control)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    switch (id) {
    case kRedCtlSws: WinRedMnuViwHedCyc(window); break;
    case kRedBtnNew: CmdCmp(nullptr, 0, nullptr, nullptr, nullptr, OwnMailbox(record)); break;
    case kRedBtnTpl:
        // The menu's reference is used as a pointer to the template's FSSpec; 0 means nothing was
        // chosen.
        if (const URefCon ref = CtlMnuGetRef(control))
            WinRedConBtnRft(window, 5, reinterpret_cast<const FSSpec *>(ref));
        break;
    // Option turns kind 1 into kind 2, whether held now or at the last menu adjustment.
    case kRedBtnRpl: WinRedConBtnRft(window, KeyHeld(optionKey, kEnaOpt) ? 2 : 1, nullptr); break;
    case kRedBtnFwd: WinRedConBtnRft(window, 3, nullptr); break;
    case kRedBtnTrs: ToTrash(window, record); break;
    case kRedBtnFlt: Transfer(record, 1, nullptr); break;
    case kRedBtnMov:
        if (const URefCon ref = CtlMnuGetRef(control))
            WinRedConBtnMalTra(window, ref);
        break;
    // The stepping pair and the page keys act as their keys do.
    case kRedBtnPrv: WinRedKey(window, kRedChrLft, 0); break;
    case kRedBtnNxt: WinRedKey(window, kRedChrRgt, 0); break;
    case kRedBtnPgu: WinRedKey(window, kRedChrPgu, 0); break;
    case kRedBtnPgd: WinRedKey(window, kRedChrPgd, 0); break;
    case kRedBtnPch: WinRedPchBgn(window); break;
    // A failed write has been shown and leaves the window in patch mode.
    case kRedBtnPchEsc: (void)WinRedPchEnd(window, 0); break;
    case kRedBtnPchSav: (void)WinRedPchEnd(window, 1); break;
    default: break;
    }
}

Boolean WinRedCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return true;
    // Every path below must reach the SetPort at the end, as both this function and WinRedConBtn
    // switch the port to the window.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    GlobalToLocal(&where);  // the shell hands the click in screen coordinates
    // A control given by the caller is used with the caller's `part`; only without one are both
    // looked up here, which needs `where` in local coordinates already.
    if (!control)
        control = ControlAt(window, record, where, &part);
    Boolean front = false;
    if (control && control == record->rfc.lst.vScroll &&
        ((part >= kControlUpButtonPart && part <= kControlPageDownPart) || part == kControlIndicatorPart)) {
        WinRedConScl(control, where, part);
    } else if (control && (part == kControlButtonPart || part == kPavPrtPrs || part == kControlMenuPart ||
                           part == kControlLabelPart)) {
        const SInt16 id = WinRedCtlIdx(window, control);
        // A negative id is a control that is not one of the window's buttons, and the placard has
        // no action. TrackControl gives no part when the mouse is released off the control, which
        // cancels the click. The action may close the window, so `record` must not be read after
        // it.
        if (id >= 0 && id != kRedBtnPlc && TrackControl(control, where, nullptr) != kControlNoPart)
            WinRedConBtn(window, id, control);
    } else if (!control || part == kControlNoPart) {
        Rect pane;
        WinRedTxtRct(window, &pane);
        if (record->we && PtInRect(where, &pane)) {
            front = WinRedWeeClk(window, where, mods);
            CsrSet();
        } else {
            // The click hit neither a control nor the text, so the result is true; in the text
            // WinRedWeeClk decides it, and for a control it stays false.
            front = true;
        }
    }
    SetPort(saved);
    return front;
}
