// Lines, shapes, regions and polygons drawn with the pen and patterns;
// ScrollRect; single pixels; region recording.
#include "platform/quickdraw/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/paint_engine.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/regions.h"

// Turns shape, line, region and polygon calls into pixman regions of covered pixels and fills
// those through QDFillArea with the current port's patterns. The Frame, Paint, Erase, Invert and
// Fill calls and LineTo go through the port's procedure table (QDCurrentProcs); the QDDraw
// functions are the drawing behind the standard procedures. The Open and Close calls bracket a
// recording: OpenRgn and OpenPoly hide the pen, so the drawing functions must feed the recording
// before they test pen visibility. A polygon recording hangs off the port that opened it, while
// the single region recording is global and remembers its port. ScrollRect and the single-pixel
// calls bypass the procedures and work on the port's pixel map directly.
struct PolygonRecorder {
    std::vector<Point> points;
    PolyHandle handle = nullptr;
};

namespace {

// The region being recorded by OpenRgn, and its port.
struct RegionRecording {
    // Says whether rgn is initialised; rgn may be used or freed only while this is true.
    bool active = false;
    CGrafPtr port = nullptr;
    pixman_region32_t rgn;
};
// There is one recording for the whole program, not one per port.
RegionRecording g_rgnRec;

// A pixman region that frees itself.
struct Area {
    // Stays initialised from constructor to destructor, so it can be handed to pixman as a source
    // or destination at any moment.
    pixman_region32_t r;
    Area() { pixman_region32_init(&r); }
    ~Area() { pixman_region32_fini(&r); }
    Area(const Area &) = delete;
    Area &operator=(const Area &) = delete;
    // Replaces the region with the union of the boxes, which may overlap or come in any order
    // because pixman sorts and merges them. An empty vector gives an empty region. The old region
    // is released first, since the init call would overwrite its storage pointer.
    void set_boxes(const std::vector<pixman_box32_t> &boxes)
    {
        pixman_region32_fini(&r);
        pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
    }
};

// NULL counts as empty, so callers can test a pointer here and dereference it afterwards.
bool empty_rect(const Rect *r) { return !r || r->right <= r->left || r->bottom <= r->top; }

// Replaces a's region with r. An inverted or empty rectangle becomes an empty region, which also
// keeps negative differences out of the unsigned width and height.
void rect_area(const Rect &r, Area *a)
{
    pixman_region32_fini(&a->r);
    if (r.right <= r.left || r.bottom <= r.top)
        pixman_region32_init(&a->r);
    else
        pixman_region32_init_rect(&a->r, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
}

// Each row of an oval inscribed in r: the span of the pixels whose centres lie
// inside the ellipse (at least one pixel wide on rows the ellipse crosses).
void oval_area(const Rect &r, Area *a)
{
    std::vector<pixman_box32_t> boxes;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w > 0 && h > 0) {
        double cx = r.left + w / 2.0, cy = r.top + h / 2.0, rx = w / 2.0, ry = h / 2.0;
        for (int y = r.top; y < r.bottom; ++y) {
            // Measures from the pixel centre (y + 0.5), scaled so that -1 and 1 are the top and
            // bottom of the ellipse. For a 4 x 4 oval at 0,0, row 0 has dy = -0.75 and half =
            // 1.32, giving columns 1 to 2; row 1 has dy = -0.25 and half = 1.94, giving the full
            // width 0 to 3.
            double dy = (y + 0.5 - cy) / ry;
            double t = 1.0 - dy * dy;
            double half = t > 0 ? rx * std::sqrt(t) : 0;
            int x1 = int(std::lround(cx - half)), x2 = int(std::lround(cx + half));
            // Both ends can round to the same column near the tip of a narrow oval, which would
            // leave a gap. In an oval 2 wide and 20 tall, row 0 has half = 0.31 and both ends
            // round to 1; the row then gets the single column 0.
            if (x2 <= x1) {
                x1 = int(std::floor(cx - 0.5));
                x2 = x1 + 1;
            }
            x1 = std::max<int>(x1, r.left);
            x2 = std::min<int>(x2, r.right);
            boxes.push_back({x1, y, x2, y + 1});
        }
    }
    a->set_boxes(boxes);
}

// A rectangle whose corners are quarters of an ovalWidth x ovalHeight oval.
void round_rect_area(const Rect &r, int ow, int oh, Area *a)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    // An oval larger than the rectangle is cut to its size, so the corner quarters meet at most in
    // the middle. A negative width or height of r makes the result negative too and falls into the
    // plain rectangle case below, which yields an empty region.
    ow = std::min(std::abs(ow), w);
    oh = std::min(std::abs(oh), h);
    if (ow < 2 || oh < 2 || w <= 0 || h <= 0) {
        rect_area(r, a);
        return;
    }
    std::vector<pixman_box32_t> boxes;
    double rx = ow / 2.0, ry = oh / 2.0;
    for (int y = r.top; y < r.bottom; ++y) {
        int inset = 0;
        double py = y + 0.5;
        // Stays 0 on rows between the corner bands, which then keep their full width.
        double dy = 0;
        if (py < r.top + ry)
            dy = (r.top + ry - py) / ry;
        else if (py > r.bottom - ry)
            dy = (py - (r.bottom - ry)) / ry;
        if (dy > 0) {
            // The inset is how far the corner curve lies inside the straight side on this row.
            // With a 4 x 4 corner oval, the first row has dy = 0.75 and half = 1.32, so inset =
            // round(0.68) = 1; the second has dy = 0.25 and inset 0.
            double t = 1.0 - dy * dy;
            double half = t > 0 ? rx * std::sqrt(t) : 0;
            inset = int(std::lround(rx - half));
        }
        int x1 = r.left + inset, x2 = r.right - inset;
        if (x2 > x1)
            boxes.push_back({x1, y, x2, y + 1});
    }
    a->set_boxes(boxes);
}

