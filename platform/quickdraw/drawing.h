// Lines and shapes: the pen, rectangles, rounded rectangles, ovals, regions
// and polygons, each framed, painted, erased, inverted or filled.
//
// Shapes are drawn without anti-aliasing, clipped to the port's clip and
// visible regions and its map.  Frames are drawn inside the shape with the pen
// size; painting and framing use the pen pattern and pen mode, erasing the
// background pattern in patCopy, inverting patXor with black, filling the given
// pattern in patCopy.  While the pen is hidden (HidePen, or a picture being
// recorded) nothing is drawn; while a picture is recorded the calls go into it.
#pragma once

#include "platform/quickdraw/qd_types.h"

void MoveTo(SInt16 h, SInt16 v);
void Move(SInt16 dh, SInt16 dv);
// Draws from the pen location to (h, v) with the pen rectangle (its top-left
// corner follows the line) and moves the pen there.
void LineTo(SInt16 h, SInt16 v);
void Line(SInt16 dh, SInt16 dv);

void FrameRect(const Rect *r);
void PaintRect(const Rect *r);
void EraseRect(const Rect *r);
void InvertRect(const Rect *r);
void FillRect(const Rect *r, const Pattern *pat);
void FillCRect(const Rect *r, PixPatHandle pp);

void FrameRoundRect(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void PaintRoundRect(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void EraseRoundRect(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void InvertRoundRect(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void FillRoundRect(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight, const Pattern *pat);

void FrameOval(const Rect *r);
void PaintOval(const Rect *r);
void EraseOval(const Rect *r);
void InvertOval(const Rect *r);
void FillOval(const Rect *r, const Pattern *pat);

// A region is framed inside its outline with the pen size.
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern *pat);
void FillCRgn(RgnHandle rgn, PixPatHandle pp);

// Polygons: OpenPoly starts recording the lines drawn (LineTo, Line) in the
// current port; ClosePoly ends it.  Painting fills by the even-odd rule.
PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern *pat);

// Scrolls the pixels of `r` (clipped to the visible and clip regions) by dh,
// dv; the part of `r` they leave is erased with the background and put into
// `updateRgn` (which may be NULL).
void ScrollRect(const Rect *r, SInt16 dh, SInt16 dv, RgnHandle updateRgn);

// Single pixels: whether the pixel is not white, its colour, or sets it.
Boolean GetPixel(SInt16 h, SInt16 v);
void GetCPixel(SInt16 h, SInt16 v, RGBColor *color);
void SetCPixel(SInt16 h, SInt16 v, const RGBColor *color);

// The shapes as regions (what PaintOval and PaintRoundRect would cover),
// for code that needs the outline of a shape.
void QDOvalRegion(const Rect *r, RgnHandle dst);
void QDRoundRectRegion(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight, RgnHandle dst);

// The drawing behind the standard procedures (graf_procs.h), in the current
// port: a shape (kind 0 rectangle, 1 rounded rectangle, 2 oval), a region, a
// polygon with a verb, and a line with the pen.  They honour a hidden pen and
// region recording; picture recording is the procedures' part.
void QDDrawShape(int kind, GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void QDDrawRgn(GrafVerbParam verb, RgnHandle rgn);
void QDDrawPoly(GrafVerbParam verb, PolyHandle poly);
void QDDrawLine(Point from, Point to);
