// Drawing and measuring text in the current port.
//
// Text is bytes in the script of the port's font (Mac Roman, or Shift_JIS for
// a Japanese font); a two-byte character is measured and drawn as one and is
// never split: a lead byte without its second byte (at the end of the text
// given) is neither drawn nor measured.  Glyphs are anti-aliased (see
// QDSetTextAntiAliasing) and cached.
// Widths are whole pixels: a character's width is its advance at the size, one
// more with bold faces that have no bold font, one more with outline or shadow
// (as the classic text metrics count them), one less with condense and one
// more with extend.
// Underline draws a one-pixel line under the text at the font's underline
// position (at least one pixel below the baseline, at most the descent).
//
// Text modes: srcOr (the usual) lays the glyphs over the port in the
// foreground colour; srcCopy first fills the text's cells (from ascent above
// to descent below the baseline) with the background colour; srcXor inverts
// under the glyphs; srcBic lays them in the background colour; grayishTextOr
// in a colour halfway between foreground and background; transparent as
// srcOr; the arithmetic modes and hilite work as in CopyBits with the glyph as
// the source.  While a picture is recorded, text goes into the picture.
#pragma once

#include "platform/quickdraw/qd_types.h"

void TextFont(SInt16 font);
void TextFace(StyleParameter face);
void TextMode(SInt16 mode);
void TextSize(SInt16 size);
void SpaceExtra(Fixed extra);

// Ascent, descent, widest advance and leading of the port's font, size and
// face.
void GetFontInfo(FontInfo *info);

// Widths in pixels.  CharWidth takes one byte: a Shift_JIS lead byte alone
// measures 0 (use TextWidth with both bytes).  StringWidth takes a
// length-prefixed string.
SInt16 CharWidth(SInt16 ch);
SInt16 StringWidth(ConstStr255Param s);
SInt16 TextWidth(const void *textBuf, SInt16 firstByte, SInt16 byteCount);
// locs[0] = 0 and locs[i] = the width of the first i bytes, for i up to
// byteCount; inside a two-byte character (i after its lead byte) locs[i] is
// the character's left edge.  `locs` holds byteCount + 1 entries.
void MeasureText(SInt16 count, const void *textAddr, SInt16 *charLocs);

// Draw at the pen location (the baseline's left end) and move the pen right by
// the width.
void DrawChar(SInt16 ch);
void DrawString(ConstStr255Param s);
void DrawText(const void *textBuf, SInt16 firstByte, SInt16 byteCount);

// Whether text is anti-aliased (on at start; off, every pixel of a glyph is
// drawn whole or not at all).  Answers the previous state.
Boolean QDSetTextAntiAliasing(Boolean on);
