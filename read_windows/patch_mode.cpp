/*
 * Lets the user edit a shown message in its own pane and its listed subject in a bar above it,
 * then stores the result. WinRedPchBgn shows the bar, fills the subject field and opens the pane
 * for editing; keys, menu commands and input-method hooks then change whichever of the two has the
 * focus. Flags in the window's record tie the steps together: pch_mod for the mode, pch_chg and
 * pch_fld_chg for what needs saving, rcl_due for recolouring left to idle time. WinRedPchEnd
 * writes the changed parts and rebuilds the pane from the summary. A changed body is appended to
 * the mailbox's file as a new copy, and the summary is moved to it only once that copy is synced.
 */
#include "read_windows/patch_mode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "read_windows/find_bar.h"
#include "read_windows/header_block.h"
#include "read_windows/message_pane.h"
#include "read_windows/patch_write_back.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_navigation.h"
#include "read_windows/read_scrolling.h"
#include "read_windows/read_window.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_texts.h"
#include "views/body_insertion.h"
#include "views/paragraph_reshaping.h"
#include "views/text_view.h"

namespace {

// Selecting from 0 to this takes in the whole text, since the engine stops a selection at the
// text's end.
constexpr SInt32 kSelEnd = 0x7FFFFFFF;
constexpr SInt32 kRclMax = 65536;  // longer texts are not recoloured
constexpr UInt32 kSmrPlc = 0x400;  // the message holds attachments
// Kept flags when a patched message has no attachments left: bit 0x400 is cleared, and with it
// bits 16 to 27 and bit 31. Flags 0x10000405 become 0x10000005.
constexpr UInt32 kSmrPchMsk = 0x7000FBFF;
constexpr int kPrfIdtBit = 25;     // a new line takes the previous one's indent

// Lays out the bar under the toolbar, or at the window's top when that is hidden. With a 600 wide
// port and a label giving w = 60, the field runs from 76 to 445 (600 - 154.2, cut to a whole
// number). In a narrow window max() holds the right edge at the left one, so the width never turns
// negative.
void Clc(WindowRef window, WinRedRfc *record, Rect *view, Rect *dest)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    const SInt16 top = record->tbr_shw ? SInt16(record->rfc.toolbarHeight) : 0;
    const SInt16 w = SInt16(WinRedBarLblWid(kWinRedBarPch) + 1);
    // Room for the two buttons at the bar's right.
    const SInt16 right = SInt16(double(port.right - port.left) - 79 - 67.2 - 8);
    *view = Rect{SInt16(top + 5), SInt16(w + 16), SInt16(top + 20), std::max<SInt16>(SInt16(w + 16), right)};
    *dest = *view;
    // The text area is ten times as wide as the visible field, so a long subject scrolls sideways
    // instead of wrapping. For a field from 76 to 445 it ends at 76 + 3690 = 3766; the cap keeps
    // it within the 16-bit Rect.
    dest->right = SInt16(std::min(32767, view->left + 10 * (view->right - view->left)));
    // pch_rct is the click area and stops where the field ends, which leaves the buttons at the
    // right to their own handling; bar_rct is the wider area that gets painted.
    record->pch_rct = Rect{top, 0, SInt16(top + record->rfc.barHeight), view->right};
    record->bar_rct = Rect{top, 0, SInt16(top + record->rfc.barHeight), SInt16(port.right - 15)};
}

// Null means that keys and edit commands go to the pane. The focus flag alone is not enough: a
// hidden bar never receives them.
WEReference FocusedField(const WinRedRfc *record)
{
    return record && record->pch_shw && record->pch_fcs ? record->pch_we : nullptr;
}

// Taken before an edit and compared afterwards in WinRedPchkeyPst, this tells whether the edit
// changed the number or height of the lines.
SInt32 DestHeight(WEReference we)
{
    LongRect dest;
    WEGetDestRect(&dest, we);
    return dest.bottom - dest.top;
}

// Handed to WeeCrtFit as its scrolling callback, which brings only a window; the scroll bar is
// therefore looked up again on each call.
void ScrollProc(WindowRef window, SInt16 part)
{
    if (WinRedRfc *record = WinRedRfcGet(window))
        WinRedCtlPrcScl(record->rfc.lst.vScroll, part);
}

