// Gradients, translucency, anti-aliased shapes and shadows on pixel buffers.
#include "platform/windows/raster.h"

#include <algorithm>
#include <cmath>

namespace {

// Intersects a rectangle with both the clip and the buffer. When they don't meet, the result comes
// out inverted rather than zeroed, so callers test it with empty() before they loop.
Rect cut(const RasterCanvas &c, const Rect &r)
{
    Rect out;
    out.left = std::max({r.left, c.clip.left, c.bounds.left});
    out.top = std::max({r.top, c.clip.top, c.bounds.top});
    out.right = std::min({r.right, c.clip.right, c.bounds.right});
    out.bottom = std::min({r.bottom, c.clip.bottom, c.bounds.bottom});
    return out;
}

bool empty(const Rect &r) { return r.right <= r.left || r.bottom <= r.top; }

// Does no range check: the caller must already have cut its rectangle or asked inside(). Rows are
// counted from the top of bounds, and rowPixels is a stride in pixels, not bytes. The fill loops
// also use it for the end pointer just past the last pixel of a row.
UInt32 *at(const RasterCanvas &c, int h, int v)
{
    return c.pixels + std::ptrdiff_t(v - c.bounds.top) * c.rowPixels + (h - c.bounds.left);
}

bool inside(const RasterCanvas &c, int h, int v)
{
    return h >= c.clip.left && h < c.clip.right && v >= c.clip.top && v < c.clip.bottom && h >= c.bounds.left &&
           h < c.bounds.right && v >= c.bounds.top && v < c.bounds.bottom;
}

// Clips pixel by pixel, so shapes such as discs and lines can call it without cutting their
// rectangle first.
void plot(const RasterCanvas &c, int h, int v, UInt32 color, int alpha)
{
    if (alpha <= 0 || !inside(c, h, v))
        return;
    UInt32 *p = at(c, h, v);
    *p = RasterMix(*p, color, std::min(alpha, 255));
}

UInt32 gradientAt(UInt32 top, UInt32 bottom, int row, int rows)
{
    if (rows <= 1)
        return top;
    // Spans the full 0 to 255 range, so the last row is exactly `bottom`. With 22 rows, row 10
    // gives 2550 / 21 = 121 and row 21 gives 255. The early return for a single row avoids
    // dividing by zero.
    int a = row * 255 / (rows - 1);
    return RasterMix(top, bottom, a);
}

}  // namespace

// Only the corner squares are examined; everywhere else the answer is 1, even for pixels outside
// `r`. Callers must therefore limit h and v to the rectangle themselves.
double RasterRoundRectCoverage(const Rect &r, int radius, int h, int v, bool topOnly)
{
    double x = h + 0.5, y = v + 0.5;
    double cx, cy;
    if (x < r.left + radius)
        cx = r.left + radius;
    else if (x > r.right - radius)
        cx = r.right - radius;
    else
        return 1.0;
    if (y < r.top + radius)
        cy = r.top + radius;
    else if (!topOnly && y > r.bottom - radius)
        cy = r.bottom - radius;
    else
        return 1.0;
    double d = std::hypot(x - cx, y - cy);
    // Coverage falls from 1 to 0 over one pixel across the arc. For radius 6 at origin (0, 0), the
    // centre of pixel (1, 1) lies 6.36 from the arc's centre, which gives about 0.14, while pixel
    // (0, 0) at 7.78 gives 0.
    return std::clamp(radius + 0.5 - d, 0.0, 1.0);
}

