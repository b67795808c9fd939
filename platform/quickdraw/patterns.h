// Patterns: the one-bit 8 x 8 patterns of the QuickDraw globals and colour
// patterns ('ppat') for pens, backgrounds and fills.
#pragma once

#include "platform/quickdraw/qd_types.h"

// The standard patterns.  Each call fills `pat` and answers it.
Pattern *GetQDGlobalsBlack(Pattern *pat);
Pattern *GetQDGlobalsWhite(Pattern *pat);
Pattern *GetQDGlobalsGray(Pattern *pat);
Pattern *GetQDGlobalsLightGray(Pattern *pat);
Pattern *GetQDGlobalsDarkGray(Pattern *pat);

// A new colour pattern holding the one-bit black pattern; NULL when memory is
// exhausted.
PixPatHandle NewPixPat();
void DisposePixPat(PixPatHandle pp);
// Makes `pp` the one-bit pattern `pat` (colours then follow the port's
// foreground and background, as a one-bit pattern does).
void MakeRGBPat(PixPatHandle pp, const RGBColor *color);
void CopyPixPat(PixPatHandle src, PixPatHandle dst);

// A colour pattern from the bytes of a 'ppat' resource (big-endian, as
// stored): the pattern record, its pixel map, pixel data and colour table, at
// the offsets the record gives.  Types 0 (one-bit) and 1 (full colour with
// 1, 2, 4, 8-bit indexed, 16- or 32-bit direct pixels) are read; every offset
// and size is checked against `size`.  NULL for damaged or unsupported data.
PixPatHandle NewPixPatFromData(const void *data, long size);
// The 'ppat' resource `patID` through the Resource Manager; NULL when there is
// none or it cannot be read.
PixPatHandle GetPixPat(SInt16 patID);

// Set the port's pen, background or fill pattern to a colour pattern; the port
// keeps a reference (the caller keeps the pattern alive while it is set).
void PenPixPat(PixPatHandle pp);
void BackPixPat(PixPatHandle pp);

// The colour of pattern pixel (x, y) (taken modulo the pattern size) given the
// foreground and background colours for one-bit patterns; 0x00RRGGBB.
UInt32 QDPatternPixel(const Pattern *pat, PixPatHandle pp, SInt32 x, SInt32 y, UInt32 fg, UInt32 bg);
// Whether a one-bit pattern is all ones (solid foreground) / all zeros.
Boolean QDPatternIsBlack(const Pattern *pat);
Boolean QDPatternIsWhite(const Pattern *pat);