// The pixels the pen covers moving from `from` to `to`: the pen rectangle at
// every point of the line (its top-left corner on the line).
void line_area(Point from, Point to, Point pen, Area *a)
{
    std::vector<pixman_box32_t> boxes;
    int pw = pen.h, ph = pen.v;
    // A pen without width or height covers nothing, so the line has an empty area.
    if (pw <= 0 || ph <= 0) {
        a->set_boxes(boxes);
        return;
    }
    int x0 = from.h, y0 = from.v, x1 = to.h, y1 = to.v;
    // Horizontal and vertical lines need one box instead of one per point. The pen size is added
    // at the far end because the pen hangs right of and below the line: from h 2 to h 6 with a pen
    // 1 wide covers columns 2 to 6.
    if (y0 == y1) {
        boxes.push_back({std::min(x0, x1), y0, std::max(x0, x1) + pw, y0 + ph});
    } else if (x0 == x1) {
        boxes.push_back({x0, std::min(y0, y1), x0 + pw, std::max(y0, y1) + ph});
    } else {
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        // Bresenham's line with one error term for both axes; dy is kept negative. From (0,0) to h
        // 3, v 1: dx = 3, dy = -1, err starts at 2, and the points visited are (0,0), (1,0),
        // (2,1), (3,1).
        int err = dx + dy;
        for (;;) {
            boxes.push_back({x0, y0, x0 + pw, y0 + ph});
            // Tested after the box is added, so the end point is covered as well.
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
            // Both tests use the e2 taken before either step, so one pass may move in both
            // directions and give a diagonal step.
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    a->set_boxes(boxes);
}

// Even-odd fill of a polygon: on each row, the pixels whose centres lie
// inside.
// The even-odd area of a polygon, scanned only over rows rowTop to rowBottom:
// a polygon from a picture may span 65,535 rows while the port shows a few
// dozen, and rows nobody can see would only cost time.
void polygon_area(const std::vector<Point> &pts, int rowTop, int rowBottom, Area *a)
{
    std::vector<pixman_box32_t> boxes;
    // Fewer than three points enclose nothing and leave the area empty.
    if (pts.size() >= 3) {
        // Starts inverted so that the first point sets both limits; the limits are then narrowed
        // to the rows asked for.
        int top = 32767, bottom = -32768;
        for (const Point &p : pts) {
            top = std::min<int>(top, p.v);
            bottom = std::max<int>(bottom, p.v);
        }
        top = std::max(top, rowTop);
        bottom = std::min(bottom, rowBottom);
        std::vector<double> xs;
        for (int y = top; y < bottom; ++y) {
            double py = y + 0.5;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                // The modulo joins the last point back to the first, so a polygon recorded without
                // a closing line is still filled as a closed one.
                const Point &p = pts[i], &q = pts[(i + 1) % pts.size()];
                // Takes an edge when its ends lie on different sides of the row's centre line.
                // Horizontal edges never qualify, which keeps the division below from dividing by
                // zero, and a closed outline gives an even number of crossings.
                if ((p.v <= py) != (q.v <= py))
                    xs.push_back(p.h + (py - p.v) * (q.h - p.h) / double(q.v - p.v));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, which is the even-odd rule: a part
            // enclosed twice falls between pairs and stays unfilled.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // A pixel is inside when its centre is at or right of the entry and left of the
                // exit, so polygons sharing an edge don't both cover the same pixel. Crossings at
                // 2.0 and 5.0 give ceil(1.5) = 2 and ceil(4.5) = 5, that is columns 2 to 4.
                int x1 = int(std::ceil(xs[i] - 0.5)), x2 = int(std::ceil(xs[i + 1] - 0.5));
                if (x2 > x1)
                    boxes.push_back({x1, y, x2, y + 1});
            }
        }
    }
    a->set_boxes(boxes);
}

// The frame of a shape: the shape less the shape inset by the pen size.
void frame_of(const pixman_region32_t *shape, const pixman_region32_t *inner, Area *a)
{
    // The casts serve pixman prototypes without const; both sources are only read.
    pixman_region32_subtract(&a->r, const_cast<pixman_region32_t *>(shape), const_cast<pixman_region32_t *>(inner));
}

// Draws an area with a verb in the current port.
void draw_verb(CGrafPtr port, GrafVerbParam verb, const pixman_region32_t *area, const Pattern *fillPat = nullptr,
               PixPatHandle fillPixPat = nullptr)
{
    // Frame and paint differ just in the area the caller passes. The fill arguments matter for the
    // fill verb alone, so callers may pass them with the other verbs too.
    switch (verb) {
    case kQDGrafVerbFrame:
    case kQDGrafVerbPaint: QDFillArea(port, area, &port->pnPat, port->pnPixPat, port->pnMode); break;
    case kQDGrafVerbErase: QDFillArea(port, area, &port->bkPat, port->bkPixPat, patCopy); break;
    case kQDGrafVerbInvert: {
        Pattern black;
        GetQDGlobalsBlack(&black);
        UInt8 hm = LMGetHiliteMode();
        // A clear hilite bit asks for highlighting with the hilite mode. The bit is set again
        // before the fill, so the request holds for one inversion and the next one is a plain
        // patXor unless the bit is cleared anew.
        if (!(hm & (1u << pHiliteBit))) {
            LMSetHiliteMode(UInt8(hm | (1u << pHiliteBit)));
            QDFillArea(port, area, &black, nullptr, hilite);
        } else {
            QDFillArea(port, area, &black, nullptr, patXor);
        }
        break;
    }
    // A pixel pattern takes precedence; the plain pattern is used when there is none.
    case kQDGrafVerbFill: QDFillArea(port, area, fillPixPat ? nullptr : fillPat, fillPixPat, patCopy); break;
    default: break;
    }
}

// pnVis is a nesting count: hiding lowers it and showing raises it, so the pen draws again only
// after the hides are balanced.
bool pen_hidden(CGrafPtr port) { return port->pnVis < 0; }

// OpenRgn collects shapes drawn in its port.
bool recording_region(CGrafPtr port) { return g_rgnRec.active && g_rgnRec.port == port; }

// Overlapping shapes merge into a union; nothing is cut out of the recording.
void add_to_recording(const pixman_region32_t *area)
{
    pixman_region32_union(&g_rgnRec.rgn, &g_rgnRec.rgn, const_cast<pixman_region32_t *>(area));
}

// The oval size ow x oh is used by kind 1 alone. Any kind other than 0 and 1 is treated as an
// oval.
void shape_region(int kind, const Rect &r, int ow, int oh, Area *a)
{
    if (kind == 0)
        rect_area(r, a);
    else if (kind == 1)
        round_rect_area(r, ow, oh, a);
    else
        oval_area(r, a);
}

}  // namespace

