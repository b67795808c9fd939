// The edit primitive every change of an instance goes through, character
// boundaries, and the lifetimes of objects (not for use outside
// platform/text_engine).
#pragma once

#include <string_view>
#include <vector>

#include "platform/text_engine/engine_instance.h"

bool WEFeature(WEReference we, SInt16 feature);
// Replaces [lo, lo + oldLength) with the scrap, keeping layout, objects and
// the undo history in step.  False when memory ran out (nothing changed).
[[nodiscard]] bool WEReplaceRange(WEReference we, SInt32 lo, SInt32 oldLength, const WEScrap &with, WEEditKind kind,
                    WEActionKind action);
// The same with the new text and its spans apart (the spans cover the text).
[[nodiscard]] bool WEReplaceRange(WEReference we, SInt32 lo, SInt32 oldLength, std::string_view text,
                    const std::vector<WEStyleSpan> &spans, WEEditKind kind, WEActionKind action);
WEScrap WETakeScrap(WEReference we, SInt32 start, SInt32 end);
// Whether the byte at offset is in a two-byte font's run.
bool WETwoByteAt(WEReference we, SInt32 offset);
// The character boundary at or before / after an offset.
SInt32 WEPrevChar(WEReference we, SInt32 offset);
SInt32 WENextChar(WEReference we, SInt32 offset);
SInt32 WEAlignToChar(WEReference we, SInt32 offset);
// Sets the selection without drawing; answers whether it changed.
bool WESetSelectionQuiet(WEReference we, SInt32 start, SInt32 end);
// Runs the 'free' handlers of objects no longer held.
void WEFlushObjectFrees();
void WEObjectRelease(WEObjectReference obj);
void WEObjectHold(WEObjectReference obj);
// The metrics style of a run style (objects answer their size).
WEStyle WEStyleForTyping(WEReference we);
