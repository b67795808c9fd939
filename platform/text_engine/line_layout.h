// Line layout: where lines break (at blanks, between two-byte characters, by
// the 'lbrk' hook, with the Japanese rules when the instance asks), their
// heights, and walking a line's characters with their positions.
#pragma once

#include <functional>

#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/width_cache.h"

void WELayoutAll(WEReference we);
void WERelayout(WEReference we, SInt32 lo, SInt32 oldLength, SInt32 newLength);
SInt32 WELineAt(WEReference we, SInt32 offset);
SInt32 WELineEnd(WEReference we, SInt32 line);
SInt32 WETextHeight(WEReference we);
// Horizontal position (from the destination's left) of an offset in its
// line, and the offset nearest a horizontal position in a line.
SInt32 WEOffsetToX(WEReference we, SInt32 line, SInt32 offset);
SInt32 WEXToOffset(WEReference we, SInt32 line, SInt32 x, WEEdge *edge);
// The width of a line's text (without its carriage return).
SInt32 WELineWidth(WEReference we, SInt32 line);
// The left of a line's text for the alignment.
SInt32 WELineLeft(WEReference we, SInt32 line);

// One character of a line as laid out: its offset and bytes, its left edge
// (from the destination's left, alignment included) and width; `style` is
// the run's style (objects: the object).
struct WELineChar {
    SInt32 offset;
    int bytes;
    SInt32 x;
    SInt32 width;
    const WEStyle *style;
    WEFontMetrics *metrics;  // NULL for an object
};

// Calls `each` for every character of the line, left to right; stops when it
// answers false.  Answers the line's width (up to where the walk stopped).
SInt32 WEWalkLine(WEReference we, SInt32 line, const std::function<bool(const WELineChar &)> &each);
