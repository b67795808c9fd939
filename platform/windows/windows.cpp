// Window Manager calls: making windows, the list, bounds, titles, updating.
#include "platform/windows/windows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/compositor.h"
#include "platform/windows/window_frames.h"
#include "platform/windows/window_list.h"

namespace {

// Answers null over the menu bar and over the desk, where FindWindow leaves the window null.
WindowRef windowAt(Point where)
{
    WindowRef w = nullptr;
    WindowPartCode part = FindWindow(where, &w);
    return part == inMenuBar ? nullptr : w;
}

// Marks every frame for redrawing, hidden ones included, but damages the screen only where a
// window shows.
void foregroundChanged(Boolean fg)
{
    WFSetProgramActive(fg);
    for (WindowRef w = WLFirst(); w; w = w->next) {
        w->frameDirty = true;
        if (w->visible)
            CompositorDamageWindow(w);
    }
}

void screenResized() { CompositorDamageAll(); }

// The callbacks through which the Event Manager reaches this code. The initializers are
// positional, so their order must match the fields of WindowEventSource.
const WindowEventSource kSource = {WLNextActivate,  WLNextUpdate,      windowAt,
                                   CompositorFlush, foregroundChanged, screenResized};

// WLContains only compares pointers and does not read through w, so a reference to a window
// already disposed of is turned away without touching its memory, as long as no new window has
// taken the same address.
bool valid(WindowRef w) { return w && WLContains(w); }

std::vector<WindowDisposeHook> &disposeHooks()
{
    // A static inside the function is built on first use, so a hook can be added even while other
    // files' globals are still being initialized.
    static std::vector<WindowDisposeHook> hooks;
    return hooks;
}

Rect contentRect(WindowRef w)
{
    return Rect{w->origin.v, w->origin.h, SInt16(w->origin.v + w->height), SInt16(w->origin.h + w->width)};
}

// Updates the port's screen position after the window moved.
void placePort(WindowRef w)
{
    if (w->port)
        w->port->globalOffset = w->origin;
}

void defaultStandardState(WindowRef w, Rect *r)
{
    (void)GetAvailableWindowPositioningBounds(nullptr, r);  // the main screen always answers
    // Only the differences between structure and content matter here, that is, the thickness of
    // the frame on each side. They do not depend on where the window is now.
    WindowFrameParts parts = WFParts(w);
    // Leave room for the frame around the content.
    r->top = SInt16(r->top + (parts.content.top - parts.structure.top));
    r->left = SInt16(r->left + (parts.content.left - parts.structure.left));
    r->right = SInt16(r->right - (parts.structure.right - parts.content.right));
    r->bottom = SInt16(r->bottom - (parts.structure.bottom - parts.content.bottom));
}

WindowRef makeWindow(const Rect *bounds)
{
    // Registers the event source before the first window exists, so that its events can be found.
    WMStart();
    if (!bounds || bounds->right <= bounds->left || bounds->bottom <= bounds->top)
        return nullptr;
    auto *w = new (std::nothrow) OpaqueWindowPtr;
    if (!w)
        return nullptr;
    // The port starts at (0, 0) and has the size of the bounds, while their place on the screen
    // goes into origin.
    Rect local{0, 0, SInt16(bounds->bottom - bounds->top), SInt16(bounds->right - bounds->left)};
    if (NewGWorld(&w->port, 32, &local, nullptr, nullptr, 0) != noErr || !w->port) {
        delete w;
        return nullptr;
    }
    // The record returned from here is not in the list yet. The caller must insert it, since most
    // calls turn away a window that fails valid().
    w->port->owner = w;
    w->origin = Point{bounds->top, bounds->left};
    w->width = local.right;
    w->height = local.bottom;
    placePort(w);
    // Starts empty: a hidden window asks for no update, and ShowWindow fills the region later.
    w->updateRgn = NewRgn();
    w->userState = *bounds;
    return w;
}

void insertNew(WindowRef w, WindowRef behind)
{
    // kFirstWindowOfClass is a marker and not a window, so it must be caught before WLInsertBehind
    // looks for it in the list. A null behind ends up at the back of the layer.
    if (behind == kFirstWindowOfClass)
        WLInsertFront(w);
    else
        WLInsertBehind(w, behind);
}

}  // namespace