// The pane's text moved back to its top and the bar's value 0.
void ScrollToTop(WinRedRfc *record)
{
    if (!record->we)
        return;
    LongRect dest, view;
    WEGetDestRect(&dest, record->we);
    WEGetViewRect(&view, record->we);
    // The distance is how far the text stands above the view: with view.top 100 and dest.top 40
    // the text moves down by 60.
    if (view.top != dest.top)
        WEScroll(0, view.top - dest.top, record->we);
    if (record->rfc.lst.vScroll)
        CtlLngSetVal(record->rfc.lst.vScroll, 0);
}

// Both flags are needed: pch_chg makes WinRedPchEnd write the body, rcl_due makes the next idle
// call recolour the quoted lines.
void Changed(WinRedRfc *record)
{
    record->pch_chg = 1;
    record->rcl_due = 1;
}

// The pane's input-method hooks in patch mode.
SInt32 tsm_height = 0;
// The height must be read before the input method alters the text, because the post hook can only
// see the result. One variable serves all windows, so its value counts only between a pre hook and
// the post hook that follows.
OSErr PaneTsmPre(WEReference we)
{
    tsm_height = DestHeight(we);
    return noErr;
}
// Does for input-method text what WinRedPchKey does after a typed key. The engine hands over only
// its instance, so the window comes from the instance's reference value; the pch_mod test ignores
// calls outside patch mode.
OSErr PaneTsmPost(WEReference we, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    SRefCon owner = nullptr;
    (void)WEGetInfo(weRefCon, &owner, we);  // a selector the engine knows, on a live instance
    WindowRef window = static_cast<WindowRef>(owner);
    if (WinRedRfc *record = WinRedRfcGet(window); record && record->pch_mod) {
        WinRedPchkeyPst(window, tsm_height, 1);
        Changed(record);
    }
    return noErr;
}
OSErr FieldTsmPre(WEReference) { return noErr; }
// Input-method text does not pass through WinRedPchKey, so without this hook a subject entered
// that way would not be marked for saving.
OSErr FieldTsmPost(WEReference we, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    SRefCon owner = nullptr;
    (void)WEGetInfo(weRefCon, &owner, we);  // a selector the engine knows, on a live instance
    if (WinRedRfc *record = WinRedRfcGet(static_cast<WindowRef>(owner)))
        record->pch_fld_chg = 1;
    return noErr;
}

// WESetInfo takes the address of the value to store, hence the pointers to the local procedure
// pointers.
void InstallHooks(WEReference we, WEPreUpdateProcPtr pre, WEPostUpdateProcPtr post)
{
    (void)WESetInfo(wePreTSMHook, &pre, we);  // a selector the engine knows, on a live instance
    (void)WESetInfo(wePostTSMHook, &post, we);  // a selector the engine knows, on a live instance
}

// These stand in for the pane's hooks after patch mode, as the pane goes on living in the read
// window and must no longer mark edits.
OSErr NoPre(WEReference) { return noErr; }
OSErr NoPost(WEReference, SInt32, SInt32, SInt32, SInt32, SInt32) { return noErr; }

// The subject field's text as a C string.
char *FieldText(WEReference field)
{
    // A null field counts as an empty text, giving an allocated empty string rather than null.
    // Null is answered only when memory runs out, and WinRedPchEnd then leaves the old subject in
    // place. The caller owns the copy.
    Handle h = field ? WEGetText(field) : nullptr;
    const SInt32 n = field ? WEGetTextLength(field) : 0;
    char *copy = static_cast<char *>(std::malloc(size_t(n) + 1));
    if (!copy)
        return nullptr;
    if (n > 0 && h)
        std::memcpy(copy, *h, size_t(n));
    copy[n] = 0;
    // A subject is one line.
    for (SInt32 k = 0; k < n; k++)
        if (copy[k] == '\r' || copy[k] == '\n')
            copy[k] = ' ';
    return copy;
}

// The folder window of the summary's mailbox shows the new subject.
void RedrawLists(const TocSmr *smr)
{
    // Without a registered lookup hook, or with no folder window open for this mailbox, there is
    // nothing to redraw.
    if (!smr || !smr->owner || !global_fol_hok.fnd)
        return;
    if (WindowRef w = global_fol_hok.fnd(smr->owner->mbx, smr->owner)) {
        Rect port{};
        GetWindowPortBounds(w, &port);
        (void)InvalWindowRect(w, &port);  // fails only for a null window or rectangle
    }
}

