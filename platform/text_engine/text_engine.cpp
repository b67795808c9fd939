// The engine's calls that read and set: geometry, runs and lines, styles,
// edits at the selection, settings and hooks, tabs, objects.
#include "platform/text_engine/text_engine.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/memory/memory.h"
#include "platform/system/date_time.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/undo_history.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/style_scrap.h"

// ---------------------------------------------------------------- geometry

void WEPointToLongPoint(Point p, LongPoint *lp)
{
    lp->v = p.v;
    lp->h = p.h;
}

void WELongPointToPoint(const LongPoint *lp, Point *p)
{
    // Held to the 16-bit range, as a bare cast would wrap: 40000 becomes 32767, not -25536.
    p->v = SInt16(std::clamp<SInt32>(lp->v, SHRT_MIN, SHRT_MAX));
    p->h = SInt16(std::clamp<SInt32>(lp->h, SHRT_MIN, SHRT_MAX));
}

void WERectToLongRect(const Rect *r, LongRect *lr) { *lr = LongRect{r->top, r->left, r->bottom, r->right}; }

void WELongRectToRect(const LongRect *lr, Rect *r)
{
    auto c = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, SHRT_MIN, SHRT_MAX)); };
    *r = Rect{c(lr->top), c(lr->left), c(lr->bottom), c(lr->right)};
}

void WEOffsetLongRect(LongRect *lr, SInt32 hOffset, SInt32 vOffset)
{
    lr->top += vOffset;
    lr->bottom += vOffset;
    lr->left += hOffset;
    lr->right += hOffset;
}

void WEGetDestRect(LongRect *destRect, WEReference we)
{
    if (we && destRect)
        *destRect = we->dest;
}

void WESetDestRect(const LongRect *destRect, WEReference we)
{
    if (!we || !destRect)
        return;
    // Taken as given (a caller may set a bottom of its own); a new width lays
    // the text out again, which makes the bottom the text's.
    bool widthChanged = destRect->right - destRect->left != we->dest.right - we->dest.left;
    we->dest = *destRect;
    // With weFInhibitRecal set the layout is put off and only marked as due; WEFeatureFlag does it
    // when that feature is cleared. Until then the lines still fit the old width.
    if (widthChanged && !WEFeature(we, weFInhibitRecal))
        WELayoutAll(we);
    else if (widthChanged)
        we->layoutDirty = true;
}

void WEGetViewRect(LongRect *viewRect, WEReference we)
{
    if (we && viewRect)
        *viewRect = we->view;
}

// Only stores the rectangle: no layout, scrolling or drawing follows.
void WESetViewRect(const LongRect *viewRect, WEReference we)
{
    if (we && viewRect)
        we->view = *viewRect;
}

OSErr WECalText(WEReference we)
{
    if (!we)
        return paramErr;
    // Lays out at once, even while weFInhibitRecal is set.
    WELayoutAll(we);
    return noErr;
}

SInt64 WELaidOutBytes(WEReference we) { return we ? we->laidOut : 0; }

// Picks the line from the vertical part, then the place in it from the horizontal part. With no
// lines it answers 0 and leaves *edge alone.
SInt32 WEGetOffset(const LongPoint *thePoint, WEEdge *edge, WEReference we)
{
    if (!we || !thePoint || we->lines.empty())
        return 0;
    // Line tops count from the top of the destination, not from the port.
    SInt32 v = thePoint->v - we->dest.top;
    SInt32 line;
    if (v < 0)
        line = 0;
    else {
        // Finds the first line that starts below v; the one before it holds v. With tops 0, 15 and
        // 30, v = 20 finds index 2, so the line is 1. This relies on the tops being in rising
        // order.
        auto it = std::upper_bound(we->lines.begin(), we->lines.end(), v,
                                   [](SInt32 y, const WELine &l) { return y < l.top; });
        line = SInt32(it - we->lines.begin()) - 1;
    }
    // A point below the text falls to the last line.
    line = std::clamp<SInt32>(line, 0, SInt32(we->lines.size()) - 1);
    return WEXToOffset(we, line, thePoint->h - we->dest.left, edge);
}

