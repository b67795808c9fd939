/*
 * Runs the find window's three text fields, one for the words and two for a header's name and
 * value, as text engine instances rather than controls. WinFndWeeInt makes them, and clicks, keys
 * and edit commands then go to the one in rfc->focus, where a negative value means none.
 * WinFndWeeFcs is where that focus changes, so activation, selection and focus ring move together.
 * The two header fields can be used only while their check box is on. Their frames are worked out
 * from the controls around them, so WinFndWeeAdj has to follow a change of layout.
 */
#include <algorithm>
#include <string>

#include "tool_windows/find_fields.h"

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "platform/services/appearance.h"
#include "platform/services/sound.h"
#include "platform/text_engine/text_engine.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_adjust.h"
#include "shell/progress_window.h"
#include "tool_windows/find_window.h"
#include "tool_windows/tool_text_panes.h"
#include "views/control_routines.h"
#include "views/separator_drawing.h"
#include "views/text_view.h"

namespace {

// A brush the appearance knows: it cannot fail.
void RestoreBackground() { (void)SetThemeBackground(kThemeBrushUtilityWindowBackgroundActive, 32, true); }

// The fields draw on white inside the window's grey.
OSErr FieldErase(const Rect *area, WEReference)
{
    // The engine calls this whenever it clears text. The port's background colour is shared with
    // the rest of the window, so it is put back before returning.
    BackColor(whiteColor);
    EraseRect(area);
    RestoreBackground();
    return noErr;
}

OSErr FieldInvert(RgnHandle area, WEReference)
{
    BackColor(whiteColor);
    InvertRgn(area);
    RestoreBackground();
    return noErr;
}

OSErr FieldTsmPre(WEReference) { return noErr; }

OSErr FieldTsmPst(WEReference, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    MnuAdj();
    return noErr;
}

// Field 0 always takes typing; the header fields only while their box is on.
bool Usable(const WinFndRfc *rfc, SInt16 field)
{
    // The control pointer is tested first, so the header fields count as unusable before the check
    // box exists.
    return field == kFndFldWrd || (rfc->ctl[kFndCtlHon] && GetControlValue(rfc->ctl[kFndCtlHon]) != 0);
}

void DestFor(const Rect &view, WEReference we)
{
    LongRect dest = TolPanLng(view);
    // The text area reaches to four times the view's right edge, 1200 for a view ending at 300, so
    // a long line runs on past the view instead of wrapping at its edge.
    dest.right = SInt32(view.right) * 4;
    WESetDestRect(&dest, we);
}

void ClearDateFocus(WinFndRfc *rfc)
{
    // The date fields are controls with a keyboard focus of their own, which has to be given up
    // when a text field takes over.
    WindowRef window = rfc && rfc->ctl[kFndCtlDt1] ? GetControlOwner(rfc->ctl[kFndCtlDt1]) : nullptr;
    if (window)
        (void)ClearKeyboardFocus(window);  // always answers noErr
}

}  // namespace

void WinFndWeeClc(WindowRef window, Rect out[kFndFldCnt])
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    // The words' field begins right of its label.
    Rect label{0, 0, 0, 50};
    if (rfc->ctl[kFndCtlWrd])
        GetControlBounds(rfc->ctl[kFndCtlWrd], &label);
    // The field starts 2 pixels after the label but never left of 52: a label ending at 70 puts it
    // at 72, one ending at 40 leaves it at 52.
    out[kFndFldWrd] = Rect{11, std::max<SInt16>(52, SInt16(label.right + 2)), 26, SInt16(rfc->wrdRct.right - 8)};
    Rect box{};
    if (rfc->box[2])
        GetControlBounds(rfc->box[2], &box);
    // Both header fields hang from the box's top left corner, 12 pixels high. With the box at left
    // 20, the name runs from 54 to 114 and the value starts at 124, stretching to 8 pixels short
    // of the box's right edge.
    out[kFndFldHnm] = Rect{SInt16(box.top + 26), SInt16(box.left + 34), SInt16(box.top + 38), SInt16(box.left + 94)};
    out[kFndFldHvl] = Rect{SInt16(box.top + 26), SInt16(box.left + 104), SInt16(box.top + 38), SInt16(box.right - 8)};
}

