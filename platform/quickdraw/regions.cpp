// Regions on pixman: each handle owns one pixman_region32_t.
#include "platform/quickdraw/regions.h"

#include <pixman.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/quickdraw/qd_state.h"

// Implements region handles as heap objects, each holding one pixman region of half-open boxes.
// The set operations let pixman write straight into the destination and pass its result to
// checked, which empties the destination and records an error on failure. Insetting and mapping
// instead read out the rectangles, build a second region and move its struct into the handle after
// finalising the old one. Coordinates are 32-bit inside and are clamped to 16 bits when given back
// as a Rect.
struct QDRegion {
    pixman_region32_t r;
};

namespace {

// Keeps a region empty after pixman reports a failed allocation.
void checked(QDRegion *rgn, pixman_bool_t ok)
{
    // An empty result that succeeded needs nothing. A failed one is finalised and initialised
    // again, so the handle can go on being used and disposed normally.
    if (!ok || !pixman_region32_not_empty(&rgn->r)) {
        if (!ok) {
            pixman_region32_fini(&rgn->r);
            pixman_region32_init(&rgn->r);
            QDSetError(rgnOverflowErr);
        }
    }
}

pixman_box32_t box_of(const Rect &r) { return pixman_box32_t{r.left, r.top, r.right, r.bottom}; }

// Grows every part of the region by dh horizontally and dv vertically (both
// >= 0): the union of each rectangle enlarged.
void grow(pixman_region32_t *reg, int dh, int dv)
{
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(reg, &n);
    // A copy is needed because the array belongs to reg. The enlarged boxes may overlap, and
    // init_rects merges them: with dh 2, spans 0..4 and 6..9 become -2..6 and 4..11, together
    // -2..11.
    std::vector<pixman_box32_t> grown(boxes, boxes + n);
    for (auto &b : grown) {
        b.x1 -= dh;
        b.x2 += dh;
        b.y1 -= dv;
        b.y2 += dv;
    }
    pixman_region32_t out;
    pixman_region32_init_rects(&out, grown.data(), int(grown.size()));
    // The old storage is released before the struct is overwritten. Afterwards reg owns what out
    // points to, so out must not be finalised.
    pixman_region32_fini(reg);
    *reg = out;
}

}  // namespace

RgnHandle NewRgn()
{
    auto *rgn = new (std::nothrow) QDRegion;
    if (!rgn) {
        QDSetError(memFullErr);
        return nullptr;
    }
    pixman_region32_init(&rgn->r);
    return rgn;
}

void DisposeRgn(RgnHandle rgn)
{
    if (!rgn)
        return;
    pixman_region32_fini(&rgn->r);
    delete rgn;
}

void CopyRgn(RgnHandle src, RgnHandle dst)
{
    if (!src || !dst || src == dst)
        return;
    checked(dst, pixman_region32_copy(&dst->r, &src->r));
}

void SetEmptyRgn(RgnHandle rgn)
{
    if (!rgn)
        return;
    pixman_region32_fini(&rgn->r);
    pixman_region32_init(&rgn->r);
}

void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom)
{
    if (!rgn)
        return;
    pixman_region32_fini(&rgn->r);
    // This test also keeps both differences positive for the unsigned casts below: init_rect takes
    // a width and height, not corners, so left 10 and right 30 pass 20.
    if (right <= left || bottom <= top)
        pixman_region32_init(&rgn->r);
    else
        pixman_region32_init_rect(&rgn->r, left, top, unsigned(right - left), unsigned(bottom - top));
}

void RectRgn(RgnHandle rgn, const Rect *r)
{
    if (!rgn || !r)
        return;
    SetRectRgn(rgn, r->left, r->top, r->right, r->bottom);
}

void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv)
{
    if (!rgn)
        return;
    pixman_region32_translate(&rgn->r, dh, dv);
}

