/*
 * Loads a stored message into a window's text pane and keeps the pane's rectangles in step with
 * the window. WinRedWeeInt drives a load: it makes or clears the pane, reads the message, inserts
 * the header block if one is wanted, then inserts the body after it. Settings opens the pane for
 * insertion with redraw held off, and either Finish or Empty must close it again. The window's
 * record carries the shared state: the pane, the body offset, the clickable ranges and the header
 * kept from the last good load.
 */
#include "read_windows/message_pane.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/small_utils.h"
#include "views/body_insertion.h"
#include "views/display_parser.h"
#include "read_windows/header_block.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "store/header_lists.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "views/object_hooks.h"
#include "views/text_hooks.h"
#include "shell/scroll_values.h"
#include "views/text_view.h"

namespace {


// Changes the face alone, so font, size and colour stay as they are. Read-only has to be lifted
// first, because the text engine refuses changes to read-only text.
void Settings(WEReference we)
{
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    TextStyle ts{};
    ts.tsFace = normal;
    (void)WESetStyle(weDoFace, &ts, we);  // on failure the text stays, only its style is not applied
}

// Works on the current port, so the window's port must be set beforehand, as WinRedWeeInt does.
// Without a font record the port keeps the font it had.
void UseFont()
{
    if (const FntGbl *f = global_fnt[kFntRed]) {
        TextFont(f->font);
        TextSize(f->size);
        TextFace(normal);
    }
}

// *out is written only on success; a pane whose object handlers cannot be installed is freed here.
SInt16 NewPane(WindowRef window, WEReference *out)
{
    Rect area;
    WinRedTxtRct(window, &area);
    // The 4-pixel margin on each side is counted again as 8 in WinRedWeeFitCur and within the 23
    // of WinRedWeeFitWid, so the three must change together.
    LongRect r{area.top + 4, area.left + 4, area.bottom - 4, area.right - 4};
    UseFont();
    WEReference we = nullptr;
    if (WeeNew(&r, &we) != 0 || !we)
        return kErrMemory;
    if (global_win && global_win->hok[kWinHokRedClkLop]) {
        void *loop = global_win->hok[kWinHokRedClkLop];
        (void)WESetInfo(weClickLoop, &loop, we);  // a selector the engine knows, on a live instance
    }
    if (WinRedWeeObjHdrIns(we) != 0) {
        WeeFre(we);
        return kErrMemory;
    }
    WEFeatureFlag(weFOutlineHilite, weBitSet, we);
    WEFeatureFlag(weFDragAndDrop, weBitSet, we);
    SRefCon owner = window;
    (void)WESetInfo(weRefCon, &owner, we);  // a selector the engine knows, on a live instance
    const FntGbl *f = global_fnt[kFntRed];
    // A tab width of 8 with 7-pixel characters gives stops 56 pixels apart. A product that is not
    // positive falls back to 24, which is also what the two defaults give (4 * 6).
    const SInt16 tab = SInt16((global_prf ? global_prf->tab_width : 4) * (f ? f->chr_width : 6));
    (void)WESetTabSize(tab > 0 ? tab : 24, we);  // fails only for a null instance
    (void)WEInstallTabHooks(we);  // fails only for a null instance
    WeeSetDrgThh(we);
    // Returns and tabs marked when the View page asks for it; a hook that
    // cannot be kept leaves the text drawn plain.
    if (global_prf && global_prf->red_invisibles)
        (void)WEInstallShowInvisiblesHook(we);
    *out = we;
    return 0;
}

// Finishing a load: the styles kept for find marking, the view fitted, the
// text read-only with the insertion point, unseen, at its end.
void Finish(WinRedRfc *record, WindowRef window, WEReference we)
{
    WeeStyGet(&record->sty, we);
    LongRect dest;
    WEGetDestRect(&dest, we);
    if (record->obj_cnt == 0)
        dest.bottom -= WinGetHgt(window);
    WESetDestRect(&dest, we);
    // The view first takes the whole destination rectangle, because WinRedWeeFitCur keeps its top
    // and sides and recomputes only the bottom.
    WESetViewRect(&dest, we);
    WinRedWeeFitCur(window, we);
    const SInt32 end = WEGetTextLength(we);
    WESetSelection(end, end, we);
    WEFeatureFlag(weFUndo, weBitClear, we);
    WEFeatureFlag(weFReadOnly, weBitSet, we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    // The load's own insertions must not be undoable or count as changes by the user.
    WEClearUndo(we);
    WEResetModCount(we);
    WEActivate(we);
    // Read-only text shows no insertion point (patch mode shows it again).
    WEHideCaret(we);
}

// Takes the place of Finish after a failed load. It also ends the redraw hold begun by Settings,
// without which the pane would stay undrawn.
void Empty(WinRedRfc *record, WEReference we)
{
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    WEFeatureFlag(weFReadOnly, weBitSet, we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    WinRedWeeMidFre(record);
    WinRedWeeUrlFre(record);
    record->bdy_ofs = 0;
    record->obj_cnt = 0;
}

}  // namespace

SInt16 WinRedTolGetHgt(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return 0;
    SInt16 h = record->tbr_shw ? SInt16(record->rfc.toolbarHeight) : 0;
    // The find and patch bars share one strip, so its height is added once even if both flags are
    // set: a 30-pixel toolbar and a 20-pixel bar give 50.
    if (record->fnd_shw || record->pch_shw)
        h = SInt16(h + record->rfc.barHeight);
    return h;
}

void WinRedTxtRct(WindowRef window, Rect *out)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    *out = Rect{SInt16(port.top + WinRedTolGetHgt(window)), port.left, port.bottom, SInt16(port.right - kWinRedSclWid)};
    // A window smaller than its bars gives an empty rectangle instead of an inverted one: with a
    // port bottom of 20 and bars down to 30, bottom becomes 30.
    if (out->bottom < out->top)
        out->bottom = out->top;
    if (out->right < out->left)
        out->right = out->left;
}

SInt16 WinRedWeeObjHdrIns(WEReference we)
{
    if (WeeHokObj(we, FOUR_CHAR_CODE("PICT")) != noErr || WeeHokObj(we, FOUR_CHAR_CODE("Cnts")) != noErr)
        return kErrMemory;
    return 0;
}

void WinRedWeeOfs(WindowRef window, SInt32 delta)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we || delta == 0)
        return;
    LongRect r;
    WEGetDestRect(&r, record->we);
    WEOffsetLongRect(&r, 0, delta);
    WESetDestRect(&r, record->we);
    WEGetViewRect(&r, record->we);
    WEOffsetLongRect(&r, 0, delta);
    WESetViewRect(&r, record->we);
}

