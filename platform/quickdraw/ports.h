// Graphics ports and offscreen worlds: the current port, origins, clipping,
// colours and pen state, and the port accessors.
//
// There is always a current port: the screen's port until a program sets
// another.  Calls that act on "the port" act on the current one.  A port is
// made by OpenCPort (on pixels the caller owns) or NewGWorld (with its own
// pixels), and closed by CloseCPort or DisposeGWorld.
//
// Every drawing call adds what it changes to the port's dirty region, which the
// compositor reads (QDGetDirtyRegion) and clears when it flushes the port.
#pragma once

#include "platform/quickdraw/qd_types.h"

// ---------------------------------------------------------------- ports

// Makes `port` a port drawing into `pixels` (the map is not copied; the caller
// keeps it alive): portRect and the visible region become the map's bounds,
// the clip region is wide open, colours black on white, pen 1 x 1 at (0, 0)
// in patCopy with black, background pattern white, text font 0 (the system
// font) at size 0 (the default size, 12), plain, srcOr.  Answers noErr, paramErr (NULL argument) or memFullErr.
[[nodiscard]] OSErr OpenCPort(CGrafPtr port, PixMapHandle pixels);
// Frees what OpenCPort made (regions, a picture being recorded); the pixels
// stay the caller's.  The screen's port becomes current if `port` was.
void CloseCPort(CGrafPtr port);

void SetPort(GrafPtr port);
void GetPort(GrafPtr *port);
GrafPtr QDGetCurrentPort();

// ---------------------------------------------------------------- offscreen worlds

// A new offscreen world covering `bounds` (local coordinates) with its own
// 32-bit pixels, white at first.  Depth 0 (the screen's) or any of 1, 2, 4, 8,
// 16, 32 is accepted and still gives 32 bits: every map here is direct colour.
// `cTable`, `aGDevice` and the flags are ignored.  Answers noErr, paramErr
// (NULL world, empty bounds, another depth) or memFullErr; *offscreenGWorld is
// NULL after a failure.
[[nodiscard]] OSErr NewGWorld(GWorldPtr *offscreenGWorld, SInt16 pixelDepth, const Rect *bounds, void *cTable, GDHandle aGDevice,
                GWorldFlags flags);
void DisposeGWorld(GWorldPtr offscreenGWorld);
// Resizes a world to `bounds`, keeping the pixels that both share (flags are
// ignored).  Answers 0 when done, or an error.
GWorldFlags UpdateGWorld(GWorldPtr *offscreenGWorld, SInt16 pixelDepth, const Rect *bounds, void *cTable,
                         GDHandle aGDevice, GWorldFlags flags);

// The current port and device; a world is a port, so SetGWorld(world, NULL)
// makes it current.  GetGWorld answers the main device.
void GetGWorld(CGrafPtr *port, GDHandle *gdh);
void SetGWorld(CGrafPtr port, GDHandle gdh);
PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld);
// Pixels never move or get purged here: LockPixels answers true, the others
// only record the state.
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
GWorldFlags GetPixelsState(PixMapHandle pm);
void SetPixelsState(PixMapHandle pm, GWorldFlags state);
Ptr GetPixBaseAddr(PixMapHandle pm);
SInt32 GetPixRowBytes(PixMapHandle pm);
SInt16 GetPixDepth(PixMapHandle pm);
Rect *GetPixBounds(PixMapHandle pm, Rect *bounds);

// ---------------------------------------------------------------- coordinates

// Moves the port's local coordinates so that the top-left of portRect is (h,
// v): portRect, the map's bounds and the visible region move; the clip region
// keeps its local coordinates.
void SetOrigin(SInt16 h, SInt16 v);
// Between the port's local coordinates and the screen's, by the port's
// globalOffset (set by the Window Manager for window ports).
void LocalToGlobal(Point *pt);
void GlobalToLocal(Point *pt);