void WEGetPoint(SInt32 offset, SInt16 direction, LongPoint *thePoint, SInt16 *lineHeight, WEReference we)
{
    (void)direction;  // text runs left to right only
    if (!we || we->lines.empty())
        return;
    // An offset outside the text is moved to its nearer end.
    offset = std::clamp(offset, SInt32(0), we->text.length());
    SInt32 line = WELineAt(we, offset);
    const WELine &l = we->lines[size_t(line)];
    if (thePoint) {
        // The point is at the top of the line, not on its baseline. Callers add the line's height,
        // asked for separately, to reach the bottom.
        thePoint->v = we->dest.top + l.top;
        thePoint->h = we->dest.left + WEOffsetToX(we, line, offset);
    }
    if (lineHeight)
        *lineHeight = l.height;
}

// ---------------------------------------------------------------- runs and lines

SInt32 WEOffsetToRun(SInt32 offset, WEReference we) { return we ? we->runs.indexAt(offset) : 0; }

void WEGetRunRange(SInt32 runIndex, SInt32 *runStart, SInt32 *runEnd, WEReference we)
{
    // A bad index leaves both outputs as they were, so callers should set them beforehand.
    if (!we || runIndex < 0 || runIndex >= we->runs.count())
        return;
    if (runStart)
        *runStart = we->runs.run(runIndex).start;
    if (runEnd)
        *runEnd = we->runs.runEnd(runIndex, we->text.length());
}

void WEGetRunInfo(SInt32 offset, WERunInfo *info, WEReference we)
{
    if (!we || !info)
        return;
    SInt32 i = we->runs.indexAt(offset);
    const WEStyle &s = we->runs.run(i).style;
    info->runStart = we->runs.run(i).start;
    info->runEnd = we->runs.runEnd(i, we->text.length());
    info->runStyle = TextStyle{s.font, s.face, s.size, s.color};
    info->runObject = s.object;
    // An object stands wholly above the baseline: its ascent is its full height. Text takes its
    // height from the font's ascent, descent and leading.
    if (s.object) {
        info->runHeight = s.object->size.v;
        info->runAscent = s.object->size.v;
    } else {
        WEFontMetrics &m = WEMetricsFor(s.font, s.size, s.face);
        info->runHeight = SInt16(m.ascent + m.descent + m.leading);
        info->runAscent = m.ascent;
    }
}

SInt32 WEOffsetToLine(SInt32 offset, WEReference we) { return we ? WELineAt(we, offset) : 0; }

SInt32 WECountLines(WEReference we) { return we ? SInt32(we->lines.size()) : 0; }

void WEGetLineRange(SInt32 lineIndex, SInt32 *lineStart, SInt32 *lineEnd, WEReference we)
{
    // As with WEGetRunRange, an index out of range writes nothing.
    if (!we || lineIndex < 0 || lineIndex >= SInt32(we->lines.size()))
        return;
    if (lineStart)
        *lineStart = we->lines[size_t(lineIndex)].start;
    if (lineEnd)
        *lineEnd = WELineEnd(we, lineIndex);
}

SInt32 WEGetHeight(SInt32 startLine, SInt32 endLine, WEReference we)
{
    if (!we || we->lines.empty())
        return 0;
    SInt32 n = SInt32(we->lines.size());
    startLine = std::clamp<SInt32>(startLine, 0, n);
    endLine = std::clamp<SInt32>(endLine, startLine, n);
    if (startLine == endLine)
        return 0;
    const WELine &a = we->lines[size_t(startLine)], &b = we->lines[size_t(endLine) - 1];
    return b.top + b.height - a.top;
}

// ---------------------------------------------------------------- edits at the selection

// Replaces the selection with `text` styled by `spans` (which cover it).
[[nodiscard]] static OSErr replaceSelection(WEReference we, std::string_view text, const std::vector<WEStyleSpan> &spans,
                              WEActionKind action)
{
    // Tested before anything changes, so a refused edit leaves the selection, caret and input
    // session alone.
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    // Comes before the selection is read, so lo and old describe the state this edit acts on.
    WEEndSessionForEdit(we);
    // The caret is taken off while the old layout still says where it stands.
    if (we->caretOn)
        WEDrawCaret(we, false);
    SInt32 lo = we->selStart, old = we->selEnd - we->selStart;
    // Both are read before the edit: the first line for where to redraw from, the count to tell
    // afterwards whether lines were added or lost.
    SInt32 firstLine = WELineAt(we, lo);
    SInt32 linesBefore = SInt32(we->lines.size());
    const SInt32 length = SInt32(text.size());
    if (!WEReplaceRange(we, lo, old, text, spans, WEEditKind::recorded, action))
        return memFullErr;
    // The selection collapses to a caret after the new text, and the anchor moves with it, so a
    // later extension starts from there and not from a stale offset.
    WESetSelectionQuiet(we, lo + length, lo + length);
    we->anchorStart = we->anchorEnd = we->selStart;
    // A new line count or a return in the text can shift what lies below, so the redraw runs to
    // the end of the text. Otherwise the change stays within the paragraph, and stopping at its
    // end saves drawing.
    if (SInt32(we->lines.size()) != linesBefore || text.find('\r') != std::string_view::npos)
        WERedrawEdit(we, firstLine, we->text.length());
    else
        WERedrawEdit(we, firstLine, WEParagraphEnd(we, we->selEnd));
    if (WEFeature(we, weFAutoScroll))
        WEScrollToSelection(we);
    // Drawn last, over the new text and after scrolling. The tick is set again so the blink is
    // timed from this edit.
    if (we->active && !we->caretHidden) {
        we->caretTick = TickCount();
        WEDrawCaret(we, true);
    }
    WEFlushObjectFrees();
    return noErr;
}

