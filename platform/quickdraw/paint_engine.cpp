// Filling regions with patterns through transfer modes, and laying coverage
// masks, on 32-bit maps.
#include "platform/quickdraw/paint_engine.h"

#include <algorithm>

#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/pixel_math.h"
#include "platform/quickdraw/regions.h"

namespace {

// Moves each colour channel of d towards o by the weight w, where 0 keeps d. Only the three colour
// bytes are assembled, so the top byte of the result is not carried over from d.
inline UInt32 mix(UInt32 d, UInt32 o, int w)
{
    auto c = [&](int sh) { return UInt32(QDChannel(d, sh) + QDMul255(QDChannel(o, sh) - QDChannel(d, sh), w)) << sh; };
    return c(16) | c(8) | c(0);
}

// Relies on the arithmetic modes being numbered without a gap from blend to adMin.
bool is_arithmetic(int mode) { return mode >= blend && mode <= adMin; }

}  // namespace

QDPortColors QDColorsOf(CGrafPtr port)
{
    return QDPortColors{QDPixelFromRGB(&port->rgbFgColor), QDPixelFromRGB(&port->rgbBkColor),
                        QDPixelFromRGB(&port->hiliteColor), QDPixelFromRGB(&port->opColor)};
}

void QDDrawableRegion(CGrafPtr port, pixman_region32_t *out)
{
    const Rect &b = (*port->portPixMap)->bounds;
    pixman_region32_fini(out);
    // Inverted bounds are held at zero, since a negative width cast to unsigned would become a
    // huge rectangle. A null visible or clip region below simply adds no limit.
    pixman_region32_init_rect(out, b.left, b.top, unsigned(std::max(0, b.right - b.left)),
                              unsigned(std::max(0, b.bottom - b.top)));
    if (port->visRgn)
        pixman_region32_intersect(out, out, QDRegionPixman(port->visRgn));
    if (port->clipRgn)
        pixman_region32_intersect(out, out, QDRegionPixman(port->clipRgn));
}

// The dirty region is kept relative to the map's top-left corner, not in local coordinates: with
// bounds.left = -10, local x = 5 is recorded as 15. The shift is done on a copy because `area`
// belongs to the caller.
void QDMarkDirty(CGrafPtr port, const pixman_region32_t *area)
{
    if (!port || !port->dirtyRgn || !pixman_region32_not_empty(const_cast<pixman_region32_t *>(area)))
        return;
    const Rect &b = (*port->portPixMap)->bounds;
    pixman_region32_t shifted;
    pixman_region32_init(&shifted);
    pixman_region32_copy(&shifted, const_cast<pixman_region32_t *>(area));
    pixman_region32_translate(&shifted, -b.left, -b.top);
    pixman_region32_t *d = QDRegionPixman(port->dirtyRgn);
    pixman_region32_union(d, d, &shifted);
    pixman_region32_fini(&shifted);
}

