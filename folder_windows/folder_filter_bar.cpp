/*
 * Three one-line text fields for subject, address and body share the space left of the Reset
 * button. Their state sits in the window's record: the text-engine instances, the cells, and the
 * index of the active field, which is -1 when none is. Layout has to come first, because drawing
 * and hit testing read the stored cells. Clicks and Tab move the active index, and typed keys go
 * to that field and then refresh menus and buttons. Return or Enter starts the filter job, which
 * reads the three texts itself.
 */
#include "folder_windows/folder_filter_bar.h"

#include <cstring>

#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_layout.h"
#include "folder_windows/folder_records.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "shell/global_records.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/window_globals.h"
#include "views/control_routines.h"
#include "views/list_keys.h"
#include "views/separator_drawing.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kFolStrLst = 129;  // items 19 to 21 label the three fields
constexpr SInt16 kFolLblItm = 19;
constexpr SInt16 kFolTedHgt = 15;  // a field's view is one line this high
constexpr EventModifiers kModCmd = 0x0100, kModShf = 0x0200;
constexpr SInt32 kSelEnd = 0x7FFFFFFF;  // the engine clips it to the text's end
constexpr RGBColor kBlack{0, 0, 0};

// One null test covers a missing record, a hidden bar, no active field (index -1) and a field
// whose instance was not made, so callers need only check the pointer.
WEReference ActiveField(const WinFolRfc *fol)
{
    if (!fol || !fol->barShw[kFolBarQfl] || fol->tedAct < 0 || fol->tedAct >= kFolTedCnt)
        return nullptr;
    return fol->tedFld[fol->tedAct];
}

LongRect Lng(const Rect &r)
{
    LongRect l;
    WERectToLongRect(&r, &l);
    return l;
}

// The colour of the colour record, black before the record exists.
const RGBColor &Col(int index) { return global_col ? global_col->col[index] : kBlack; }

// After the text changed: the menus and the bar's buttons follow it.
void WinFolTedChg(WindowRef window)
{
    MnuAdj();
    WinFolCtlHilBarClc(window);
    WinFolCtlHilBar(window, true);
}

OSErr WinFolTsmPre_handler(WEReference) { return noErr; }

// The hook receives the instance but no window, so it refreshes the menus alone, where
// WinFolTedChg also updates the window's buttons.
OSErr WinFolTsmPst_handler(WEReference, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    MnuAdj();
    return noErr;
}

// WESetInfo is handed the addresses of these variables, and one pair serves the fields of every
// window. They are filled on the first call of WinFolTsmHdrInt.
WEPreUpdateProcPtr tsm_pre = nullptr;
WEPostUpdateProcPtr tsm_post = nullptr;

}  // namespace

void WinFolTedClcCel(Rect *cell, WindowRef window, SInt16 field)
{
    Rect reset;
    WinFolCtlClcExt(&reset, window, kFolCtlQflRst);
    // Seven shares left of Reset: two each for subject and address, the rest
    // for the body.
    const SInt16 w = SInt16(reset.left - 4), u = SInt16(w / 7);
    // With Reset at 357, w is 353 and u is 50: subject gets 0 to 100, address 100 to 200, body 200
    // to 353. The body ends at w and not at 7 * u, so it takes up the remainder of the division.
    const SInt16 x0 = field == kFolTedSbj ? 0 : field == kFolTedAdr ? SInt16(2 * u) : SInt16(4 * u);
    const SInt16 x1 = field == kFolTedSbj ? SInt16(2 * u) : field == kFolTedAdr ? SInt16(4 * u) : w;
    *cell = Rect{reset.top, x0, reset.bottom, x1};
}