void OpenRgn()
{
    if (g_rgnRec.active)
        pixman_region32_fini(&g_rgnRec.rgn);
    pixman_region32_init(&g_rgnRec.rgn);
    g_rgnRec.active = true;
    // The port is kept because the current port may change before CloseRgn, which has to undo
    // HidePen on this one.
    g_rgnRec.port = QDPort();
    HidePen();
}

void CloseRgn(RgnHandle dstRgn)
{
    if (!g_rgnRec.active)
        return;
    // Without a destination the recording is still ended and its shapes are dropped.
    if (dstRgn)
        pixman_region32_copy(QDRegionPixman(dstRgn), &g_rgnRec.rgn);
    pixman_region32_fini(&g_rgnRec.rgn);
    g_rgnRec.active = false;
    CGrafPtr port = g_rgnRec.port;
    g_rgnRec.port = nullptr;
    // Raises the count on the recorded port itself, which need not be the current port by now.
    if (port)
        ++port->pnVis;
}

// ---------------------------------------------------------------- the standard shape procedures

void QDDrawShape(int kind, GrafVerbParam verb, const Rect *r, SInt16 ow, SInt16 oh)
{
    CGrafPtr port = QDPort();
    if (empty_rect(r))
        return;
    Area shape;
    shape_region(kind, *r, ow, oh, &shape);
    // Must come before the hidden-pen test, since OpenRgn has hidden the pen. The whole shape is
    // recorded, not the thin frame, so framing a rectangle adds its interior to the region.
    if (recording_region(port) && verb == kQDGrafVerbFrame)
        add_to_recording(&shape.r);
    if (pen_hidden(port))
        return;
    if (verb == kQDGrafVerbFrame) {
        // Works on a copy, so the caller's rectangle is left as it was.
        Rect in = *r;
        in.left = SInt16(in.left + port->pnSize.h);
        in.right = SInt16(in.right - port->pnSize.h);
        in.top = SInt16(in.top + port->pnSize.v);
        in.bottom = SInt16(in.bottom - port->pnSize.v);
        Area inner, frame;
        // When the pen is too thick to leave an inside, inner stays empty and the frame becomes
        // the whole shape. A rectangle 3 high with a pen 2 high gives top 2 and bottom 1, so it is
        // drawn solid.
        if (in.right > in.left && in.bottom > in.top)
            shape_region(kind, in, ow - 2 * port->pnSize.h, oh - 2 * port->pnSize.v, &inner);
        frame_of(&shape.r, &inner.r, &frame);
        draw_verb(port, verb, &frame.r);
    } else {
        draw_verb(port, verb, &shape.r, &port->fillPat, port->fillPixPat);
    }
}

