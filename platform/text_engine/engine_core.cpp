// Instances, the one edit primitive every change goes through, character
// boundaries and objects' lifetimes.
#include <algorithm>
#include <cstring>

#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/system/script.h"
#include "platform/text_engine/char_classes.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/undo_history.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/style_scrap.h"

namespace {

// Objects whose last holder let go, waiting for their 'free' handler.  The
// handlers run after the edit that let go of them is complete, since a
// handler may itself clear its instance's undo history.
std::vector<WEObjectReference> &pendingFrees()
{
    static std::vector<WEObjectReference> list;
    return list;
}

}  // namespace

// ---------------------------------------------------------------- scraps and objects

void WEObjectHold(WEObjectReference obj)
{
    if (obj)
        obj->holds++;
}

void WEObjectRelease(WEObjectReference obj)
{
    if (obj && --obj->holds == 0)
        pendingFrees().push_back(obj);
}

void WEFlushObjectFrees()
{
    static bool flushing = false;
    if (flushing)
        return;
    flushing = true;
    while (!pendingFrees().empty()) {
        WEObjectReference obj = pendingFrees().back();
        pendingFrees().pop_back();
        if (obj->holds > 0)
            continue;  // held again meanwhile
        const WEObjectHandlers &h = WEHandlersOf(obj);
        if (h.disposeHandler)
            h.disposeHandler(obj);
        else
            DisposeHandle(obj->data);
        delete obj;
    }
    flushing = false;
}

WEScrap::WEScrap(std::string text, std::vector<WEStyleSpan> spans) : text_(std::move(text)), spans_(std::move(spans))
{
    hold();
}
WEScrap::WEScrap(const WEScrap &other) : text_(other.text_), spans_(other.spans_) { hold(); }
WEScrap &WEScrap::operator=(const WEScrap &other)
{
    if (this != &other) {
        other.hold();
        release();
        text_ = other.text_;
        spans_ = other.spans_;
    }
    return *this;
}
WEScrap::WEScrap(WEScrap &&other) noexcept : text_(std::move(other.text_)), spans_(std::move(other.spans_))
{
    other.spans_.clear();
    other.text_.clear();
}
WEScrap &WEScrap::operator=(WEScrap &&other) noexcept
{
    if (this != &other) {
        release();
        text_ = std::move(other.text_);
        spans_ = std::move(other.spans_);
        other.spans_.clear();
        other.text_.clear();
    }
    return *this;
}
WEScrap::~WEScrap() { release(); }

void WEScrap::hold() const
{
    for (const WEStyleSpan &s : spans_)
        WEObjectHold(s.style.object);
}

void WEScrap::release() const
{
    for (const WEStyleSpan &s : spans_)
        WEObjectRelease(s.style.object);
}

// ---------------------------------------------------------------- characters

bool WEFeature(WEReference we, SInt16 feature) { return (we->features >> feature) & 1u; }

bool WETwoByteAt(WEReference we, SInt32 offset)
{
    const WEStyle &s = we->runs.styleAt(offset);
    return !s.object && QDFontScript(s.font) == smJapanese;
}

// Classifying needs a place known to start a character: the start of the
// line holding the offset (lines never split a character), or of its run.
// (While the lines are being laid out, or wait to be, the start of the
// paragraph: a return is never the second byte of a character.)
static SInt32 knownBoundaryBefore(WEReference we, SInt32 offset)
{
    SInt32 start = 0;
    SInt32 runStart = we->runs.run(we->runs.indexAt(offset)).start;
    if (!we->lines.empty() && !we->layoutDirty) {
        start = we->lines[size_t(WELineAt(we, offset))].start;
    } else {
        start = offset;
        while (start > runStart && we->text.at(start - 1) != 0x0D)
            start--;
    }
    return std::max(start, runStart);
}

SInt32 WEAlignToChar(WEReference we, SInt32 offset)
{
    SInt32 len = we->text.length();
    offset = std::clamp(offset, SInt32(0), len);
    if (offset == 0 || offset == len || !WETwoByteAt(we, offset))
        return offset;
    SInt32 i = knownBoundaryBefore(we, offset);
    if (i > offset)
        return offset;
    SInt32 runEnd = we->runs.runEnd(we->runs.indexAt(offset), len);
    while (i < offset) {
        SInt32 n = (WEIsLeadByte(we->text.at(i)) && i + 1 < runEnd) ? 2 : 1;
        if (i + n > offset)
            return i;
        i += n;
    }
    return offset;
}