void WMStart() { SetWindowEventSource(&kSource); }

// ---------------------------------------------------------------- making windows

WindowRef NewCWindow(void *, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                     WindowRef behind, Boolean goAwayFlag, SRefCon refCon)
{
    // The caller's storage pointer is ignored; the record comes from the heap and DisposeWindow
    // frees it.
    WindowRef w = makeWindow(boundsRect);
    if (!w)
        return nullptr;
    // Memory running out while the frame is set up or the window shown
    // answers NULL, as a window that could not be had at all does.
    try {
        // Comes before insertNew, which reads windowClass to choose the layer.
        WFSetupFromProcID(w, procID, goAwayFlag);
        // A Pascal string keeps its length in byte 0, so a title of 3 characters copies 4 bytes.
        if (title)
            std::memcpy(w->title, title, std::size_t(title[0]) + 1);
        w->refCon = refCon;
        insertNew(w, behind);
        if (visible)
            ShowWindow(w);
    } catch (const std::bad_alloc &) {
        // DisposeWindow does nothing for a window that is not in the list. If the failure came
        // before insertNew, the window is linked first so that its port, regions and record are
        // freed.
        if (!valid(w))
            insertNew(w, behind);  // a link of the list: allocates nothing
        DisposeWindow(w);
        return nullptr;
    }
    return w;
}

WindowRef NewWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                    WindowRef behind, Boolean goAwayFlag, SRefCon refCon)
{
    return NewCWindow(wStorage, boundsRect, title, visible, procID, behind, goAwayFlag, refCon);
}

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect *contentBounds,
                         WindowRef *outWindow)
{
    if (!outWindow || !contentBounds)
        return paramErr;
    *outWindow = nullptr;
    // Only these classes are accepted; another one is refused before anything is allocated.
    switch (windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kFloatingWindowClass:
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kPlainWindowClass: break;
    default: return errUnsupportedWindowAttributesForClass;
    }
    WindowRef w = makeWindow(contentBounds);
    if (!w)
        return memFullErr;
    w->windowClass = windowClass;
    w->attributes = attributes;
    w->procID = windowClass == kDocumentWindowClass ? kWindowDocumentProc : kWindowPlainDialogProc;
    // The window goes to the front of its layer but stays hidden. Nothing is drawn or hilited
    // until ShowWindow is called.
    WLInsertFront(w);
    *outWindow = w;
    return noErr;
}

