// The undo history.  A step is one replacement: the text [lo, lo + newLength)
// stands where `saved` stood.  Edits of one step (a typing run, an action
// bracket) widen the step to cover them all; when the step closes it is cut
// down to what really differs, so that undo touches no more than the step
// changed.  Undo puts `saved` back and keeps what it replaced as the redo step.
// Undo of a typing run, cut or paste selects the text it puts back; undo of an
// action selects what was selected when the action began, and its redo what
// was selected before the undo.
//
// Edits made while recording is stopped are not undoable.  One that changes
// only styles leaves the history alone (its offsets stay right); one that
// changes text empties the history, so an older step can never put text back
// in the wrong place.
#include <algorithm>

#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/undo_history.h"
#include "platform/text_engine/inline_input.h"

namespace {

bool recording(WEReference we) { return WEFeature(we, weFUndo) && we->recordingStopped == 0; }

WEScrap joined(const WEScrap &a, const WEScrap &b)
{
    std::vector<WEStyleSpan> spans = a.spans();
    spans.insert(spans.end(), b.spans().begin(), b.spans().end());
    return WEScrap(a.text() + b.text(), std::move(spans));
}

// One byte of text with its style, for comparing two states of the text.
struct Cell {
    UInt8 byte;
    WEStyle style;
    bool operator==(const Cell &o) const { return byte == o.byte && style == o.style; }
};

Cell scrapCell(const WEScrap &s, SInt32 i)
{
    SInt32 at = 0;
    for (const WEStyleSpan &span : s.spans()) {
        if (i < at + span.length)
            return Cell{UInt8(s.text()[size_t(i)]), span.style};
        at += span.length;
    }
    return Cell{UInt8(s.text()[size_t(i)]), WEStyle{}};
}

Cell textCell(WEReference we, SInt32 i) { return Cell{we->text.at(i), we->runs.styleAt(i)}; }

// Cuts the step down to the smallest range where the text before it and the
// text now differ: the longest common start, then the longest common end of
// what remains.
void trim(WEReference we, WEUndoStep &step)
{
    SInt32 lenA = we->text.length();
    SInt32 savedLen = step.saved.length();
    SInt32 lenB = lenA - step.newLength + savedLen;
    auto before = [&](SInt32 i) {
        if (i < step.lo)
            return textCell(we, i);
        if (i < step.lo + savedLen)
            return scrapCell(step.saved, i - step.lo);
        return textCell(we, i - savedLen + step.newLength);
    };
    SInt32 shorter = std::min(lenA, lenB);
    SInt32 p = step.lo;
    while (p < shorter && before(p) == textCell(we, p))
        p++;
    SInt32 s = std::min(lenA - (step.lo + step.newLength), shorter - p);
    while (s < shorter - p && before(lenB - 1 - s) == textCell(we, lenA - 1 - s))
        s++;
    std::string text;
    std::vector<WEStyleSpan> spans;
    for (SInt32 i = p; i < lenB - s; i++) {
        Cell c = before(i);
        text.push_back(char(c.byte));
        if (!spans.empty() && spans.back().style == c.style && !c.style.object)
            spans.back().length++;
        else
            spans.push_back(WEStyleSpan{1, c.style});
    }
    step.lo = p;
    step.newLength = lenA - p - s;
    step.saved = WEScrap(std::move(text), std::move(spans));
}

}  // namespace

void WECloseStep(WEReference we)
{
    we->typingContinues = false;
    if (!we->stepOpen)
        return;
    we->stepOpen = false;
    WEUndoStep step = std::move(we->openStep);
    we->openStep = WEUndoStep{};
    trim(we, step);
    if (step.newLength == 0 && step.saved.length() == 0)
        return;  // nothing changed after all
    we->undoStack.push_back(std::move(step));
    if (!WEFeature(we, weFMultipleUndo) && we->undoStack.size() > 1)
        we->undoStack.erase(we->undoStack.begin(), we->undoStack.end() - 1);
}

void WEClearHistory(WEReference we)
{
    we->stepOpen = false;
    we->typingContinues = false;
    we->openStep = WEUndoStep{};
    we->undoStack.clear();
    we->redoStack.clear();
}

void WEHistoryBeforeEdit(WEReference we, SInt32 lo, SInt32 oldLength, SInt32 newLength, WEEditKind kind,
                         WEActionKind action, bool changesText)
{
    if (kind == WEEditKind::internal)
        return;
    if (kind == WEEditKind::unrecorded || !recording(we)) {
        WECloseStep(we);
        if (changesText)
            WEClearHistory(we);
        return;
    }
    bool merge = we->stepOpen && (we->actionDepth > 0 ||
                                  (action == weAKTyping && we->typingContinues && we->openStep.kind == weAKTyping));
    if (!merge) {
        WECloseStep(we);
        we->stepOpen = true;
        we->openStep.lo = lo;
        we->openStep.saved = WETakeScrap(we, lo, lo + oldLength);
        we->openStep.newLength = newLength;
        we->openStep.kind = we->actionDepth > 0 ? WEActionKind(weAKUnspecified) : action;
        we->openStep.keepsSelection = we->actionDepth > 0;
        we->openStep.selStart = we->actionSelStart;
        we->openStep.selEnd = we->actionSelEnd;
    } else {
        WEUndoStep &s = we->openStep;
        SInt32 hi = s.lo + s.newLength;
        SInt32 end = lo + oldLength;
        if (lo < s.lo) {
            s.saved = joined(WETakeScrap(we, lo, s.lo), s.saved);
            s.lo = lo;
        }
        if (end > hi) {
            s.saved = joined(s.saved, WETakeScrap(we, hi, end));
            hi = end;
        }
        s.newLength = hi - s.lo + newLength - oldLength;
    }
    we->redoStack.clear();
}

