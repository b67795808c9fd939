// Text in a box: lines broken at spaces (anywhere between characters for
// Japanese text and for words too long for a line) and at returns, drawn in
// the current port's font (or, for UTF-8 text, in runs of the faces that
// hold it) with a justification.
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

// The same for UTF-8 text (a file's name as its file system holds it), each
// run drawn and measured in a face that holds it (DrawUnicodeText).
std::vector<TextBoxLine> TBLinesUtf8(const std::string &utf8, SInt16 width);
SInt16 TBHeightUtf8(const std::string &utf8, SInt16 width);
SInt16 TBNaturalWidthUtf8(const std::string &utf8);
void TBDrawUtf8(const std::string &utf8, const Rect &box, SInt16 just);