void AddWindowDisposeHook(WindowDisposeHook hook)
{
    auto &hooks = disposeHooks();
    // Null and repeated hooks are dropped, so a hook runs once for each window disposed of.
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void DisposeWindow(WindowRef window)
{
    if (!valid(window))
        return;
    // Hooks run first, while the window is still in the list and its port and regions still exist.
    for (WindowDisposeHook hook : disposeHooks())
        hook(window);
    // The damage is posted while the window's place and frame are still known, so that what lies
    // under it is redrawn.
    if (window->visible)
        CompositorDamageWindow(window);
    WLRemove(window);
    // Runs after the removal, so the next visible window can become the active one.
    WLRecomputeHilite();
    DisposeWindowEventTarget(window);
    GrafPtr current;
    GetPort(&current);
    // The current port must not be left pointing at a world about to be freed, so drawing falls
    // back to the screen's port.
    if (current == window->port)
        SetPort(QDScreenPort());
    if (window->port)
        DisposeGWorld(window->port);
    if (window->frame)
        DisposeGWorld(window->frame);
    if (window->updateRgn)
        DisposeRgn(window->updateRgn);
    if (window->savedVisRgn)
        DisposeRgn(window->savedVisRgn);
    delete window;
}

// ---------------------------------------------------------------- ports and bounds

CGrafPtr GetWindowPort(WindowRef window) { return window ? window->port : nullptr; }

void SetPortWindowPort(WindowRef window)
{
    if (window && window->port)
        SetPort(window->port);
}

WindowRef GetWindowFromPort(CGrafPtr port)
{
    if (!port)
        return nullptr;
    // Searches the list instead of reading the port's owner field, so a port that belongs to no
    // listed window answers null.
    for (WindowRef w = WLFirst(); w; w = w->next)
        if (w->port == port)
            return w;
    return nullptr;
}

Rect *GetWindowPortBounds(WindowRef window, Rect *bounds)
{
    if (!bounds)
        return nullptr;
    // A window without a port still gives a defined answer, an empty rectangle.
    if (!window || !window->port) {
        *bounds = Rect{0, 0, 0, 0};
        return bounds;
    }
    return GetPortBounds(window->port, bounds);
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect *globalBounds)
{
    if (!window || !globalBounds)
        return paramErr;
    WindowFrameParts p = WFParts(window);
    const Rect *r = nullptr;
    // The drag region is the same rectangle as the title bar, and the global port region the same
    // as the content.
    switch (regionCode) {
    case kWindowStructureRgn: r = &p.structure; break;
    case kWindowContentRgn:
    case kWindowGlobalPortRgn: r = &p.content; break;
    case kWindowTitleBarRgn:
    case kWindowDragRgn: r = &p.titleBar; break;
    case kWindowTitleTextRgn: r = &p.titleText; break;
    case kWindowCloseBoxRgn: r = &p.closeBox; break;
    case kWindowZoomBoxRgn: r = &p.zoomBox; break;
    case kWindowGrowRgn: r = &p.growBox; break;
    case kWindowCollapseBoxRgn: r = &p.collapseBox; break;
    case kWindowTitleProxyIconRgn: r = &p.proxyIcon; break;
    default: return errInvalidWindowProperty;
    }
    // A part that the window lacks has an empty rectangle. It is reported as an error, and the
    // caller's rectangle is left untouched.
    if (r->right <= r->left)
        return errInvalidWindowProperty;
    *globalBounds = *r;
    return noErr;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect *globalBounds)
{
    if (!valid(window) || !globalBounds)
        return paramErr;
    Rect content = *globalBounds;
    // The window is stored by its content, so a structure rectangle is first shrunk by the frame.
    // If the content begins 22 pixels below the structure's top, a top of 100 becomes 122.
    if (regionCode == kWindowStructureRgn) {
        WindowFrameParts p = WFParts(window);
        content.top = SInt16(content.top + (p.content.top - p.structure.top));
        content.left = SInt16(content.left + (p.content.left - p.structure.left));
        content.right = SInt16(content.right - (p.structure.right - p.content.right));
        content.bottom = SInt16(content.bottom - (p.structure.bottom - p.content.bottom));
    } else if (regionCode != kWindowContentRgn) {
        return errInvalidWindowProperty;
    }
    // Checked after the frame is taken off, because a structure rectangle that is not empty can
    // still leave no room for content.
    if (content.right <= content.left || content.bottom <= content.top)
        return paramErr;
    MoveWindow(window, content.left, content.top, kFalse);
    SizeWindow(window, SInt16(content.right - content.left), SInt16(content.bottom - content.top), kTrue);
    return noErr;
}

OSStatus GetWindowRegion(WindowRef window, WindowRegionCode regionCode, RgnHandle ioWinRgn)
{
    if (!window || !ioWinRgn)
        return paramErr;
    // The update region is kept in content pixels, so a copy of it is shifted by the origin to
    // reach screen coordinates. The other codes answer a plain rectangle from GetWindowBounds.
    if (regionCode == kWindowUpdateRgn) {
        CopyRgn(window->updateRgn, ioWinRgn);
        OffsetRgn(ioWinRgn, window->origin.h, window->origin.v);
        return noErr;
    }
    Rect r;
    OSStatus err = GetWindowBounds(window, regionCode, &r);
    if (err != noErr)
        return err;
    RectRgn(ioWinRgn, &r);
    return noErr;
}

WindowClass GetWindowClass(WindowRef window) { return window ? window->windowClass : 0; }

WindowAttributes GetWindowAttributes(WindowRef window) { return window ? window->attributes : 0; }

// ---------------------------------------------------------------- the list

WindowRef FrontWindow()
{
    // Floating windows count here, so this can differ from the active window.
    for (WindowRef w = WLFirst(); w; w = w->next)
        if (w->visible)
            return w;
    return nullptr;
}

WindowRef FrontNonFloatingWindow()
{
    // The same test that WLRecomputeHilite uses to choose the active window.
    for (WindowRef w = WLFirst(); w; w = w->next)
        if (w->visible && !WLIsFloating(w))
            return w;
    return nullptr;
}

WindowRef GetNextWindow(WindowRef window) { return window ? window->next : nullptr; }

WindowRef GetWindowList() { return WLFirst(); }

WindowPartCode FindWindow(Point thePoint, WindowRef *window)
{
    if (window)
        *window = nullptr;
    // The menu bar comes before the windows, so a window lying under it gets no clicks there.
    if (thePoint.v >= 0 && thePoint.v < GetMBarHeight())
        return inMenuBar;
    // The list runs front to back, so the first window that holds the point is the topmost one.
    for (WindowRef w = WLFirst(); w; w = w->next) {
        if (!w->visible)
            continue;
        WindowFrameParts p = WFParts(w);
        if (!PtInRect(thePoint, &p.structure))
            continue;
        if (window)
            *window = w;
        bool isActive = w->hilited;
        if (PtInRect(thePoint, &p.content)) {
            // The grow box is looked for inside the content and counts only in a hilited window.
            // In an inactive one the same spot answers inContent.
            if (isActive && PtInRect(thePoint, &p.growBox))
                return inGrow;
            return inContent;
        }
        if (PtInRect(thePoint, &p.closeBox))
            return inGoAway;
        // The same box zooms either way: in when the content already has the standard bounds, out
        // otherwise.
        if (PtInRect(thePoint, &p.zoomBox))
            return IsWindowInStandardState(w, nullptr, nullptr) ? inZoomIn : inZoomOut;
        if (w->hasProxy && PtInRect(thePoint, &p.proxyIcon))
            return inProxyIcon;
        // Whatever is left of the frame, edges included, serves for dragging.
        return inDrag;
    }
    return inDesk;
}

void SelectWindow(WindowRef window)
{
    if (!valid(window))
        return;
    BringToFront(window);
    // A hidden window brought forward is not shown; the order alone decides
    // which window is active.
    WLRecomputeHilite();
}

void BringToFront(WindowRef window)
{
    if (!valid(window))
        return;
    // The insert functions expect a window that is not in the list. Linking one that is still
    // there would tie the list into a loop.
    WLRemove(window);
    WLInsertFront(window);
    if (window->visible)
        CompositorDamageWindow(window);
    WLRecomputeHilite();
}

void SendBehind(WindowRef window, WindowRef behindWindow)
{
    // A window cannot go behind itself: once removed it would not be found, and it would drop to
    // the back of its layer.
    if (!valid(window) || window == behindWindow)
        return;
    WLRemove(window);
    WLInsertBehind(window, behindWindow);
    if (window->visible)
        CompositorDamageWindow(window);
    WLRecomputeHilite();
}

void ShowWindow(WindowRef window)
{
    if (!valid(window) || window->visible)
        return;
    window->visible = true;
    window->frameDirty = true;
    // Newly shown content must be drawn by its owner.
    Rect all{0, 0, window->height, window->width};
    RgnHandle r = NewRgn();
    RectRgn(r, &all);
    // The whole content replaces whatever was pending, so WLNextUpdate reports this window next
    // time it is reached.
    CopyRgn(r, window->updateRgn);
    DisposeRgn(r);
    CompositorDamageWindow(window);
    WLRecomputeHilite();
}

void HideWindow(WindowRef window)
{
    if (!valid(window) || !window->visible)
        return;
    // Damaged before the flag is cleared, so the area it covered is redrawn.
    CompositorDamageWindow(window);
    window->visible = false;
    // Hiding the active window passes the hilite on to the next visible non-floating one.
    WLRecomputeHilite();
}

void ShowHide(WindowRef window, Boolean showFlag)
{
    if (showFlag)
        ShowWindow(window);
    else
        HideWindow(window);
}

Boolean IsWindowVisible(WindowRef window) { return (window && window->visible) ? kTrue : kFalse; }

Boolean IsWindowHilited(WindowRef window) { return (window && window->hilited) ? kTrue : kFalse; }

void HiliteWindow(WindowRef window, Boolean fHilite)
{
    if (!valid(window))
        return;
    bool want = fHilite != 0;
    // Set together with hilited, so WLNextActivate finds no difference and sends no activate event
    // for a change the program made itself. The next WLRecomputeHilite may change the hilite
    // again.
    window->activeReported = want;
    if (window->hilited == want)
        return;
    window->hilited = want;
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
}

Boolean IsWindowCollapsed(WindowRef) { return kFalse; }

// ---------------------------------------------------------------- moving and sizing

void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front)
{
    if (!valid(window))
        return;
    if (window->origin.h != hGlobal || window->origin.v != vGlobal) {
        // Damaged once at the old place and again at the new one, so both areas are redrawn. The
        // update region is not touched: the content's pixels move along with the window.
        if (window->visible)
            CompositorDamageWindow(window);
        window->origin = Point{vGlobal, hGlobal};
        // The port's offset must follow the origin.
        placePort(window);
        if (window->visible)
            CompositorDamageWindow(window);
    }
    if (front)
        SelectWindow(window);
}