void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv)
{
    if (!rgn || !pixman_region32_not_empty(&rgn->r))
        return;
    // The axes are independent: dh -2 with dv 3 first widens the region by 2 on each side, then
    // trims 3 from top and bottom.
    int gh = dh < 0 ? -dh : 0, gv = dv < 0 ? -dv : 0;
    if (gh || gv)
        grow(&rgn->r, gh, gv);
    int sh = dh > 0 ? dh : 0, sv = dv > 0 ? dv : 0;
    if (sh || sv) {
        // Shrinking is growing the complement: take the complement within a
        // frame wider than the growth, grow it, and subtract it.
        pixman_box32_t *ext = pixman_region32_extents(&rgn->r);
        // For a region spanning 0..10 and sh 2 the frame spans -3..13. The complement's side
        // strips -3..0 and 10..13 grow to -5..2 and 8..15, and subtracting them leaves 2..8. The
        // extra pixel keeps a strip on every side even where the shrink is 0.
        pixman_box32_t frame{ext->x1 - sh - 1, ext->y1 - sv - 1, ext->x2 + sh + 1, ext->y2 + sv + 1};
        pixman_region32_t outside;
        pixman_region32_init_with_extents(&outside, &frame);
        pixman_region32_subtract(&outside, &outside, &rgn->r);
        grow(&outside, sh, sv);
        pixman_region32_subtract(&rgn->r, &rgn->r, &outside);
        pixman_region32_fini(&outside);
    }
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    checked(dst, pixman_region32_intersect(&dst->r, &a->r, &b->r));
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    checked(dst, pixman_region32_union(&dst->r, &a->r, &b->r));
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    checked(dst, pixman_region32_subtract(&dst->r, &a->r, &b->r));
}

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    // Both differences go into temporaries because dst may be a or b, and writing it early would
    // spoil the second subtraction. For spans 0..10 and 5..15 they hold 0..5 and 10..15.
    pixman_region32_t ab, ba;
    pixman_region32_init(&ab);
    pixman_region32_init(&ba);
    pixman_bool_t ok = pixman_region32_subtract(&ab, &a->r, &b->r) && pixman_region32_subtract(&ba, &b->r, &a->r);
    if (ok)
        ok = pixman_region32_union(&dst->r, &ab, &ba);
    pixman_region32_fini(&ab);
    pixman_region32_fini(&ba);
    checked(dst, ok);
}

Boolean PtInRgn(Point pt, RgnHandle rgn)
{
    if (!rgn)
        return kFalse;
    // Right and bottom edges are outside: a rectangle spanning 0..10 contains h 9 but not h 10.
    return pixman_region32_contains_point(&rgn->r, pt.h, pt.v, nullptr) ? kTrue : kFalse;
}

Boolean RectInRgn(const Rect *r, RgnHandle rgn)
{
    if (!r || !rgn || r->right <= r->left || r->bottom <= r->top)
        return kFalse;
    pixman_box32_t b = box_of(*r);
    // Pixman answers out, in or partly in; the last two both mean that at least one pixel is
    // shared.
    return pixman_region32_contains_rectangle(&rgn->r, &b) != PIXMAN_REGION_OUT ? kTrue : kFalse;
}

Boolean EmptyRgn(RgnHandle rgn) { return (!rgn || !pixman_region32_not_empty(&rgn->r)) ? kTrue : kFalse; }

Boolean EqualRgn(RgnHandle a, RgnHandle b)
{
    if (!a || !b)
        return kFalse;
    return pixman_region32_equal(&a->r, &b->r) ? kTrue : kFalse;
}

Boolean IsRegionRectangular(RgnHandle rgn)
{
    if (!rgn)
        return kFalse;
    // An empty region has no rectangles and so counts as rectangular, unlike a NULL handle.
    return pixman_region32_n_rects(&rgn->r) <= 1 ? kTrue : kFalse;
}

