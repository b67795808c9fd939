/*
 * Styles ranges of the compose body's text. WinWrtWegIlm is the entry point: it re-flows the
 * caret's paragraph if asked, picks the instance to colour, then has WinWrtWegIlm_paint_text go
 * through the paragraphs. The painting helpers style text by moving the selection, so the entry
 * point saves the selection first and puts it back afterwards. Redrawing, the read-only feature
 * and undo recording are likewise switched around the painting and restored.
 */
#include "views/body_marks.h"

#include <algorithm>

#include "foundation/quoting.h"
#include "views/body_insertion.h"
#include "platform/quickdraw/ports.h"
#include "platform/system/bits.h"
#include "shell/global_records.h"
#include "store/preferences.h"
#include "views/line_wrapping.h"
#include "views/quote_reflow.h"

namespace {

bool IlmBit(long bit) { return global_prf && BitTst(global_prf->bits_b, bit); }

// Compose colours 47 (past the wrap column) and 48 (past the size limit).
RGBColor IlmCmpCol(int n) { return global_pf2 ? global_pf2->col_cmp[n - 42] : RGBColor{0, 0, 0}; }

// Leaves [from, to) selected, so whoever starts a round of painting has to restore the user's
// selection. An empty or reversed range returns before the selection is touched.
void IlmPaint(SInt32 from, SInt32 to, const RGBColor &colour, WEReference we)
{
    if (to <= from)
        return;
    TextStyle ts{};
    ts.tsColor = colour;
    WESetSelection(from, to, we);
    (void)WESetStyle(weDoColor, &ts, we);  // on failure the text stays, only its style is not applied
}

// The quote level of the paragraph at `start` of `length` bytes: -1 for a
// comment line, else the quote marks at its start.
SInt16 IlmLevel(const char *text, SInt32 length)
{
    // Reads text[0] unconditionally, so `length` must be at least 1. Two bytes are passed because
    // a comment mark may be a double-byte character.
    char head[3] = {text[0], length > 1 ? text[1] : '\0', '\0'};
    if (TxtIssSrp(head, nullptr))
        return -1;
    UInt16 level = 0;
    const char *p = text;
    SInt32 remaining = length;
    // Each successful call counts one mark into `level` and moves `p` and `remaining` past it; the
    // loop body has nothing left to do.
    while (TxtIssRch(&p, &level, &remaining)) {
    }
    return SInt16(level);
}

}  // namespace

WEReference WinWrtWegIlm_get_we(WindowRef window, UInt8 whole, UInt8 changed)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (!w)
        return nullptr;
    if (whole)
        return w->bdyFld ? static_cast<WEReference>(w->bdyFld->view) : nullptr;
    // Without `whole`, an unchanged body or a caret in another field gives nullptr, which makes
    // the caller skip the painting.
    if (!changed || !w->actFld || w->actFld != w->bdyFld || w->actFld->kind != kWegBody)
        return nullptr;
    return static_cast<WEReference>(w->actFld->view);
}

SInt32 WinWrtWegIlm_clm_limit(WEReference we, SInt32 paraStart, SInt32 paraEnd, SInt16 column, SInt16 tabWidth)
{
    const SInt32 tab = std::max<SInt32>(tabWidth, 1);
    SInt32 c = 0;
    for (SInt32 i = paraStart; i < paraEnd; i++) {
        const UInt8 b = UInt8(WEGetChar(i, we));
        if (b == '\r')
            break;
        // A tab advances to the next stop: with width 8 and c at 2 it adds 6, giving 8. The byte
        // check keeps the second half of a double-byte character from being taken for a tab. Other
        // bytes count one column, so a double-byte character takes two.
        c += b == '\t' && WECharByte(i, we) == 0 ? tab - c % tab : 1;
        if (c > column) {
            // If the column is passed on a second byte, the colour starts one byte earlier. With
            // column 3, two single-byte letters and then a double-byte character, c reaches 4 at
            // offset 3 and painting starts at offset 2.
            const SInt32 start = WECharByte(i, we) == 1 ? i - 1 : i;
            IlmPaint(start, paraEnd, IlmCmpCol(47), we);
            return start;
        }
    }
    return paraEnd;
}

void WinWrtWegIlm_size_limit(WEReference we, UInt32 limit)
{
    const SInt32 length = WEGetTextLength(we);
    // A limit of 0 means no limit; a body exactly as long as the limit is not marked.
    if (limit == 0 || SInt32(limit) >= length)
        return;
    SInt32 start = SInt32(limit);
    if (WECharByte(start, we) == 1)
        start--;
    IlmPaint(start, length, IlmCmpCol(48), we);
}