void SizeWindow(WindowRef window, SInt16 w, SInt16 h, Boolean fUpdate)
{
    // Zero and negative sizes are ignored, so a window keeps at least one pixel of content.
    if (!valid(window) || w <= 0 || h <= 0)
        return;
    if (w == window->width && h == window->height)
        return;
    if (window->visible)
        CompositorDamageWindow(window);
    Rect pr;
    GetPortBounds(window->port, &pr);
    // The new bounds keep the port's own top-left, so a program that shifted its local coordinates
    // keeps them after the resize.
    Rect nb{pr.top, pr.left, SInt16(pr.top + h), SInt16(pr.left + w)};
    // Takes the address of the port because the call may replace it. A nonzero result leaves the
    // recorded size as it was.
    if (UpdateGWorld(&window->port, 32, &nb, nullptr, nullptr, 0) != 0)
        return;
    const SInt16 oldW = window->width, oldH = window->height;
    window->width = w;
    window->height = h;
    // Sets the offset again, in case the port is a new one.
    placePort(window);
    // The content that did not exist before.
    RgnHandle fresh = NewRgn();
    RgnHandle keep = NewRgn();
    Rect all{0, 0, h, w};
    Rect old{0, 0, oldH, oldW};
    RectRgn(fresh, &all);
    RectRgn(keep, &old);
    // What remains is the part of the new size outside the old one. Going from 100 by 100 to 150
    // wide and 120 high leaves 50 columns at the right and 20 rows at the bottom. Shrinking leaves
    // nothing.
    DiffRgn(fresh, keep, fresh);
    // Whatever was pending beyond the new size is gone.
    RectRgn(keep, &all);
    SectRgn(window->updateRgn, keep, window->updateRgn);
    // Without fUpdate the new area is not reported, and the caller has to draw it unasked.
    if (fUpdate)
        UnionRgn(window->updateRgn, fresh, window->updateRgn);
    DisposeRgn(fresh);
    DisposeRgn(keep);
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
}