// Clips the area first, then takes one of two routes: plain foreground or background colour goes
// to pixman box by box, and anything else is computed pixel by pixel through QDTransferPixel.
void QDFillArea(CGrafPtr port, const pixman_region32_t *area, const Pattern *pat, PixPatHandle pp, SInt16 mode)
{
    pixman_region32_t clip;
    pixman_region32_init(&clip);
    QDDrawableRegion(port, &clip);
    pixman_region32_intersect(&clip, &clip, const_cast<pixman_region32_t *>(area));
    if (!pixman_region32_not_empty(&clip)) {
        pixman_region32_fini(&clip);
        return;
    }
    const PixMap *pm = *port->portPixMap;
    const Rect &b = pm->bounds;
    QDPortColors c = QDColorsOf(port);
    int m = mode & ~ditherCopy;
    if (m >= 0 && m < 8)
        m += 8;  // a source mode given to a fill acts as its pattern form
    // A type 1 pattern with pixels wins over everything; a `pp` without them supplies its one-bit
    // pattern in place of `pat`. With neither given, the pattern is all ones.
    bool colourPat = pp && *pp && (*pp)->patType == 1 && (*pp)->pixels;
    Pattern one = pat ? *pat : Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    if (pp && *pp && !colourPat)
        one = (*pp)->pat1Data;

    // Solid colours copied: pixman fills the boxes.
    bool solid = !colourPat && (m == patCopy || m == notPatCopy) && (QDPatternIsBlack(&one) || QDPatternIsWhite(&one));
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(&clip, &n);
    if (solid) {
        // Black under patCopy and white under notPatCopy both give the foreground; the other two
        // pairings give the background.
        bool ink = QDPatternIsBlack(&one) != (m == notPatCopy);
        UInt32 colour = ink ? c.fg : c.bg;
        // pixman_fill counts its stride in 32-bit words, hence rowBytes / 4, and takes pixel
        // coordinates, hence the subtraction of the bounds' origin.
        for (int i = 0; i < n; ++i)
            pixman_fill(reinterpret_cast<uint32_t *>(pm->baseAddr), int(pm->rowBytes / 4), 32, boxes[i].x1 - b.left,
                        boxes[i].y1 - b.top, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1, colour);
    } else {
        for (int i = 0; i < n; ++i) {
            // x and y are map pixel coordinates, not offsets within the box, so the pattern stays
            // aligned across separate boxes and separate fills.
            for (int y = boxes[i].y1 - b.top; y < boxes[i].y2 - b.top; ++y) {
                UInt32 *row = QDPixelAt(pm, 0, y);
                for (int x = boxes[i].x1 - b.left; x < boxes[i].x2 - b.left; ++x) {
                    UInt32 s;
                    UInt32 fg = c.fg, bg = c.bg;
                    if (colourPat) {
                        s = QDPatternPixel(nullptr, pp, x, y, c.fg, c.bg);
                        if (!is_arithmetic(m) && m != hilite && m != transparent) {
                            fg = 0;  // colour patterns are laid as they are
                            bg = 0xFFFFFF;
                        }
                    } else {
                        // Bit 7 is the leftmost pixel: x = 10 gives column 2 and a shift of 5.
                        bool bit = (one.pat[y & 7] >> (7 - (x & 7))) & 1;
                        // These modes take the port's colours as the source itself; the others get
                        // a black or white source, with the colours passed alongside as fg and bg.
                        if (is_arithmetic(m) || m == transparent)
                            s = bit ? c.fg : c.bg;
                        else
                            s = bit ? 0 : 0xFFFFFF;
                    }
                    // Pattern modes 8 to 15 become source modes 0 to 7, the numbering handed to
                    // QDTransferPixel; a source mode raised by 8 above returns to its own value.
                    int tm = m >= 8 && m < 16 ? m - 8 : m;
                    row[x] = QDTransferPixel(SInt16(tm), s, row[x], fg, bg, c.hilite, c.op);
                }
            }
        }
    }
    QDMarkDirty(port, &clip);
    pixman_region32_fini(&clip);
}

// Clipping is against `clip` alone, not the port's drawable region, so the caller must pass a clip
// that already lies inside the map: the per-pixel route writes without a bounds test of its own.
void QDCompositeCoverage(CGrafPtr port, const UInt8 *mask, int width, int height, int stride, int h, int v, SInt16 mode,
                         const pixman_region32_t *clip, bool whole)
{
    if (width <= 0 || height <= 0)
        return;
    pixman_region32_t area;
    pixman_region32_init_rect(&area, h, v, unsigned(width), unsigned(height));
    pixman_region32_intersect(&area, &area, const_cast<pixman_region32_t *>(clip));
    if (!pixman_region32_not_empty(&area)) {
        pixman_region32_fini(&area);
        return;
    }
    const PixMap *pm = *port->portPixMap;
    const Rect &b = pm->bounds;
    QDPortColors c = QDColorsOf(port);
    int m = mode & ~ditherCopy;
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(&area, &n);
    if (!whole && (m == srcOr || m == transparent || m == srcCopy)) {
        // The glyph laid over the pixels in the foreground colour.
        pixman_color_t colour{UInt16((c.fg >> 16 & 0xFF) * 257), UInt16((c.fg >> 8 & 0xFF) * 257),
                              UInt16((c.fg & 0xFF) * 257), 0xFFFF};
        pixman_image_t *solid = pixman_image_create_solid_fill(&colour);
        // The mask is wrapped, not copied. pixman accepts only strides that are a multiple of 4
        // bytes, so masks for this route need padded rows.
        pixman_image_t *msk = pixman_image_create_bits(PIXMAN_a8, width, height,
                                                       reinterpret_cast<uint32_t *>(const_cast<UInt8 *>(mask)), stride);
        pixman_image_t *dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, b.right - b.left, b.bottom - b.top,
                                                       reinterpret_cast<uint32_t *>(pm->baseAddr), int(pm->rowBytes));
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t &bx = boxes[i];
            pixman_image_composite32(PIXMAN_OP_OVER, solid, msk, dst, 0, 0, bx.x1 - h, bx.y1 - v, bx.x1 - b.left,
                                     bx.y1 - b.top, bx.x2 - bx.x1, bx.y2 - bx.y1);
        }
        pixman_image_unref(dst);
        pixman_image_unref(msk);
        pixman_image_unref(solid);
    } else {
        // Full ink through the mode, weighed by the coverage.
        UInt32 ink = (is_arithmetic(m) || m == hilite) ? (m == hilite ? 0 : c.fg) : 0;
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t &bx = boxes[i];
            for (int y = bx.y1; y < bx.y2; ++y) {
                UInt32 *row = QDPixelAt(pm, 0, y - b.top);
                // The boxes were intersected with the mask's rectangle, so y - v and x - h stay
                // within its height and width.
                const UInt8 *mrow = mask + long(y - v) * stride;
                for (int x = bx.x1; x < bx.x2; ++x) {
                    int cov = mrow[x - h];
                    if (!cov)
                        continue;
                    UInt32 &d = row[x - b.left];
                    if (whole || m == hilite || m == srcXor || m == notSrcXor) {
                        // Exchanging modes take whole pixels, so that drawing
                        // twice gives back what was there.
                        if (cov >= 128)
                            d = QDTransferPixel(SInt16(m == transparent || m == srcCopy ? srcOr : m), ink, d, c.fg,
                                                c.bg, c.hilite, c.op);
                        continue;
                    }
                    UInt32 out = QDTransferPixel(SInt16(m), ink, d, c.fg, c.bg, c.hilite, c.op);
                    // Coverage weighs the finished transfer result against the old pixel, so
                    // partial coverage works for modes that pixman is not asked to handle here.
                    d = mix(d, out, cov);
                }
            }
        }
    }
    QDMarkDirty(port, &area);
    pixman_region32_fini(&area);
}

