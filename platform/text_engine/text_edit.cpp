/*
 * Puts the TextEdit calls on top of a styled-text engine instance. The record behind the handle
 * holds the instance and two rectangles that the caller may change directly, so the calls that set
 * text, draw, activate or recalculate first copy those rectangles into the engine. The rest go
 * straight to the engine. Text, selection and undo live in the instance alone.
 */
#include "platform/text_engine/text_edit.h"

#include <algorithm>
#include <climits>

#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/regions.h"
#include "platform/system/date_time.h"

namespace {

WEReference engineOf(TEHandle h) { return (h && *h) ? (*h)->we : nullptr; }

// Needs a live handle with an instance, which the callers test through engineOf first.
void syncRects(TEHandle h)
{
    LongRect d, v;
    WERectToLongRect(&(*h)->destRect, &d);
    WERectToLongRect(&(*h)->viewRect, &v);
    WESetDestRect(&d, (*h)->we);
    WESetViewRect(&v, (*h)->we);
}

}  // namespace

TEHandle TEStyleNew(const Rect *destRect, const Rect *viewRect)
{
    if (!destRect || !viewRect)
        return nullptr;
    // Cleared, so the record's fields read as zero until they are set below.
    Handle h = NewHandleClear(sizeof(TERec));
    if (!h)
        return nullptr;
    TEHandle te = reinterpret_cast<TEHandle>(h);
    LongRect d, v;
    WERectToLongRect(destRect, &d);
    WERectToLongRect(viewRect, &v);
    WEReference we = nullptr;
    // On failure the record goes too, so the caller gets a complete one or NULL.
    if (WENew(&d, &v, weDoAutoScroll | weDoOneLine, &we) != noErr) {
        DisposeHandle(h);
        return nullptr;
    }
    (*te)->we = we;
    (*te)->destRect = *destRect;
    (*te)->viewRect = *viewRect;
    return te;
}

void TEDispose(TEHandle hTE)
{
    if (!hTE)
        return;
    // The instance goes first, as it is reached through the record freed next.
    WEDispose(engineOf(hTE));
    DisposeHandle(reinterpret_cast<Handle>(hTE));
}

void TESetText(const void *text, long length, TEHandle hTE)
{
    WEReference we = engineOf(hTE);
    if (!we || length < 0)
        return;
    syncRects(hTE);
    // Selects the whole text, so the insert replaces it.
    WESetSelection(0, INT_MAX, we);
    (void)WEInsert(text, SInt32(length), nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
    // Undo must not bring back what the field held before.
    WEClearUndo(we);
}

Handle TEGetText(TEHandle hTE) { return WEGetText(engineOf(hTE)); }
long TEGetTextLength(TEHandle hTE) { return WEGetTextLength(engineOf(hTE)); }

void TESetSelect(long selStart, long selEnd, TEHandle hTE)
{
    // Limited before the cast, as long may be wider than SInt32: 5000000000 becomes 2147483647 and
    // does not wrap.
    if (WEReference we = engineOf(hTE))
        WESetSelection(SInt32(std::min<long>(selStart, INT_MAX)), SInt32(std::min<long>(selEnd, INT_MAX)), we);
}

void TEGetSelect(long *selStart, long *selEnd, TEHandle hTE)
{
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, engineOf(hTE));
    if (selStart)
        *selStart = s;
    if (selEnd)
        *selEnd = e;
}

void TEKey(SInt16 key, EventModifiers modifiers, TEHandle hTE) { WEKey(key, modifiers, engineOf(hTE)); }

void TEClick(Point pt, Boolean extend, TEHandle hTE)
{
    // The engine takes the extension as a Shift modifier.
    if (WEReference we = engineOf(hTE))
        WEClick(pt, extend ? shiftKey : 0, TickCount(), we);
}

void TEUpdate(const Rect *rUpdate, TEHandle hTE)
{
    WEReference we = engineOf(hTE);
    if (!we)
        return;
    syncRects(hTE);
    // Stays null without an update rectangle; otherwise the region is made and disposed of here.
    RgnHandle r = nullptr;
    if (rUpdate) {
        r = NewRgn();
        RectRgn(r, rUpdate);
    }
    WEUpdate(r, we);
    if (r)
        DisposeRgn(r);
}

void TEActivate(TEHandle hTE)
{
    if (WEReference we = engineOf(hTE)) {
        syncRects(hTE);
        WEActivate(we);
    }
}

void TEDeactivate(TEHandle hTE) { WEDeactivate(engineOf(hTE)); }
void TEIdle(TEHandle hTE) { WEIdle(nullptr, engineOf(hTE)); }
// The TextEdit calls answer nothing: an edit that fails leaves the text as it was.
void TECut(TEHandle hTE) { (void)WECut(engineOf(hTE)); }
void TECopy(TEHandle hTE) { (void)WECopy(engineOf(hTE)); }
void TEPaste(TEHandle hTE) { (void)WEPaste(engineOf(hTE)); }
void TEDelete(TEHandle hTE) { (void)WEDelete(engineOf(hTE)); }

void TEInsert(const void *text, long length, TEHandle hTE)
{
    if (WEReference we = engineOf(hTE); we && length >= 0)
        (void)WEInsert(text, SInt32(length), nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
}

void TEAutoView(Boolean fAuto, TEHandle hTE)
{
    if (WEReference we = engineOf(hTE))
        WEFeatureFlag(weFAutoScroll, fAuto ? weBitSet : weBitClear, we);
}

void TECalText(TEHandle hTE)
{
    if (WEReference we = engineOf(hTE)) {
        syncRects(hTE);
        (void)WECalText(we);  // fails only for a null instance
    }
}
