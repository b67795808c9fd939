// Transfer modes and CopyBits, CopyMask, CopyDeepMask.
#include "platform/quickdraw/copy_bits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/paint_engine.h"
#include "platform/quickdraw/pixel_math.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/regions.h"

namespace {

// Copies rectangles of 32-bit pixels between maps, combining source and destination through a
// transfer mode and optionally weighing the result by a mask map. CopyBits and CopyDeepMask check
// whether the destination shares the current port's pixels, which settles the clipping and, for
// unmasked copies, whether the port's bits procedure takes over. QDCopyPixels reduces the
// destination to a region of writable pixels, maps each back to a source pixel and combines the
// two with QDTransferPixel, with a shortcut for plain copies. Colours come from a port, so the
// current port matters even when neither map belongs to it.
inline UInt32 pack(int r, int g, int b) { return (UInt32(r) << 16) | (UInt32(g) << 8) | UInt32(b); }

// Hands f one channel of s, the same channel of d and its shift (16, 8 or 0), so f can fetch the
// matching channel of a third colour. pack does not mask, so f must return 0 to 255 or its result
// spills into higher bits.
template <class F> inline UInt32 per_channel(UInt32 s, UInt32 d, F f)
{
    return pack(f(QDChannel(s, 16), QDChannel(d, 16), 16), f(QDChannel(s, 8), QDChannel(d, 8), 8),
                f(QDChannel(s, 0), QDChannel(d, 0), 0));
}

}  // namespace

// A null colour gives 0, which is black.
UInt32 QDPixelFromRGB(const RGBColor *c) { return c ? pack(c->red >> 8, c->green >> 8, c->blue >> 8) : 0; }

RGBColor QDRGBFromPixel(UInt32 p)
{
    // Repeating the byte spans the full 16-bit range: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
    // QDPixelFromRGB gets the same byte back.
    auto w = [](int v) { return UInt16(v << 8 | v); };
    return RGBColor{w(QDChannel(p, 16)), w(QDChannel(p, 8)), w(QDChannel(p, 0))};
}

UInt32 QDTransferPixel(SInt16 mode, UInt32 s, UInt32 d, UInt32 fg, UInt32 bg, UInt32 hiliteColor, UInt32 opColor)
{
    // Drops the top byte so that the equality tests below compare colour alone.
    s &= 0xFFFFFF;
    d &= 0xFFFFFF;
    fg &= 0xFFFFFF;
    bg &= 0xFFFFFF;
    mode = SInt16(mode & ~ditherCopy);
    // Bit 2 inverts the source and the low two bits choose the operation, so modes 8 to 15 act
    // like 0 to 7. Mode 6 inverts s, then takes the srcXor case and ends as d ^ s.
    if (mode >= 0 && mode < 16) {
        if (mode & 4)
            s = ~s & 0xFFFFFF;
        switch (mode & 3) {
        case srcCopy:
            // Black on white would map each channel to itself, so the arithmetic is skipped.
            if (fg == 0 && bg == 0xFFFFFF)
                return s;
            // Interpolates from fg to bg with the source channel as position: 0 gives fg, 255
            // gives bg.
            return per_channel(s, d, [&](int sc, int, int sh) {
                int f = QDChannel(fg, sh), b = QDChannel(bg, sh);
                return f + QDMul255(b - f, sc);
            });
        case srcOr:
            return per_channel(s, d,
                               [&](int sc, int dc, int sh) { return dc + QDMul255(QDChannel(fg, sh) - dc, 255 - sc); });
        case srcXor: return d ^ (~s & 0xFFFFFF);
        default:  // srcBic
            return per_channel(s, d,
                               [&](int sc, int dc, int sh) { return dc + QDMul255(QDChannel(bg, sh) - dc, 255 - sc); });
        }
    }
    switch (mode) {
    case blend:
        return per_channel(s, d, [&](int sc, int dc, int sh) {
            int w = QDChannel(opColor, sh);
            return QDMul255(sc, w) + QDMul255(dc, 255 - w);
        });
    case addPin:
        // The sum is capped by the op colour, not by 255: 200 + 100 with an op channel of 240
        // gives 240.
        return per_channel(s, d, [&](int sc, int dc, int sh) { return std::min(sc + dc, QDChannel(opColor, sh)); });
    // The mask wraps within the channel: 200 + 100 = 300 becomes 44.
    case addOver: return per_channel(s, d, [](int sc, int dc, int) { return (sc + dc) & 0xFF; });
    case subPin:
        // A negative difference is lifted to the op channel, which also keeps it valid for pack.
        return per_channel(s, d, [&](int sc, int dc, int sh) { return std::max(dc - sc, QDChannel(opColor, sh)); });
    case transparent: return s == bg ? d : s;
    case addMax: return per_channel(s, d, [](int sc, int dc, int) { return std::max(sc, dc); });
    // 50 - 80 = -30 wraps to 226.
    case subOver: return per_channel(s, d, [](int sc, int dc, int) { return (dc - sc) & 0xFF; });
    case adMin: return per_channel(s, d, [](int sc, int dc, int) { return std::min(sc, dc); });
    case grayishTextOr: {
        // Averages fg and bg, rounding up: black on white gives 128 in each channel. The result is
        // then laid down as srcOr lays fg.
        UInt32 grey = per_channel(fg, bg, [](int f, int b, int) { return (f + b + 1) / 2; });
        return per_channel(s, d,
                           [&](int sc, int dc, int sh) { return dc + QDMul255(QDChannel(grey, sh) - dc, 255 - sc); });
    }
    case hilite:
        if (s == 0xFFFFFF)
            return d;
        // Swaps the two colours, so a second pass over the same pixels restores them. Other
        // destination colours stay as they are.
        if (d == bg)
            return hiliteColor & 0xFFFFFF;
        if (d == (hiliteColor & 0xFFFFFF))
            return bg;
        return d;
    // An unlisted mode acts as a plain copy, without the fg and bg colouring of srcCopy.
    default: return s;
    }
}

