// Drag, grow, close and zoom boxes, zooming.
#include "platform/windows/window_tracking.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/host/host.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/compositor.h"
#include "platform/windows/window_frames.h"

namespace {

// Keeps a point inside a rectangle whose right and bottom edges are exclusive: limits of 0 to 640
// turn an h of 700 into 639. An axis on which the rectangle is empty is left unpinned, since
// std::clamp needs its low bound not above its high one.
Point pin(Point p, const Rect &limit)
{
    if (limit.right > limit.left) {
        p.h = std::clamp<SInt16>(p.h, limit.left, SInt16(limit.right - 1));
    }
    if (limit.bottom > limit.top) {
        p.v = std::clamp<SInt16>(p.v, limit.top, SInt16(limit.bottom - 1));
    }
    return p;
}

Rect screenBelowMenuBar()
{
    Rect s;
    QDScreenBounds(&s);
    s.top = SInt16(s.top + GetMBarHeight());
    return s;
}

// Moves the window so that the mouse keeps its place in it, with the title
// bar below the menu bar.
void dragTo(WindowRef w, Point origin0, Point start, Point mouse)
{
    WindowFrameParts parts = WFParts(w);
    // The origin is the content's corner, so the frame above it is added to the menu bar's height
    // to find the highest allowed v. With a 20 pixel menu bar and 22 pixels of frame, v stays at
    // 42 or more.
    SInt16 frameTop = SInt16(parts.content.top - parts.structure.top);
    // Travel is measured from where the drag began, not from the last step, so positions held back
    // by a limit do not add up to a drift.
    SInt16 h = SInt16(origin0.h + (mouse.h - start.h));
    SInt16 v = SInt16(origin0.v + (mouse.v - start.v));
    v = std::max<SInt16>(v, SInt16(GetMBarHeight() + frameTop));
    MoveWindow(w, h, v, kFalse);
}

bool interactiveHost() { return std::strcmp(Host()->name(), "headless") != 0; }

}  // namespace

bool WTTrackButton(WindowRef w, WindowPartCode part, const Rect &box)
{
    Point mouse;
    bool inside = true;
    for (;;) {
        EventsCurrentMouse(&mouse);
        inside = PtInRect(mouse, &box);
        WindowPartCode shown = inside ? part : 0;
        // Redraws only when the mouse crosses the edge of the box, not on each pass of the loop.
        if (w->pressedPart != shown) {
            w->pressedPart = shown;
            w->frameDirty = true;
            CompositorDamageWindow(w);
        }
        if (!StillDown())
            break;
    }
    // The mouse may have moved between the last sample and the release, so the answer comes from a
    // fresh reading.
    EventsCurrentMouse(&mouse);
    inside = PtInRect(mouse, &box);
    if (w->pressedPart != 0) {
        w->pressedPart = 0;
        w->frameDirty = true;
        CompositorDamageWindow(w);
    }
    CompositorFlush();
    return inside;
}

Point WTGrowSize(Point startSize, Point startPt, Point mouse, const Rect &sizeRect)
{
    // The sums are done in int, so a long travel cannot wrap an SInt16 before it is clamped.
    int width = startSize.h + (mouse.h - startPt.h);
    int height = startSize.v + (mouse.v - startPt.v);
    // The rectangle holds sizes, not a place: left and top are the least width and height, right
    // and bottom the greatest. The maximum is raised to the minimum if it is smaller, so the clamp
    // bounds never cross. A 300 wide window dragged 250 to the left would be 50 wide, and a
    // minimum of 64 makes it 64.
    int minW = std::max<int>(1, sizeRect.left), minH = std::max<int>(1, sizeRect.top);
    int maxW = std::max<int>(minW, sizeRect.right), maxH = std::max<int>(minH, sizeRect.bottom);
    width = std::clamp(width, minW, maxW);
    height = std::clamp(height, minH, maxH);
    return Point{SInt16(height), SInt16(width)};
}

