// The drag's image, outline and hilite, drawn as an overlay of the screen.
#include "platform/drag/drag_feedback.h"

#include <algorithm>

#include "platform/drag/drag_record.h"
#include "platform/drag/drag_tracking.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/windows.h"

namespace {

// The width of the hilite band, and how opaque the image is for each
// translucency asked (out of 0xFFFF): the standard image lets 65% of what
// lies under it show, the dark one 50%, the darker 25%, the opaque none.
constexpr SInt16 kHiliteWidth = 2;
constexpr UInt16 kOpacity[] = {0x5999, 0x8000, 0xC000, 0xFFFF};

struct Feedback {
    DragRef drag = nullptr;
    bool showImage = false;
    Rect shownImage{0, 0, 0, 0};  // where the image was last drawn
    // The hilite: the window, its band (global), whether shown, and whether
    // hidden for a scroll.
    WindowRef hiliteWindow = nullptr;
    RgnHandle hiliteRgn = nullptr;  // the region given, global
    bool hiliteInside = true;
    bool hiliteShown = false;
    bool scrolling = false;
};

Feedback &fb()
{
    static Feedback f;
    return f;
}

Point delta(DragRef d) { return Point{SInt16(d->pinned.v - d->origin.v), SInt16(d->pinned.h - d->origin.h)}; }

// The part of a window's content that no window in front covers (global).
RgnHandle visibleContent(WindowRef w)
{
    RgnHandle vis = NewRgn();
    (void)GetWindowRegion(w, kWindowContentRgn, vis);  // a live window always has its regions
    RgnHandle other = NewRgn();
    for (WindowRef x = GetWindowList(); x && x != w; x = GetNextWindow(x)) {
        if (!IsWindowVisible(x))
            continue;
        (void)GetWindowRegion(x, kWindowStructureRgn, other);  // a live window always has its regions
        DiffRgn(vis, other, vis);
    }
    DisposeRgn(other);
    return vis;
}

// The hilite band of the region: inside its edge or around it.
RgnHandle hiliteBand(RgnHandle rgn, bool inside)
{
    RgnHandle band = NewRgn();
    RgnHandle other = NewRgn();
    CopyRgn(rgn, other);
    if (inside) {
        InsetRgn(other, kHiliteWidth, kHiliteWidth);
        DiffRgn(rgn, other, band);
    } else {
        InsetRgn(other, SInt16(-kHiliteWidth), SInt16(-kHiliteWidth));
        DiffRgn(other, rgn, band);
    }
    DisposeRgn(other);
    return band;
}

Rect hiliteBounds()
{
    Rect r{0, 0, 0, 0};
    Feedback &f = fb();
    if (f.hiliteRgn) {
        GetRegionBounds(f.hiliteRgn, &r);
        InsetRect(&r, SInt16(-kHiliteWidth - 1), SInt16(-kHiliteWidth - 1));
    }
    return r;
}

void damage(const Rect &r)
{
    if (r.right > r.left && r.bottom > r.top)
        WMInvalidateScreenRect(&r);
}

void drawHilite()
{
    Feedback &f = fb();
    if (!f.hiliteShown || f.scrolling || !f.hiliteRgn || !DTWindowIsLive(f.hiliteWindow) ||
        !IsWindowVisible(f.hiliteWindow))
        return;
    RgnHandle band = hiliteBand(f.hiliteRgn, f.hiliteInside);
    RgnHandle vis = visibleContent(f.hiliteWindow);
    SectRgn(band, vis, band);
    RGBColor c;
    (void)GetDragHiliteColor(f.hiliteWindow, &c);  // fails only for a window that is not one
    RGBForeColor(&c);
    PenNormal();
    PaintRgn(band);
    ForeColor(blackColor);
    DisposeRgn(vis);
    DisposeRgn(band);
}

void drawOutline(DragRef d, Point dv)
{
    if (!d->outline)
        return;
    RgnHandle edge = NewRgn();
    RgnHandle inner = NewRgn();
    CopyRgn(d->outline, edge);
    OffsetRgn(edge, dv.h, dv.v);
    CopyRgn(edge, inner);
    InsetRgn(inner, 1, 1);
    DiffRgn(edge, inner, edge);
    Pattern gray;
    GetQDGlobalsGray(&gray);
    PenNormal();
    ForeColor(blackColor);
    FillRgn(edge, &gray);
    DisposeRgn(inner);
    DisposeRgn(edge);
}

void drawImage(DragRef d, Point dv)
{
    PixMapHandle pm = d->imagePixMap;
    Rect src = (*pm)->bounds;
    Rect dst = src;
    OffsetRect(&dst, SInt16(dv.h + d->imageOffset.h), SInt16(dv.v + d->imageOffset.v));
    RgnHandle mask = nullptr;
    if (d->imageRgn) {
        mask = NewRgn();
        CopyRgn(d->imageRgn, mask);
        OffsetRgn(mask, SInt16(dv.h + d->imageOffset.h), SInt16(dv.v + d->imageOffset.v));
    }
    UInt16 w = kOpacity[std::min<UInt32>(d->imageFlags & 3u, 3u)];
    RGBColor op{w, w, w};
    OpColor(&op);
    ForeColor(blackColor);
    BackColor(whiteColor);
    CopyBits(*pm, GetPortBitMapForCopyBits(QDScreenPort()), &src, &dst, blend, mask);
    if (mask)
        DisposeRgn(mask);
}

void overlay(const Rect *)
{
    Feedback &f = fb();
    DragRef d = f.drag;
    if (!d || !DRLive(d))
        return;
    drawHilite();
    if (!f.showImage || f.scrolling)
        return;
    Point dv = delta(d);
    if (d->imagePixMap) {
        drawImage(d, dv);
        if (d->imageFlags & kDragRegionAndImage)
            drawOutline(d, dv);
    } else {
        drawOutline(d, dv);
    }
}

}  // namespace

