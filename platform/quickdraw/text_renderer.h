// Measuring and drawing runs of text in a port's font, size, face and mode
// (not for use outside platform/quickdraw; the public calls are in
// text_drawing.h).
#pragma once

#include "platform/quickdraw/qd_types.h"

// The width of the run; fills `info` (when given) with the font's metrics.
// numer/denom scale the size (vertical ratio) as for pictures; NULL or equal
// values mean no scaling.
SInt16 QDMeasureTextRun(CGrafPtr port, const UInt8 *text, long count, const Point *numer, const Point *denom,
                        FontInfo *info);
// locs[i] for i in 0..count (see MeasureText).
void QDTextLocations(CGrafPtr port, const UInt8 *text, long count, SInt16 *locs);
// Draws the run at the pen and moves the pen right by its width.
void QDDrawTextRun(CGrafPtr port, const UInt8 *text, long count, Point numer, Point denom);
// The same for UTF-8 text drawn character by character from its code points:
// each in the port's face, or the other script's face where that lacks it,
// or the last face where both do (the characters neither script's text has
// a code for).
SInt16 QDMeasureUtf8Run(CGrafPtr port, const UInt8 *text, long count);
void QDDrawUtf8Run(CGrafPtr port, const UInt8 *text, long count);
// The metrics of the port's font, size and face.
void QDPortFontInfo(CGrafPtr port, FontInfo *info);

// Whether glyphs are anti-aliased (on at start); answers the previous state.
bool QDSetRendererAntiAliasing(bool on);