SInt32 WEPrevChar(WEReference we, SInt32 offset)
{
    if (offset <= 0)
        return 0;
    return WEAlignToChar(we, offset - 1);
}

SInt32 WENextChar(WEReference we, SInt32 offset)
{
    SInt32 len = we->text.length();
    if (offset >= len)
        return len;
    offset = WEAlignToChar(we, offset);
    if (WETwoByteAt(we, offset) && WEIsLeadByte(we->text.at(offset)) && offset + 1 < len &&
        we->runs.indexAt(offset + 1) == we->runs.indexAt(offset))
        return offset + 2;
    return offset + 1;
}

bool WESetSelectionQuiet(WEReference we, SInt32 start, SInt32 end)
{
    start = WEAlignToChar(we, start);
    end = WEAlignToChar(we, end);
    if (start > end)
        std::swap(start, end);
    bool changed = start != we->selStart || end != we->selEnd;
    if (changed) {
        we->selStart = start;
        we->selEnd = end;
        we->typingStyleSet = false;
        we->typingContinues = false;
        we->pendingLead = -1;
    }
    return changed;
}

WEStyle WEStyleForTyping(WEReference we)
{
    if (we->typingStyleSet)
        return we->typingStyle;
    // The style of the first character replaced, else of the character before
    // the caret (or after it at the start); never an object's.
    SInt32 at = we->selStart != we->selEnd ? we->selStart : we->selStart > 0 ? we->selStart - 1 : 0;
    WEStyle s = we->runs.styleAt(at);
    s.object = nullptr;
    return s;
}

// ---------------------------------------------------------------- the edit primitive

WEScrap WETakeScrap(WEReference we, SInt32 start, SInt32 end)
{
    SInt32 len = we->text.length();
    start = std::clamp(start, SInt32(0), len);
    end = std::clamp(end, start, len);
    return WEScrap(we->text.slice(start, end - start), we->runs.spans(start, end, len));
}

bool WEReplaceRange(WEReference we, SInt32 lo, SInt32 oldLength, const WEScrap &with, WEEditKind kind,
                    WEActionKind action)
{
    return WEReplaceRange(we, lo, oldLength, with.text(), with.spans(), kind, action);
}

bool WEReplaceRange(WEReference we, SInt32 lo, SInt32 oldLength, std::string_view text,
                    const std::vector<WEStyleSpan> &spans, WEEditKind kind, WEActionKind action)
{
    // A field of one line takes a line break as a blank (the styles keep
    // their lengths).  Undo and redo put back what was there.
    std::string oneLine;
    if (kind != WEEditKind::internal && WEFeature(we, weFOneLine) && text.find_first_of("\r\n") != text.npos) {
        oneLine.assign(text);
        WELineBreaksToBlanks(oneLine);
        text = oneLine;
    }
    SInt32 len = we->text.length();
    const SInt32 newLength = SInt32(text.size());
    if (lo < 0 || oldLength < 0 || lo + oldLength > len)
        return false;
    bool changesText = oldLength != newLength || we->text.slice(lo, oldLength) != text;
    WEHistoryBeforeEdit(we, lo, oldLength, newLength, kind, action, changesText);
    // What leaves the text lets go of its objects; what enters holds them.
    std::vector<WEStyleSpan> removed = we->runs.spans(lo, lo + oldLength, len);
    if (!we->text.replace(lo, oldLength, text.data(), newLength))
        return false;
    for (const WEStyleSpan &s : spans)
        WEObjectHold(s.style.object);
    we->runs.replace(lo, oldLength, spans, len);
    for (const WEStyleSpan &s : removed)
        WEObjectRelease(s.style.object);
    if (WEFeature(we, weFInhibitRecal))
        we->layoutDirty = true;
    else
        WERelayout(we, lo, oldLength, newLength);
    if (kind != WEEditKind::internal || !we->inSession)
        we->modCount++;
    WEHistoryAfterEdit(we, kind);
    return true;
}