OSErr WEReplaceSelection(WEReference we, const WEScrap &with, WEActionKind action)
{
    return replaceSelection(we, with.text(), with.spans(), action);
}

OSErr WEInsert(const void *textPtr, SInt32 textLength, Handle hStyles, Handle hSoup, WEReference we)
{
    // A null pointer is accepted only with length 0, which inserts nothing and so deletes the
    // selection.
    if (!we || textLength < 0 || (textLength > 0 && !textPtr))
        return paramErr;
    const std::string_view text(static_cast<const char *>(textPtr), size_t(textLength));
    if (!hStyles && !hSoup && !we->text.contains(textPtr)) {
        // Plain text in the typing style goes into the text straight from
        // the caller's bytes: a long body is copied once, not three times.
        // (Bytes from the engine's own text are copied first, as moving the
        // gap would move them.)
        std::vector<WEStyleSpan> spans;
        // An empty text gets no span at all, not one of length 0.
        if (textLength > 0)
            spans.push_back(WEStyleSpan{textLength, WEStyleForTyping(we)});
        return replaceSelection(we, text, spans, weAKUnspecified);
    }
    // This way copies the bytes into a string first, so the source stays valid while the engine's
    // text changes.
    WEScrap scrap = WEScrapFromFlavors(we, std::string(text), hStyles, hSoup);
    return WEReplaceSelection(we, scrap, weAKUnspecified);
}

OSErr WEDelete(WEReference we)
{
    if (!we)
        return paramErr;
    // With nothing selected this succeeds without an edit; it does not delete the character beside
    // the caret.
    if (we->selStart == we->selEnd)
        return noErr;
    return WEReplaceSelection(we, WEScrap(), weAKClear);
}

// Works on a copy of the style and returns it. An object's style passes through unchanged, so
// restyling a range cannot alter its objects.
static WEStyle applyMode(WEStyle s, WEStyleMode mode, const TextStyle &ts)
{
    if (s.object)
        return s;
    if (mode & weDoFont)
        s.font = ts.tsFont;
    // The first face mode that matches wins: replace, then toggle, then add. On a face of 3,
    // toggling 1 leaves 2. Plain weDoFace adds its bits, 1 and 2 giving 3, except that a face of 0
    // clears them all.
    if (mode & weDoReplaceFace)
        s.face = ts.tsFace;
    else if (mode & weDoToggleFace)
        s.face = Style(s.face ^ ts.tsFace);
    else if (mode & weDoFace)
        s.face = ts.tsFace == 0 ? 0 : Style(s.face | ts.tsFace);
    // The size here is a difference and may be negative; the sum is held to 1..255, so 12 with -20
    // gives 1. Adding takes precedence over setting a size outright.
    if (mode & weDoAddSize)
        s.size = SInt16(std::clamp(s.size + ts.tsSize, 1, 255));
    else if (mode & weDoSize)
        s.size = ts.tsSize;
    if (mode & weDoColor)
        s.color = ts.tsColor;
    return s;
}

