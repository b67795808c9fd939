#include "views/reshape_commands.h"

#include "platform/quickdraw/ports.h"
#include "views/compose_services.h"
#include "views/line_wrapping.h"
#include "views/paragraph_reshaping.h"
#include "views/quote_reflow.h"
#include "views/text_view.h"

namespace {

// Calls fn(start, &end) on each paragraph from *selStart until one ends at
// or past the (adjusted) selection end.
template <typename Fn> void JstWlk(SInt32 *selStart, SInt32 *selEnd, Fn fn, WEReference we)
{
    SInt32 at = *selStart;
    for (;;) {
        SInt32 start, end;
        Boolean last = false;
        WEFindParagraph(at, kLeading, &start, &end, &last, we);
        fn(start, &end);
        if (end >= *selEnd || last || end <= start)
            break;
        at = end;
    }
}

}  // namespace

void WinWrtWegJst(WindowRef window, SInt16 operation, SInt16 column)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (!w || !w->actFld || w->actFld->kind <= 32764 || !w->actFld->view)
        return;
    if (operation < kWrtJstSftLef || operation > kWrtJstAut)
        return;
    auto we = static_cast<WEReference>(w->actFld->view);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    SInt32 selStart, selEnd;
    WEGetSelection(&selStart, &selEnd, we);
    LongRect dest;
    WEGetDestRect(&dest, we);
    const SInt32 oldHeight = dest.bottom - dest.top;
    const SInt16 inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    // The undo step starts out covering every paragraph the command may
    // touch, so that the many small edits inside it only ever narrow it
    // (widening a step copies what it keeps, which would make a long wrap
    // quadratic).  The outer bracket keeps the user's selection for Undo.
    SInt32 first, last, ignored;
    WEFindParagraph(selStart, kLeading, &first, &ignored, nullptr, we);
    WEFindParagraph(selEnd, selEnd > selStart ? kTrailing : kLeading, &ignored, &last, nullptr, we);
    (void)WEBeginAction(we);  // fails only for a null instance
    WESetSelection(first, last, we);
    WeeAtnRecBgn(we);
    const SInt16 tab = w->tabWid < 1 ? 1 : w->tabWid;
    switch (operation) {
    case kWrtJstSftLef:
        JstWlk(
            &selStart, &selEnd, [&](SInt32 s, SInt32 *e) { WeeJstSftLef(s, e, &selStart, &selEnd, 0, tab, we); }, we);
        break;
    case kWrtJstSftRig:
        JstWlk(
            &selStart, &selEnd, [&](SInt32 s, SInt32 *e) { WeeJstSftRig(s, e, &selStart, &selEnd, we); }, we);
        break;
    case kWrtJstUnw: WinWrtWegJstUnwQuo(selStart, &selStart, &selEnd, tab, we); break;
    case kWrtJstWrp:
        JstWlk(
            &selStart, &selEnd,
            [&](SInt32 s, SInt32 *e) {
                if (*e - s > column)
                    WinWrtWegJstWrpQuo(s, e, &selStart, &selEnd, column, tab, we);
            },
            we);
        break;
    case kWrtJstQuoDel:
        JstWlk(
            &selStart, &selEnd, [&](SInt32 s, SInt32 *e) { WeeJstQuoDel(s, e, &selStart, &selEnd, we); }, we);
        break;
    case kWrtJstQuoIns:
        JstWlk(
            &selStart, &selEnd, [&](SInt32 s, SInt32 *e) { WeeJstQuoIns(s, e, &selStart, &selEnd, we); }, we);
        break;
    case kWrtJstAut: WinWrtWegJstAut(selStart, &selStart, &selEnd, column, tab, 0, 0, we); break;
    }
    WeeAtnRecEnd(we);
    (void)WEEndAction(kWeeAtnKnd, we);  // fails only for a null instance
    WESetSelection(selStart, selEnd, we);
    WEFeatureFlag(weFInhibitRedraw, inhibited ? weBitSet : weBitClear, we);
    WinWrtHokKeyPst(window, oldHeight, 1);
    WinWrtHokWegUpd(window, nullptr);
    WinDitSet(window, 1);
    w->mrkDty = 1;
    SetPort(saved);
}