namespace {

// The source pixels a copy reads: the source rectangle cut to the source map,
// copied out first when source and destination share pixels (so overlapping
// copies read the old pixels).
struct SourceView {
    const PixMap *map;
    // Empty means that pixels are read straight from map; otherwise it holds rows of copyWidth
    // pixels whose first pixel is (copyLeft, copyTop).
    std::vector<UInt32> copy;
    int copyLeft = 0, copyTop = 0, copyWidth = 0;

    // Takes source local coordinates and checks no bounds; QDCopyPixels limits its region
    // beforehand so that each lookup lands inside the map or the copy.
    UInt32 at(int h, int v) const
    {
        if (!copy.empty())
            return copy[size_t(v - copyTop) * size_t(copyWidth) + size_t(h - copyLeft)];
        return *QDPixelAt(map, h - map->bounds.left, v - map->bounds.top);
    }
};

bool valid_map(const BitMap *m)
{
    return m && m->baseAddr && m->bounds.right > m->bounds.left && m->bounds.bottom > m->bounds.top;
}

// The pixel of the source for destination pixel (h, v), scaled nearest.
struct Mapping {
    Rect src, dst;
    int sw, sh, dw, dh;
    bool scaled;
    // Multiplies before dividing to keep the fraction: with sw 4 and dw 8, offset 5 gives 20 / 8 =
    // 2. dw must not be zero.
    int sx(int h) const { return scaled ? src.left + int((long(h - dst.left) * sw) / dw) : src.left + (h - dst.left); }
    int sy(int v) const { return scaled ? src.top + int((long(v - dst.top) * sh) / dh) : src.top + (v - dst.top); }
};

}  // namespace