Rect *GetRegionBounds(RgnHandle rgn, Rect *bounds)
{
    if (!bounds)
        return bounds;
    *bounds = Rect{0, 0, 0, 0};
    if (!rgn || !pixman_region32_not_empty(&rgn->r))
        return bounds;
    const pixman_box32_t *e = pixman_region32_extents(&rgn->r);
    *bounds = QDRectFromBox(*e);
    return bounds;
}

void MapRgn(RgnHandle rgn, const Rect *srcRect, const Rect *dstRect)
{
    if (!rgn || !srcRect || !dstRect)
        return;
    int sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
    int dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
    // An empty source rectangle would mean dividing by zero, so the region is left as it was. An
    // empty destination is let through and makes the region empty.
    if (sw <= 0 || sh <= 0)
        return;
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(&rgn->r, &n);
    std::vector<pixman_box32_t> out;
    out.reserve(size_t(n));
    // Edges are mapped, not widths, so boxes that touch still touch after rounding. From 0..10 to
    // 0..5, edge 7 becomes 7 * 5 / 10 = 3.
    auto mx = [&](int x) { return dstRect->left + (x - srcRect->left) * dw / sw; };
    auto my = [&](int y) { return dstRect->top + (y - srcRect->top) * dh / sh; };
    for (int i = 0; i < n; ++i) {
        pixman_box32_t b{mx(boxes[i].x1), my(boxes[i].y1), mx(boxes[i].x2), my(boxes[i].y2)};
        // Scaling down can collapse a box: in that same mapping 6..7 becomes 3..3 and is dropped.
        if (b.x2 > b.x1 && b.y2 > b.y1)
            out.push_back(b);
    }
    pixman_region32_t mapped;
    pixman_region32_init_rects(&mapped, out.data(), int(out.size()));
    pixman_region32_fini(&rgn->r);
    rgn->r = mapped;
}

OSErr BitMapToRegion(RgnHandle region, const BitMap *bMap)
{
    if (!region || !bMap || !bMap->baseAddr)
        return paramErr;
    int w = bMap->bounds.right - bMap->bounds.left, h = bMap->bounds.bottom - bMap->bounds.top;
    std::vector<pixman_box32_t> boxes;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<const UInt32 *>(bMap->baseAddr + long(y) * bMap->rowBytes);
        int x = 0;
        while (x < w) {
            // Each pass skips white pixels, then collects one run of others as a box one row high.
            // The mask leaves out the unused top byte. With bounds.left 10 and pixels white,
            // black, black, white, start is 1 and x ends at 3, giving 11..13.
            while (x < w && (row[x] & 0xFFFFFF) == 0xFFFFFF)
                ++x;
            int start = x;
            while (x < w && (row[x] & 0xFFFFFF) != 0xFFFFFF)
                ++x;
            if (x > start)
                boxes.push_back(
                    {bMap->bounds.left + start, bMap->bounds.top + y, bMap->bounds.left + x, bMap->bounds.top + y + 1});
        }
    }
    pixman_region32_t out;
    // The new region is built apart, so on failure the caller's region keeps its old contents.
    if (!pixman_region32_init_rects(&out, boxes.data(), int(boxes.size())))
        return rgnTooBigErr;
    pixman_region32_fini(&region->r);
    region->r = out;
    return noErr;
}

long QDRegionRectCount(RgnHandle rgn) { return rgn ? pixman_region32_n_rects(&rgn->r) : 0; }

Rect QDRegionRect(RgnHandle rgn, long index)
{
    if (!rgn)
        return Rect{0, 0, 0, 0};
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(&rgn->r, &n);
    if (index < 0 || index >= n)
        return Rect{0, 0, 0, 0};
    return QDRectFromBox(boxes[index]);
}

// The pointer leads into the handle's own storage, so it must not be used after DisposeRgn.
pixman_region32 *QDRegionPixman(RgnHandle rgn) { return rgn ? &rgn->r : nullptr; }