void WinFolTedClc(Rect *view, Rect *dest, WindowRef window, SInt16 field)
{
    WinFolRfc *fol = WinFolGet(window);
    Rect cell;
    WinFolTedClcCel(&cell, window, field);
    // Stored here because drawing, clicks and invalidation all read the cell from the record; a
    // layout that skipped this would leave them on the old position.
    if (fol)
        fol->tedRct[field] = cell;
    Str255 label;
    WinBasStrGet(label, kFolStrLst, SInt16(kFolLblItm + field));
    GrafPtr port;
    GetPort(&port);
    // The label is measured in the font WinFolTedUpdBox draws it with, 9 point. The port's own
    // settings are saved first and put back, so the caller's drawing is not affected.
    const SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port);
    TextFont(applFont);
    TextSize(9);
    const SInt16 labelWidth = StringWidth(label);
    TextFont(font);
    TextSize(size);
    // Centres the line in the cell: a cell from 0 to 23 leaves 8 spare, so the view runs from 4 to
    // 19.
    const SInt16 top = SInt16(cell.top + (cell.bottom - cell.top - kFolTedHgt) / 2);
    *view = Rect{top, SInt16(cell.left + labelWidth + 6), SInt16(top + kFolTedHgt), SInt16(cell.right - 6)};
    // Ten times as wide: the text stays on one line and scrolls sideways.
    *dest = *view;
    // Rect coordinates are 16-bit. A right edge of 400 gives 4000, but 3300 would give 33000 and
    // wrap to a negative number, hence the limit.
    dest->right = SInt16(view->right * 10 > 32767 ? 32767 : view->right * 10);
}

// Failure can come part way: fields already made stay in the record, and the active index is set
// only once all of them exist.
SInt16 WinFolTedInt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || WinFolFal(kFolStpTed))
        return kErrMemory;
    WinFolPot port(window);
    for (SInt16 i = 0; i < kFolTedCnt; i++) {
        Rect view, dest;
        WinFolTedClc(&view, &dest, window, i);
        TextFont(applFont);
        TextSize(12);
        const LongRect lv = Lng(view), ld = Lng(dest);
        if (WeeNew(&lv, &fol->tedFld[i]) != 0)
            return kErrMemory;
        WEReference we = fol->tedFld[i];
        WESetDestRect(&ld, we);
        // Undo toggles one step (see WEUndo); the words are one line, a
        // pasted line break a blank in them.
        for (SInt16 f : {weFDragAndDrop, weFUndo, weFAutoScroll, weFOneLine})
            WEFeatureFlag(f, weBitSet, we);
        WEClearUndo(we);
        WEResetModCount(we);
        WinFolTsmHdrInt(we);
        // Every field starts inactive; WinFolTedAct later activates the one the index names.
        WEDeactivate(we);
    }
    fol->tedAct = 0;
    return 0;
}

void WinFolTedAdj(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    for (SInt16 i = 0; i < kFolTedCnt; i++) {
        Rect view, dest;
        WinFolTedClc(&view, &dest, window, i);
        WEReference we = fol->tedFld[i];
        if (!we) {
            (void)InvalWindowRect(window, &fol->tedRct[i]);  // fails only for a null window or rectangle
            continue;
        }
        LongRect old;
        // The old view has to be read before WESetViewRect replaces it, or the place the field is
        // leaving could not be invalidated.
        WEGetViewRect(&old, we);
        Rect oldView;
        WELongRectToRect(&old, &oldView);
        // Three pixels match the margin WinFolTedUpdBox erases around the view for the frame and
        // focus ring.
        InsetRect(&oldView, -3, -3);
        const LongRect lv = Lng(view), ld = Lng(dest);
        WESetViewRect(&lv, we);
        WESetDestRect(&ld, we);
        (void)InvalWindowRect(window, &oldView);  // fails only for a null window or rectangle
        Rect cell = fol->tedRct[i];
        InsetRect(&cell, -2, -2);
        (void)InvalWindowRect(window, &cell);  // fails only for a null window or rectangle
    }
}