SInt16 WinFndWeeInt(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return kErrMemory;
    // The frames must be known before the loop, as each field is made to fit its own.
    WinFndWeeClc(window, rfc->fldRct);
    SetPortWindowPort(window);
    static const WEEraseProcPtr erase = FieldErase;
    static const WEInvertProcPtr invert = FieldInvert;
    for (SInt16 f = 0; f < kFndFldCnt; f++) {
        // Font and size are set in the port before each field is made: 12 point for the words, 9
        // for the header fields.
        TextFont(1);
        TextSize(f == kFndFldWrd ? 12 : 9);
        // Fields already made stay in rfc->fld, where WinFndWeeFre can release them after a
        // failure.
        if (TolPanNew(window, rfc->fldRct[f], true, FieldTsmPre, FieldTsmPst, &rfc->fld[f]) != 0)
            return kErrMemory;
        WEReference we = rfc->fld[f];
        (void)WESetInfo(weEraseHook, &erase, we);  // a selector the engine knows, on a live instance
        (void)WESetInfo(weInvertHook, &invert, we);  // a selector the engine knows, on a live instance
        DestFor(rfc->fldRct[f], we);
        WEFeatureFlag(weFOneLine, weBitSet, we);  // Return finds: a pasted line break is a blank
        if (f != kFndFldHnm)
            WEFeatureFlag(weFEitherScript, weBitSet, we);
        // Each field starts inactive; WinFndWeeFcs and WinFndWeeAct wake the focused one.
        WEDeactivate(we);
    }
    TextFont(1);
    TextSize(12);
    return 0;
}

void WinFndWeeFre(WindowRef window)
{
    if (WinFndRfc *rfc = WinFndGet(window))
        TolPanFre(rfc->fld, kFndFldCnt);
}

void WinFndWeeAdj(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    Rect now[kFndFldCnt];
    WinFndWeeClc(window, now);
    SetPortWindowPort(window);
    for (SInt16 f = 0; f < kFndFldCnt; f++) {
        WEReference we = rfc->fld[f];
        // Fields that kept their frame are skipped, which spares them an erase and a redraw.
        if (!we || EqualRect(&now[f], &rfc->fldRct[f]))
            continue;
        // What the old frame covered outside the new one goes.
        Rect oldOut = rfc->fldRct[f], newOut = now[f];
        // Four pixels more on each side take in the frame and focus ring, which are drawn outside
        // the text rectangle.
        InsetRect(&oldOut, -4, -4);
        InsetRect(&newOut, -4, -4);
        RgnHandle gone = NewRgn(), keep = NewRgn();
        RectRgn(gone, &oldOut);
        RectRgn(keep, &now[f]);
        // What remains is the old area less the new text rectangle. It is erased at once and
        // invalidated, so whatever belongs there is drawn at the next update.
        DiffRgn(gone, keep, gone);
        EraseRgn(gone);
        (void)InvalWindowRgn(window, gone);  // fails only for a null window or region
        DisposeRgn(gone);
        DisposeRgn(keep);
        rfc->fldRct[f] = now[f];
        const LongRect view = TolPanLng(now[f]);
        WESetViewRect(&view, we);
        DestFor(now[f], we);
        (void)WECalText(we);  // fails only for a null instance
    }
}