Rect DFImageBounds(DragRef d)
{
    Rect r{0, 0, 0, 0};
    if (d->imagePixMap) {
        r = (*d->imagePixMap)->bounds;
        OffsetRect(&r, d->imageOffset.h, d->imageOffset.v);
    }
    if (d->outline) {
        Rect o;
        GetRegionBounds(d->outline, &o);
        if (EmptyRect(&r))
            r = o;
        else
            UnionRect(&r, &o, &r);
    }
    if (EmptyRect(&r))
        return Rect{0, 0, 0, 0};
    Point dv = delta(d);
    OffsetRect(&r, dv.h, dv.v);
    return r;
}

void DFBegin(DragRef drag, bool showImage)
{
    Feedback &f = fb();
    f.drag = drag;
    f.showImage = showImage;
    f.shownImage = showImage ? DFImageBounds(drag) : Rect{0, 0, 0, 0};
    WMSetDragOverlay(overlay);
}

void DFMoved(DragRef drag)
{
    Feedback &f = fb();
    if (f.drag != drag || !f.showImage)
        return;
    Rect now = DFImageBounds(drag);
    damage(f.shownImage);
    damage(now);
    f.shownImage = now;
}

void DFEnd(DragRef drag)
{
    Feedback &f = fb();
    if (f.drag != drag)
        return;
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    damage(f.shownImage);
    f = Feedback{};
    WMSetDragOverlay(nullptr);
}

void DFHiliteGone(DragRef drag, WindowRef window)
{
    if (fb().hiliteWindow == window)
        (void)HideDragHilite(drag);  // fails only for a drag that is already gone
}

void DFZoomBack(DragRef drag)
{
    Rect from = DFImageBounds(drag);
    if (EmptyRect(&from))
        return;
    Rect to = from;
    Point dv = delta(drag);
    OffsetRect(&to, SInt16(-dv.h), SInt16(-dv.v));
    if (dv.h != 0 || dv.v != 0)
        (void)ZoomRects(&from, &to, 8, 0);  // only an animation
}

// ---------------------------------------------------------------- the hilite calls

OSErr ShowDragHilite(DragRef theDrag, RgnHandle hiliteFrame, Boolean inside)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!hiliteFrame)
        return paramErr;
    GrafPtr port;
    GetPort(&port);
    WindowRef w = GetWindowFromPort(port);
    if (!w || w != theDrag->currentWindow || !theDrag->tracking)
        return paramErr;
    Feedback &f = fb();
    if (f.drag != theDrag)
        return paramErr;
    damage(hiliteBounds());
    if (!f.hiliteRgn)
        f.hiliteRgn = NewRgn();
    CopyRgn(hiliteFrame, f.hiliteRgn);
    Point g{0, 0};
    LocalToGlobal(&g);
    OffsetRgn(f.hiliteRgn, g.h, g.v);
    f.hiliteWindow = w;
    f.hiliteInside = inside != 0;
    f.hiliteShown = true;
    damage(hiliteBounds());
    return noErr;
}

OSErr HideDragHilite(DragRef theDrag)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    Feedback &f = fb();
    if (f.drag != theDrag || !f.hiliteShown)
        return noErr;
    damage(hiliteBounds());
    f.hiliteShown = false;
    f.hiliteWindow = nullptr;
    if (f.hiliteRgn) {
        DisposeRgn(f.hiliteRgn);
        f.hiliteRgn = nullptr;
    }
    return noErr;
}

OSErr DragPreScroll(DragRef theDrag, SInt16, SInt16)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    Feedback &f = fb();
    if (f.drag == theDrag) {
        f.scrolling = true;
        damage(hiliteBounds());
        damage(f.shownImage);
    }
    return noErr;
}

OSErr DragPostScroll(DragRef theDrag)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    Feedback &f = fb();
    if (f.drag == theDrag && f.scrolling) {
        f.scrolling = false;
        damage(hiliteBounds());
        damage(f.shownImage);
    }
    return noErr;
}

OSErr UpdateDragHilite(DragRef theDrag, RgnHandle updateRgn)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!updateRgn)
        return paramErr;
    // The hilite lies above the window's pixels, so drawing there never
    // covered it; the next flush shows it over what was drawn.
    if (fb().hiliteShown)
        damage(hiliteBounds());
    return noErr;
}

OSErr GetDragHiliteColor(WindowRef window, RGBColor *color)
{
    if (!window || !color)
        return paramErr;
    LMGetHiliteRGB(color);
    return noErr;
}
