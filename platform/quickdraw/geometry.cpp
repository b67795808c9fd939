// Points and rectangles.
#include "platform/quickdraw/geometry.h"

#include <algorithm>

namespace {

// Does point and rectangle arithmetic on 16-bit coordinates. Moving, insetting and mapping compute
// in long and pass through this clamp, so 32760 + 10 gives 32767 instead of wrapping to a negative
// value. Results are built in full before a destination rectangle is written, so it may be one of
// the sources.
SInt16 clamp16(long v) { return SInt16(std::clamp<long>(v, -32768, 32767)); }

}  // namespace

void SetRect(Rect *r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom)
{
    // Rect lists its fields as top, left, bottom, right, unlike the parameters here; the other
    // initializers below follow the field order too.
    if (r)
        *r = Rect{top, left, bottom, right};
}

void OffsetRect(Rect *r, SInt16 dh, SInt16 dv)
{
    if (!r)
        return;
    // Each side is clamped on its own, so a rectangle pushed against the limit shrinks: left 32000
    // and right 32700 moved by 500 become 32500 and 32767.
    r->left = clamp16(long(r->left) + dh);
    r->right = clamp16(long(r->right) + dh);
    r->top = clamp16(long(r->top) + dv);
    r->bottom = clamp16(long(r->bottom) + dv);
}

void InsetRect(Rect *r, SInt16 dh, SInt16 dv)
{
    if (!r)
        return;
    Rect n{clamp16(long(r->top) + dv), clamp16(long(r->left) + dh), clamp16(long(r->bottom) - dv),
           clamp16(long(r->right) - dh)};
    *r = (n.right <= n.left || n.bottom <= n.top) ? Rect{0, 0, 0, 0} : n;
}

Boolean SectRect(const Rect *a, const Rect *b, Rect *dst)
{
    if (!a || !b || !dst)
        return kFalse;
    Rect n{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
           std::min(a->right, b->right)};
    // Edges that merely touch do not meet: spans 0 to 10 and 10 to 20 give left 10 and right 10,
    // which is empty.
    if (n.right <= n.left || n.bottom <= n.top) {
        *dst = Rect{0, 0, 0, 0};
        return kFalse;
    }
    *dst = n;
    return kTrue;
}

void UnionRect(const Rect *a, const Rect *b, Rect *dst)
{
    // Empty inputs are not skipped: (0, 0, 0, 0) still pulls the result out to the origin.
    if (!a || !b || !dst)
        return;
    *dst = Rect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                std::max(a->right, b->right)};
}

Boolean PtInRect(Point pt, const Rect *r)
{
    return (r && pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom) ? kTrue : kFalse;
}

Boolean EqualRect(const Rect *a, const Rect *b)
{
    return (a && b && a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right)
               ? kTrue
               : kFalse;
}

Boolean EmptyRect(const Rect *r) { return (!r || r->right <= r->left || r->bottom <= r->top) ? kTrue : kFalse; }

void Pt2Rect(Point a, Point b, Rect *dst)
{
    // The corners may come in either order. Right and bottom are exclusive, so for h values 7 and
    // 3 the span is 3 to 7 and column 7 lies outside.
    if (dst)
        *dst = Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void SetPt(Point *pt, SInt16 h, SInt16 v)
{
    if (pt)
        *pt = Point{v, h};
}

void AddPt(Point src, Point *dst)
{
    if (dst) {
        dst->h = clamp16(long(dst->h) + src.h);
        dst->v = clamp16(long(dst->v) + src.v);
    }
}

void SubPt(Point src, Point *dst)
{
    if (dst) {
        dst->h = clamp16(long(dst->h) - src.h);
        dst->v = clamp16(long(dst->v) - src.v);
    }
}

Boolean EqualPt(Point a, Point b) { return (a.h == b.h && a.v == b.v) ? kTrue : kFalse; }

void MapPt(Point *pt, const Rect *srcRect, const Rect *dstRect)
{
    if (!pt || !srcRect || !dstRect)
        return;
    long sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
    long dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
    // Guards the divisions below; with an empty source rectangle the point stays as it was.
    if (sw <= 0 || sh <= 0)
        return;
    // Multiplying before dividing keeps the precision; the quotient then truncates toward zero.
    // From a width of 100 to one of 50, an offset of 25 gives 1250 / 100 = 12. Points outside
    // srcRect are scaled the same way.
    pt->h = clamp16(dstRect->left + (long(pt->h) - srcRect->left) * dw / sw);
    pt->v = clamp16(dstRect->top + (long(pt->v) - srcRect->top) * dh / sh);
}

void MapRect(Rect *r, const Rect *srcRect, const Rect *dstRect)
{
    if (!r)
        return;
    // Maps two opposite corners separately. When MapPt declines, for a null or empty source
    // rectangle, both keep their values and the rectangle is written back unchanged.
    Point tl{r->top, r->left}, br{r->bottom, r->right};
    MapPt(&tl, srcRect, dstRect);
    MapPt(&br, srcRect, dstRect);
    *r = Rect{tl.v, tl.h, br.v, br.h};
}
