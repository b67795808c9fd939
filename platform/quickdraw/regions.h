// Regions: sets of pixels kept as bands of rectangles (pixman regions).
//
// A region handle comes from NewRgn and is disposed by DisposeRgn.  Every call
// below accepts NULL where it takes a region and then does nothing (or answers
// the empty/false result); the destination of a set operation may be one of
// its sources.  A region that cannot grow for lack of memory becomes empty and
// QDError answers rgnOverflowErr.
#pragma once

#include "platform/quickdraw/qd_types.h"

struct pixman_region32;

// A new empty region; NULL when memory is exhausted.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);

// dst := src.
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
// The rectangle (empty when right <= left or bottom <= top).
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void RectRgn(RgnHandle rgn, const Rect *r);

void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);
// Shrinks the region by dh pixels at its left and right edges and dv at its
// top and bottom (every edge of every part); negative values grow it.
void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
// dst := a less b.
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
// dst := the pixels in exactly one of a and b.
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);

Boolean PtInRgn(Point pt, RgnHandle rgn);
// Whether the rectangle and the region share a pixel.
Boolean RectInRgn(const Rect *r, RgnHandle rgn);
Boolean EmptyRgn(RgnHandle rgn);
Boolean EqualRgn(RgnHandle a, RgnHandle b);
Boolean IsRegionRectangular(RgnHandle rgn);
// The smallest rectangle holding the region ((0,0,0,0) when empty); answers
// `bounds`.
Rect *GetRegionBounds(RgnHandle rgn, Rect *bounds);

// Moves and scales the region from the rectangle srcRect to dstRect.
void MapRgn(RgnHandle rgn, const Rect *srcRect, const Rect *dstRect);

// Region recording: between OpenRgn and CloseRgn, the outlines of the frames
// drawn in the current port (FrameRect, FrameOval, FrameRoundRect, FrameRgn,
// lines) are collected instead of drawn; CloseRgn puts the pixels they enclose
// (or cover, for lines) into the region.
void OpenRgn();
void CloseRgn(RgnHandle dstRgn);

// The pixels of a map that are not white (any component below 0xFF) become the
// region, in the map's local coordinates; noErr, or rgnTooBigErr.
[[nodiscard]] OSErr BitMapToRegion(RgnHandle region, const BitMap *bMap);

// The number of rectangles of the region and the i-th one (top to bottom,
// left to right within a band); for code that walks a region.
long QDRegionRectCount(RgnHandle rgn);
Rect QDRegionRect(RgnHandle rgn, long index);

// The pixman region inside a handle, for the rest of QuickDraw and the
// compositor.  Never NULL for a valid handle.
pixman_region32 *QDRegionPixman(RgnHandle rgn);