void WinRedWeeFitCur(WindowRef window, WEReference we)
{
    if (!window || !we)
        return;
    Rect port{};
    GetWindowPortBounds(window, &port);
    LongRect view;
    WEGetViewRect(&view, we);
    // A port 400 pixels high with 30 pixels of bars leaves a view of 400 - 8 - 30 = 362.
    view.bottom = view.top + (port.bottom - port.top) - 8 - WinRedTolGetHgt(window);
    WESetViewRect(&view, we);
}

// The pane is really rewrapped to 80 characters here, not just measured, since the line count
// depends on the width. Without a pane neither output is written.
void WinRedWeeFitWid(WindowRef window, SInt16 *width, SInt16 *height)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    const FntGbl *f = global_fnt[kFntRed];
    LongRect dest;
    WEGetDestRect(&dest, record->we);
    dest.right = dest.left + 80 * (f ? f->chr_width : 7);
    WESetDestRect(&dest, record->we);
    (void)WECalText(record->we);  // fails only for a null instance
    *width = SInt16(dest.right - dest.left + 23);
    // The lines must have been recalculated for the new width before their height is taken.
    SInt32 h = WEGetHeight(0, WECountLines(record->we), record->we) + WinRedTolGetHgt(window) + 8;
    if (record->obj_cnt == 0)
        h -= WinGetHgt(window);
    if (global_win)
        h = std::min<SInt32>(h, global_win->scr_usable.bottom - global_win->scr_usable.top);
    *height = SInt16(std::clamp<SInt32>(h, 0, 0x7FFF));
}