void WEHistoryAfterEdit(WEReference we, WEEditKind kind)
{
    if (kind != WEEditKind::recorded || !recording(we) || !we->stepOpen)
        return;
    if (we->actionDepth == 0 && we->openStep.kind != weAKTyping)
        WECloseStep(we);
}

// Replaces the step's range by its saved text and answers the step that
// undoes that.  A step of an action bracket gives back the selection it keeps
// (moved onto character starts inside the text); its inverse keeps the
// selection that stood before, so undoing and redoing an action each restore
// the selection of their time.
static WEUndoStep applyStep(WEReference we, const WEUndoStep &step)
{
    WEUndoStep inverse;
    inverse.lo = step.lo;
    inverse.newLength = step.saved.length();
    inverse.saved = WETakeScrap(we, step.lo, step.lo + step.newLength);
    inverse.kind = step.kind;
    inverse.keepsSelection = step.keepsSelection;
    inverse.selStart = we->selStart;
    inverse.selEnd = we->selEnd;
    (void)WEReplaceRange(we, step.lo, step.newLength, step.saved, WEEditKind::internal, step.kind);  // false: nothing changed
    if (step.keepsSelection)
        WESetSelectionQuiet(we, step.selStart, step.selEnd);
    else
        WESetSelectionQuiet(we, step.lo, step.lo + step.saved.length());
    return inverse;
}

OSErr WEUndo(WEReference we)
{
    if (!we)
        return paramErr;
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    WEEndSessionForEdit(we);
    WECloseStep(we);
    if (we->undoStack.empty() && we->redoStack.empty())
        return weCantUndoErr;
    if (we->caretOn)
        WEDrawCaret(we, false);
    std::vector<WEUndoStep> &source = we->undoStack.empty() ? we->redoStack : we->undoStack;
    std::vector<WEUndoStep> &target = we->undoStack.empty() ? we->undoStack : we->redoStack;
    WEUndoStep step = std::move(source.back());
    source.pop_back();
    // Redrawn: the old highlight, the changed text and the new highlight.
    SInt32 from = std::min(we->selStart, step.lo);
    target.push_back(applyStep(we, step));
    WERedrawRange(we, std::min(from, we->selStart), we->text.length());
    if (WEFeature(we, weFAutoScroll))
        WEScrollToSelection(we);
    WEFlushObjectFrees();
    return noErr;
}

WEActionKind WEGetUndoInfo(Boolean *redoFlag, WEReference we)
{
    // A step recorded without a kind still counts as one.
    auto known = [](WEActionKind kind) { return kind == weAKNone ? WEActionKind(weAKUnspecified) : kind; };
    if (redoFlag)
        *redoFlag = kFalse;
    if (!we)
        return weAKNone;
    if (we->stepOpen && (we->openStep.newLength != 0 || we->openStep.saved.length() != 0))
        return known(we->openStep.kind);
    if (!we->undoStack.empty())
        return known(we->undoStack.back().kind);
    if (!we->redoStack.empty()) {
        if (redoFlag)
            *redoFlag = kTrue;
        return known(we->redoStack.back().kind);
    }
    return weAKNone;
}

void WEClearUndo(WEReference we)
{
    if (!we)
        return;
    WEClearHistory(we);
    WEFlushObjectFrees();
}

void WEStopUndoRecording(WEReference we)
{
    if (we) {
        WECloseStep(we);
        we->recordingStopped = 1;
    }
}

void WEBeginUndoRecording(WEReference we)
{
    if (we)
        we->recordingStopped = 0;
}

OSErr WEBeginAction(WEReference we)
{
    if (!we)
        return paramErr;
    if (we->actionDepth++ == 0) {
        WECloseStep(we);
        we->actionSelStart = we->selStart;
        we->actionSelEnd = we->selEnd;
    }
    return noErr;
}

OSErr WEEndAction(WEActionKind actionKind, WEReference we)
{
    if (!we || we->actionDepth == 0)
        return paramErr;
    if (--we->actionDepth == 0 && we->stepOpen) {
        we->openStep.kind = actionKind;
        WECloseStep(we);
    }
    return noErr;
}

UInt32 WEGetModCount(WEReference we) { return we ? we->modCount : 0; }

void WEResetModCount(WEReference we)
{
    if (we)
        we->modCount = 0;
}