void DragWindow(WindowRef window, Point startPt, const Rect *boundsRect)
{
    if (!window || !WLContains(window))
        return;
    // With the Command key down the window moves without coming to the front.
    if (!(GetCurrentKeyModifiers() & cmdKey))
        SelectWindow(window);
    // A window that cannot move still holds on to the press until the button is released.
    if (!WFIsMovable(window)) {
        while (StillDown()) {
        }
        return;
    }
    // The limit applies to the mouse, not to the window's edges.
    Rect limit = boundsRect ? *boundsRect : screenBelowMenuBar();
    const Point origin0 = window->origin;
    Point mouse;
    while (StillDown()) {
        EventsCurrentMouse(&mouse);
        dragTo(window, origin0, startPt, pin(mouse, limit));
    }
    EventsCurrentMouse(&mouse);
    dragTo(window, origin0, startPt, pin(mouse, limit));
    CompositorFlush();
}

long GrowWindow(WindowRef window, Point startPt, const Rect *sizeRect)
{
    if (!window || !WLContains(window))
        return 0;
    Rect screen;
    QDScreenBounds(&screen);
    // Rect lists top, left, bottom, right, so the default is at least 64 by 64 and at most the
    // size of the screen.
    Rect limits = sizeRect ? *sizeRect : Rect{64, 64, screen.bottom, screen.right};
    const Point startSize{window->height, window->width};
    WindowFrameParts parts = WFParts(window);
    Point size = startSize;
    Point mouse;
    for (;;) {
        EventsCurrentMouse(&mouse);
        size = WTGrowSize(startSize, startPt, mouse, limits);
        // Only an outline follows the mouse. The window itself is not resized here; the caller
        // passes the answer on to SizeWindow.
        Rect outline = parts.structure;
        outline.right = SInt16(outline.right + (size.h - startSize.h));
        outline.bottom = SInt16(outline.bottom + (size.v - startSize.v));
        CompositorSetOutline(&outline);
        if (!StillDown())
            break;
    }
    EventsCurrentMouse(&mouse);
    size = WTGrowSize(startSize, startPt, mouse, limits);
    CompositorSetOutline(nullptr);
    CompositorFlush();
    // Zero tells the caller that nothing changed. A real size is never zero, because WTGrowSize
    // keeps both sides at 1 or more.
    if (size.h == startSize.h && size.v == startSize.v)
        return 0;
    // Height goes in the high word and width in the low one: 300 high by 400 wide gives
    // 0x012C0190.
    return (long(UInt16(size.v)) << 16) | long(UInt16(size.h));
}

Boolean TrackGoAway(WindowRef window, Point)
{
    if (!window || !WLContains(window))
        return kFalse;
    WindowFrameParts parts = WFParts(window);
    // An empty rectangle means that the window has no such box, so there is nothing to track.
    if (parts.closeBox.right <= parts.closeBox.left)
        return kFalse;
    return WTTrackButton(window, inGoAway, parts.closeBox) ? kTrue : kFalse;
}

Boolean TrackBox(WindowRef window, Point, WindowPartCode partCode)
{
    if (!window || !WLContains(window))
        return kFalse;
    WindowFrameParts parts = WFParts(window);
    if (parts.zoomBox.right <= parts.zoomBox.left)
        return kFalse;
    return WTTrackButton(window, partCode, parts.zoomBox) ? kTrue : kFalse;
}

void ZoomWindow(WindowRef window, WindowPartCode partCode, Boolean front)
{
    if (!window || !WLContains(window))
        return;
    Rect target;
    if (partCode == inZoomOut) {
        // The present bounds are saved before the move, so that a later inZoomIn can bring the
        // window back to them.
        window->userState = Rect{window->origin.v, window->origin.h, SInt16(window->origin.v + window->height),
                                 SInt16(window->origin.h + window->width)};
        (void)GetWindowStandardState(window, &target);  // fails only for a null window
    } else if (partCode == inZoomIn) {
        target = window->userState;
    } else {
        return;
    }
    if (target.right <= target.left || target.bottom <= target.top)
        return;
    MoveWindow(window, target.left, target.top, kFalse);
    SizeWindow(window, SInt16(target.right - target.left), SInt16(target.bottom - target.top), kTrue);
    if (front)
        SelectWindow(window);
}