// Writes bytes to the stream: 0 or kErrWrite.
[[nodiscard]] SInt16 Put(PavFio *fio, const char *data, size_t n)
{
    UInt32 count = UInt32(n);
    if (n == 0)
        return 0;
    // The stream reports through count how much it took, so a short write fails even when no error
    // came back.
    return PavFioWrt(fio, &count, data) == noErr && count == n ? 0 : kErrWrite;
}

}  // namespace

// The stored header is required because saving writes it out again in front of the new body.
// Refusing while pch_mod is set keeps a second start from replacing the edits under way.
Boolean WinRedPchBgnEna(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    return record && record->we && record->smr && record->hed && !record->pch_mod;
}

// Makes the field on first use and keeps it for later patches; a call with the field already there
// succeeds and changes nothing. Any failure to create it is answered as kErrMemory.
SInt16 WinRedPchTedInt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || record->pch_we)
        return 0;
    Rect view, dest;
    Clc(window, record, &view, &dest);
    if (WinRedBarFldNew(window, view, dest, &record->pch_we) != 0)
        return kErrMemory;
    InstallHooks(record->pch_we, FieldTsmPre, FieldTsmPost);
    return 0;
}

// This is a toggle, so entering and leaving patch mode must each call it exactly once. With resize
// set the window grows or shrinks by the bar's height; otherwise only its contents are laid out
// again.
void WinRedPchBar(WindowRef window, UInt8 resize)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || WinRedPchTedInt(window) != 0)
        return;
    SetPortWindowPort(window);
    // Switched before any layout call, since the sign of the resize below depends on the new
    // state.
    record->pch_shw = record->pch_shw ? 0 : 1;
    if (resize)
        WinRedBarRsz(window, SInt16(record->pch_shw ? record->rfc.barHeight : -record->rfc.barHeight));
    else
        WinRedRsz(window);
    WinRedPchTedAdj(window);
    // A hidden field must not keep the focus, or the pane would stay without it.
    if (!record->pch_shw)
        WinRedPchTedDea(window);
}

// Prepares the field first, then the bar, then the pane. The change flags are cleared only after
// the subject has been filled in, and both undo buffers are emptied at the end of their setup, so
// Undo cannot reach back into these preparations.
void WinRedPchBgn(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!WinRedPchBgnEna(window) || WinRedPchTedInt(window) != 0)
        return;
    SetPortWindowPort(window);
    // The patch bar takes the find bar's place, or the window grows for it.
    const bool findShown = record->fnd_shw;
    if (findShown) {
        record->fnd_shw = 0;
        WinRedTedDea(window);
    }
    WEReference field = record->pch_we;
    WESetSelection(0, kSelEnd, field);
    (void)WEDelete(field);  // memFullErr at worst: the text is left as it was
    const char *subject = record->smr->subj ? record->smr->subj : "";
    // At worst (memFullErr) the text is left as it was.
    (void)WEInsert(subject, SInt32(std::strlen(subject)), nullptr, nullptr, field);
    WESetSelection(0, 0, field);
    WEClearUndo(field);
    // When the find bar was showing, its space is reused and the window keeps its size; otherwise
    // the window grows by one bar.
    WinRedPchBar(window, findShown ? 0 : 1);
    record->pch_chg = 0;
    record->pch_fld_chg = 0;
    record->pch_mod = 1;

    WEReference pane = record->we;
    WEFeatureFlag(weFInhibitRecal, weBitSet, pane);
    ScrollToTop(record);
    WEFeatureFlag(weFInhibitRecal, weBitClear, pane);
    WinRedWeeRsz(window);
    // bdy_ofs is where the body begins in the pane. The formatted header is not editable text, and
    // saving compares the pane with the stored body, so only the body may remain.
    WinRedWeeHedDel(window, nullptr, SInt32(record->bdy_ofs));
    WeeStyGet(&record->sty, pane);
    WEFeatureFlag(weFReadOnly, weBitClear, pane);
    WEFeatureFlag(weFUndo, weBitSet, pane);  // Undo toggles one step: see WEUndo
    WEActivate(pane);
    WEShowCaret(pane);
    WESetSelection(0, 0, pane);
    WEClearUndo(pane);
    WEResetModCount(pane);
    // Installed last, when the pane already holds just the body, so that the setup above cannot
    // count as an edit.
    InstallHooks(pane, PaneTsmPre, PaneTsmPost);
    WinRedWeeRsz(window);
    WinRedCtlAdjScl(window);
    WinRedRsz(window);
    WinRedRepWee(window);
}

