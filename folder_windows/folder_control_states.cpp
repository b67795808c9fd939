/*
 * Places, shows and enables a folder window's controls in three separate passes. Layout asks the
 * calculation routines for each rectangle and leaves a moved control hidden; the show pass then
 * makes visible what the bar flags in barShw allow; the hilite pass applies the states stored in
 * ctlHil. A layout pass must therefore be followed by a show pass, and ctlHil must be computed
 * before it is applied. The list rectangle has to be current before the header is laid out.
 */
#include "folder_windows/folder_control_states.h"

#include <cstring>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_layout.h"
#include "folder_windows/folder_records.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "shell/global_records.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

constexpr SInt16 kFolHilOn = 0;
constexpr SInt16 kFolHilOff = 254;

// Moves a control to `r` when it is elsewhere, hidden until shown again.
void WinFolCtlMovHid(ControlRef c, const Rect &r)
{
    if (!c)
        return;
    Rect old;
    GetControlBounds(c, &old);
    // A control already in place is left alone and stays visible, so an unchanged layout causes no
    // flicker.
    if (EqualRect(&old, &r))
        return;
    // Hiding comes before the move because HideControl clears the control from where it stands;
    // after SetControlBounds the old image would remain.
    HideControl(c);
    SetControlBounds(c, &r);
}


// Without an enable record everything counts as disabled.
bool WinFolIssEna(int index) { return global_ena && global_ena[index] != 0; }

}  // namespace

void WinFolCtlAdjTol(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    SInt16 b[kFolCtlCnt], s = 0, x = 0, w = 0;
    Boolean fit = false;
    // Measures the toolbar as a whole first: the loop needs the width entries, the shared spacing
    // value and the fit flag before it can place the first button.
    WinFolCtlClcTolInt(window, b, &s, &fit);
    for (SInt16 id = kFolCtlNew; id <= kFolCtlJst; id++) {
        Rect r;
        UInt16 contents = 0;
        WinFolCtlClcTol(&r, window, id, x, &w, &contents, b[id], s, fit);
        // Buttons run from left to right, each starting where the last ended: widths of 40 and 50
        // put the first three at 0, 40 and 90. A missing control still takes up its width.
        x = SInt16(x + w);
        WinFolCtlMovHid(fol->ctl[id], r);
        if (PavCtlErf *erf = fol->ctl[id] ? PavCtlErfGet(fol->ctl[id]) : nullptr)
            erf->flags = contents;
    }
}

void WinFolCtlAdjItm(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    // Starts at the list's left edge, which is negative while scrolled, so the header follows the
    // rows. With -30 and widths of 20 and 100, the first three items start at -30, -10 and 90.
    SInt16 x = fol->rfc.lst.rect.left, w = 0;
    for (SInt16 id = kFolCtlHdrMrk; id <= kFolCtlSrt; id++) {
        Rect r;
        WinFolCtlClcItm(&r, window, id, x, &w);
        x = SInt16(x + w);
        WinFolCtlMovHid(fol->ctl[id], r);
    }
}

void WinFolCtlAdjExt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    for (SInt16 id = kFolCtlQflRst; id <= kFolCtlQflExt; id++) {
        Rect r;
        WinFolCtlClcExt(&r, window, id);
        WinFolCtlMovHid(fol->ctl[id], r);
    }
}

void WinFolCtlAdj_Fot(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    for (SInt16 id = kFolCtlFtrLin; id <= kFolCtlFtrTxt; id++) {
        Rect r;
        WinFolCtlClcFot(&r, window, id);
        WinFolCtlMovHid(fol->ctl[id], r);
    }
}

void WinFolCtlAdjBar(WindowRef window)
{
    // The four passes only place controls; those that moved stay hidden until WinFolCtlShw runs.
    WinFolCtlAdjTol(window);
    WinFolCtlAdjItm(window);
    WinFolCtlAdjExt(window);
    WinFolCtlAdj_Fot(window);
}

void WinFolCtlAdjScl(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    Rect r[2];
    WinFolCtlClcScl(&r[0], &r[1], window);
    // Same order as the rectangles above, vertical then horizontal, since the loop pairs them by
    // index.
    ControlRef bars[2] = {fol->rfc.lst.vScroll, fol->rfc.lst.hScroll};
    for (int i = 0; i < 2; i++) {
        Rect old;
        // The comparison also fills old, which the invalidation below uses.
        if (!bars[i] || EqualRect(GetControlBounds(bars[i], &old), &r[i]))
            continue;
        (void)InvalWindowRect(window, &old);  // fails only for a null window or rectangle
        WinFolCtlMovHid(bars[i], r[i]);
    }
    // Runs even when neither bar moved, because the number of rows or the columns' width can
    // change without a new window size.
    WinCtlAdjScl(window);
}

void WinFolCtlAdjSws(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    ControlRef c = fol ? fol->ctl[kFolCtlQfl] : nullptr;
    if (!c)
        return;
    Rect r, old;
    WinFolCtlClcSws(&r, window);
    GetControlBounds(c, &old);
    if (EqualRect(&old, &r))
        return;
    WinFolPot port(window);
    // The switch is moved while visible, not hidden first, so its old place has to be erased and
    // invalidated by hand. MoveControl keeps its size.
    EraseRect(&old);
    (void)InvalWindowRect(window, &old);  // fails only for a null window or rectangle
    MoveControl(c, r.left, r.top);
}