UInt32 RasterMix(UInt32 under, UInt32 over, int alpha)
{
    if (alpha >= 255)
        return over & 0xFFFFFF;
    if (alpha <= 0)
        return under & 0xFFFFFF;
    // Adding 127 before the division rounds to nearest instead of down. Each channel is at most
    // 255 * 255 + 127, well within 32 bits.
    UInt32 r = (((under >> 16) & 0xFF) * UInt32(255 - alpha) + ((over >> 16) & 0xFF) * UInt32(alpha) + 127) / 255;
    UInt32 g = (((under >> 8) & 0xFF) * UInt32(255 - alpha) + ((over >> 8) & 0xFF) * UInt32(alpha) + 127) / 255;
    UInt32 b = ((under & 0xFF) * UInt32(255 - alpha) + (over & 0xFF) * UInt32(alpha) + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

RasterCanvas RasterMakeCanvas(UInt32 *pixels, SInt32 rowPixels, const Rect &bounds, const Rect &clip)
{
    RasterCanvas c;
    c.pixels = pixels;
    c.rowPixels = rowPixels;
    c.bounds = bounds;
    c.clip = clip;
    // The cut reads c.bounds and c.clip, so both have to be assigned before this call. Afterwards
    // the stored clip never reaches outside the buffer.
    c.clip = cut(c, clip);
    return c;
}

void RasterFillRect(const RasterCanvas &c, const Rect &r, UInt32 color)
{
    Rect x = cut(c, r);
    if (empty(x))
        return;
    for (int v = x.top; v < x.bottom; v++)
        std::fill(at(c, x.left, v), at(c, x.right, v), color & 0xFFFFFF);
}

void RasterBlendRect(const RasterCanvas &c, const Rect &r, UInt32 color, int alpha)
{
    Rect x = cut(c, r);
    if (empty(x) || alpha <= 0)
        return;
    for (int v = x.top; v < x.bottom; v++) {
        UInt32 *p = at(c, x.left, v);
        for (int h = x.left; h < x.right; h++, p++)
            *p = RasterMix(*p, color, alpha);
    }
}

void RasterFillGradient(const RasterCanvas &c, const Rect &r, UInt32 top, UInt32 bottom)
{
    Rect x = cut(c, r);
    if (empty(x))
        return;
    int rows = r.bottom - r.top;
    for (int v = x.top; v < x.bottom; v++) {
        // The row is counted from r.top, not from the cut top, so repainting only part of the
        // rectangle gives the same colours as painting all of it.
        UInt32 color = gradientAt(top, bottom, v - r.top, rows);
        std::fill(at(c, x.left, v), at(c, x.right, v), color);
    }
}

void RasterFillRoundRect(const RasterCanvas &c, const Rect &r, int radius, UInt32 top, UInt32 bottom, int alpha)
{
    Rect x = cut(c, r);
    if (empty(x))
        return;
    int rows = r.bottom - r.top;
    // Capped at half of each side so that opposite corners don't overlap. A radius of zero or less
    // then takes the square-cornered path below.
    radius = std::min({radius, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
    for (int v = x.top; v < x.bottom; v++) {
        UInt32 color = gradientAt(top, bottom, v - r.top, rows);
        for (int h = x.left; h < x.right; h++) {
            double cov = radius > 0 ? RasterRoundRectCoverage(r, radius, h, v) : 1.0;
            if (cov > 0)
                plot(c, h, v, color, int(cov * alpha + 0.5));
        }
    }
}

// The outline is the coverage of the outer shape minus that of the same shape inset by one pixel.
// The inner radius is one smaller, so both arcs share a centre and the ring keeps an even width
// around the corners.
void RasterFrameRoundRect(const RasterCanvas &c, const Rect &r, int radius, UInt32 color, int alpha)
{
    radius = std::min({radius, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
    Rect inner = r;
    inner.left++;
    inner.top++;
    inner.right--;
    inner.bottom--;
    Rect x = cut(c, r);
    if (empty(x))
        return;
    for (int v = x.top; v < x.bottom; v++) {
        for (int h = x.left; h < x.right; h++) {
            double outer = radius > 0 ? RasterRoundRectCoverage(r, radius, h, v) : 1.0;
            double in = 0;
            // This test is needed because RasterRoundRectCoverage would report 1 for the border
            // pixels just outside `inner`, and the straight edges would cancel out.
            if (h >= inner.left && h < inner.right && v >= inner.top && v < inner.bottom)
                in = radius > 1 ? RasterRoundRectCoverage(inner, radius - 1, h, v) : 1.0;
            double cov = outer - in;
            if (cov > 0)
                plot(c, h, v, color, int(cov * alpha + 0.5));
        }
    }
}

// The radius comes from the width alone. The loops run over the whole of `r` and leave clipping to
// plot().
void RasterFillDisc(const RasterCanvas &c, const Rect &r, UInt32 top, UInt32 bottom, UInt32 rim)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rad = (r.right - r.left) / 2.0;
    int rows = r.bottom - r.top;
    for (int v = r.top; v < r.bottom; v++) {
        UInt32 fill = gradientAt(top, bottom, v - r.top, rows);
        for (int h = r.left; h < r.right; h++) {
            double d = std::hypot(h + 0.5 - cx, v + 0.5 - cy);
            double cov = std::clamp(rad - d + 0.5, 0.0, 1.0);
            if (cov <= 0)
                continue;
            // The rim: a ring one pixel wide inside the edge.
            double rimCov = std::clamp(1.0 - std::fabs(d - (rad - 0.75)), 0.0, 1.0);
            // The rim is mixed into the fill first and the edge coverage applied afterwards, so
            // the outermost pixels fade into the background as one colour. For radius 6 the rim is
            // strongest at distance 5.25 and half as strong at 5.75.
            UInt32 color = RasterMix(fill, rim, int(rimCov * 255));
            plot(c, h, v, color, int(cov * 255 + 0.5));
        }
    }
}

void RasterHLine(const RasterCanvas &c, SInt16 left, SInt16 right, SInt16 v, UInt32 color, int alpha)
{
    // Rect fields run top, left, bottom, right.
    RasterBlendRect(c, Rect{v, left, SInt16(v + 1), right}, color, alpha);
}

void RasterVLine(const RasterCanvas &c, SInt16 h, SInt16 top, SInt16 bottom, UInt32 color, int alpha)
{
    RasterBlendRect(c, Rect{top, h, bottom, SInt16(h + 1)}, color, alpha);
}

void RasterLine(const RasterCanvas &c, double h0, double v0, double h1, double v1, UInt32 color, int alpha)
{
    // Wu-style: step along the longer axis, split each step between the two
    // nearest pixels.
    double dh = h1 - h0, dv = v1 - v0;
    bool steep = std::fabs(dv) > std::fabs(dh);
    int steps = int(std::ceil(std::max(std::fabs(dh), std::fabs(dv))));
    // Happens only when both ends coincide; it also keeps the division by `steps` below from being
    // by zero.
    if (steps == 0) {
        plot(c, int(h0), int(v0), color, alpha);
        return;
    }
    for (int i = 0; i <= steps; i++) {
        double t = double(i) / steps;
        double x = h0 + dh * t, y = v0 + dv * t;
        if (steep) {
            int xi = int(std::floor(x));
            double f = x - xi;
            plot(c, xi, int(std::floor(y)), color, int((1 - f) * alpha));
            plot(c, xi + 1, int(std::floor(y)), color, int(f * alpha));
        } else {
            // The fraction decides how the opacity is shared. At y = 3.25 with alpha 200, row 3
            // gets 150 and row 4 gets 50.
            int yi = int(std::floor(y));
            double f = y - yi;
            plot(c, int(std::floor(x)), yi, color, int((1 - f) * alpha));
            plot(c, int(std::floor(x)), yi + 1, color, int(f * alpha));
        }
    }
}

void RasterShadow(const RasterCanvas &c, const Rect &r, int radius, int offsetV, int maxAlpha)
{
    Rect s = r;
    s.top = SInt16(s.top + offsetV);
    s.bottom = SInt16(s.bottom + offsetV);
    Rect outer{SInt16(s.top - radius), SInt16(s.left - radius), SInt16(s.bottom + radius), SInt16(s.right + radius)};
    Rect x = cut(c, outer);
    if (empty(x) || radius <= 0)
        return;
    for (int v = x.top; v < x.bottom; v++) {
        // Distance in rows from the moved shape, 0 beside it. The bottom edge is exclusive, hence
        // the + 1: the first row outside counts as 1 on either side.
        int dy = v < s.top ? s.top - v : (v >= s.bottom ? v - s.bottom + 1 : 0);
        for (int h = x.left; h < x.right; h++) {
            if (h >= r.left && h < r.right && v >= r.top && v < r.bottom)
                continue;  // the caller paints over the shape itself
            int dx = h < s.left ? s.left - h : (h >= s.right ? h - s.right + 1 : 0);
            double d = std::hypot(double(dx), double(dy));
            if (d >= radius)
                continue;
            // Squaring the falloff makes the shadow thin out quickly near its rim. With radius 16
            // and maxAlpha 95, a pixel 8 away gets 95 * 0.25, rounded to 24.
            double f = 1.0 - d / radius;
            int a = int(maxAlpha * f * f + 0.5);
            if (a > 0) {
                // Writes directly without plot(), since the loops already stay within the cut
                // rectangle.
                UInt32 *p = at(c, h, v);
                *p = RasterMix(*p, 0, a);
            }
        }
    }
}
