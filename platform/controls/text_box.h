// Text in a box: lines broken at spaces (anywhere between characters for
// Japanese text and for words too long for a line) and at returns, drawn in
// the current port's font with a justification.
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"

struct TextBoxLine {
    long start;
    long length;
};
// The lines of `text` in `width` pixels (the current port's font).
std::vector<TextBoxLine> TBLines(const std::string &text, SInt16 width, bool japanese);
// The height the lines take (line height = ascent + descent + leading).
SInt16 TBHeight(const std::string &text, SInt16 width, bool japanese);
// Draws the text into `box` (clipped to it); just is teFlushLeft (-2),
// teCenter (1), teFlushRight (-1) or teFlushDefault (0, left).
void TBDraw(const std::string &text, const Rect &box, SInt16 just, bool japanese);
// The width of the widest line when no line is broken but at returns.
SInt16 TBNaturalWidth(const std::string &text, bool japanese);