OSErr WESetStyle(WEStyleMode mode, const TextStyle *ts, WEReference we)
{
    if (!we || !ts)
        return paramErr;
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    // With only a caret the change is kept for text typed next. The text stays as it is and no
    // edit is recorded.
    if (we->selStart == we->selEnd) {
        we->typingStyle = applyMode(WEStyleForTyping(we), mode, *ts);
        we->typingStyleSet = true;
        return noErr;
    }
    if (WEFeature(we, weFMonoStyled)) {
        // One style for the whole text.
        WESetSelectionQuiet(we, we->selStart, we->selEnd);
    }
    // In a mono-styled instance the change covers the whole text whatever is selected, which keeps
    // it to one style.
    SInt32 start = WEFeature(we, weFMonoStyled) ? 0 : we->selStart;
    SInt32 end = WEFeature(we, weFMonoStyled) ? we->text.length() : we->selEnd;
    // The same text is put back with changed spans through WEReplaceRange, so a style change is
    // recorded like any other edit.
    WEScrap current = WETakeScrap(we, start, end);
    std::vector<WEStyleSpan> spans = current.spans();
    for (WEStyleSpan &s : spans)
        s.style = applyMode(s.style, mode, *ts);
    // The text and its length are unchanged, so the selection offsets still fit afterwards.
    WEScrap styled(current.text(), spans);
    const SInt32 startLine = WELineAt(we, start);
    if (!WEReplaceRange(we, start, end - start, styled, WEEditKind::recorded, weAKSetStyle))
        return memFullErr;
    WERedrawEdit(we, startLine, we->text.length());
    WEFlushObjectFrees();
    return noErr;
}

// On entry *mode names the attributes to ask about; on return it keeps those that are the same
// over the whole selection. The answer is true when all of those asked about are.
Boolean WEContinuousStyle(WEStyleMode *mode, TextStyle *ts, WEReference we)
{
    if (!we || !mode || !ts)
        return false;
    std::vector<WEStyleSpan> spans;
    // A caret is judged by the typing style alone, so every attribute asked about counts as
    // continuous.
    if (we->selStart == we->selEnd)
        spans.push_back(WEStyleSpan{0, WEStyleForTyping(we)});
    else
        spans = we->runs.spans(we->selStart, we->selEnd, we->text.length());
    const WEStyle &f = spans.front().style;
    // Bits are only ever removed. Asked about font and size over one font in sizes 12 and 14,
    // *mode comes back with weDoFont alone and the answer is false.
    WEStyleMode same = *mode;
    for (const WEStyleSpan &s : spans) {
        if (s.style.font != f.font)
            same &= WEStyleMode(~weDoFont);
        // Faces are compared whole: bold beside bold italic counts as different.
        if (s.style.face != f.face)
            same &= WEStyleMode(~weDoFace);
        if (s.style.size != f.size)
            same &= WEStyleMode(~weDoSize);
        if (s.style.color.red != f.color.red || s.style.color.green != f.color.green ||
            s.style.color.blue != f.color.blue)
            same &= WEStyleMode(~weDoColor);
    }
    *ts = TextStyle{f.font, f.face, f.size, f.color};
    // Compared before *mode is overwritten. *ts holds the first span's values even for attributes
    // that vary, so read only those whose bit is still set in *mode.
    bool all = same == *mode;
    *mode = same;
    return all;
}

void WESetAlignment(SInt8 alignment, WEReference we)
{
    if (!we)
        return;
    we->alignment = alignment;
    // Redraws without a new layout, as the line breaks do not depend on the alignment.
    WERedrawAll(we);
}

// ---------------------------------------------------------------- settings

SInt16 WEFeatureFlag(SInt16 feature, SInt16 action, WEReference we)
{
    // A feature is a bit number in a 32-bit word, so only 0..31 can be shifted.
    if (!we || feature < 0 || feature > 31)
        return 0;
    bool was = WEFeature(we, feature);
    // An action other than set, clear or toggle changes nothing, so the call then only reports the
    // state.
    bool now = was;
    if (action == weBitSet)
        now = true;
    else if (action == weBitClear)
        now = false;
    else if (action == weBitToggle)
        now = !was;
    // The bit is stored before the work below, so the layout already sees the new setting.
    if (now)
        we->features |= 1u << feature;
    else
        we->features &= ~(1u << feature);
    if (was != now) {
        // Switching undo off drops the history at once.
        if (feature == weFUndo && !now)
            WEClearHistory(we);
        // Makes up for a layout that WESetDestRect put off, and only if one is due. The line break
        // feature changes where lines end, so it lays out again when switched either way.
        if ((feature == weFInhibitRecal && !now && we->layoutDirty) || feature == weFJapaneseLineBreak)
            WELayoutAll(we);
        WEFlushObjectFrees();
    }
    // The state before the change, so a caller can restore it later.
    return was ? 1 : 0;
}

// Copies by bytes, since info has no type and may not be aligned. The size is that of the field,
// so the caller's variable must have exactly the field's type.
template <typename T> static void put(void *info, T value) { std::memcpy(info, &value, sizeof value); }
template <typename T> static T get(const void *info)
{
    T v;
    std::memcpy(&v, info, sizeof v);
    return v;
}

