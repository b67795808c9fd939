#include "tool_windows/signature_pane.h"

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "tool_windows/signature_window.h"
#include "tool_windows/tool_text_panes.h"
#include "views/separator_drawing.h"
#include "views/text_hooks.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kSigPanGap = 4;  // between the list's bottom and the pane
constexpr SInt16 kSigPanMrg = 3;  // the pane's margin to the window's edges

// The colour the compose window gives its signature field.
RGBColor SigTxtCol() { return global_pf2 ? global_pf2->col_cmp[0] : RGBColor{0, 0, 0}; }

}  // namespace

SInt16 WinSigWeeInt(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return kErrMemory;
    Rect w;
    GetWindowPortBounds(window, &w);
    rfc->paneRct = Rect{SInt16(rfc->rfc.lst.rect.bottom + kSigPanGap), kSigPanMrg, SInt16(w.bottom - kSigPanMrg),
                        SInt16(w.right - kSigPanMrg)};
    SetPortWindowPort(window);
    const FntGbl *f = global_fnt[kFntCmp];
    TextFont(f ? f->font : 1);
    TextSize(f && f->size > 0 ? f->size : 12);
    if (TolPanNew(window, rfc->paneRct, true, nullptr, nullptr, &rfc->pane) != 0)
        return kErrMemory;
    WEReference we = rfc->pane;
    const LongRect r = TolPanLng(rfc->paneRct);
    WESetDestRect(&r, we);
    // A tab width of 0 in the preferences counts as one character.
    const SInt16 columns = global_prf && global_prf->tab_width > 0 ? global_prf->tab_width : 1;
    (void)WESetTabSize(SInt16(columns * WinBasChrWid(kFntCmp)), we);  // fails only for a null instance
    (void)WEInstallTabHooks(we);  // fails only for a null instance
    if (global_prf && global_prf->cmp_invisibles)
        (void)WEInstallShowInvisiblesHook(we);  // the marks are left out
    WEDeactivate(we);
    TextFont(1);
    TextSize(12);
    return 0;
}

SInt16 WinSigWeeIntCts(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane)
        return 0;
    const Sig *sig = WinSigSel(rfc);
    if (!sig || !sig->text) {
        WinSigWeeDea(window);
        return 0;
    }
    WEReference we = rfc->pane;
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    TextStyle style{};
    style.tsColor = SigTxtCol();
    (void)WESetStyle(weDoColor, &style, we);  // on failure the text stays, only its style is not applied
    HLock(sig->text);
    const OSErr err = WEInsert(*sig->text, GetHandleSize(sig->text), nullptr, nullptr, we);
    HUnlock(sig->text);
    WESetSelection(0, 0, we);
    WEClearUndo(we);
    WEResetModCount(we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    WinSigWeeAct(window);
    return err ? kErrMemory : 0;
}

void WinSigWeeKep(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    Sig *sig = WinSigSel(rfc);
    if (!sig || !rfc->pane)
        return;
    Handle copy = WEGetText(rfc->pane);
    const SInt32 length = WEGetTextLength(rfc->pane);
    Handle kept = nullptr;
    if (copy && length > 0) {
        HLock(copy);
        const OSErr err = PtrToHand(*copy, &kept, length);
        HUnlock(copy);
        if (err)
            return;  // the old text stays rather than none
    } else {
        kept = NewHandle(0);
        if (!kept)
            return;
    }
    DisposeHandle(sig->text);
    sig->text = kept;
}

void WinSigWeeAct(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane || !WinSigSel(rfc))
        return;
    WEActivate(rfc->pane);
    rfc->focus = kSigFocTxt;
}

void WinSigWeeDea(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane)
        return;
    WEDeactivate(rfc->pane);
    rfc->focus = kSigFocLst;
}

void WinSigWeeUpd(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane)
        return;
    SetPortWindowPort(window);
    Rect ring = rfc->paneRct;
    InsetRect(&ring, -1, -1);
    DrwFcsRct(&ring, IsWindowHilited(window) && rfc->focus == kSigFocTxt);
    WEUpdate(nullptr, rfc->pane);
}

Boolean WinSigWeeClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocTxt)
        return true;
    WEReference we = rfc->pane;
    if (!IsWindowHilited(window)) {
        // A background window hands over only a drag of its selected text.
        if (!TolPanDrgSel(we, where))
            return true;
    } else {
        WinSigWeeAct(window);
    }
    WEClick(where, modifiers, TickCount(), we);
    return false;
}

void WinSigWeeKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane || character == 27 || !WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    WEKey(character, EventModifiers(modifiers), rfc->pane);
    WinSigDrt();
}

Boolean WinSigWeeMnu(WindowRef window, UInt32 command)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->pane)
        return false;
    WEReference we = rfc->pane;
    switch (command) {
    case MnuCmdQut(16): (void)WEUndo(we); break;  // nothing to undo is nothing to report
    case MnuCmdQut(17): (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
    case MnuCmdQut(18): (void)WECopy(we); return true;  // a copy that fails leaves the clipboard as it was
    case MnuCmdQut(19): (void)WEPaste(we); break;  // a paste that fails leaves the text as it was
    case MnuCmdQut(21):
        WESetSelection(0, WEGetTextLength(we), we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        break;
    case MnuCmdQut(22): WESetSelection(0, WEGetTextLength(we), we); return true;
    case MnuCmdQut(23): WESetSelection(0, 0, we); return true;
    default: return false;
    }
    WinSigDrt();
    return true;
}