void WinFolTedUpdBox(WindowRef window, SInt16 field)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || field < 0 || field >= kFolTedCnt || !fol->tedFld[field])
        return;
    const bool active = IsWindowHilited(window);
    LongRect lv;
    WEGetViewRect(&lv, fol->tedFld[field]);
    Rect view;
    WELongRectToRect(&lv, &view);
    // A narrow cell can leave no room after the label. A cell from 0 to 40 with a 35 pixel label
    // gives a view from 41 to 34, and nothing is drawn.
    if (view.right <= view.left)
        return;
    Rect around = view;
    InsetRect(&around, -3, -3);
    EraseRect(&around);
    Rect frame = view;
    InsetRect(&frame, -1, -1);
    DrwBblRctBko(&frame, active);
    Str255 label;
    WinBasStrGet(label, kFolStrLst, SInt16(kFolLblItm + field));
    TextFont(applFont);
    TextSize(9);
    RGBForeColor(active ? &kBlack : &Col(4));
    MoveTo(SInt16(fol->tedRct[field].left + 4), SInt16(view.top + 10));
    DrawString(label);
    RGBForeColor(&kBlack);
    if (active && field == fol->tedAct)
        DrwFcsRct(&view, true);
}

void WinFolTedUpd(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarQfl])
        return;
    WinFolPot port(window);
    const bool active = IsWindowHilited(window);
    // The cells sit on the bar's own grey; only the field itself is white.
    const RGBColor bar{0xEEEE, 0xEEEE, 0xEEEE};
    for (SInt16 i = 0; i < kFolTedCnt; i++) {
        Rect cell = fol->tedRct[i];
        InsetRect(&cell, -2, -2);
        // Widens the grey by two pixels at each side only. A cell from 10 to 33 is painted from 10
        // to 32, its last row left alone.
        Rect clip{fol->tedRct[i].top, cell.left, SInt16(fol->tedRct[i].bottom - 1), cell.right};
        SectRect(&cell, &clip, &cell);
        RGBForeColor(&bar);
        PaintRect(&cell);
        RGBForeColor(&kBlack);
        // The order matters: the grey would cover the frame and label, and the box erases the
        // view, so the text comes last.
        WinFolTedUpdBox(window, i);
        if (WEReference we = fol->tedFld[i]) {
            RGBForeColor(active ? &kBlack : &Col(8));
            WEUpdate(nullptr, we);
        }
    }
    RGBForeColor(&kBlack);
}

Boolean WinFolTedClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarQfl])
        return false;
    Boolean hit = false;
    for (SInt16 i = 0; i < kFolTedCnt && !hit; i++) {
        // The test is against the whole cell, so a click on the label also selects its field.
        if (!PtInRect(where, &fol->tedRct[i]) || !fol->tedFld[i])
            continue;
        // Must precede WinFolTedActAct: the old field is found through the active index, which
        // that call overwrites.
        WinFolTedDea(window);
        WinFolTedActAct(window, i);
        WEClick(where, modifiers, TickCount(), fol->tedFld[i]);
        hit = true;
    }
    WinFolTedUpd(window);
    return hit;
}

void WinFolTedAct(WindowRef window, Boolean active, Boolean invalidate)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    for (SInt16 i = 0; i < kFolTedCnt; i++) {
        WEReference we = fol->tedFld[i];
        if (!we)
            continue;
        // Every instance is visited, so at most one is left active whatever the state was before.
        if (active && fol->barShw[kFolBarQfl] && i == fol->tedAct)
            WEActivate(we);
        else
            WEDeactivate(we);
    }
    if (invalidate)
        for (const Rect &cell : fol->tedRct)
            (void)InvalWindowRect(window, &cell);  // fails only for a null window or rectangle
    if (fol->barShw[kFolBarQfl] && fol->tedAct >= 0)
        WinFolTedUpd(window);
}

// Does not deactivate the field that was active before; WinFolTedClk calls WinFolTedDea first for
// that.
void WinFolTedActAct(WindowRef window, SInt16 field)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarQfl] || field < 0 || field >= kFolTedCnt)
        return;
    fol->tedAct = field;
    if (fol->tedFld[field])
        WEActivate(fol->tedFld[field]);
}