// Builds the new body from the stored one and the pane's text, then appends header and body to the
// mailbox's file. The old copy is not overwritten and the summary is untouched until everything is
// written, closed and synced, so on any error the message still reads as before.
SInt16 WinRedPchEnd_save(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    TocSmr *smr = record ? record->smr : nullptr;
    if (!smr || !smr->owner || !record->hed || !record->we)
        return kErrMessageRead;
    Handle body = nullptr;
    SInt16 err = FleMsgGetMsg(nullptr, &body, smr);
    if (err)
        return err;
    const SInt32 stored = SInt32(GetHandleSize(record->hed));
    // Clamping keeps 0 <= sep <= head <= stored, whatever the record and summary say. With 800
    // stored bytes, a 40 byte separator line and a head of 780, the body builder gets the 740
    // header bytes after the separator, while the file gets all 780.
    const SInt32 sep = std::clamp<SInt32>(record->sep_len, 0, stored);
    const SInt32 head = std::clamp<SInt32>(SInt32(smr->head), sep, stored);
    std::string written;
    UInt8 placards = 0;
    err = WinRedPchBodBld(*record->hed + sep, UInt32(head - sep), *body, smr->bd, record->we, &written, &placards);
    DisposeHandle(body);
    if (err)
        return err;
    PavFio *fio = nullptr;
    long end = 0;
    if ((err = FleMsgFioApp(smr->owner, &fio, &end, nullptr, nullptr)) != 0)
        return err;
    err = Put(fio, *record->hed, size_t(head));
    if (!err)
        err = Put(fio, written.data(), written.size());
    // The stream is closed on the error path too. A failing close counts as a write error, but
    // does not hide an earlier one.
    if (PavFioCls(fio) != noErr && !err)
        err = kErrWrite;
    if (!err)
        err = FleMsgFioSyn();
    if (err) {
        // Nothing points at what was appended: it goes (best effort, the
        // failure is answered either way).
        (void)FleMsgCut(smr->owner, UInt32(end));
        return err;
    }
    // From here the summary names the new copy: end is the file position where the append began.
    smr->off = UInt32(end);
    smr->bd = UInt32(written.size());
    if (placards)
        smr->flags |= kSmrPlc;
    else
        smr->flags &= kSmrPchMsk;
    // The changed offset and length live in the mailbox's table of contents, so it must be marked
    // for writing.
    smr->owner->dirty = 1;
    if (smr->owner->mbx)
        smr->owner->mbx->dead = 1;
    if (global_mbx)
        global_mbx->dirty = 1;
    return 0;
}

// With save 0 the edits are dropped, because the pane is rebuilt from the stored message. Body and
// subject are saved independently, each only if changed. A failed body save returns before
// anything is torn down; an error while rebuilding is shown but answered as 0, since patch mode is
// over by then.
SInt16 WinRedPchEnd(WindowRef window, UInt8 save)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_mod)
        return 0;
    SetPortWindowPort(window);
    if (save && record->pch_chg) {
        CsrSetAlt(4);
        const SInt16 err = WinRedPchEnd_save(window);
        CsrSetAlt(0);
        if (err) {
            // The edits stay for another try.
            DlgInfNew(kDlgInfKndCau, err, nullptr);
            return err;
        }
    }
    if (save && record->pch_fld_chg && record->smr) {
        // The new subject is made before the old one goes.
        if (char *subject = FieldText(record->pch_we)) {
            FleTocTxtFre(record->smr->subj);
            record->smr->subj = subject;
            if (record->smr->owner)
                record->smr->owner->dirty = 1;
            RedrawLists(record->smr);
            // The title names the message by its listed subject, so a
            // second patch starts from what the lists show.
            WinRedTtlSet(window, record->smr);
        }
    }
    WinRedWeeRsz(window);
    ScrollToTop(record);
    WinRedPchBar(window, 1);
    record->pch_mod = 0;
    record->pch_chg = record->pch_fld_chg = record->rcl_due = 0;
    InstallHooks(record->we, NoPre, NoPost);
    WEFeatureFlag(weFUndo, weBitClear, record->we);
    // Reads the message again through the summary, which now points at the saved copy, or still at
    // the old one if nothing was saved.
    const SInt16 err = WinRedWeeInt(window, record->smr);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinRedWeeIlmAft(window);
    WinRedRsz(window);
    return 0;
}