void QDDrawRgn(GrafVerbParam verb, RgnHandle rgn)
{
    CGrafPtr port = QDPort();
    if (!rgn)
        return;
    pixman_region32_t *shape = QDRegionPixman(rgn);
    // The region itself is recorded, before the hidden-pen test for the same reason as in
    // QDDrawShape.
    if (recording_region(port) && verb == kQDGrafVerbFrame)
        add_to_recording(shape);
    if (pen_hidden(port))
        return;
    if (verb == kQDGrafVerbFrame) {
        // InsetRgn changes its region in place, so the inset is made on a scratch copy. If that
        // can't be allocated, nothing is drawn.
        RgnHandle inner = NewRgn();
        if (!inner)
            return;
        CopyRgn(rgn, inner);
        InsetRgn(inner, port->pnSize.h, port->pnSize.v);
        Area frame;
        frame_of(shape, QDRegionPixman(inner), &frame);
        // Frame already holds its own copy of the result, so the scratch region can go before
        // drawing.
        DisposeRgn(inner);
        draw_verb(port, verb, &frame.r);
    } else {
        draw_verb(port, verb, shape, &port->fillPat, port->fillPixPat);
    }
}

void QDDrawPoly(GrafVerbParam verb, PolyHandle poly)
{
    CGrafPtr port = QDPort();
    if (!poly || !*poly || (*poly)->pointCount < 1)
        return;
    // Copies the points out, so the steps below don't read through the handle again.
    std::vector<Point> pts((*poly)->polyPoints, (*poly)->polyPoints + (*poly)->pointCount);
    Area area;
    if (verb == kQDGrafVerbFrame) {
        std::vector<pixman_box32_t> boxes;
        // Draws only the sides between recorded points and does not close the outline: three
        // points give two sides. The sides are merged first, so where they overlap a mode such as
        // patXor acts once per pixel.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Area seg;
            line_area(pts[i], pts[i + 1], port->pnSize, &seg);
            pixman_region32_union(&area.r, &area.r, &seg.r);
        }
        if (recording_region(port))
            add_to_recording(&area.r);
    } else {
        // A fill reaches the port only inside its drawable region, so only
        // the rows of that region are scanned.
        pixman_region32_t drawable;
        pixman_region32_init(&drawable);
        QDDrawableRegion(port, &drawable);
        const pixman_box32_t *ext = pixman_region32_extents(&drawable);
        // Copied out before the region is released, because ext points into it.
        const int rowTop = ext->y1, rowBottom = ext->y2;
        pixman_region32_fini(&drawable);
        polygon_area(pts, rowTop, rowBottom, &area);
    }
    if (pen_hidden(port))
        return;
    draw_verb(port, verb, &area.r, &port->fillPat, port->fillPixPat);
}

