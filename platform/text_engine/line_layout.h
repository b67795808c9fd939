// Line layout: where lines break (at blanks, between two-byte characters, by
// the 'lbrk' hook, with the Japanese rules when the instance asks), their
// heights, and walking a line's characters with their positions.
#pragma once

#include <functional>

#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/width_cache.h"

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