OSErr WEGetInfo(WESelector selector, void *info, WEReference we)
{
    if (!we || !info)
        return paramErr;
    switch (selector) {
    case weRefCon: put(info, we->refCon); break;
    case weClickLoop: put(info, we->clickLoop); break;
    case weHiliteDropAreaHook: put(info, we->hiliteDropArea); break;
    case wePreTSMHook: put(info, we->preUpdate); break;
    case wePostTSMHook: put(info, we->postUpdate); break;
    case weEraseHook: put(info, we->eraseHook); break;
    case weInvertHook: put(info, we->invertHook); break;
    case weDrawTextHook: put(info, we->drawTextHook); break;
    case weLineBreakHook: put(info, we->lineBreakHook); break;
    case weCharToPixelHook: put(info, we->charToPixelHook); break;
    case weTranslucencyThreshold: put(info, we->translucencyThreshold); break;
    case wePort: put(info, we->port); break;
    // An unknown selector leaves *info untouched.
    default: return weUndefinedSelectorErr;
    }
    return noErr;
}

// The counterpart of WEGetInfo: `info` points to the value and is not the value itself, for hooks
// too.
OSErr WESetInfo(WESelector selector, const void *info, WEReference we)
{
    if (!we || !info)
        return paramErr;
    bool relayout = false;
    switch (selector) {
    case weRefCon: we->refCon = get<SRefCon>(info); break;
    case weClickLoop: we->clickLoop = get<WEClickLoopProcPtr>(info); break;
    case weHiliteDropAreaHook: we->hiliteDropArea = get<WEHiliteDropAreaProcPtr>(info); break;
    case wePreTSMHook: we->preUpdate = get<WEPreUpdateProcPtr>(info); break;
    case wePostTSMHook: we->postUpdate = get<WEPostUpdateProcPtr>(info); break;
    case weEraseHook: we->eraseHook = get<WEEraseProcPtr>(info); break;
    case weInvertHook: we->invertHook = get<WEInvertProcPtr>(info); break;
    case weDrawTextHook: we->drawTextHook = get<WEDrawTextProcPtr>(info); break;
    // A new hook can move the line breaks, so the text is laid out again, after the hook is
    // stored. The other selectors here take effect without a layout.
    case weLineBreakHook:
        we->lineBreakHook = get<WELineBreakProcPtr>(info);
        relayout = true;
        break;
    case weCharToPixelHook: we->charToPixelHook = get<WECharToPixelProcPtr>(info); break;
    case weTranslucencyThreshold: we->translucencyThreshold = get<SInt32>(info); break;
    case wePort: we->port = get<GrafPtr>(info); break;
    default: return weUndefinedSelectorErr;
    }
    if (relayout)
        WELayoutAll(we);
    return noErr;
}

// A tag never set gives an error and leaves *userInfo alone, which tells it apart from a stored 0.
OSErr WEGetUserInfo(WESelector tag, SInt32 *userInfo, WEReference we)
{
    if (!we || !userInfo)
        return paramErr;
    auto it = we->userInfo.find(tag);
    if (it == we->userInfo.end())
        return weUndefinedSelectorErr;
    *userInfo = it->second;
    return noErr;
}

OSErr WESetUserInfo(WESelector tag, SInt32 userInfo, WEReference we)
{
    if (!we)
        return paramErr;
    // Adds the tag or overwrites its earlier value.
    we->userInfo[tag] = userInfo;
    return noErr;
}

OSErr WEInstallTabHooks(WEReference we)
{
    if (!we)
        return paramErr;
    // Set before the layout, which has to measure the tabs in the new way. Installing twice does
    // no harm beyond a second layout.
    we->tabHooks = true;
    WELayoutAll(we);
    return noErr;
}

OSErr WERemoveTabHooks(WEReference we)
{
    if (!we)
        return paramErr;
    // Cleared first for the same reason: the lines are then measured without the tab setting.
    we->tabHooks = false;
    WELayoutAll(we);
    return noErr;
}

OSErr WESetTabSize(SInt16 tabSize, WEReference we)
{
    // Zero and negative widths are refused, and the old size stays.
    if (!we || tabSize <= 0)
        return paramErr;
    we->tabSize = tabSize;
    // Without the hooks the size is only stored; WEInstallTabHooks lays the text out when it turns
    // them on.
    if (we->tabHooks)
        WELayoutAll(we);
    return noErr;
}
