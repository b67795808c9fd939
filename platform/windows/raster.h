// A small painter on 0x00RRGGBB pixel buffers, for what QuickDraw has no
// word for: vertical gradients, translucent fills, anti-aliased circles and
// rounded rectangles, and soft shadows.  The window frames, the compositor
// and the menus draw with it; text and icons still go through QuickDraw.
//
// A canvas is a pixel buffer placed in some coordinate space (usually global
// screen coordinates) with a clip rectangle; every call paints only inside
// the clip and the buffer.
#pragma once

#include "platform/toolbox_types.h"

struct RasterCanvas {
    UInt32 *pixels = nullptr;  // pixel (origin.h, origin.v) of the space
    SInt32 rowPixels = 0;
    Rect bounds{0, 0, 0, 0};  // what the buffer covers, in the canvas's space
    Rect clip{0, 0, 0, 0};    // what may be painted (cut to bounds)
};

// 0x00RRGGBB from components.
constexpr UInt32 RasterRGB(int r, int g, int b)
{
    return (UInt32(r & 0xFF) << 16) | (UInt32(g & 0xFF) << 8) | UInt32(b & 0xFF);
}
// Mixes two colours: alpha 0 gives `under`, 255 gives `over`.
UInt32 RasterMix(UInt32 under, UInt32 over, int alpha);

// How much of the pixel (h, v) a rectangle with corners of `radius` covers,
// 0 to 1; with `topOnly` only the top corners are round.
double RasterRoundRectCoverage(const Rect &r, int radius, int h, int v, bool topOnly = false);

// A canvas over a whole buffer, clipped to `clip` (cut to the buffer).
RasterCanvas RasterMakeCanvas(UInt32 *pixels, SInt32 rowPixels, const Rect &bounds, const Rect &clip);

void RasterFillRect(const RasterCanvas &c, const Rect &r, UInt32 color);
// Lays `color` over the rectangle with the given opacity (0..255).
void RasterBlendRect(const RasterCanvas &c, const Rect &r, UInt32 color, int alpha);
// From `top` at the first row to `bottom` at the last.
void RasterFillGradient(const RasterCanvas &c, const Rect &r, UInt32 top, UInt32 bottom);
// A rounded rectangle with anti-aliased corners (radius in pixels), filled
// with a vertical gradient, laid over what is there with `alpha`.
void RasterFillRoundRect(const RasterCanvas &c, const Rect &r, int radius, UInt32 top, UInt32 bottom, int alpha = 255);
// The one-pixel outline of such a rounded rectangle.
void RasterFrameRoundRect(const RasterCanvas &c, const Rect &r, int radius, UInt32 color, int alpha = 255);
// An anti-aliased disc in `r` (a square), with a gradient from `top` to
// `bottom`, and a one-pixel rim of `rim` colour.
void RasterFillDisc(const RasterCanvas &c, const Rect &r, UInt32 top, UInt32 bottom, UInt32 rim);
// Horizontal and vertical lines, end excluded, laid over with `alpha`.
void RasterHLine(const RasterCanvas &c, SInt16 left, SInt16 right, SInt16 v, UInt32 color, int alpha = 255);
void RasterVLine(const RasterCanvas &c, SInt16 h, SInt16 top, SInt16 bottom, UInt32 color, int alpha = 255);
// An anti-aliased straight line of one pixel width.
void RasterLine(const RasterCanvas &c, double h0, double v0, double h1, double v1, UInt32 color, int alpha = 255);
// A soft shadow of `r` moved down by `offsetV`: darkest (maxAlpha) under the
// moved shape, fading to nothing `radius` pixels out.  The inside of `r`
// itself is left alone (the caller paints over it).
void RasterShadow(const RasterCanvas &c, const Rect &r, int radius, int offsetV, int maxAlpha);