// Common ending of every edit in the pane. Only a changed height needs the scroll bar adjusted and
// the pane redrawn; an edit within a line skips that. previousHeight must have been taken before
// the edit.
void WinRedPchkeyPst(WindowRef window, SInt32 previousHeight, UInt8 fitStart)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    SetPortWindowPort(window);
    if (DestHeight(record->we) != previousHeight) {
        Rect pane;
        WinRedTxtRct(window, &pane);
        (void)InvalWindowRect(window, &pane);  // fails only for a null window or rectangle
        WinRedCtlAdjScl(window);
    }
    Rect pane;
    WinRedTxtRct(window, &pane);
    WeeCrtFit(fitStart, window, &pane, record->we, ScrollProc);
}

// A focused subject field takes every key, used or not. Outside patch mode the answer is false, so
// the key stays free for other uses; within it keys are swallowed even when they do nothing, such
// as Escape.
Boolean WinRedPchKey(WindowRef window, SInt16 character, EventModifiers modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return false;
    SetPortWindowPort(window);
    if (WEReference field = FocusedField(record)) {
        if (WinRedBarFldKey(field, character, modifiers))
            record->pch_fld_chg = 1;
        return true;
    }
    if (!record->pch_mod || !record->we)
        return false;
    if (!WEFieldTakesKey(character, modifiers))
        return true;
    WEReference pane = record->we;
    const SInt32 before = DestHeight(pane);
    UInt8 fitStart = 1;
    switch (character) {
    case 27: return true;
    // Arrow keys move the caret without marking a change. Right and down (29, 31) clear fitStart,
    // so the fit follows the other end of the selection than for left and up.
    case 28:
    case 30: WEKey(character, modifiers, pane); break;
    case 29:
    case 31:
        WEKey(character, modifiers, pane);
        fitStart = 0;
        break;
    // Enter (3) is typed as Return, so that character 3 never gets into the text.
    case 3:
    case 13:
        WEKey(13, modifiers, pane);
        if (global_prf && BitTst(global_prf->bits_b, kPrfIdtBit)) {
            SInt32 start = 0, end = 0;
            // After the Return the selection starts on the new line, which is the position the
            // indent is applied to.
            WEGetSelection(&start, &end, pane);
            WeeIdt(start, pane);
        }
        Changed(record);
        break;
    default:
        WEKey(character, modifiers, pane);
        Changed(record);
        break;
    }
    WinRedPchkeyPst(window, before, fitStart);
    return true;
}

// False means the command was not taken and may be handled elsewhere. As with keys, a focused
// subject field comes before the pane.
Boolean WinRedPchEdt(WindowRef window, UInt32 command)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_mod)
        return false;
    SetPortWindowPort(window);
    // These three commands are treated as leaving the text alone, so they do not cause a save.
    const bool changes = command != MnuCmdQut(18) && command != MnuCmdQut(22) && command != MnuCmdQut(23);
    if (WEReference field = FocusedField(record)) {
        if (!WinRedBarFldEdt(field, command))
            return false;
        if (changes)
            record->pch_fld_chg = 1;
        WinRedPchUpd(window);
        return true;
    }
    WEReference pane = record->we;
    if (!pane)
        return false;
    const SInt32 before = DestHeight(pane);
    if (!WinRedBarFldEdt(pane, command))
        return false;
    // Holds back drawing during the fit, so the pane is painted once, by WinRedRepWee below.
    WEFeatureFlag(weFInhibitRedraw, weBitSet, pane);
    WinRedPchkeyPst(window, before, 1);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, pane);
    if (changes)
        Changed(record);
    record->rcl_due = 1;
    WinRedRepWee(window);
    return true;
}