OSErr ZoomRects(const Rect *fromRect, const Rect *toRect, SInt16 zoomSteps, SInt16)
{
    if (!fromRect || !toRect)
        return paramErr;
    int steps = std::clamp<int>(zoomSteps, 1, 25);
    // Only an interactive host waits between steps; the headless one runs through them without
    // delay.
    bool wait = interactiveHost();
    for (int i = 1; i <= steps; i++) {
        // Multiplying before dividing keeps the fraction, and the last step lands exactly on the
        // target. From 10 to 50 in 4 steps gives 20, 30, 40, 50.
        auto mix = [&](SInt16 a, SInt16 b) { return SInt16(a + (b - a) * i / steps); };
        Rect r{mix(fromRect->top, toRect->top), mix(fromRect->left, toRect->left),
               mix(fromRect->bottom, toRect->bottom), mix(fromRect->right, toRect->right)};
        CompositorSetOutline(&r);
        CompositorFlush();
        if (wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }
    CompositorSetOutline(nullptr);
    CompositorFlush();
    return noErr;
}

long DragGrayRgn(RgnHandle theRgn, Point startPt, const Rect *limitRect, const Rect *slopRect, SInt16 axis,
                 DragGrayRgnUPP actionProc)
{
    if (!theRgn)
        return 0;
    // Only the region's bounding box is dragged as the outline, whatever the region's shape.
    Rect shape;
    GetRegionBounds(theRgn, &shape);
    // The mouse in the port's coordinates, kept in the limit and on its axis.
    auto local = [](Point global) {
        GlobalToLocal(&global);
        return global;
    };
    auto delta = [&](Point mouse) {
        if (limitRect)
            mouse = pin(mouse, *limitRect);
        Point d{SInt16(mouse.v - startPt.v), SInt16(mouse.h - startPt.h)};
        if (axis == hAxisOnly)
            d.v = 0;
        else if (axis == vAxisOnly)
            d.h = 0;
        return d;
    };
    auto show = [&](Point d) {
        Rect r = shape;
        OffsetRect(&r, d.h, d.v);
        // The outline is drawn in screen coordinates, so the box is shifted by the distance
        // between its corner's local and global positions.
        Point tl{r.top, r.left};
        LocalToGlobal(&tl);
        OffsetRect(&r, SInt16(tl.h - r.left), SInt16(tl.v - r.top));
        // A line one pixel wide still shows as a line.
        if (r.right - r.left < 1)
            r.right = SInt16(r.left + 1);
        CompositorSetOutline(&r);
    };
    Point mouse;
    for (;;) {
        EventsCurrentMouse(&mouse);
        show(delta(local(mouse)));
        if (actionProc)
            actionProc();
        if (!StillDown())
            break;
    }
    EventsCurrentMouse(&mouse);
    Point end = local(mouse);
    CompositorSetOutline(nullptr);
    CompositorFlush();
    // The slop test uses the unpinned mouse. A release outside answers 0x8000 in both halves,
    // which tells the caller that the drag was abandoned.
    if (slopRect && !PtInRect(end, slopRect))
        return long(0x80008000L);
    Point d = delta(end);
    return (long(UInt16(d.v)) << 16) | long(UInt16(d.h));
}

OSStatus TrackWindowProxyDrag(WindowRef window, Point startPt)
{
    if (!window || !WLContains(window))
        return paramErr;
    if (!window->hasProxy)
        return errWindowDoesNotHaveProxy;
    if (!WaitMouseMoved(startPt))
        return noErr;
    WindowProxyDragProc proc = WTProxyDragProc();
    // A proxy set by type alone has an empty file name, so there is no file to hand over and the
    // window is dragged instead.
    if (proc && window->proxySpec.name[0] != 0) {
        // A local copy keeps the file description valid even if the window's proxy changes during
        // the drag.
        const FSSpec file = window->proxySpec;
        return proc(window, startPt, &file);
    }
    DragWindow(window, startPt, nullptr);
    return noErr;
}

namespace {
WindowProxyDragProc g_proxyDrag = nullptr;
}

WindowProxyDragProc WTProxyDragProc() { return g_proxyDrag; }

void WMSetProxyDragProc(WindowProxyDragProc proc) { g_proxyDrag = proc; }