void QDCopyPixels(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
                  const Rect *maskRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn, CGrafPtr clipPort)
{
    if (!valid_map(srcBits) || !valid_map(dstBits) || !srcRect || !dstRect)
        return;
    if (maskBits && (!valid_map(maskBits) || !maskRect))
        return;
    Mapping m{*srcRect,
              *dstRect,
              srcRect->right - srcRect->left,
              srcRect->bottom - srcRect->top,
              dstRect->right - dstRect->left,
              dstRect->bottom - dstRect->top,
              false};
    // Empty or inverted rectangles copy nothing; this also protects the later divisions by these
    // sizes.
    if (m.sw <= 0 || m.sh <= 0 || m.dw <= 0 || m.dh <= 0)
        return;
    m.scaled = m.sw != m.dw || m.sh != m.dh;

    // The destination pixels to write: the destination rectangle, the map,
    // the mask region, the port's drawable region, and the pixels whose
    // source lies inside the source map.
    pixman_region32_t area;
    // From here on, each way out must release area with pixman_region32_fini.
    pixman_region32_init_rect(&area, dstRect->left, dstRect->top, unsigned(m.dw), unsigned(m.dh));
    pixman_region32_intersect_rect(&area, &area, dstBits->bounds.left, dstBits->bounds.top,
                                   unsigned(dstBits->bounds.right - dstBits->bounds.left),
                                   unsigned(dstBits->bounds.bottom - dstBits->bounds.top));
    if (maskRgn)
        pixman_region32_intersect(&area, &area, QDRegionPixman(maskRgn));
    if (clipPort) {
        pixman_region32_t drawable;
        pixman_region32_init(&drawable);
        QDDrawableRegion(clipPort, &drawable);
        pixman_region32_intersect(&area, &area, &drawable);
        pixman_region32_fini(&drawable);
    }
    {
        // Destination pixels whose source is outside the source map stay.
        Rect inside;
        Rect sb = srcBits->bounds;
        int l = std::max<int>(srcRect->left, sb.left), t = std::max<int>(srcRect->top, sb.top);
        int r = std::min<int>(srcRect->right, sb.right), b = std::min<int>(srcRect->bottom, sb.bottom);
        // The source rectangle misses its map entirely, so there is nothing to read.
        if (r <= l || b <= t) {
            pixman_region32_fini(&area);
            return;
        }
        // Inverse mapping of the usable source rectangle (conservative for scaling).
        inside.left = SInt16(dstRect->left + (long(l - srcRect->left) * m.dw + m.sw - 1) / m.sw);
        inside.top = SInt16(dstRect->top + (long(t - srcRect->top) * m.dh + m.sh - 1) / m.sh);
        inside.right = SInt16(dstRect->left + (long(r - srcRect->left) * m.dw + m.sw - 1) / m.sw);
        inside.bottom = SInt16(dstRect->top + (long(b - srcRect->top) * m.dh + m.sh - 1) / m.sh);
        pixman_region32_intersect_rect(&area, &area, inside.left, inside.top,
                                       unsigned(std::max(0, inside.right - inside.left)),
                                       unsigned(std::max(0, inside.bottom - inside.top)));
    }
    if (!pixman_region32_not_empty(&area)) {
        pixman_region32_fini(&area);
        return;
    }

    SourceView src{srcBits, {}, 0, 0, 0};
    // Equal base addresses mark shared pixels. The snapshot covers just the source rectangle cut
    // to its map, which is known to be non-empty here.
    if (srcBits->baseAddr == dstBits->baseAddr) {
        Rect sb = srcBits->bounds;
        int l = std::max<int>(srcRect->left, sb.left), t = std::max<int>(srcRect->top, sb.top);
        int r = std::min<int>(srcRect->right, sb.right), b = std::min<int>(srcRect->bottom, sb.bottom);
        src.copyLeft = l;
        src.copyTop = t;
        src.copyWidth = r - l;
        src.copy.resize(size_t(r - l) * size_t(b - t));
        for (int v = t; v < b; ++v)
            std::memcpy(&src.copy[size_t(v - t) * size_t(r - l)], QDPixelAt(srcBits, l - sb.left, v - sb.top),
                        size_t(r - l) * 4);
    }

    CGrafPtr colourPort = clipPort ? clipPort : QDPort();
    QDPortColors c = QDColorsOf(colourPort);
    int baseMode = mode & ~ditherCopy;
    // Under these conditions the transfer returns the source pixel, so the loop can skip it.
    bool plainCopy = baseMode == srcCopy && c.fg == 0 && (c.bg & 0xFFFFFF) == 0xFFFFFF && !maskBits;
    int mw = maskBits ? maskRect->right - maskRect->left : 0, mh = maskBits ? maskRect->bottom - maskRect->top : 0;

    int n = 0;
    // The boxes belong to area, so it must stay alive and unchanged during the loop. Their x2 and
    // y2 edges are exclusive.
    const pixman_box32_t *boxes = pixman_region32_rectangles(&area, &n);
    const Rect &db = dstBits->bounds;
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t &bx = boxes[i];
        for (int v = bx.y1; v < bx.y2; ++v) {
            UInt32 *drow = QDPixelAt(dstBits, 0, v - db.top);
            int sv = m.sy(v);
            // Whole runs can be copied only when columns map one to one and no snapshot is in use;
            // memcpy does not allow overlapping ranges.
            if (plainCopy && !m.scaled && src.copy.empty()) {
                std::memcpy(drow + (bx.x1 - db.left),
                            QDPixelAt(srcBits, m.sx(bx.x1) - srcBits->bounds.left, sv - srcBits->bounds.top),
                            size_t(bx.x2 - bx.x1) * 4);
                continue;
            }
            for (int h = bx.x1; h < bx.x2; ++h) {
                UInt32 s = src.at(m.sx(h), sv);
                UInt32 &d = drow[h - db.left];
                if (plainCopy) {
                    d = s & 0xFFFFFF;
                    continue;
                }
                // The result is kept apart from d because the mask step still needs the old
                // destination pixel.
                UInt32 out = QDTransferPixel(SInt16(baseMode), s, d, c.fg, c.bg, c.hilite, c.op);
                if (maskBits) {
                    // The mask's darkness is the weight of the result.
                    int mx = maskRect->left + int(long(h - dstRect->left) * mw / m.dw);
                    int my = maskRect->top + int(long(v - dstRect->top) * mh / m.dh);
                    // White is the default, so pixels beyond the mask map get weight 0 and stay
                    // unchanged.
                    UInt32 mk = 0xFFFFFF;
                    if (mx >= maskBits->bounds.left && mx < maskBits->bounds.right && my >= maskBits->bounds.top &&
                        my < maskBits->bounds.bottom)
                        mk = *QDPixelAt(maskBits, mx - maskBits->bounds.left, my - maskBits->bounds.top);
                    // Each channel has its own weight, so a coloured mask can let red through and
                    // hold back blue.
                    out = per_channel(out, d, [&](int oc, int dc, int sh) {
                        int w = 255 - QDChannel(mk, sh);
                        return dc + QDMul255(oc - dc, w);
                    });
                }
                d = out;
            }
        }
    }
    // Must come before area is released, since it passes the region that was written.
    if (CGrafPtr owner = QDPortOfPixMap(dstBits))
        QDMarkDirty(owner, &area);
    pixman_region32_fini(&area);
}