void WinFndWeeUpd(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || !rfc->fld[0])
        return;
    SetPortWindowPort(window);
    const Boolean active = IsWindowHilited(window);
    for (SInt16 f = 0; f < kFndFldCnt; f++) {
        // Hidden along with their box, the header fields must not be painted over whatever else
        // stands there.
        if (f != kFndFldWrd && rfc->box[2] && !IsControlVisible(rfc->box[2]))
            continue;
        Rect r = rfc->fldRct[f];
        Rect out = r;
        InsetRect(&out, -3, -3);
        // The background is cleared 3 pixels beyond the field first, which removes an old focus
        // ring. White, frame, ring and text then go on top in that order.
        EraseRect(&out);
        Rect frame = r;
        InsetRect(&frame, -1, -1);
        BackColor(whiteColor);
        EraseRect(&r);
        RestoreBackground();
        DrwBblRctBko(&frame, Boolean(active && Usable(rfc, f)));
        Rect ring = frame;
        // The ring gets a rectangle one pixel smaller at the right and bottom than the frame's: a
        // frame from 10 to 27 gives a ring from 10 to 26.
        ring.right = SInt16(ring.right - 1);
        ring.bottom = SInt16(ring.bottom - 1);
        DrwFcsRct(&ring, Boolean(active && rfc->focus == f));
        WEUpdate(nullptr, rfc->fld[f]);
    }
}

void WinFndWeeAct(WindowRef window, Boolean active)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || rfc->focus < 0 || !rfc->fld[rfc->focus])
        return;
    // Only the focused field follows the window's activation; the others stay inactive throughout.
    TolPanAct(rfc->fld[rfc->focus], active);
}

void WinFndWeeFcs(WindowRef window, SInt16 field)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || field == rfc->focus)
        return;
    if (rfc->focus >= 0 && rfc->fld[rfc->focus]) {
        WEReference old = rfc->fld[rfc->focus];
        WEDeactivate(old);
        // The selection collapses to the start, so a field without the focus shows no leftover
        // highlight.
        WESetSelection(0, 0, old);
    }
    rfc->focus = field;
    if (field >= 0 && rfc->fld[field]) {
        ClearDateFocus(rfc);
        // In a background window the focus is only recorded; WinFndWeeAct activates the field when
        // the window comes forward.
        if (IsWindowHilited(window))
            WEActivate(rfc->fld[field]);
    }
    WinFndWeeUpd(window);
}

Boolean WinFndWeeClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return true;
    for (SInt16 f = 0; f < kFndFldCnt; f++) {
        if (!Usable(rfc, f) || !rfc->fld[f])
            continue;
        Rect r = rfc->fldRct[f];
        // One pixel more on each side lets a click on the frame count as a click in the field.
        InsetRect(&r, -1, -1);
        if (!PtInRect(where, &r))
            continue;
        WEReference we = rfc->fld[f];
        if (IsWindowHilited(window)) {
            // The focus moves before the click is passed on, so the engine places the insertion
            // point in a field that is already active.
            WinFndWeeFcs(window, f);
            WEClick(where, modifiers, TickCount(), we);
            return false;
        }
        // A background window hands over only a drag of its selected text.
        if (TolPanDrgSel(we, where)) {
            WEClick(where, modifiers, TickCount(), we);
            return false;
        }
        return true;
    }
    return true;
}

void WinFndKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || rfc->focus < 0 || !WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    switch (character) {
    case 9: {
        // Tab goes from words to name to value and back to words. With the header box off it does
        // nothing, as there is no second field to go to.
        SInt16 next = rfc->focus;
        if (rfc->focus == kFndFldWrd) {
            if (!Usable(rfc, kFndFldHnm))
                return;
            next = kFndFldHnm;
        } else {
            next = rfc->focus == kFndFldHnm ? kFndFldHvl : kFndFldWrd;
        }
        WinFndWeeFcs(window, next);
        // The whole text is selected on arrival, so typing replaces it.
        WESetSelection(0, WEGetTextLength(rfc->fld[next]), rfc->fld[next]);
        return;
    }
    case 27: return;
    case 3:
    case 13:
        // No search starts while this check answers nonzero; the key only beeps.
        if (WinPgsModGetSys() != 0) {
            SysBeep(1);
            return;
        }
        CtlFsh(window, rfc->ctl[kFndCtlFnd]);
        WinFndExe(window);
        return;
    default: WEKey(character, EventModifiers(modifiers), rfc->fld[rfc->focus]); return;
    }
}