void WinWrtWegIlm_paint_text(WinWrtRfc *record, Handle text, WEReference we)
{
    RGBColor colour;
    WeeInsBdyRcl(&colour, 0);
    const SInt32 length = WEGetTextLength(we);
    const SInt16 tab = record->tabWid < 1 ? 1 : record->tabWid;
    SInt32 at = 0;
    while (at < length) {
        SInt32 start, end;
        WEFindParagraph(at, kLeading, &start, &end, nullptr, we);
        if (end <= start)
            break;
        // The closing CR is left out, so an empty paragraph has body 0. It skips IlmLevel, which
        // needs at least one byte, and keeps the colour of the paragraph before it.
        const SInt32 body = end - start - (UInt8((*text)[end - 1]) == '\r' ? 1 : 0);
        if (body > 0)
            WeeInsBdyRcl(&colour, IlmLevel(*text + start, body));
        // The over-column part is painted inside this call, and the quote colour then stops where
        // that part starts, so neither overwrites the other.
        const SInt32 inColumn = record->rulShw ? WinWrtWegIlm_clm_limit(we, start, end, record->wrpClm, tab) : end;
        IlmPaint(start, inColumn, colour, we);
        at = end;
    }
    // Runs last, so the size colour replaces quote and column colours past the limit.
    if (record->sizLmt)
        WinWrtWegIlm_size_limit(we, record->sizLmt);
}

void WinWrtWegIlm_auto_wrap(WindowRef window)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (!w || !w->actFld || w->actFld != w->bdyFld || !w->actFld->view)
        return;
    auto we = static_cast<WEReference>(w->actFld->view);
    if (WEInInlineSession(we))
        return;
    SInt32 selStart, selEnd;
    WEGetSelection(&selStart, &selEnd, we);
    const SInt32 length = WEGetTextLength(we);
    // Re-flowing follows a typing caret only: a selected range, or a caret at the very start,
    // leaves the text alone.
    if (selStart != selEnd || selStart == 0)
        return;
    // At the end of the text just after a CR the caret stands on a new, empty line, which has
    // nothing to wrap.
    if (selStart == length) {
        const UInt8 before = UInt8(WEGetChar(selStart - 1, we));
        if (before == 0 || before == '\r')
            return;
    }
    SInt32 start, end;
    WEFindParagraph(selStart, kLeading, &start, &end, nullptr, we);
    const SInt16 tab = w->tabWid < 1 ? 1 : w->tabWid;
    const SInt32 body = end - start - (UInt8(WEGetChar(end - 1, we)) == '\r' ? 1 : 0);
    // The paragraph's bytes without its CR, plus the tab offset, are compared with the wrap
    // column; a paragraph that exactly reaches the column stays as it is.
    if (body + WinWrtWegJstAutTabOfs(start, start + body, tab, we) <= w->wrpClm)
        return;
    LongRect dest;
    WEGetDestRect(&dest, we);
    // Taken before the text changes, because WinWrtHokKeyPst moves the fields below by the
    // difference from this height.
    const SInt32 oldHeight = dest.bottom - dest.top;
    const SInt16 inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    // Its own undo step: Undo puts the paragraph back as it was typed.
    (void)WEBeginAction(we);  // fails only for a null instance
    WinWrtWegJstAut(start, &selStart, &selEnd, w->wrpClm, tab, 1, IlmBit(kPrfB_WrapColumn) ? 0 : 1, we);
    (void)WEEndAction(weAKUnspecified, we);  // fails only for a null instance
    WESetSelection(selStart, selEnd, we);
    WEFeatureFlag(weFInhibitRedraw, inhibited ? weBitSet : weBitClear, we);
    WinWrtHokKeyPst(window, oldHeight, 1);
}

void WinWrtWegIlm(WindowRef window, UInt8 whole)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (!w)
        return;
    // The flag is read and cleared before any early exit, so a pass that ends up colouring nothing
    // also uses up the change.
    const UInt8 changed = w->mrkDty;
    w->mrkDty = 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    if (IlmBit(kPrfB_WrapTyping))
        WinWrtWegIlm_auto_wrap(window);
    WEReference we = WinWrtWegIlm_get_we(window, whole, changed);
    if (!we || WEInInlineSession(we) || WEGetTextLength(we) > kWrtIlmMax) {
        SetPort(saved);
        return;
    }
    // The read-only feature is lifted for the styling; the returned earlier state decides whether
    // it is set again at the end.
    const SInt16 readOnly = w->redOnl ? WEFeatureFlag(weFReadOnly, weBitClear, we) : 0;
    WEStopUndoRecording(we);
    SInt32 selStart, selEnd;
    WEGetSelection(&selStart, &selEnd, we);
    const SInt16 inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    WinWrtWegIlm_paint_text(w, WEGetText(we), we);
    WESetSelection(selStart, selEnd, we);
    if (selStart == selEnd && selStart > 0 && WEGetChar(selStart - 1, we) == '\r') {
        // Text typed on a new line starts black, not in a quote colour.
        TextStyle ts{};
        ts.tsColor = global_col ? global_col->col[0] : RGBColor{0, 0, 0};
        (void)WESetStyle(weDoColor, &ts, we);  // on failure the text stays, only its style is not applied
    }
    // Redrawing must be allowed again before WEUpdate, which then shows all the new colours in one
    // go.
    WEFeatureFlag(weFInhibitRedraw, inhibited ? weBitSet : weBitClear, we);
    if (w->redOnl && readOnly)
        WEFeatureFlag(weFReadOnly, weBitSet, we);
    WEBeginUndoRecording(we);
    WEUpdate(nullptr, we);
    SetPort(saved);
}