void CopyBits(const BitMap *srcBits, const BitMap *dstBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode,
              RgnHandle maskRgn)
{
    CGrafPtr port = QDPort();
    // Matches the port's own map or another map over the same pixels. The null test keeps two maps
    // without pixels from counting as a match.
    if (dstBits && port->portPixMap &&
        (dstBits == *port->portPixMap ||
         (dstBits->baseAddr == (*port->portPixMap)->baseAddr && dstBits->baseAddr != nullptr))) {
        // The procedure gets no destination argument; it is called only when the destination is
        // the current port's.
        QDCurrentProcs()->bitsProc(srcBits, srcRect, dstRect, mode, maskRgn);
        return;
    }
    // Without a clip port, only maskRgn and the map bounds limit the copy.
    QDCopyPixels(srcBits, nullptr, dstBits, srcRect, nullptr, dstRect, mode, maskRgn, nullptr);
}

void CopyMask(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
              const Rect *maskRect, const Rect *dstRect)
{
    CopyDeepMask(srcBits, maskBits, dstBits, srcRect, maskRect, dstRect, srcCopy, nullptr);
}

void CopyDeepMask(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
                  const Rect *maskRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn)
{
    // Without a mask this is an ordinary CopyBits, and maskRect is ignored.
    if (!maskBits) {
        CopyBits(srcBits, dstBits, srcRect, dstRect, mode, maskRgn);
        return;
    }
    CGrafPtr port = QDPort();
    // Masked copies bypass the bits procedure, so the port's clipping is requested here. A null
    // dstBits yields no clip and is then rejected by QDCopyPixels.
    CGrafPtr clip =
        (dstBits && port->portPixMap && dstBits->baseAddr == (*port->portPixMap)->baseAddr) ? port : nullptr;
    QDCopyPixels(srcBits, maskBits, dstBits, srcRect, maskRect, dstRect, mode, maskRgn, clip);
}