OSStatus GetWindowStandardState(WindowRef window, Rect *rect)
{
    if (!window || !rect)
        return paramErr;
    // The default is worked out anew on each call, so it follows the screen and the frame until a
    // program sets its own rectangle.
    if (window->hasStandardState)
        *rect = window->standardState;
    else
        defaultStandardState(window, rect);
    return noErr;
}

// Only stores the rectangle; the window does not move. From then on ZoomWindow and
// IsWindowInStandardState use it in place of the default.
OSStatus SetWindowStandardState(WindowRef window, const Rect *rect)
{
    if (!window || !rect)
        return paramErr;
    window->standardState = *rect;
    window->hasStandardState = true;
    return noErr;
}

OSStatus GetWindowUserState(WindowRef window, Rect *rect)
{
    if (!window || !rect)
        return paramErr;
    *rect = window->userState;
    return noErr;
}

// The stored rectangle is where ZoomWindow goes for inZoomIn. Zooming out overwrites it with the
// bounds of that moment.
OSStatus SetWindowUserState(WindowRef window, const Rect *rect)
{
    if (!window || !rect)
        return paramErr;
    window->userState = *rect;
    return noErr;
}

Boolean IsWindowInStandardState(WindowRef window, Point *idealSize, Rect *idealStandardState)
{
    if (!window)
        return kFalse;
    Rect std;
    (void)GetWindowStandardState(window, &std);  // fails only for a null window
    // Point lists v before h, so the height comes first.
    if (idealSize)
        *idealSize = Point{SInt16(std.bottom - std.top), SInt16(std.right - std.left)};
    if (idealStandardState)
        *idealStandardState = std;
    // The match must be exact. A window one pixel off counts as being in the user state, and its
    // zoom box then answers inZoomOut.
    Rect now = contentRect(window);
    return EqualRect(&now, &std) ? kTrue : kFalse;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle, Rect *outAvailableRect)
{
    if (!outAvailableRect)
        return paramErr;
    Rect s;
    QDScreenBounds(&s);
    s.top = SInt16(s.top + GetMBarHeight());
    // Leaves a margin of 4 pixels on each side: a 640 by 480 screen with a 20 pixel menu bar gives
    // top 24, left 4, bottom 476, right 636.
    InsetRect(&s, 4, 4);
    *outAvailableRect = s;
    return noErr;
}