void QDDrawLine(Point from, Point to)
{
    CGrafPtr port = QDPort();
    // Recorded before any early return, since OpenPoly hides the pen. Only the end point is added;
    // the start is already there from OpenPoly, MoveTo or the previous line.
    if (port->polySave)
        port->polySave->points.push_back(to);
    // While a polygon is recorded with the pen hidden nothing needs the
    // line's pixels (and a long line costs one box per row).
    const bool recording = recording_region(port);
    if (!recording && pen_hidden(port))
        return;
    Area area;
    line_area(from, to, port->pnSize, &area);
    if (recording)
        add_to_recording(&area.r);
    if (pen_hidden(port))
        return;
    QDFillArea(port, &area.r, &port->pnPat, port->pnPixPat, port->pnMode);
}

// ---------------------------------------------------------------- public calls

void MoveTo(SInt16 h, SInt16 v)
{
    CGrafPtr port = QDPort();
    port->pnLoc = Point{v, h};
    // Once a line has been recorded, a move changes the pen location alone and adds no point, so
    // the outline runs straight from the last recorded point to the end of the next line.
    if (port->polySave) {
        // A move starts the polygon over from the new point.
        if (port->polySave->points.size() <= 1)
            port->polySave->points.assign(1, port->pnLoc);
    }
}

// Goes through MoveTo, so a relative move also resets the start of a polygon that has no lines
// yet.
void Move(SInt16 dh, SInt16 dv)
{
    CGrafPtr port = QDPort();
    MoveTo(SInt16(port->pnLoc.h + dh), SInt16(port->pnLoc.v + dv));
}

// Goes through the port's line procedure, so a replaced procedure sees lines too. Point stores v
// before h, the reverse of the arguments.
void LineTo(SInt16 h, SInt16 v) { QDCurrentProcs()->lineProc(Point{v, h}); }

void Line(SInt16 dh, SInt16 dv)
{
    CGrafPtr port = QDPort();
    LineTo(SInt16(port->pnLoc.h + dh), SInt16(port->pnLoc.v + dv));
}

namespace {

// Stores the pattern in the port, then calls f(arg) before returning, so arg may point to the
// caller's locals. Callers give either pat or pp.
void with_fill(const Pattern *pat, PixPatHandle pp, void (*f)(const void *), const void *arg)
{
    // The Fill calls hand their pattern to the procedures through the port.
    CGrafPtr port = QDPort();
    if (pat)
        port->fillPat = *pat;
    else if (pp && *pp)
        port->fillPat = (*pp)->pat1Data;
    // Also assigned when pp is NULL: a pixel pattern left by an earlier FillCRect or FillCRgn
    // would otherwise win over the new plain pattern in draw_verb.
    port->fillPixPat = pp;
    f(arg);
}

}  // namespace

// Like the other shape calls below, ignores a NULL shape and passes just the verb and the shape;
// patterns and modes are taken from the port when drawing happens.
void FrameRect(const Rect *r)
{
    if (r)
        QDCurrentProcs()->rectProc(kQDGrafVerbFrame, r);
}
void PaintRect(const Rect *r)
{
    if (r)
        QDCurrentProcs()->rectProc(kQDGrafVerbPaint, r);
}
void EraseRect(const Rect *r)
{
    if (r)
        QDCurrentProcs()->rectProc(kQDGrafVerbErase, r);
}
void InvertRect(const Rect *r)
{
    if (r)
        QDCurrentProcs()->rectProc(kQDGrafVerbInvert, r);
}

void FillRect(const Rect *r, const Pattern *pat)
{
    if (!r || !pat)
        return;
    // The lambda captures nothing because with_fill takes a plain function pointer; the rectangle
    // travels through the void pointer instead.
    with_fill(
        pat, nullptr, [](const void *a) { QDCurrentProcs()->rectProc(kQDGrafVerbFill, static_cast<const Rect *>(a)); },
        r);
}

// Passes no plain pattern, so with_fill also puts the pixel pattern's pat1Data into fillPat.
void FillCRect(const Rect *r, PixPatHandle pp)
{
    if (!r || !pp)
        return;
    with_fill(
        nullptr, pp, [](const void *a) { QDCurrentProcs()->rectProc(kQDGrafVerbFill, static_cast<const Rect *>(a)); },
        r);
}