// ---------------------------------------------------------------- clipping

// The clip region := a copy of `rgn` / the rectangle.
void SetClip(RgnHandle rgn);
void ClipRect(const Rect *r);
// Copies the clip region into `rgn`.
void GetClip(RgnHandle rgn);

// ---------------------------------------------------------------- colours

void RGBForeColor(const RGBColor *color);
void RGBBackColor(const RGBColor *color);
void GetForeColor(RGBColor *color);
void GetBackColor(RGBColor *color);
// One of the eight classic colour constants (blackColor, whiteColor, ...).
void ForeColor(long color);
void BackColor(long color);
// The colour used by the hilite transfer mode of the current port, and the
// system-wide default for new ports.
void HiliteColor(const RGBColor *color);
void LMGetHiliteRGB(RGBColor *color);
void LMSetHiliteRGB(const RGBColor *color);
UInt8 LMGetHiliteMode();
void LMSetHiliteMode(UInt8 mode);
// The weight of blend and the pin of addPin and subPin.
void OpColor(const RGBColor *color);

// ---------------------------------------------------------------- pen

void PenNormal();
void PenSize(SInt16 width, SInt16 height);
void PenMode(SInt16 mode);
void PenPat(const Pattern *pat);
void HidePen();
void ShowPen();
void GetPen(Point *pt);
void GetPenState(PenState *state);
void SetPenState(const PenState *state);
void BackPat(const Pattern *pat);

// ---------------------------------------------------------------- accessors

Rect *GetPortBounds(CGrafPtr port, Rect *rect);
void SetPortBounds(CGrafPtr port, const Rect *rect);
PixMapHandle GetPortPixMap(CGrafPtr port);
const BitMap *GetPortBitMapForCopyBits(CGrafPtr port);
// Copy the region into `rgn` and answer it.
RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn);
void SetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
void SetPortClipRegion(CGrafPtr port, RgnHandle rgn);
RGBColor *GetPortForeColor(CGrafPtr port, RGBColor *color);
RGBColor *GetPortBackColor(CGrafPtr port, RGBColor *color);
RGBColor *GetPortHiliteColor(CGrafPtr port, RGBColor *color);
SInt16 GetPortTextFont(CGrafPtr port);
SInt16 GetPortTextSize(CGrafPtr port);
Style GetPortTextFace(CGrafPtr port);
SInt16 GetPortTextMode(CGrafPtr port);
void SetPortTextFont(CGrafPtr port, SInt16 font);
void SetPortTextSize(CGrafPtr port, SInt16 size);
void SetPortTextFace(CGrafPtr port, StyleParameter face);
void SetPortTextMode(CGrafPtr port, SInt16 mode);
SInt16 GetPortPenMode(CGrafPtr port);
void SetPortPenMode(CGrafPtr port, SInt16 mode);
Point *GetPortPenSize(CGrafPtr port, Point *size);
Point *GetPortPenLocation(CGrafPtr port, Point *location);
CQDProcsPtr GetPortGrafProcs(CGrafPtr port);
void SetPortGrafProcs(CGrafPtr port, CQDProcsPtr procs);
Boolean IsPortColor(CGrafPtr port);
// Whether a picture is being recorded in the port.
Boolean IsPortPictureBeingDefined(CGrafPtr port);

// ---------------------------------------------------------------- dirty region

// The pixels drawn since the last QDClearDirtyRegion, in the port's local
// coordinates, copied into `rgn`.
void QDGetDirtyRegion(CGrafPtr port, RgnHandle rgn);
void QDClearDirtyRegion(CGrafPtr port);
// Marks a rectangle (local coordinates) as changed, for code that writes
// pixels directly.
void QDAddRectToDirtyRegion(CGrafPtr port, const Rect *r);

// The result of the last QuickDraw call that reports one: noErr,
// rgnOverflowErr, memFullErr, paramErr.
[[nodiscard]] OSErr QDError();