RgnHandle GetGrayRgn()
{
    // One region is made on the first call and shared by all callers, who must not dispose of it.
    // Each call sets it again from the current screen size.
    static RgnHandle gray = NewRgn();
    Rect s;
    QDScreenBounds(&s);
    s.top = SInt16(s.top + GetMBarHeight());
    RectRgn(gray, &s);
    return gray;
}

// ---------------------------------------------------------------- titles and marks

void SetWTitle(WindowRef window, ConstStr255Param title)
{
    if (!valid(window))
        return;
    // A null title counts as an empty one. Working on a copy also allows the caller to pass the
    // window's own title.
    Str255 t = {0};
    if (title)
        std::memcpy(t, title, std::size_t(title[0]) + 1);
    // The length byte is compared first, so titles of different lengths differ at once. An
    // unchanged title costs no redraw.
    if (std::memcmp(t, window->title, std::size_t(t[0]) + 1) == 0)
        return;
    std::memcpy(window->title, t, sizeof t);
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
}

void SetWindowTitleFont(WindowRef window, SInt16 font)
{
    if (!valid(window) || window->titleFont == font)
        return;
    window->titleFont = font;
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
}

SInt16 GetWindowTitleFont(WindowRef window) { return valid(window) ? window->titleFont : SInt16(systemFont); }

void GetWTitle(WindowRef window, Str255 title)
{
    if (!title)
        return;
    if (!window) {
        title[0] = 0;
        return;
    }
    // Copies the length byte and the characters only. The caller's buffer must have room for them,
    // up to 256 bytes.
    std::memcpy(title, window->title, std::size_t(window->title[0]) + 1);
}

OSStatus SetWindowModified(WindowRef window, Boolean modified)
{
    if (!valid(window))
        return errInvalidWindowRef;
    // Both sides are reduced to true or false, so two different nonzero values do not count as a
    // change.
    if (window->modified != (modified != 0)) {
        window->modified = modified != 0;
        window->frameDirty = true;
        if (window->visible)
            CompositorDamageWindow(window);
    }
    return noErr;
}