// Colours each paragraph by its quoting level. During an input-method session it returns with
// rcl_due still set, so a later idle call tries again; a text over the limit is left as it is and
// the flag cleared.
void WinRedPchIlm(WindowRef window, WEReference pane)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !pane || WEInInlineSession(pane))
        return;
    SetPortWindowPort(window);
    // Recolouring is not the user's edit; recorded, it would take the place of the typing that
    // Undo should revert.
    WEStopUndoRecording(pane);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, pane);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, pane);
    const SInt32 length = WEGetTextLength(pane);
    if (length <= kRclMax) {
        Handle text = WEGetText(pane);
        RGBColor colour{0, 0, 0};
        for (SInt32 at = 0; at < length;) {
            SInt32 start = 0, end = 0;
            Boolean last = false;
            WEFindParagraph(at, kLeading, &start, &end, &last, pane);
            // Guarantees progress, so an empty paragraph range cannot make the loop run forever.
            if (end <= at)
                end = at + 1;
            // The closing return does not count: "> hi" with its return spans 5 characters and
            // gives 4, a bare return gives 0.
            const SInt32 chars = end - start - (end > start && (*text)[end - 1] == '\r' ? 1 : 0);
            // An empty line keeps the colour of the one before.
            if (chars > 0)
                WeeInsBdyRcl(&colour, WeeInsBdy_level(*text + start, end - start));
            TextStyle ts{};
            ts.tsColor = colour;
            WESetSelection(start, end, pane);
            (void)WESetStyle(weDoColor, &ts, pane);  // on failure the text stays, only its style is not applied
            // Setting a style may change the engine's storage, so the text handle is fetched again
            // before the next paragraph.
            text = WEGetText(pane);
            at = end;
        }
    }
    WESetSelection(selStart, selEnd, pane);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, pane);
    WEBeginUndoRecording(pane);
    WinRedRepWee(window);
    record->rcl_due = 0;
}

// Deferring the recolouring to idle time lets a run of quick keystrokes share one pass over the
// text.
void WinRedPchIdl(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->pch_mod && record->rcl_due && record->we)
        WinRedPchIlm(window, record->we);
}

Boolean WinRedPchJstEna(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    return record && record->pch_shw && record->pch_mod;
}

// Reshapes every paragraph the selection touches: 0 strips and joins lines, 2 and 3 shift left and
// right, 5 and 6 remove and add quoting. Other commands answer false; one of these five answers
// true even when patching is off, so it goes no further.
Boolean WinRedPchJst(WindowRef window, UInt32 command)
{
    WinRedRfc *record = WinRedRfcGet(window);
    // A command below the base becomes negative through the cast and is turned away by the test
    // that follows.
    const SInt32 op = SInt32(command - MnuCmdQut(27));
    if (op != 0 && op != 2 && op != 3 && op != 5 && op != 6)
        return false;
    if (!WinRedPchJstEna(window) || !record->we)
        return true;
    SetPortWindowPort(window);
    WEReference pane = record->we;
    const SInt32 before = DestHeight(pane);
    const SInt16 tab = SInt16(global_prf ? global_prf->tab_width : 4);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, pane);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, pane);
    WeeAtnRecBgn(pane);
    SInt32 at = selStart;
    SInt32 paraStart = 0, paraEnd = 0;
    Boolean last = false;
    WEFindParagraph(at, kLeading, &paraStart, &paraEnd, &last, pane);
    if (op == 0) {
        // Blanks off every line first, then the lines joined.
        for (SInt32 p = paraStart; p < selEnd || p == paraStart;) {
            SInt32 s = 0, e = 0;
            WEFindParagraph(p, kLeading, &s, &e, &last, pane);
            WeeJstSftLef(s, &e, &selStart, &selEnd, 1, tab, pane);
            if (e <= p || last)
                break;
            p = e;
        }
        WeeJstUnw(paraStart, &selEnd, &selStart, &selEnd, pane);
    } else {
        // The second condition gives one pass when the selection is empty. The helpers get the
        // addresses of e and both selection ends, so these can follow the edit. For a selection 12
        // to 30 over paragraphs 10-20 and 20-35, the first pass starts at 10; if it removes two
        // characters and sets e to 18, the next starts at 18.
        for (SInt32 p = paraStart; p < selEnd || p == paraStart;) {
            SInt32 s = 0, e = 0;
            WEFindParagraph(p, kLeading, &s, &e, &last, pane);
            switch (op) {
            case 2: WeeJstSftLef(s, &e, &selStart, &selEnd, 0, tab, pane); break;
            case 3: WeeJstSftRig(s, &e, &selStart, &selEnd, pane); break;
            case 5: WeeJstQuoDel(s, &e, &selStart, &selEnd, pane); break;
            default: WeeJstQuoIns(s, &e, &selStart, &selEnd, pane); break;
            }
            if (e <= p || last)
                break;
            p = e;
        }
    }
    WeeAtnRecEnd(pane);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, pane);
    WESetSelection(selStart, selEnd, pane);
    WinRedPchkeyPst(window, before, 1);
    Changed(record);
    WinRedRepWee(window);
    return true;
}