// A non-null dst_ is what later tells paint() to use the prepared pixman images. The port and clip
// are kept as pointers and read again in the destructor, so both must outlive the painter. The
// colours and map address are captured here, so changing them during a run does not affect the
// prepared route.
QDGlyphPainter::QDGlyphPainter(CGrafPtr port, SInt16 mode, const pixman_region32_t *clip, bool whole)
    : port_(port), mode_(SInt16(mode & ~ditherCopy)), clip_(clip), whole_(whole)
{
    if (!whole && (mode_ == srcOr || mode_ == transparent || mode_ == srcCopy)) {
        const PixMap *pm = *port->portPixMap;
        const Rect &b = pm->bounds;
        dst_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, b.right - b.left, b.bottom - b.top,
                                        reinterpret_cast<uint32_t *>(pm->baseAddr), int(pm->rowBytes));
        pixman_region32_t local;
        pixman_region32_init(&local);
        pixman_region32_copy(&local, const_cast<pixman_region32_t *>(clip));
        pixman_region32_translate(&local, -b.left, -b.top);
        // pixman keeps its own copy of the clip, so the local region can be released at once.
        pixman_image_set_clip_region32(dst_, &local);
        pixman_region32_fini(&local);
        QDPortColors c = QDColorsOf(port);
        // Multiplying by 257 repeats the byte to fill 16 bits: 0x80 becomes 0x8080 and 0xFF
        // becomes 0xFFFF.
        pixman_color_t colour{UInt16((c.fg >> 16 & 0xFF) * 257), UInt16((c.fg >> 8 & 0xFF) * 257),
                              UInt16((c.fg & 0xFF) * 257), 0xFFFF};
        solid_ = pixman_image_create_solid_fill(&colour);
    }
}

QDGlyphPainter::~QDGlyphPainter()
{
    // any_ is set only on the prepared route; QDCompositeCoverage has already marked its own area.
    // The extents are one box round all the glyphs, so gaps between them may be marked dirty too.
    if (any_) {
        pixman_region32_t area;
        pixman_region32_init_with_extents(&area, &touched_);
        pixman_region32_intersect(&area, &area, const_cast<pixman_region32_t *>(clip_));
        QDMarkDirty(port_, &area);
        pixman_region32_fini(&area);
    }
    if (solid_)
        pixman_image_unref(solid_);
    if (dst_)
        pixman_image_unref(dst_);
}

void QDGlyphPainter::paint(const UInt8 *mask, pixman_image_t *image, int width, int height, int stride, int h, int v)
{
    if (width <= 0 || height <= 0)
        return;
    if (!dst_) {
        QDCompositeCoverage(port_, mask, width, height, stride, h, v, mode_, clip_, whole_);
        return;
    }
    const Rect &b = (*port_->portPixMap)->bounds;
    pixman_image_t *m = image;
    if (!m)
        m = pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t *>(const_cast<UInt8 *>(mask)),
                                     stride);
    // The whole glyph rectangle is passed, since the clip set on dst_ in the constructor cuts it.
    pixman_image_composite32(PIXMAN_OP_OVER, solid_, m, dst_, 0, 0, 0, 0, h - b.left, v - b.top, width, height);
    // Only a wrapper made here is released; an image passed in stays the caller's.
    if (!image)
        pixman_image_unref(m);
    pixman_box32_t box{h, v, h + width, v + height};
    if (!any_) {
        touched_ = box;
        any_ = true;
    } else {
        // Grows the box to hold both: glyphs spanning 0 to 8 and 20 to 28 leave 0 to 28.
        touched_.x1 = std::min(touched_.x1, box.x1);
        touched_.y1 = std::min(touched_.y1, box.y1);
        touched_.x2 = std::max(touched_.x2, box.x2);
        touched_.y2 = std::max(touched_.y2, box.y2);
    }
}
