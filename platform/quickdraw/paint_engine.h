// The pixel work shared by the drawing calls: the region a port may draw in,
// filling a region with a pattern through a transfer mode, laying a coverage
// mask in a colour, and the dirty region (not for use outside
// platform/quickdraw).
#pragma once

#include <pixman.h>

#include "platform/quickdraw/qd_types.h"

// out := the port's map bounds, visible region and clip region intersected
// (local coordinates).  `out` must be initialised.
void QDDrawableRegion(CGrafPtr port, pixman_region32_t *out);

// Adds `area` (local coordinates) to the port's dirty region.
void QDMarkDirty(CGrafPtr port, const pixman_region32_t *area);

// Fills `area` (local coordinates, clipped here to the drawable region) with
// the pattern (the colour pattern `pp` when given, else `pat`) through `mode`
// (pattern modes, the source modes taken as their pattern forms, arithmetic
// modes, hilite).
void QDFillArea(CGrafPtr port, const pixman_region32_t *area, const Pattern *pat, PixPatHandle pp, SInt16 mode);

// Lays an 8-bit coverage mask (width x height bytes, `stride` bytes per row)
// at local (h, v) through the text mode `mode` in the port's colours, clipped
// to `clip` (local coordinates).  With `whole` each pixel is taken whole or
// not at all (coverage from half up), for text without anti-aliasing.  Marks
// what it touched dirty.
void QDCompositeCoverage(CGrafPtr port, const UInt8 *mask, int width, int height, int stride, int h, int v, SInt16 mode,
                         const pixman_region32_t *clip, bool whole = false);

// Lays many coverage masks (the glyphs of a run) in one port, mode and clip,
// preparing the destination once.  Marks what it touched dirty when it ends.
class QDGlyphPainter {
public:
    // `whole`: no anti-aliasing (see QDCompositeCoverage).
    QDGlyphPainter(CGrafPtr port, SInt16 mode, const pixman_region32_t *clip, bool whole = false);
    ~QDGlyphPainter();
    QDGlyphPainter(const QDGlyphPainter &) = delete;
    QDGlyphPainter &operator=(const QDGlyphPainter &) = delete;
    // `image` is an a8 image over `mask` (may be NULL: then one is made).
    void paint(const UInt8 *mask, pixman_image_t *image, int width, int height, int stride, int h, int v);

private:
    CGrafPtr port_;
    SInt16 mode_;
    const pixman_region32_t *clip_;
    bool whole_;
    pixman_image_t *dst_ = nullptr;
    pixman_image_t *solid_ = nullptr;
    pixman_box32_t touched_{0, 0, 0, 0};
    bool any_ = false;
};

// The pixel at pixel coordinates (x, y) of a map.
inline UInt32 *QDPixelAt(const PixMap *pm, int x, int y)
{
    return reinterpret_cast<UInt32 *>(pm->baseAddr + long(y) * pm->rowBytes) + x;
}

// The colours of a port as pixels.
struct QDPortColors {
    UInt32 fg, bg, hilite, op;
};
QDPortColors QDColorsOf(CGrafPtr port);