// ---------------------------------------------------------------- instances

OSErr WENew(const LongRect *destRect, const LongRect *viewRect, OptionBits features, WEReference *we)
{
    if (!we)
        return paramErr;
    *we = nullptr;
    GrafPtr port = nullptr;
    GetPort(&port);
    WEStyle style;
    if (port) {
        style.font = GetPortTextFont(port);
        style.size = GetPortTextSize(port);
        style.face = GetPortTextFace(port);
    }
    if (style.size <= 0)
        style.size = 12;
    WEReference r = new (std::nothrow) OpaqueWEReference(style);
    if (!r)
        return memFullErr;
    if (!r->text.valid()) {
        delete r;
        return memFullErr;
    }
    r->port = port;
    if (destRect)
        r->dest = *destRect;
    if (viewRect)
        r->view = *viewRect;
    r->features = features;
    WELayoutAll(r);
    *we = r;
    return noErr;
}

void WEDispose(WEReference we)
{
    if (!we)
        return;
    WEInlineDisposed(we);
    WEClearHistory(we);
    // Let go of the objects in the text.
    std::vector<WEStyleSpan> all = we->runs.spans(0, we->text.length(), we->text.length());
    for (const WEStyleSpan &s : all)
        WEObjectRelease(s.style.object);
    // The 'free' handlers may still ask their owner (to clear its undo).
    WEFlushObjectFrees();
    WEClearHistory(we);
    WEFlushObjectFrees();
    delete we;
}

// ---------------------------------------------------------------- text calls

Handle WEGetText(WEReference we) { return we ? we->text.handle() : nullptr; }

SInt32 WEGetTextLength(WEReference we) { return we ? we->text.length() : 0; }

SInt16 WEGetChar(SInt32 offset, WEReference we) { return we ? SInt16(we->text.at(offset)) : 0; }

SInt16 WECharByte(SInt32 offset, WEReference we)
{
    if (!we || offset < 0 || offset >= we->text.length() || !WETwoByteAt(we, offset))
        return smSingleByte;
    SInt32 start = WEAlignToChar(we, offset);
    if (start < offset)
        return smLastByte;
    return WENextChar(we, offset) == offset + 2 ? smFirstByte : smSingleByte;
}

void WEFindParagraph(SInt32 offset, WEEdge edge, SInt32 *paragraphStart, SInt32 *paragraphEnd, Boolean *isLast,
                     WEReference we)
{
    SInt32 len = we ? we->text.length() : 0;
    offset = std::clamp(offset, SInt32(0), len);
    // The trailing edge is the character before the offset: just after a
    // return, that return's paragraph.
    if (edge == kTrailing && offset > 0)
        offset--;
    SInt32 start = offset;
    while (start > 0 && we->text.at(start - 1) != 0x0D)
        start--;
    SInt32 end = offset;
    while (end < len && we->text.at(end) != 0x0D)
        end++;
    if (end < len)
        end++;  // after the carriage return
    if (paragraphStart)
        *paragraphStart = start;
    if (paragraphEnd)
        *paragraphEnd = end;
    if (isLast)
        *isLast = end >= len;
}

void WEGetSelection(SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    if (selStart)
        *selStart = we ? we->selStart : 0;
    if (selEnd)
        *selEnd = we ? we->selEnd : 0;
}

void WESetSelection(SInt32 selStart, SInt32 selEnd, WEReference we)
{
    if (!we)
        return;
    WEEndSessionForEdit(we);
    SInt32 oldStart = we->selStart, oldEnd = we->selEnd;
    bool caretWasOn = we->caretOn;
    if (caretWasOn)
        WEDrawCaret(we, false);
    if (WESetSelectionQuiet(we, selStart, selEnd)) {
        we->anchorStart = we->selStart;
        we->anchorEnd = we->selStart;
        if (oldStart != oldEnd)
            WERedrawRange(we, oldStart, oldEnd);
        if (we->selStart != we->selEnd)
            WERedrawRange(we, we->selStart, we->selEnd);
    }
    if (WEFeature(we, weFAutoScroll))
        WEScrollToSelection(we);
    if (caretWasOn)
        WEDrawCaret(we, true);
}