Boolean IsWindowModified(WindowRef window) { return (window && window->modified) ? kTrue : kFalse; }

OSStatus SetWindowProxyFSSpec(WindowRef window, const FSSpec *inFile)
{
    if (!valid(window) || !inFile)
        return paramErr;
    window->hasProxy = true;
    window->proxySpec = *inFile;
    // A proxy stands either for a file or for a bare type, so setting one clears the other.
    window->proxyType = 0;
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
    return noErr;
}

OSStatus GetWindowProxyFSSpec(WindowRef window, FSSpec *outFile)
{
    if (!window || !outFile)
        return paramErr;
    if (!window->hasProxy || window->proxySpec.name[0] == 0)
        return errWindowDoesNotHaveProxy;
    *outFile = window->proxySpec;
    return noErr;
}

OSStatus SetWindowProxyCreatorAndType(WindowRef window, OSType, OSType fileType, SInt16)
{
    if (!valid(window))
        return paramErr;
    window->hasProxy = true;
    // The empty name marks a proxy without a file: GetWindowProxyFSSpec then answers an error, and
    // TrackWindowProxyDrag moves the window instead.
    window->proxySpec = FSSpec{};
    window->proxyType = fileType;
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
    return noErr;
}

OSStatus RemoveWindowProxy(WindowRef window)
{
    if (!valid(window))
        return paramErr;
    if (window->hasProxy) {
        // The file stays in the record, but the calls that hand it out test hasProxy first.
        window->hasProxy = false;
        window->frameDirty = true;
        if (window->visible)
            CompositorDamageWindow(window);
    }
    return noErr;
}

Boolean IsWindowPathSelectClick(WindowRef window, const EventRecord *event)
{
    // Only a mouse press with the Command key down can qualify; the place is tested afterwards
    // against the title text and the proxy icon.
    if (!window || !event || event->what != mouseDown || !(event->modifiers & cmdKey))
        return kFalse;
    WindowFrameParts p = WFParts(window);
    return (PtInRect(event->where, &p.titleText) || (window->hasProxy && PtInRect(event->where, &p.proxyIcon)))
               ? kTrue
               : kFalse;
}

void SetWRefCon(WindowRef window, SRefCon data)
{
    if (window)
        window->refCon = data;
}

SRefCon GetWRefCon(WindowRef window) { return window ? window->refCon : nullptr; }

SInt16 GetWindowKind(WindowRef window) { return window ? window->kind : 0; }

void SetWindowKind(WindowRef window, SInt16 kind)
{
    if (window)
        window->kind = kind;
}

OSStatus ReshapeCustomWindow(WindowRef window)
{
    if (!valid(window))
        return errInvalidWindowRef;
    // The content and its update region stay as they are; only the frame is made again.
    window->frameDirty = true;
    if (window->visible)
        CompositorDamageWindow(window);
    return noErr;
}

void DrawGrowIcon(WindowRef) {}

// ---------------------------------------------------------------- updating

namespace {

// A local rectangle or region of the window as content pixels.
void toPixels(WindowRef w, RgnHandle rgn)
{
    // The port's local coordinates need not begin at zero. If the pixel map's left edge is at 30,
    // a local h of 50 is pixel 20.
    Rect b;
    GetPixBounds(GetGWorldPixMap(w->port), &b);
    OffsetRgn(rgn, SInt16(-b.left), SInt16(-b.top));
    Rect all{0, 0, w->height, w->width};
    RgnHandle clip = NewRgn();
    RectRgn(clip, &all);
    // Clipping to the content keeps the update region from asking for pixels that the window does
    // not have.
    SectRgn(rgn, clip, rgn);
    DisposeRgn(clip);
}

[[nodiscard]] OSStatus changeUpdate(WindowRef w, RgnHandle local, bool add)
{
    if (!valid(w) || !local)
        return paramErr;
    // Works on a copy, because toPixels shifts and clips the region it is given, and this one
    // belongs to the caller.
    RgnHandle r = NewRgn();
    CopyRgn(local, r);
    toPixels(w, r);
    if (add)
        UnionRgn(w->updateRgn, r, w->updateRgn);
    else
        DiffRgn(w->updateRgn, r, w->updateRgn);
    DisposeRgn(r);
    return noErr;
}

}  // namespace

