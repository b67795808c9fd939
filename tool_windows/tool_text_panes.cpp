/*
 * Makes, frees and activates text panes, and tells a press that starts a drag of selected text
 * from a plain click. The panes belong to the window that asked for them: it passes the place for
 * the reference to TolPanNew and the same places to TolPanFre, which empties them.
 */
#include "tool_windows/tool_text_panes.h"

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/regions.h"
#include "shell/global_records.h"
#include "views/text_view.h"

SInt16 TolPanNew(WindowRef window, const Rect &r, Boolean follow, WEPreUpdateProcPtr pre, WEPostUpdateProcPtr post,
                 WEReference *pane)
{
    // WeeNew wants the engine's long rectangle, so the pane takes a converted copy of `r`.
    const LongRect l = TolPanLng(r);
    if (WeeNew(&l, pane) != 0)
        return kErrMemory;
    WEReference we = *pane;
    for (SInt16 flag : {weFUndo, weFOutlineHilite, weFDragAndDrop, weFMonoStyled})
        WEFeatureFlag(flag, weBitSet, we);
    WEFeatureFlag(weFAutoScroll, follow ? weBitSet : weBitClear, we);
    const SRefCon ref = reinterpret_cast<SRefCon>(window);
    (void)WESetInfo(weRefCon, &ref, we);  // a selector the engine knows, on a live instance
    // Without an input method in use the update hooks are left unset, even when the caller gave
    // them.
    if (pre && global_ges && global_ges->tsm_in_use) {
        (void)WESetInfo(wePreTSMHook, &pre, we);  // a selector the engine knows, on a live instance
        (void)WESetInfo(wePostTSMHook, &post, we);  // a selector the engine knows, on a live instance
    }
    WeeSetDrgThh(we);
    return 0;
}

void TolPanFre(WEReference *panes, int count)
{
    for (int i = 0; i < count; i++) {
        WeeFre(panes[i]);
        panes[i] = nullptr;
    }
}

void TolPanAct(WEReference pane, Boolean active)
{
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, pane);
    // The call answers the flag's earlier state, so a pane whose redraw was already held back
    // stays that way afterwards.
    const SInt16 inhibit = WEFeatureFlag(weFInhibitRedraw, weBitSet, pane);
    if (active)
        WEActivate(pane);
    else
        WEDeactivate(pane);
    WESetSelection(start, end, pane);
    WEFeatureFlag(weFInhibitRedraw, inhibit ? weBitSet : weBitClear, pane);
}

Boolean TolPanDrgSel(WEReference pane, Point where)
{
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, pane);
    RgnHandle hilite = start != end ? WEGetHiliteRgn(start, end, pane) : nullptr;
    const bool inSelection = hilite && PtInRgn(where, hilite);
    if (hilite)
        DisposeRgn(hilite);
    // The mouse wait works in global coordinates, and the conversion changes a copy only.
    Point global = where;
    LocalToGlobal(&global);
    return inSelection && WaitMouseMoved(global);
}

LongRect TolPanLng(const Rect &r) { return LongRect{r.top, r.left, r.bottom, r.right}; }