Boolean WinFndMnuEdt(WindowRef window, UInt32 command)
{
    WinFndRfc *rfc = WinFndGet(window);
    const bool editing = command >= MnuCmdQut(16) && command <= MnuCmdQut(23) && command != MnuCmdQut(20);
    if (!rfc || !editing)
        return false;
    // The command is reported as handled even with no field focused, so it goes no further.
    if (rfc->focus < 0 || !rfc->fld[rfc->focus])
        return true;
    WEReference we = rfc->fld[rfc->focus];
    switch (command) {
    case MnuCmdQut(16): (void)WEUndo(we); break;  // nothing to undo is nothing to report
    case MnuCmdQut(17): (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
    case MnuCmdQut(18): (void)WECopy(we); break;  // a copy that fails leaves the clipboard as it was
    case MnuCmdQut(19): (void)WEPaste(we); break;  // a paste that fails leaves the text as it was
    case MnuCmdQut(21):
        // This command empties the whole field, whatever was selected before.
        WESetSelection(0, WEGetTextLength(we), we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        break;
    case MnuCmdQut(22): WESetSelection(0, WEGetTextLength(we), we); break;
    case MnuCmdQut(23): WESetSelection(0, 0, we); break;
    default: break;
    }
    return true;
}

void WinFndWeeSetTxt(WindowRef window, SInt16 field, const char *text, SInt32 length)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || !rfc->fld[field])
        return;
    WEReference we = rfc->fld[field];
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    (void)WEInsert(text, length, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
    // The new text is left selected, so the next key typed there replaces it. The focus is not
    // changed.
    WESetSelection(0, WEGetTextLength(we), we);
}

std::string WinFndWeeTxt(WindowRef window, SInt16 field)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || !rfc->fld[field])
        return std::string();
    // The handle belongs to the engine, so the bytes are copied out and it is not disposed of. The
    // length comes from the engine as well, because the text has no terminator.
    Handle h = WEGetText(rfc->fld[field]);
    const SInt32 n = WEGetTextLength(rfc->fld[field]);
    return h && n > 0 ? std::string(*h, size_t(n)) : std::string();
}

ScriptCode WinFndWeeSpt(WindowRef window, SInt16 field)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || field < 0 || field >= kFndFldCnt || !rfc->fld[field])
        return GetSystemScript();
    WERunInfo run{};
    // Only the run at offset 0 is looked at, so text that mixes scripts is judged by its
    // beginning.
    WEGetRunInfo(0, &run, rfc->fld[field]);
    return QDFontScript(run.runStyle.tsFont);
}

void WinFndIdl(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    // All existing fields get idle time, not just the focused one; the record is tested in the
    // loop condition, so a null one ends it at once.
    for (SInt16 f = 0; rfc && f < kFndFldCnt; f++)
        if (rfc->fld[f])
            WEIdle(nullptr, rfc->fld[f]);
}

bool WinFndWeeCsr(WindowRef window, Point where)
{
    WinFndRfc *rfc = WinFndGet(window);
    for (SInt16 f = 0; rfc && f < kFndFldCnt; f++)
        if (rfc->fld[f] && Usable(rfc, f) && PtInRect(where, &rfc->fldRct[f])) {
            Point global = where;
            LocalToGlobal(&global);
            // The engine expects global coordinates, whereas the hit test above uses local ones.
            // The first usable field under the point decides the cursor, and false leaves it to
            // the caller.
            WEAdjustCursor(global, nullptr, rfc->fld[f]);
            return true;
        }
    return false;
}