// Must run after each change of window size or toolbar, because the field's rectangles are derived
// from both.
void WinRedPchTedAdj(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_we)
        return;
    Rect view, dest;
    Clc(window, record, &view, &dest);
    WinRedBarFldAdj(window, record->pch_we, view, dest);
}

// The background goes first because it covers the whole bar; strip, label, field and buttons are
// painted over it in turn.
void WinRedPchUpd(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_shw || !record->pch_we)
        return;
    SetPortWindowPort(window);
    const Boolean lit = IsWindowHilited(window);
    Rect view, dest;
    Clc(window, record, &view, &dest);
    WinRedBarBkg(window, &record->bar_rct, lit);
    if (lit && global_win && global_win->pat_bar) {
        const Rect strip{SInt16(record->bar_rct.top + 1), SInt16(record->bar_rct.left + 1),
                         SInt16(record->bar_rct.bottom - 3), SInt16(record->bar_rct.left + 9)};
        FillCRect(&strip, global_win->pat_bar);
    }
    WinRedBarLblDrw(window, kWinRedBarPch, view, 4);
    WinRedBarFldDrw(view, lit, record->pch_fcs, record->pch_we);
    // The bar's buttons stand on its background.
    for (SInt16 id : {kRedBtnPchEsc, kRedBtnPchSav})
        if (ControlRef c = record->ctl[id]; c && IsControlVisible(c))
            Draw1Control(c);
}

// Takes the click only inside the label and field area; elsewhere false leaves it to others.
Boolean WinRedPchTedClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_shw || !record->pch_we || !PtInRect(where, &record->pch_rct))
        return false;
    SetPortWindowPort(window);
    const bool was = record->pch_fcs;
    // The focus moves before the click is passed on, so the field is already active when the
    // engine places the caret or tracks a drag.
    WinRedPchTedActAct(window);
    WEClick(where, modifiers, TickCount(), record->pch_we);
    if (!was) {
        Rect port{};
        GetWindowPortBounds(window, &port);
        (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
    }
    WinRedPchUpd(window);
    return true;
}

// Keeps the field and the pane from being active together: the focused field wins, otherwise the
// pane is activated. When the window goes inactive only the field is handled here.
void WinRedPchTedAct(WindowRef window, Boolean active, Boolean redraw)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->pch_we)
        return;
    SetPortWindowPort(window);
    if (active && record->pch_shw && record->pch_fcs) {
        WEActivate(record->pch_we);
        if (record->we)
            WEDeactivate(record->we);
    } else {
        WEDeactivate(record->pch_we);
        if (active && record->we)
            WEActivate(record->we);
    }
    if (redraw) {
        Rect port{};
        GetWindowPortBounds(window, &port);
        Rect area = record->pch_rct;
        // Widened to the window's edge, because pch_rct ends before the buttons.
        area.right = port.right;
        (void)InvalWindowRect(window, &area);  // fails only for a null window or rectangle
    }
}

void WinRedPchTedActAct(WindowRef window)
{
    if (WinRedRfc *record = WinRedRfcGet(window))
        WinRedBarFcs(window, record->pch_we, &record->pch_fcs, true);
}

void WinRedPchTedDea(WindowRef window)
{
    if (WinRedRfc *record = WinRedRfcGet(window))
        WinRedBarFcs(window, record->pch_we, &record->pch_fcs, false);
}