// The record's own summary, not a parameter, decides between Japanese and plain treatment, so it
// must already describe the message being loaded. Old link ranges go first because their offsets
// belong to the previous body. Without preferences the body goes in raw.
SInt16 WinRedWeeIntBdy(WindowRef window, char *body, UInt32 bodyLength, const char *header, UInt32 headerLength,
                       WEReference we)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return 0;
    WinRedWeeUrlFre(record);
    if (!global_prf || global_prf->red_mime == 0) {
        // The body as stored: a Japanese message's Shift_JIS in the Japanese
        // face of the read font.
        const bool japanese = FleTocSmrIssJpn(record->smr) && KnjIssSjs(body, SInt32(bodyLength));
        return WinRedWeeInsFnt(window, body, SInt32(bodyLength), japanese, we);
    }
    const UInt8 plain = record->smr && (record->smr->flags & kSmrFromMe) ? 1 : 0;
    return MalPar(header, headerLength, body, bodyLength, nullptr, window, we, plain);
}

SInt16 WinRedWeeInt(WindowRef window, TocSmr *smr)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    SInt16 err = 0;
    WEReference we = record->we;
    if (we) {
        // Moves a scrolled pane back down by the scroll bar's value, since Finish fits the view
        // from the pane's current top.
        if (record->rfc.lst.vScroll)
            WinRedWeeOfs(window, CtlLngGetVal(record->rfc.lst.vScroll));
        Settings(we);
        WESetSelection(0, WEGetTextLength(we), we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    } else if ((err = NewPane(window, &we)) != 0) {
        // The record still has no pane at this point, so the next load tries to make one again.
        SetPort(saved);
        return err;
    }
    record->we = we;
    record->obj_cnt = 0;
    std::free(record->prt_hed);
    record->prt_hed = nullptr;
    record->bnd[0] = 0;
    Settings(we);
    UseFont();

    Handle header = nullptr, body = nullptr;
    PavLst *lines = nullptr;
    UInt16 separator = 0;
    SInt16 blockLength = 0;
    UInt32 height = 0;
    // From here each step runs only while err is 0, and the first failure falls through to the
    // cleanup at the end.
    err = FleMsgGetMsg(&header, &body, smr);
    if (!err) {
        lines = PavLstNew(0);
        err = lines ? FleMsgRcpBld(lines, &separator, header, smr) : kErrMemory;
    }
    // Stays 0 when no header block goes in, as in patch mode; otherwise the insertion sets it to
    // the block's length.
    record->bdy_ofs = 0;
    WinRedWeeMidFre(record);
    if (!err && !record->pch_mod) {
        if (record->hed_fmt)
            err = WinRedWeeHedIns(window, header, we, lines, &blockLength, &height, 0);
        else if (record->hed_ful)
            err = WinRedWeeFhdIns(window, header, we, smr, SInt16(separator), &height);
        // Returns to the plain face so that the body does not take on the header block's styling.
        Settings(we);
    }
    if (!err) {
        const SInt32 size = SInt32(GetHandleSize(header));
        // The length counts from after the separator line and is held to what the handle contains:
        // with head 500, separator 40 and a 480-byte handle, 460 is cut to 440.
        const SInt32 headLength = std::clamp<SInt32>(SInt32(smr->head) - separator, 0, size - separator);
        err = WinRedWeeIntBdy(window, *body, smr->bd, *header + separator, UInt32(headLength), we);
    }
    if (!err) {
        DisposeHandle(body);
        Finish(record, window, we);
        // The previous header and lines are released only now that the new load has succeeded, and
        // the record takes ownership of the new ones.
        DisposeHandle(record->hed);
        record->hed = header;
        if (record->rcp)
            FleMsgRcpFre(record->rcp);
        record->rcp = lines;
        record->sep_len = SInt16(separator);
        // Remains 0 unless the formatted block was inserted; the length of a stored header is kept
        // only in the body offset.
        record->fmt_len = blockLength;
    } else {
        // What a failed load left would pass for the message: the pane and
        // the ranges are emptied so that they agree with the record.
        DisposeHandle(header);
        DisposeHandle(body);
        if (lines)
            FleMsgRcpFre(lines);
        Empty(record, we);
    }
    SetPort(saved);
    return err;
}