void WinFolTedDea(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    // Looked up before the index becomes -1, after which the instance could no longer be found.
    WEReference we = ActiveField(fol);
    if (!fol || !fol->barShw[kFolBarQfl] || fol->tedAct < 0)
        return;
    if (we)
        WEDeactivate(we);
    fol->tedAct = -1;
}

void WinFolKey_Ext(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    const bool shift = (modifiers & kModShf) != 0;
    // The list routines get pointers to the selection count and the current row and so work on the
    // record itself. Without a table of contents the up and down arrows do nothing.
    SInt32 *count = fol->toc ? reinterpret_cast<SInt32 *>(&fol->toc->selected) : nullptr;
    SInt32 *current = reinterpret_cast<SInt32 *>(&fol->lstCrt);
    switch (character) {
    case 3:
    case 13:
        // While a filter job runs, the key is swallowed and no second job starts.
        if (!fol->extRun) {
            if (fol->ctl[kFolCtlQflExt])
                CtlFsh(window, fol->ctl[kFolCtlQflExt]);
            WinFolExt(window);
        }
        return;
    case 9: {
        const SInt16 from = fol->tedAct < 0 ? 0 : fol->tedAct;
        // Wraps both ways with three fields: Tab from 2 gives (2 + 1) % 3 = 0, Shift-Tab from 0
        // gives (0 + 2) % 3 = 2. No active field counts as 0.
        fol->tedAct = SInt16(shift ? (from + kFolTedCnt - 1) % kFolTedCnt : (from + 1) % kFolTedCnt);
        WinFolTedAct(window, true, false);
        if (WEReference we = ActiveField(fol))
            WESetSelection(0, kSelEnd, we);
        return;
    }
    case 27:
        if (fol->rfc.menu)
            fol->rfc.menu(window, MnuCmdQut(23), 0);
        return;
    case 30:
        if (count)
            LstKeyUpp(window, count, current, shift);
        return;
    case 31:
        if (count)
            LstKeyDwn(window, count, current, shift);
        return;
    default: break;
    }
    if (!WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    if (WEReference we = ActiveField(fol)) {
        WEKey(character, EventModifiers(modifiers), we);
        WinFolTedChg(window);
    }
}

void WinFolTedMnuClr(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WEReference we = ActiveField(fol)) {
        WinFolPot port(window);
        // Selecting everything first makes Clear empty the field, not just remove the current
        // selection.
        WESetSelection(0, kSelEnd, we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        WinFolTedChg(window);
    }
}

void WinFolTedMnuSelAll(WindowRef window)
{
    if (WEReference we = ActiveField(WinFolGet(window))) {
        WinFolPot port(window);
        WESetSelection(0, kSelEnd, we);
    }
}

void WinFolTedMnuUns(WindowRef window)
{
    if (WEReference we = ActiveField(WinFolGet(window))) {
        WinFolPot port(window);
        // Both ends are clipped to the text's length, so five characters give an empty selection
        // at 5.
        WESetSelection(kSelEnd, kSelEnd, we);
    }
}

void WinFolTsmHdrInt(WEReference we)
{
    if (!tsm_pre) {
        tsm_pre = WinFolTsmPre_handler;
        tsm_post = WinFolTsmPst_handler;
    }
    (void)WESetInfo(wePreTSMHook, &tsm_pre, we);  // a selector the engine knows, on a live instance
    (void)WESetInfo(wePostTSMHook, &tsm_post, we);  // a selector the engine knows, on a live instance
}

const char *WinFolTxtGetBod(WindowRef window)
{
    static char body[kFolTedTxtMax + 1];
    // Emptied first, so that a hidden bar yields null and not the text of an earlier call. The
    // buffer is shared by all windows.
    body[0] = 0;
    const WinFolRfc *fol = WinFolGet(window);
    if (fol && fol->barShw[kFolBarQfl])
        WinFolTxtGet(fol->tedFld[kFolTedBdy], body);
    return body[0] ? body : nullptr;
}
