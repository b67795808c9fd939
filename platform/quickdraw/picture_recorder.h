// Recording drawing into a picture as PICT version 2 opcodes (not for use
// outside platform/quickdraw; the public calls are in pictures.h).
#pragma once

#include "platform/quickdraw/qd_types.h"

// Starts a picture in `port` (see OpenPicture); NULL when one is being
// recorded there already or memory is exhausted.
PicHandle QDRecorderOpen(CGrafPtr port, const Rect *frame);
// Ends the picture of `port` (see ClosePicture).
void QDRecorderClose(CGrafPtr port);

// Each adds one drawing operation, preceded by the state changes (colours,
// pen, text settings, clip) it depends on, to the picture of `port`.
void QDRecordLine(CGrafPtr port, Point from, Point to);
// kind: 0 rectangle, 1 rounded rectangle, 2 oval.
void QDRecordShape(CGrafPtr port, int kind, GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void QDRecordRgn(CGrafPtr port, GrafVerbParam verb, RgnHandle rgn);
void QDRecordPoly(CGrafPtr port, GrafVerbParam verb, PolyHandle poly);
void QDRecordText(CGrafPtr port, Point location, const void *text, SInt16 byteCount);
void QDRecordBits(CGrafPtr port, const BitMap *srcBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode,
                  RgnHandle maskRgn);
void QDRecordComment(CGrafPtr port, SInt16 kind, SInt16 dataSize, Handle dataHandle);
