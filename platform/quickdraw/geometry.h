// Points and rectangles.
//
// A rectangle covers the pixels h in [left, right) and v in [top, bottom); it
// is empty when right <= left or bottom <= top.  Calls given a NULL argument do
// nothing and answer false.
#pragma once

#include "platform/quickdraw/qd_types.h"

void SetRect(Rect *r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void OffsetRect(Rect *r, SInt16 dh, SInt16 dv);
// Moves each side inward by dh (left, right) and dv (top, bottom); negative
// values grow it.  A result with no area becomes (0, 0, 0, 0).
void InsetRect(Rect *r, SInt16 dh, SInt16 dv);
// The intersection; false and (0, 0, 0, 0) when they do not meet.
Boolean SectRect(const Rect *a, const Rect *b, Rect *dst);
// The smallest rectangle holding both.
void UnionRect(const Rect *a, const Rect *b, Rect *dst);
Boolean PtInRect(Point pt, const Rect *r);
Boolean EqualRect(const Rect *a, const Rect *b);
Boolean EmptyRect(const Rect *r);
// The smallest rectangle with both points as corners.
void Pt2Rect(Point a, Point b, Rect *dst);

void SetPt(Point *pt, SInt16 h, SInt16 v);
void AddPt(Point src, Point *dst);
void SubPt(Point src, Point *dst);
Boolean EqualPt(Point a, Point b);

// Maps a point or rectangle from srcRect's coordinate space to dstRect's,
// scaling by the ratio of their sizes.
void MapPt(Point *pt, const Rect *srcRect, const Rect *dstRect);
void MapRect(Rect *r, const Rect *srcRect, const Rect *dstRect);