void WinFolCtlShw_Sub(WindowRef window, Boolean visible, SInt16 first, SInt16 last)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    // Both ends are included, so each group of controls must keep consecutive ids.
    for (SInt16 id = first; id <= last; id++) {
        // A control laid out to no width (the thread column of a mailbox
        // without threads) stays hidden: its icon would spill over its
        // neighbours.
        Rect r{};
        if (fol->ctl[id])
            GetControlBounds(fol->ctl[id], &r);
        // r starts empty, so a missing control counts as having no width and is asked to be
        // hidden.
        CtlVis(fol->ctl[id], visible && r.right > r.left);
    }
}

void WinFolCtlShwItm(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (fol)
        WinFolCtlShw_Sub(window, fol->barShw[kFolBarHdr] != 0, kFolCtlHdrMrk, kFolCtlSrt);
}

void WinFolCtlShw(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    CtlVis(fol->rfc.lst.vScroll, true);
    CtlVis(fol->rfc.lst.hScroll, true);
    WinFolCtlShw_Sub(window, true, kFolCtlQfl, kFolCtlQfl);
    WinFolCtlShw_Sub(window, true, kFolCtlFtrLin, kFolCtlFtrTxt);
    WinFolCtlShw_Sub(window, fol->barShw[kFolBarTol] != 0, kFolCtlNew, kFolCtlJst);
    WinFolCtlShw_Sub(window, fol->barShw[kFolBarQfl] != 0, kFolCtlQflRst, kFolCtlQflExt);
    WinFolCtlShwItm(window);
}

void WinFolCtlAdjItmSrt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarHdr])
        return;
    // The sign of srtKey is the direction and its size is the header control's id: -3 means item
    // 3, descending. That item's own value is left as it is; only the others are reset.
    const SInt16 key = fol->srtKey < 0 ? SInt16(-fol->srtKey) : fol->srtKey;
    for (SInt16 id = kFolCtlHdrMrk; id <= kFolCtlHdrSiz; id++)
        if (id != key && fol->ctl[id] && GetControlValue(fol->ctl[id]) != 0)
            SetControlValue(fol->ctl[id], 0);
    ControlButtonContentInfo info{};
    ControlRef dir = fol->ctl[kFolCtlSrt];
    // The present content is read first so that only the icon's id changes, and a button that
    // shows something other than an icon suite is left alone.
    if (dir && GetBevelButtonContentInfo(dir, &info) == noErr && info.contentType == kControlContentIconSuiteRes) {
        info.resID = fol->srtKey < 0 ? kFolIcnDsc : kFolIcnAsc;
        (void)SetBevelButtonContentInfo(dir, &info);  // fails only for a control that is not a bevel button
    }
}

void WinFolCtlAdjThr(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarHdr])
        return;
    if (fol->dspMod < -1 || fol->dspMod > 2)
        fol->dspMod = 0;
    const ControlButtonContentInfo info{kControlContentIconSuiteRes, WinFolThrIcn(fol->dspMod)};
    // Fails only for a control that is not a bevel button.
    (void)SetBevelButtonContentInfo(fol->ctl[kFolCtlDsp], &info);
}

void WinFolCtlHilBarClc(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    const bool draft = fol->toc && fol->toc->mbx && fol->toc->mbx->id == kMbxIdnDraft;
    auto state = [](bool on) { return on ? kFolHilOn : kFolHilOff; };
    // While the toolbar is hidden its entries keep their last values, so they need computing again
    // once it is shown.
    if (fol->barShw[kFolBarTol]) {
        fol->ctlHil[kFolCtlNew] = fol->ctlHil[kFolCtlTpl] = state(WinFolIssEna(0));
        fol->ctlHil[kFolCtlRpl] = fol->ctlHil[kFolCtlFwd] = state(WinFolIssEna(39));
        fol->ctlHil[kFolCtlTrs] = state(WinFolIssEna(3));
        fol->ctlHil[kFolCtlFlt] = state(WinFolIssEna(43));
        fol->ctlHil[kFolCtlMov] = state(WinFolIssEna(42));
        // Follows the button's two jobs in WinFolTol: sending in Draft, receiving elsewhere.
        fol->ctlHil[kFolCtlChk] = state(WinFolIssEna(draft ? 54 : 6));
        fol->ctlHil[kFolCtlJst] = state(fol->toc && FleTocSmrCnt(fol->toc, false) > 0);
    }
    fol->ctlHil[kFolCtlQflRst] = state(fol->extVis >= 0);
    bool text = false;
    for (WEReference field : fol->tedFld)
        text = text || (field && WEGetTextLength(field) > 0);
    // Takes all three: the bar shown, text in at least one field, and extRun not set.
    fol->ctlHil[kFolCtlQflExt] = state(fol->barShw[kFolBarQfl] && text && !fol->extRun);
}

void WinFolCtlHilScl(WindowRef window, Boolean active)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolCtlAdjScl(window);
    CtlHil(fol->rfc.lst.vScroll, active ? kFolHilOn : kFolHilOff);
    CtlHil(fol->rfc.lst.hScroll, active ? kFolHilOn : kFolHilOff);
}

void WinFolCtlHilBar(WindowRef window, Boolean active)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolCtlHilScl(window, active);
    // An inactive window dims every control without touching ctlHil, so activating it again
    // restores the stored states with no new computation.
    for (int id = 0; id < kFolCtlCnt; id++)
        CtlHil(fol->ctl[id], active ? SInt16(fol->ctlHil[id]) : kFolHilOff);
}

void WinFolTolAdj(WindowRef window)
{
    if (!WinFolGet(window))
        return;
    WinFolCtlHilBarClc(window);
    WinFolCtlHilBar(window, IsWindowHilited(window));
}

void WinFolCtlDrwItm(WindowRef window)
{
    // The layout hides each item it moves, so the show pass has to follow at once.
    WinFolCtlAdjItm(window);
    WinFolCtlShwItm(window);
}
