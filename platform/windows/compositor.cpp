// Repainting the screen from the windows.
#include "platform/windows/compositor.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <vector>

#include "platform/host/host.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/raster.h"
#include "platform/windows/window_frames.h"

namespace {

// Repaints the screen back to front from damage that gathers between flushes. The damage calls add
// screen areas to one shared region. CompositorFlush adds what was drawn in the window ports,
// composes the damaged areas into the screen's pixel map, hands the result to the host and only
// then empties the region. Changing an overlay or the outline only records damage, so nothing
// shows until the next flush.
struct CompositorState {
    // In screen coordinates and already cut to the screen, since CompositorDamage clips what it
    // adds.
    RgnHandle damage = nullptr;
    ScreenOverlayProc overlay = nullptr;
    ScreenOverlayProc dragOverlay = nullptr;
    bool hasOutline = false;
    Rect outline{0, 0, 0, 0};
    long presents = 0;
};

// The region is made on first use; should NewRgn give null, the next call tries again.
CompositorState &cs()
{
    static CompositorState s;
    if (!s.damage)
        s.damage = NewRgn();
    return s;
}

Rect screenRect()
{
    Rect r;
    QDScreenBounds(&r);
    return r;
}

// Row lengths are counted in 32-bit pixels here, hence rowBytes / 4. The canvas holds a raw
// pointer into the pixel map, so compose makes a new one each time.
RasterCanvas screenCanvas(const Rect &clip)
{
    PixMapHandle pm = QDScreenPixMap();
    Rect b = (*pm)->bounds;
    return RasterMakeCanvas(reinterpret_cast<UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4, b, clip);
}

// The desktop: a deep blue, lighter towards the top, with a soft glow.  Made
// once per screen size and copied from then on.
const std::vector<UInt32> &desktopImage(int width, int height)
{
    static std::vector<UInt32> image;
    static int madeW = 0, madeH = 0;
    if (madeW == width && madeH == height)
        return image;
    image.resize(std::size_t(width) * std::size_t(height));
    // The glow is a product of a curve across and a curve down: one
    // exponential a column and one a row, not one a pixel.
    std::vector<double> across(static_cast<std::size_t>(width));
    for (int h = 0; h < width; h++) {
        double x = double(h) / std::max(1, width) - 0.5;
        across[std::size_t(h)] = std::exp(-x * x * 3.0);
    }
    for (int v = 0; v < height; v++) {
        // t runs from 0 at the top towards 1 at the bottom, and the glow peaks at mid-width, a
        // quarter of the way down. There glow is 1 and t is 0.25, which gives red 34 + 40 + 18 =
        // 92, green 162 (from 162.5) and blue 228.
        double t = double(v) / std::max(1, height);
        double y = t - 0.25;
        const double down = std::exp(-y * y * 6.0);
        for (int h = 0; h < width; h++) {
            double glow = across[std::size_t(h)] * down;
            int r = int(34 + 40 * glow + (1 - t) * 24);
            int g = int(78 + 62 * glow + (1 - t) * 30);
            int b = int(140 + 70 * glow + (1 - t) * 24);
            image[std::size_t(v) * std::size_t(width) + std::size_t(h)] =
                RasterRGB(std::min(r, 255), std::min(g, 255), std::min(b, 255));
        }
    }
    madeW = width;
    madeH = height;
    return image;
}

void paintDesktop(const RasterCanvas &c, const Rect &area)
{
    Rect screen = screenRect();
    int width = screen.right - screen.left, height = screen.bottom - screen.top;
    const std::vector<UInt32> &image = desktopImage(width, height);
    // An empty span must leave here: std::copy below needs its end not to lie before its start.
    int left = std::max<int>(area.left, c.clip.left), right = std::min<int>(area.right, c.clip.right);
    if (right <= left)
        return;
    for (int v = std::max(area.top, c.clip.top); v < std::min(area.bottom, c.clip.bottom); v++) {
        // The source is indexed from the screen's corner, the destination from the canvas bounds,
        // so each subtracts its own origin.
        const UInt32 *src = image.data() + std::ptrdiff_t(v - screen.top) * width + (left - screen.left);
        UInt32 *dst = c.pixels + std::ptrdiff_t(v - c.bounds.top) * c.rowPixels + (left - c.bounds.left);
        std::copy(src, src + (right - left), dst);
    }
}

// Mixes three colours channel by channel. The weights should add up to 1, or the result gets
// darker or brighter. With weights 0.25, 0.25 and 0.5 on channel values 100, 0 and 200 the sum is
// 125. The top byte of the result is left zero.
UInt32 blend3(UInt32 under, double wu, UInt32 edge, double we, UInt32 src, double ws)
{
    auto ch = [&](int shift) {
        double v = ((under >> shift) & 0xFF) * wu + ((edge >> shift) & 0xFF) * we + ((src >> shift) & 0xFF) * ws;
        return UInt32(std::clamp(int(v + 0.5), 0, 255)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// Paints one window over whatever the canvas already holds, so the windows behind it must be there
// first: the shadow and the rounded corners blend with them.
void paintWindow(WindowRef w, const RasterCanvas &c, const Rect &area)
{
    WindowFrameParts parts = WFParts(w);
    int radius, offsetV, alpha;
    WFShadowLook(w, &radius, &offsetV, &alpha);
    // Comes before the intersection test because the shadow reaches beyond the structure: an area
    // beside the window may need the shadow and nothing else.
    RasterShadow(c, parts.structure, radius, offsetV, alpha);
    Rect sect;
    if (!SectRect(&parts.structure, &area, &sect))
        return;
    // Frame pixels around the content.
    if (w->frame) {
        PixMapHandle fpm = GetGWorldPixMap(w->frame);
        const UInt32 *fpx = reinterpret_cast<const UInt32 *>((*fpm)->baseAddr);
        SInt32 frow = (*fpm)->rowBytes / 4;
        SInt16 fw = SInt16((*fpm)->bounds.right - (*fpm)->bounds.left);
        SInt16 fh = SInt16((*fpm)->bounds.bottom - (*fpm)->bounds.top);
        const int cr = parts.cornerRadius;
        Rect inner = parts.structure;
        InsetRect(&inner, 1, 1);
        UInt32 edge = WFEdgeColor(w);
        for (int v = sect.top; v < sect.bottom; v++) {
            int fy = v - parts.structure.top;
            if (fy >= fh)
                break;
            // Shifted back by the left bound so that row[h] takes a screen coordinate directly.
            UInt32 *row = c.pixels + std::ptrdiff_t(v - c.bounds.top) * c.rowPixels - c.bounds.left;
            bool contentRow = v >= parts.content.top && v < parts.content.bottom;
            for (int h = sect.left; h < sect.right; h++) {
                if (contentRow && h >= parts.content.left && h < parts.content.right) {
                    // Jumps over the content, which is copied further down. With content from 10
                    // to 200, h goes from 10 to 199 and the loop's increment makes it 200, the
                    // first frame pixel on the right.
                    h = parts.content.right - 1;
                    continue;
                }
                int fx = h - parts.structure.left;
                if (fx >= fw)
                    break;
                UInt32 src = fpx[std::ptrdiff_t(fy) * frow + fx];
                // Only the top rows need coverage; below them the frame pixels are copied as they
                // are.
                if (cr > 0 && fy < cr + 1) {
                    double cov = RasterRoundRectCoverage(parts.structure, cr, h, v, true);
                    if (cov < 1.0 || (h < parts.structure.left + cr + 1 || h >= parts.structure.right - cr - 1)) {
                        // Coverage of the shape one pixel further in. What lies in the outer shape
                        // but not in this one is the edge line.
                        double ci = RasterRoundRectCoverage(inner, cr - 1, h, v, true);
                        if (!(h >= inner.left && h < inner.right && v >= inner.top))
                            ci = 0;
                        // Keeps cov - ci from going negative. The three weights add up to 1: cov
                        // 0.8 and ci 0.3 give 0.2 of what is beneath, 0.5 edge and 0.3 frame.
                        ci = std::min(ci, cov);
                        row[h] = blend3(row[h], 1.0 - cov, edge, cov - ci, src, ci);
                        continue;
                    }
                }
                row[h] = src;
            }
        }
    }
    // Content.
    Rect content;
    if (w->port && SectRect(&parts.content, &area, &content)) {
        PixMapHandle pm = GetGWorldPixMap(w->port);
        const UInt32 *px = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
        SInt32 prow = (*pm)->rowBytes / 4;
        SInt16 pw = SInt16((*pm)->bounds.right - (*pm)->bounds.left);
        SInt16 ph = SInt16((*pm)->bounds.bottom - (*pm)->bounds.top);
        for (int v = content.top; v < content.bottom; v++) {
            int y = v - parts.content.top;
            if (y >= ph)
                break;
            int x0 = content.left - parts.content.left;
            // The port may be narrower than the content. With pw 100, x0 40 and 80 pixels wanted,
            // 60 are copied and the rest keeps what was beneath.
            int n = std::min<int>(content.right - content.left, pw - x0);
            if (n <= 0)
                continue;
            UInt32 *dst = c.pixels + std::ptrdiff_t(v - c.bounds.top) * c.rowPixels + (content.left - c.bounds.left);
            std::copy(px + std::ptrdiff_t(y) * prow + x0, px + std::ptrdiff_t(y) * prow + x0 + n, dst);
        }
        // After the copy, which would otherwise paint over it.
        WFPaintGrowBox(w, c);
    }
}

void compose(const Rect &area)
{
    CompositorState &s = cs();
    RasterCanvas c = screenCanvas(area);
    if (c.clip.right <= c.clip.left || c.clip.bottom <= c.clip.top)
        return;
    paintDesktop(c, c.clip);
    // The list runs from front to back and is painted in reverse, so the first window ends on top.
    std::vector<WindowRef> order;
    for (WindowRef w = WLFirst(); w; w = w->next)
        if (w->visible)
            order.push_back(w);
    int reach = WFShadowReach();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        WindowFrameParts parts = WFParts(*it);
        Rect around = parts.structure;
        // Widened by the shadow's reach, so that a window whose shadow alone touches the area is
        // still painted.
        InsetRect(&around, SInt16(-reach), SInt16(-reach));
        Rect dummy;
        if (SectRect(&around, &c.clip, &dummy))
            paintWindow(*it, c, c.clip);
    }
    // The drag overlay comes second and so lies above the other. Each draws through the screen
    // port, clipped to this area, and the caller's port and the screen port's clip are put back
    // afterwards.
    for (ScreenOverlayProc proc : {s.overlay, s.dragOverlay}) {
        if (!proc)
            continue;
        GrafPtr savePort;
        GetPort(&savePort);
        SetPort(QDScreenPort());
        RgnHandle saveClip = NewRgn();
        GetClip(saveClip);
        ClipRect(&c.clip);
        proc(&c.clip);
        SetClip(saveClip);
        DisposeRgn(saveClip);
        SetPort(savePort);
    }
    if (s.hasOutline) {
        const Rect &o = s.outline;
        UInt32 ink = RasterRGB(40, 40, 40);
        // Right and bottom are exclusive, so the last column and row are at right - 1 and bottom -
        // 1.
        RasterHLine(c, o.left, o.right, o.top, ink, 200);
        RasterHLine(c, o.left, o.right, SInt16(o.bottom - 1), ink, 200);
        RasterVLine(c, o.left, o.top, o.bottom, ink, 200);
        RasterVLine(c, SInt16(o.right - 1), o.top, o.bottom, ink, 200);
    }
}

}  // namespace

void CompositorDamage(const Rect &area)
{
    Rect r = area;
    Rect screen = screenRect();
    if (!SectRect(&r, &screen, &r))
        return;
    RgnHandle add = NewRgn();
    RectRgn(add, &r);
    UnionRgn(cs().damage, add, cs().damage);
    DisposeRgn(add);
}

// Covers the window and its shadow where they are at the time of the call; a move needs one call
// before it and one after.
void CompositorDamageWindow(WindowRef w)
{
    WindowFrameParts parts = WFParts(w);
    Rect r = parts.structure;
    int reach = WFShadowReach();
    InsetRect(&r, SInt16(-reach), SInt16(-reach));
    CompositorDamage(r);
}

void CompositorDamageAll() { CompositorDamage(screenRect()); }

// The order matters: port drawing and frames add to the damage before it is tested, and the damage
// is emptied only once every area has been composed.
void CompositorFlush()
{
    CompositorState &s = cs();
    RgnHandle dirt = NewRgn();
    for (WindowRef w = WLFirst(); w; w = w->next) {
        if (w->port) {
            QDGetDirtyRegion(w->port, dirt);
            if (!EmptyRgn(dirt)) {
                if (w->visible) {
                    Rect b;
                    GetPixBounds(GetGWorldPixMap(w->port), &b);
                    // From port to screen coordinates. With origin.h 100 and b.left -20 the shift
                    // is 120, so port column -20 lands on screen column 100.
                    OffsetRgn(dirt, SInt16(w->origin.h - b.left), SInt16(w->origin.v - b.top));
                    UnionRgn(s.damage, dirt, s.damage);
                }
                // Hidden windows are cleared too, without adding damage, so showing one has to
                // damage its area separately.
                QDClearDirtyRegion(w->port);
            }
        }
        if (w->visible && w->frameDirty) {
            try {
                WFRender(w);
                CompositorDamageWindow(w);
            } catch (const std::bad_alloc &) {
                // The frame (its title's glyphs) could not be drawn for want
                // of memory: it stays to be drawn, and the flush goes on.
                w->frameDirty = true;
            }
        }
    }
    DisposeRgn(dirt);
    // Drawing straight onto the screen port outside a flush is covered at
    // the next repaint of that area; what it drew is not kept.
    QDClearDirtyRegion(QDScreenPort());
    if (EmptyRgn(s.damage))
        return;
    Rect bounds;
    GetRegionBounds(s.damage, &bounds);
    long count = QDRegionRectCount(s.damage);
    try {
        // Every compose walks the whole window list, so beyond 24 rectangles a single pass over
        // the bounding box replaces them, at the price of repainting undamaged pixels between
        // them.
        if (count > 24) {
            compose(bounds);
        } else {
            for (long i = 0; i < count; i++) {
                Rect r = QDRegionRect(s.damage, i);
                compose(r);
            }
        }
    } catch (const std::bad_alloc &) {
        // Memory running out: the damage stays, to be painted by a later
        // flush; a flush never throws.
        return;
    }
    SetEmptyRgn(s.damage);
    // The overlays draw through the screen port during compose, so its dirty region is cleared
    // again.
    QDClearDirtyRegion(QDScreenPort());
    PixMapHandle pm = QDScreenPixMap();
    HostFrame frame;
    frame.pixels = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    frame.rowPixels = (*pm)->rowBytes / 4;
    Rect screen = screenRect();
    frame.width = SInt16(screen.right - screen.left);
    frame.height = SInt16(screen.bottom - screen.top);
    // The frame describes the whole screen; bounds tells which part was repainted.
    Host()->present(frame, bounds);
    s.presents++;
}

void CompositorSetOverlay(ScreenOverlayProc proc)
{
    cs().overlay = proc;
    CompositorDamageAll();
}

void CompositorSetDragOverlay(ScreenOverlayProc proc)
{
    cs().dragOverlay = proc;
    CompositorDamageAll();
}

// Damages the old rectangle before it is overwritten, so the next flush erases it. Null removes
// the outline.
void CompositorSetOutline(const Rect *outline)
{
    CompositorState &s = cs();
    if (s.hasOutline) {
        Rect old = s.outline;
        CompositorDamage(old);
    }
    s.hasOutline = outline != nullptr;
    if (outline) {
        s.outline = *outline;
        CompositorDamage(*outline);
    }
}

long CompositorPresentCount() { return cs().presents; }

void CompositorReset()
{
    // The menu overlay stays: the Menu Manager registers it once per
    // process.  A drag's overlay lives only as long as the drag.
    CompositorState &s = cs();
    s.dragOverlay = nullptr;
    s.hasOutline = false;
    // Drops old rectangles, which may lie outside a screen that has changed size, before the whole
    // present screen is damaged.
    SetEmptyRgn(s.damage);
    CompositorDamageAll();
}