void FrameRoundRect(const Rect *r, SInt16 ow, SInt16 oh)
{
    if (r)
        QDCurrentProcs()->rRectProc(kQDGrafVerbFrame, r, ow, oh);
}
void PaintRoundRect(const Rect *r, SInt16 ow, SInt16 oh)
{
    if (r)
        QDCurrentProcs()->rRectProc(kQDGrafVerbPaint, r, ow, oh);
}
void EraseRoundRect(const Rect *r, SInt16 ow, SInt16 oh)
{
    if (r)
        QDCurrentProcs()->rRectProc(kQDGrafVerbErase, r, ow, oh);
}
void InvertRoundRect(const Rect *r, SInt16 ow, SInt16 oh)
{
    if (r)
        QDCurrentProcs()->rRectProc(kQDGrafVerbInvert, r, ow, oh);
}

void FillRoundRect(const Rect *r, SInt16 ow, SInt16 oh, const Pattern *pat)
{
    if (!r || !pat)
        return;
    // Bundles the three values into the one pointer with_fill can carry; it lives on the stack
    // until the fill has returned.
    struct Args {
        const Rect *r;
        SInt16 ow, oh;
    } args{r, ow, oh};
    with_fill(
        pat, nullptr,
        [](const void *a) {
            auto *x = static_cast<const Args *>(a);
            QDCurrentProcs()->rRectProc(kQDGrafVerbFill, x->r, x->ow, x->oh);
        },
        &args);
}

void FrameOval(const Rect *r)
{
    if (r)
        QDCurrentProcs()->ovalProc(kQDGrafVerbFrame, r);
}
void PaintOval(const Rect *r)
{
    if (r)
        QDCurrentProcs()->ovalProc(kQDGrafVerbPaint, r);
}
void EraseOval(const Rect *r)
{
    if (r)
        QDCurrentProcs()->ovalProc(kQDGrafVerbErase, r);
}
void InvertOval(const Rect *r)
{
    if (r)
        QDCurrentProcs()->ovalProc(kQDGrafVerbInvert, r);
}

void FillOval(const Rect *r, const Pattern *pat)
{
    if (!r || !pat)
        return;
    with_fill(
        pat, nullptr, [](const void *a) { QDCurrentProcs()->ovalProc(kQDGrafVerbFill, static_cast<const Rect *>(a)); },
        r);
}

void FrameRgn(RgnHandle rgn)
{
    if (rgn)
        QDCurrentProcs()->rgnProc(kQDGrafVerbFrame, rgn);
}
void PaintRgn(RgnHandle rgn)
{
    if (rgn)
        QDCurrentProcs()->rgnProc(kQDGrafVerbPaint, rgn);
}
void EraseRgn(RgnHandle rgn)
{
    if (rgn)
        QDCurrentProcs()->rgnProc(kQDGrafVerbErase, rgn);
}
void InvertRgn(RgnHandle rgn)
{
    if (rgn)
        QDCurrentProcs()->rgnProc(kQDGrafVerbInvert, rgn);
}

void FillRgn(RgnHandle rgn, const Pattern *pat)
{
    if (!rgn || !pat)
        return;
    // The handle's own value travels as the void pointer, not the address of the variable, so the
    // lambda casts it straight back.
    with_fill(
        pat, nullptr,
        [](const void *a) { QDCurrentProcs()->rgnProc(kQDGrafVerbFill, RgnHandle(const_cast<void *>(a))); }, rgn);
}

void FillCRgn(RgnHandle rgn, PixPatHandle pp)
{
    if (!rgn || !pp)
        return;
    with_fill(
        nullptr, pp,
        [](const void *a) { QDCurrentProcs()->rgnProc(kQDGrafVerbFill, RgnHandle(const_cast<void *>(a))); }, rgn);
}

PolyHandle OpenPoly()
{
    CGrafPtr port = QDPort();
    // A port records one polygon at a time; a second call answers NULL and leaves the running
    // recording untouched.
    if (port->polySave)
        return nullptr;
    port->polySave = new PolygonRecorder;
    // The pen location is the first point, so a line drawn straight away starts from it.
    port->polySave->points.push_back(port->pnLoc);
    HidePen();
    // The handle is made at ClosePoly; answer a placeholder that ClosePoly fills.
    Handle h = NewHandleClear(sizeof(Polygon));
    // Undoes the recorder and the hidden pen, leaving the port as it was before the call.
    if (!h) {
        delete port->polySave;
        port->polySave = nullptr;
        ShowPen();
        return nullptr;
    }
    port->polySave->handle = reinterpret_cast<PolyHandle>(h);
    // The caller gets the handle now, but its points and bounds are filled in by ClosePoly.
    return port->polySave->handle;
}