OSStatus InvalWindowRect(WindowRef window, const Rect *bounds)
{
    if (!bounds)
        return paramErr;
    RgnHandle r = NewRgn();
    RectRgn(r, bounds);
    // The window is checked in changeUpdate. The temporary region is disposed of whether or not
    // that fails.
    OSStatus err = changeUpdate(window, r, true);
    DisposeRgn(r);
    return err;
}

OSStatus InvalWindowRgn(WindowRef window, RgnHandle region) { return changeUpdate(window, region, true); }

OSStatus ValidWindowRect(WindowRef window, const Rect *bounds)
{
    if (!bounds)
        return paramErr;
    RgnHandle r = NewRgn();
    RectRgn(r, bounds);
    OSStatus err = changeUpdate(window, r, false);
    DisposeRgn(r);
    return err;
}

OSStatus ValidWindowRgn(WindowRef window, RgnHandle region) { return changeUpdate(window, region, false); }

void BeginUpdate(WindowRef window)
{
    if (!valid(window) || !window->port)
        return;
    // Saved only when no update is open. A second BeginUpdate before EndUpdate would otherwise
    // save the narrowed region, and the full one would be lost.
    if (!window->savedVisRgn) {
        window->savedVisRgn = NewRgn();
        GetPortVisibleRegion(window->port, window->savedVisRgn);
    }
    RgnHandle vis = NewRgn();
    CopyRgn(window->updateRgn, vis);
    Rect b;
    GetPixBounds(GetGWorldPixMap(window->port), &b);
    // The reverse of the shift in toPixels: from content pixels back to the port's local
    // coordinates, in which the visible region is kept.
    OffsetRgn(vis, b.left, b.top);
    SectRgn(vis, window->savedVisRgn, vis);
    SetPortVisibleRegion(window->port, vis);
    DisposeRgn(vis);
    // Emptied now, not in EndUpdate, so the event stops repeating and anything invalidated while
    // drawing is kept for the next update.
    SetEmptyRgn(window->updateRgn);
}

void EndUpdate(WindowRef window)
{
    // Without a matching BeginUpdate there is no saved region, and the call does nothing.
    if (!valid(window) || !window->port || !window->savedVisRgn)
        return;
    SetPortVisibleRegion(window->port, window->savedVisRgn);
    DisposeRgn(window->savedVisRgn);
    // Null marks the update as closed, so the next BeginUpdate saves a fresh visible region and
    // DisposeWindow does not free this one twice.
    window->savedVisRgn = nullptr;
}

// The port and region are ignored; the compositor is flushed as a whole.
void QDFlushPortBuffer(CGrafPtr, RgnHandle) { CompositorFlush(); }

Boolean QDIsPortBuffered(CGrafPtr port) { return GetWindowFromPort(port) ? kTrue : kFalse; }

// ---------------------------------------------------------------- layer

void WMSetScreenOverlay(ScreenOverlayProc proc)
{
    WMStart();
    CompositorSetOverlay(proc);
}

void WMSetDragOverlay(ScreenOverlayProc proc)
{
    WMStart();
    CompositorSetDragOverlay(proc);
}

void WMInvalidateScreenRect(const Rect *area)
{
    WMStart();
    if (area)
        CompositorDamage(*area);
}

void WMFlushScreen()
{
    WMStart();
    CompositorFlush();
}

void WMResetForTesting()
{
    // DisposeWindow takes the first window out of the list, so the loop moves on and ends. Dispose
    // hooks run as usual and stay registered.
    while (WLFirst())
        DisposeWindow(WLFirst());
    WFSetProgramActive(true);
    // Comes after the windows are gone, because disposing of visible ones posts damage to the
    // compositor.
    CompositorReset();
    WMStart();
}