void ClosePoly()
{
    CGrafPtr port = QDPort();
    PolygonRecorder *rec = port->polySave;
    if (!rec)
        return;
    // Ends the recording on the current port, which must therefore be the one OpenPoly was called
    // in; with no recording there the call does nothing.
    port->polySave = nullptr;
    ShowPen();
    Handle h = reinterpret_cast<Handle>(rec->handle);
    size_t n = rec->points.size();
    // Resizes the handle the caller already holds instead of making a new one. The block may move,
    // so it is dereferenced only after this. Room for at least one point is kept.
    SetHandleSize(h, Size(offsetof(Polygon, polyPoints) + std::max<size_t>(n, 1) * sizeof(Point)));
    if (MemError() == noErr) {
        Polygon *p = reinterpret_cast<Polygon *>(*h);
        p->pointCount = SInt16(n);
        // Ten bytes for the size and bounds plus four per point: 4 points give 26. From 8190
        // points on the sum exceeds a signed 16-bit value and stays at 32767.
        p->polySize = SInt16(std::min<size_t>(10 + 4 * n, 32767));
        // Starts inside out so that the first point sets all four sides. Right and bottom end up
        // as the largest coordinates themselves, not one past them.
        Rect box{32767, 32767, -32768, -32768};
        for (size_t i = 0; i < n; ++i) {
            Point pt = rec->points[i];
            p->polyPoints[i] = pt;
            box.left = std::min(box.left, pt.h);
            box.top = std::min(box.top, pt.v);
            box.right = std::max(box.right, pt.h);
            box.bottom = std::max(box.bottom, pt.v);
        }
        p->polyBBox = n ? box : Rect{0, 0, 0, 0};
    } else {
        QDSetError(memFullErr);
    }
    delete rec;
}

void KillPoly(PolyHandle poly)
{
    if (poly)
        DisposeHandle(reinterpret_cast<Handle>(poly));
}

// Moves the points and the stored bounds together, so the two keep agreeing.
void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv)
{
    if (!poly || !*poly)
        return;
    Polygon *p = *poly;
    for (int i = 0; i < p->pointCount; ++i) {
        p->polyPoints[i].h = SInt16(p->polyPoints[i].h + dh);
        p->polyPoints[i].v = SInt16(p->polyPoints[i].v + dv);
    }
    OffsetRect(&p->polyBBox, dh, dv);
}

void FramePoly(PolyHandle poly)
{
    if (poly)
        QDCurrentProcs()->polyProc(kQDGrafVerbFrame, poly);
}
void PaintPoly(PolyHandle poly)
{
    if (poly)
        QDCurrentProcs()->polyProc(kQDGrafVerbPaint, poly);
}
void ErasePoly(PolyHandle poly)
{
    if (poly)
        QDCurrentProcs()->polyProc(kQDGrafVerbErase, poly);
}
void InvertPoly(PolyHandle poly)
{
    if (poly)
        QDCurrentProcs()->polyProc(kQDGrafVerbInvert, poly);
}

void FillPoly(PolyHandle poly, const Pattern *pat)
{
    if (!poly || !pat)
        return;
    with_fill(
        pat, nullptr,
        [](const void *a) { QDCurrentProcs()->polyProc(kQDGrafVerbFill, PolyHandle(const_cast<void *>(a))); }, poly);
}

void ScrollRect(const Rect *r, SInt16 dh, SInt16 dv, RgnHandle updateRgn)
{
    // Done before any early return, so the caller never sees an old update region after a scroll
    // that did nothing.
    if (updateRgn)
        SetEmptyRgn(updateRgn);
    if (empty_rect(r))
        return;
    CGrafPtr port = QDPort();
    const PixMap *pm = *port->portPixMap;
    const Rect &b = pm->bounds;
    Area area, moved, uncovered;
    // Limits the scroll to the drawable part of r; pixels outside it are neither moved nor erased,
    // nor do they enter updateRgn.
    QDDrawableRegion(port, &area.r);
    pixman_region32_intersect_rect(&area.r, &area.r, r->left, r->top, unsigned(r->right - r->left),
                                   unsigned(r->bottom - r->top));
    // The pixels that land inside the area come from inside it.
    pixman_region32_copy(&moved.r, &area.r);
    // Moved is where pixels land. With an area of columns 0 to 99 and dh = 10 it becomes columns
    // 10 to 99, leaving 0 to 9 uncovered.
    pixman_region32_translate(&moved.r, dh, dv);
    pixman_region32_intersect(&moved.r, &moved.r, &area.r);
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(&moved.r, &n);
    // When the distance exceeds the area nothing lands inside it, so the copy is skipped and the
    // whole area is erased below.
    if (n > 0 && (dh || dv)) {
        // Copy through a snapshot of the source extents, so overlap is harmless.
        const pixman_box32_t *e = pixman_region32_extents(&moved.r);
        // The source is the landing extents shifted back by dh, dv. Each pixel takes four bytes,
        // and the map's bounds are subtracted to turn port coordinates into map columns and rows.
        int sx1 = e->x1 - dh, sy1 = e->y1 - dv, sw = e->x2 - e->x1, sh = e->y2 - e->y1;
        std::vector<UInt32> snap(size_t(sw) * size_t(sh));
        for (int y = 0; y < sh; ++y)
            std::memcpy(&snap[size_t(y) * size_t(sw)], QDPixelAt(pm, sx1 - b.left, sy1 + y - b.top), size_t(sw) * 4);
        // Writes only the boxes of moved, though the snapshot covers their full extents, so pixels
        // hidden by a clip hole stay as they are.
        for (int i = 0; i < n; ++i)
            for (int y = boxes[i].y1; y < boxes[i].y2; ++y)
                std::memcpy(QDPixelAt(pm, boxes[i].x1 - b.left, y - b.top),
                            &snap[size_t(y - dv - sy1) * size_t(sw) + size_t(boxes[i].x1 - dh - sx1)],
                            size_t(boxes[i].x2 - boxes[i].x1) * 4);
        QDMarkDirty(port, &moved.r);
    }
    pixman_region32_subtract(&uncovered.r, &area.r, &moved.r);
    if (!dh && !dv)
        pixman_region32_clear(&uncovered.r);
    // Erased after the copy, with the same background pattern and mode as the erase verb.
    if (pixman_region32_not_empty(&uncovered.r))
        QDFillArea(port, &uncovered.r, &port->bkPat, port->bkPixPat, patCopy);
    if (updateRgn)
        pixman_region32_copy(QDRegionPixman(updateRgn), &uncovered.r);
}

Boolean GetPixel(SInt16 h, SInt16 v)
{
    // Looks at the high byte of each component, so 0xFF00 and 0xFFFF both count as full. A point
    // outside the map reads as white and answers false.
    RGBColor c;
    GetCPixel(h, v, &c);
    return (c.red < 0xFF00 || c.green < 0xFF00 || c.blue < 0xFF00) ? kTrue : kFalse;
}

void GetCPixel(SInt16 h, SInt16 v, RGBColor *color)
{
    if (!color)
        return;
    const PixMap *pm = *QDPort()->portPixMap;
    const Rect &b = pm->bounds;
    // Reads are limited by the map's bounds alone, so a pixel outside the clip region can be read
    // though SetCPixel would not change it.
    if (h < b.left || h >= b.right || v < b.top || v >= b.bottom) {
        *color = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        return;
    }
    *color = QDRGBFromPixel(*QDPixelAt(pm, h - b.left, v - b.top));
}

void SetCPixel(SInt16 h, SInt16 v, const RGBColor *color)
{
    if (!color)
        return;
    CGrafPtr port = QDPort();
    Area px, clip;
    rect_area(Rect{v, h, SInt16(v + 1), SInt16(h + 1)}, &px);
    // The point must lie in the port's drawable region; elsewhere the call leaves the map alone
    // and marks nothing dirty.
    QDDrawableRegion(port, &clip.r);
    if (!pixman_region32_contains_point(&clip.r, h, v, nullptr))
        return;
    const PixMap *pm = *port->portPixMap;
    *QDPixelAt(pm, h - pm->bounds.left, v - pm->bounds.top) = QDPixelFromRGB(color);
    // The one-pixel region reports just this pixel as changed.
    QDMarkDirty(port, &px.r);
}

void QDOvalRegion(const Rect *r, RgnHandle dst)
{
    if (!r || !dst)
        return;
    // Computed from the rectangle alone, without the port, pen or clip. It replaces what dst held,
    // and an empty rectangle gives an empty region.
    Area a;
    oval_area(*r, &a);
    pixman_region32_copy(QDRegionPixman(dst), &a.r);
}

void QDRoundRectRegion(const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight, RgnHandle dst)
{
    if (!r || !dst)
        return;
    Area a;
    // Corner ovals less than 2 wide or high give the plain rectangle, as in PaintRoundRect.
    round_rect_area(*r, ovalWidth, ovalHeight, &a);
    pixman_region32_copy(QDRegionPixman(dst), &a.r);
}
