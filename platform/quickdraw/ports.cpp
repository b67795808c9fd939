// Ports, offscreen worlds, the current port, and the port accessors.
#include "platform/quickdraw/ports.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"


namespace {

// Keeps the current port and implements the calls that make, resize, close and query ports and
// offscreen worlds. Calls without a port argument change the fields of the current port, while the
// accessors take a port and tolerate NULL. OpenCPort builds the port's regions and default state
// over pixels owned elsewhere; NewGWorld allocates the pixels first and then runs the same path. A
// null g_current stands for the screen's port. Dirty regions are stored relative to the map's
// top-left pixel, whereas the other regions and rectangles use local coordinates.
CGrafPtr g_current = nullptr;
// Copied into each port when OpenCPort runs, so a later LMSetHiliteRGB leaves ports that are
// already open with their old colour.
RGBColor g_hiliteRGB{0xB000, 0xD000, 0xFFFF};
UInt8 g_hiliteMode = 0xFF;

// An offscreen world: the port, its map and the pixels, in one block.  The
// port comes first so that a GWorldPtr is the block's address.
struct GWorldStorage {
    // Must stay the first member: storage_of turns a port pointer back into the block by a plain
    // cast.
    CGrafPort port;
    PixMap map;
    // Points at map, and its address serves as the PixMapHandle given to OpenCPort. The port
    // therefore holds an address inside this block, so the block must not be copied or moved while
    // the port is open.
    PixMap *master;
    // Backs map.baseAddr. Anything that reallocates or swaps this vector has to call set_map
    // again, as UpdateGWorld does.
    std::vector<UInt32> pixels;
};
static_assert(offsetof(GWorldStorage, port) == 0);

// Valid only for ports that NewGWorld made; callers test ownsPixels before relying on the result.
GWorldStorage *storage_of(GWorldPtr world) { return reinterpret_cast<GWorldStorage *>(world); }

CGrafPtr cur() { return QDPort(); }

// Describes 32-bit direct pixels with no padding between rows: a map 10 pixels wide gets a
// rowBytes of 40. The pixel buffer must hold width times height entries for the same bounds.
void set_map(PixMap *map, UInt32 *pixels, const Rect &bounds)
{
    map->baseAddr = reinterpret_cast<Ptr>(pixels);
    map->rowBytes = SInt32(bounds.right - bounds.left) * 4;
    map->bounds = bounds;
    map->pixelType = 16;
    map->pixelSize = 32;
    map->cmpCount = 3;
    map->cmpSize = 8;
}

// Rejects NULL, empty and inverted rectangles, so the width and height products computed
// afterwards are positive.
bool good_bounds(const Rect *r) { return r && r->right > r->left && r->bottom > r->top; }

}  // namespace

GrafPtr QDGetCurrentPort() { return g_current ? g_current : QDScreenPort(); }

// Wipes the port before filling it, so it must not be given a port that is still open: its region
// handles would be lost. Fields not set below start at zero, including the pen location, the pen
// visibility count and the recording state. On either memory failure the port is left zeroed.
OSErr OpenCPort(CGrafPtr port, PixMapHandle pixels)
{
    if (!port || !pixels || !*pixels)
        return paramErr;
    std::memset(port, 0, sizeof *port);
    port->portPixMap = pixels;
    port->portRect = (*pixels)->bounds;
    port->visRgn = NewRgn();
    port->clipRgn = NewRgn();
    port->dirtyRgn = NewRgn();
    if (!port->visRgn || !port->clipRgn || !port->dirtyRgn) {
        DisposeRgn(port->visRgn);
        DisposeRgn(port->clipRgn);
        DisposeRgn(port->dirtyRgn);
        std::memset(port, 0, sizeof *port);
        return memFullErr;
    }
    RectRgn(port->visRgn, &port->portRect);
    // The clip starts at nearly the whole 16-bit coordinate range, so at first it does not
    // restrict drawing inside portRect.
    SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
    port->rgbFgColor = RGBColor{0, 0, 0};
    port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    GetQDGlobalsWhite(&port->bkPat);
    GetQDGlobalsBlack(&port->pnPat);
    GetQDGlobalsBlack(&port->fillPat);
    port->pnSize = Point{1, 1};
    port->pnMode = patCopy;
    port->txFont = systemFont;
    port->txSize = 0;
    port->txMode = srcOr;
    port->hiliteColor = g_hiliteRGB;
    port->opColor = RGBColor{0x8000, 0x8000, 0x8000};
    // Registration can throw bad_alloc; it is turned into memFullErr here, after the regions made
    // above are released.
    try {
        QDRegisterPort(port);
    } catch (const std::bad_alloc &) {
        DisposeRgn(port->visRgn);
        DisposeRgn(port->clipRgn);
        DisposeRgn(port->dirtyRgn);
        std::memset(port, 0, sizeof *port);
        return memFullErr;
    }
    return noErr;
}

// Finishes an open recording first, while the port's regions still exist, then unregisters the
// port and frees the regions. The pixel map is left alone, because OpenCPort only borrowed it.
void CloseCPort(CGrafPtr port)
{
    if (!port)
        return;
    // ClosePicture acts on the current port, so this port is made current for the call and the
    // previous choice is put back afterwards.
    if (port->picSave) {
        CGrafPtr saved = g_current;
        g_current = port;
        ClosePicture();
        g_current = saved;
    }
    QDUnregisterPort(port);
    DisposeRgn(port->visRgn);
    DisposeRgn(port->clipRgn);
    DisposeRgn(port->dirtyRgn);
    port->visRgn = port->clipRgn = port->dirtyRgn = nullptr;
    // Falls back to the screen's port instead of leaving a pointer to a closed port.
    if (g_current == port)
        g_current = nullptr;
}

// NULL is accepted and selects the screen's port.
void SetPort(GrafPtr port) { g_current = port; }

void GetPort(GrafPtr *port)
{
    if (port)
        *port = QDPort();
}

// The result pointer is cleared before the other checks, so each later failure leaves it NULL. The
// world is published only after its pixels, map and port are all ready.
OSErr NewGWorld(GWorldPtr *offscreenGWorld, SInt16 pixelDepth, const Rect *bounds, void *, GDHandle, GWorldFlags)
{
    if (!offscreenGWorld)
        return paramErr;
    *offscreenGWorld = nullptr;
    if (!good_bounds(bounds))
        return paramErr;
    // The depth is only validated; set_map gives 32-bit pixels whichever accepted value was
    // passed.
    switch (pixelDepth) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32: break;
    default: return paramErr;
    }
    auto *st = new (std::nothrow) GWorldStorage{};
    if (!st)
        return memFullErr;
    size_t count = size_t(bounds->right - bounds->left) * size_t(bounds->bottom - bounds->top);
    try {
        st->pixels.assign(count, 0x00FFFFFFu);
    } catch (const std::bad_alloc &) {
        delete st;
        return memFullErr;
    }
    set_map(&st->map, st->pixels.data(), *bounds);
    st->master = &st->map;
    OSErr err = OpenCPort(&st->port, &st->master);
    if (err != noErr) {
        delete st;
        return err;
    }
    // Set after OpenCPort, which zeroes the whole port. DisposeGWorld and UpdateGWorld use this
    // flag to recognise ports that sit inside a GWorldStorage.
    st->port.ownsPixels = kTrue;
    *offscreenGWorld = &st->port;
    return noErr;
}

// Ignores NULL and ports without their own pixels. The port is closed before the block is deleted
// because the port lives inside that block.
void DisposeGWorld(GWorldPtr offscreenGWorld)
{
    if (!offscreenGWorld || !offscreenGWorld->ownsPixels)
        return;
    CloseCPort(offscreenGWorld);
    delete storage_of(offscreenGWorld);
}

// Resizes in place, so the GWorldPtr and its PixMapHandle stay valid, but a base address obtained
// earlier does not. Errors come back as the negative code cast to flags.
GWorldFlags UpdateGWorld(GWorldPtr *offscreenGWorld, SInt16 pixelDepth, const Rect *bounds, void *, GDHandle,
                         GWorldFlags)
{
    if (!offscreenGWorld || !*offscreenGWorld || !(*offscreenGWorld)->ownsPixels || !good_bounds(bounds))
        return GWorldFlags(SInt32(paramErr));
    if (pixelDepth != 0 && pixelDepth != 1 && pixelDepth != 2 && pixelDepth != 4 && pixelDepth != 8 &&
        pixelDepth != 16 && pixelDepth != 32)
        return GWorldFlags(SInt32(paramErr));
    // The world keeps its address: callers hold it.  Only the pixels move.
    GWorldStorage *st = storage_of(*offscreenGWorld);
    // The new buffer is allocated before the world is touched, so running out of memory here
    // leaves the old pixels and bounds intact.
    std::vector<UInt32> pixels;
    try {
        pixels.assign(size_t(bounds->right - bounds->left) * size_t(bounds->bottom - bounds->top), 0x00FFFFFFu);
    } catch (const std::bad_alloc &) {
        return GWorldFlags(SInt32(memFullErr));
    }
    const Rect oldBounds = st->map.bounds;
    Rect common;
    // Pixels are matched by local coordinate, not by buffer position. With old bounds 0 to 100 and
    // new bounds 50 to 150 on both axes, the shared square is 50 to 100: old row 50, column 50
    // lands at new row 0, column 0, and each row copies 50 pixels, or 200 bytes. Pixels outside
    // the overlap stay white.
    if (SectRect(&oldBounds, bounds, &common)) {
        const long newRow = bounds->right - bounds->left;
        for (int v = common.top; v < common.bottom; ++v) {
            auto *s = reinterpret_cast<const UInt32 *>(st->map.baseAddr + long(v - oldBounds.top) * st->map.rowBytes);
            std::memcpy(pixels.data() + long(v - bounds->top) * newRow + (common.left - bounds->left),
                        s + (common.left - oldBounds.left), size_t(common.right - common.left) * 4);
        }
    }
    // The port is taken out of the registry while its base address and bounds change, and
    // registered again once they agree.
    QDUnregisterPort(&st->port);
    // The old pixels move into the local vector and are freed when the function returns.
    st->pixels.swap(pixels);
    set_map(&st->map, st->pixels.data(), *bounds);
    st->port.portRect = *bounds;
    // The visible region is reset to the new bounds and the dirty region is emptied; the clip
    // region keeps its previous shape.
    RectRgn(st->port.visRgn, bounds);
    SetEmptyRgn(st->port.dirtyRgn);
    QDRegisterPort(&st->port);
    return 0;
}

void GetGWorld(CGrafPtr *port, GDHandle *gdh)
{
    if (port)
        *port = QDPort();
    if (gdh)
        *gdh = GetMainDevice();
}

void SetGWorld(CGrafPtr port, GDHandle) { g_current = port; }

PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld)
{
    return offscreenGWorld ? offscreenGWorld->portPixMap : nullptr;
}

// Answers true for any non-NULL map; the lock is recorded only when a port is found for the map.
Boolean LockPixels(PixMapHandle pm)
{
    if (!pm || !*pm)
        return kFalse;
    if (CGrafPtr p = QDPortOfPixMap(*pm))
        p->pixelsLocked = kTrue;
    return kTrue;
}

void UnlockPixels(PixMapHandle pm)
{
    if (!pm || !*pm)
        return;
    if (CGrafPtr p = QDPortOfPixMap(*pm))
        p->pixelsLocked = kFalse;
}

GWorldFlags GetPixelsState(PixMapHandle pm)
{
    if (!pm || !*pm)
        return 0;
    CGrafPtr p = QDPortOfPixMap(*pm);
    return (p && p->pixelsLocked) ? GWorldFlags(pixelsLocked) : GWorldFlags(0);
}

// Only the pixelsLocked bit of the state is looked at; other flags have no effect.
void SetPixelsState(PixMapHandle pm, GWorldFlags state)
{
    if (state & pixelsLocked)
        LockPixels(pm);
    else
        UnlockPixels(pm);
}

Ptr GetPixBaseAddr(PixMapHandle pm) { return (pm && *pm) ? (*pm)->baseAddr : nullptr; }

SInt32 GetPixRowBytes(PixMapHandle pm) { return (pm && *pm) ? (*pm)->rowBytes : 0; }

SInt16 GetPixDepth(PixMapHandle pm) { return (pm && *pm) ? (*pm)->pixelSize : 0; }

Rect *GetPixBounds(PixMapHandle pm, Rect *bounds)
{
    if (bounds)
        *bounds = (pm && *pm) ? (*pm)->bounds : Rect{0, 0, 0, 0};
    return bounds;
}

// portRect and the map's bounds shift by the same amount, so each pixel stays in place and only
// its coordinates change. From an origin of (0, 0), SetOrigin(10, 20) makes the former top-left
// pixel h 10, v 20. The dirty region needs no shift, being relative to the map's top-left.
void SetOrigin(SInt16 h, SInt16 v)
{
    CGrafPtr p = cur();
    SInt16 dh = SInt16(h - p->portRect.left), dv = SInt16(v - p->portRect.top);
    if (!dh && !dv)
        return;
    OffsetRect(&p->portRect, dh, dv);
    if (p->portPixMap && *p->portPixMap)
        OffsetRect(&(*p->portPixMap)->bounds, dh, dv);
    OffsetRgn(p->visRgn, dh, dv);
}

// Subtracting the bounds' origin gives a pixel offset within the map, and globalOffset then places
// it on the screen. With bounds.left 10 and globalOffset.h 100, a local h of 15 becomes 105.
// GlobalToLocal applies the same terms with opposite signs.
void LocalToGlobal(Point *pt)
{
    if (!pt)
        return;
    CGrafPtr p = cur();
    const Rect &b = (*p->portPixMap)->bounds;
    pt->h = SInt16(pt->h - b.left + p->globalOffset.h);
    pt->v = SInt16(pt->v - b.top + p->globalOffset.v);
}

void GlobalToLocal(Point *pt)
{
    if (!pt)
        return;
    CGrafPtr p = cur();
    const Rect &b = (*p->portPixMap)->bounds;
    pt->h = SInt16(pt->h + b.left - p->globalOffset.h);
    pt->v = SInt16(pt->v + b.top - p->globalOffset.v);
}

void SetClip(RgnHandle rgn)
{
    if (rgn)
        CopyRgn(rgn, cur()->clipRgn);
}

void ClipRect(const Rect *r)
{
    if (r)
        RectRgn(cur()->clipRgn, r);
}

void GetClip(RgnHandle rgn)
{
    if (rgn)
        CopyRgn(cur()->clipRgn, rgn);
}

void RGBForeColor(const RGBColor *color)
{
    if (color)
        cur()->rgbFgColor = *color;
}

void RGBBackColor(const RGBColor *color)
{
    if (color)
        cur()->rgbBkColor = *color;
}

void GetForeColor(RGBColor *color)
{
    if (color)
        *color = cur()->rgbFgColor;
}

void GetBackColor(RGBColor *color)
{
    if (color)
        *color = cur()->rgbBkColor;
}

static RGBColor classic_color(long color)
{
    switch (color) {
    case whiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
    case yellowColor: return {0xFC00, 0xF37D, 0x052F};
    case magentaColor: return {0xF2D7, 0x0856, 0x84EC};
    case redColor: return {0xDD6B, 0x08C2, 0x06A2};
    case cyanColor: return {0x0241, 0xAB54, 0xEAFF};
    case greenColor: return {0x0000, 0x8000, 0x11B0};
    case blueColor: return {0x0000, 0x0000, 0xD400};
    // Black and any unrecognised value both end up here.
    default: return {0, 0, 0};
    }
}

void ForeColor(long color)
{
    RGBColor c = classic_color(color);
    RGBForeColor(&c);
}

void BackColor(long color)
{
    RGBColor c = classic_color(color);
    RGBBackColor(&c);
}

void HiliteColor(const RGBColor *color)
{
    if (color)
        cur()->hiliteColor = *color;
}

void LMGetHiliteRGB(RGBColor *color)
{
    if (color)
        *color = g_hiliteRGB;
}

void LMSetHiliteRGB(const RGBColor *color)
{
    if (color)
        g_hiliteRGB = *color;
}

UInt8 LMGetHiliteMode() { return g_hiliteMode; }

void LMSetHiliteMode(UInt8 mode) { g_hiliteMode = mode; }

void OpColor(const RGBColor *color)
{
    if (color)
        cur()->opColor = *color;
}

// Resets size, mode and pattern, but neither the pen's location nor its visibility count.
void PenNormal()
{
    CGrafPtr p = cur();
    p->pnSize = Point{1, 1};
    p->pnMode = patCopy;
    GetQDGlobalsBlack(&p->pnPat);
    p->pnPixPat = nullptr;
}

void PenSize(SInt16 width, SInt16 height)
{
    // Point takes the vertical value first, hence height before width. Negative sizes become 0.
    cur()->pnSize = Point{SInt16(height < 0 ? 0 : height), SInt16(width < 0 ? 0 : width)};
}

void PenMode(SInt16 mode) { cur()->pnMode = mode; }

void PenPat(const Pattern *pat)
{
    if (!pat)
        return;
    cur()->pnPat = *pat;
    // A pixel pattern set earlier is dropped so that it does not remain alongside the new plain
    // pattern; BackPat does the same for the background.
    cur()->pnPixPat = nullptr;
}

// Visibility is a counter rather than a flag, so nested HidePen calls each need a matching
// ShowPen.
void HidePen() { --cur()->pnVis; }

void ShowPen() { ++cur()->pnVis; }

void GetPen(Point *pt)
{
    if (pt)
        *pt = cur()->pnLoc;
}

// Neither the pixel pattern nor the visibility count is part of the saved state; SetPenState
// clears the former and leaves the latter.
void GetPenState(PenState *state)
{
    if (!state)
        return;
    CGrafPtr p = cur();
    state->pnLoc = p->pnLoc;
    state->pnSize = p->pnSize;
    state->pnMode = p->pnMode;
    state->pnPat = p->pnPat;
}

void SetPenState(const PenState *state)
{
    if (!state)
        return;
    CGrafPtr p = cur();
    p->pnLoc = state->pnLoc;
    p->pnSize = state->pnSize;
    p->pnMode = state->pnMode;
    p->pnPat = state->pnPat;
    p->pnPixPat = nullptr;
}

void BackPat(const Pattern *pat)
{
    if (!pat)
        return;
    cur()->bkPat = *pat;
    cur()->bkPixPat = nullptr;
}

Rect *GetPortBounds(CGrafPtr port, Rect *rect)
{
    if (rect)
        *rect = port ? port->portRect : Rect{0, 0, 0, 0};
    return rect;
}

// Changes portRect alone; the map's bounds and the visible region stay as they were, unlike with
// SetOrigin.
void SetPortBounds(CGrafPtr port, const Rect *rect)
{
    if (port && rect)
        port->portRect = *rect;
}

PixMapHandle GetPortPixMap(CGrafPtr port) { return port ? port->portPixMap : nullptr; }

// Answers the port's live map, not a copy, so later changes to the bounds or base address show
// through the pointer.
const BitMap *GetPortBitMapForCopyBits(CGrafPtr port)
{
    return (port && port->portPixMap) ? *port->portPixMap : nullptr;
}

RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle rgn)
{
    if (port && rgn)
        CopyRgn(port->visRgn, rgn);
    return rgn;
}

RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn)
{
    if (port && rgn)
        CopyRgn(port->clipRgn, rgn);
    return rgn;
}

void SetPortVisibleRegion(CGrafPtr port, RgnHandle rgn)
{
    if (port && rgn)
        CopyRgn(rgn, port->visRgn);
}

void SetPortClipRegion(CGrafPtr port, RgnHandle rgn)
{
    if (port && rgn)
        CopyRgn(rgn, port->clipRgn);
}

RGBColor *GetPortForeColor(CGrafPtr port, RGBColor *color)
{
    if (port && color)
        *color = port->rgbFgColor;
    return color;
}

RGBColor *GetPortBackColor(CGrafPtr port, RGBColor *color)
{
    if (port && color)
        *color = port->rgbBkColor;
    return color;
}

RGBColor *GetPortHiliteColor(CGrafPtr port, RGBColor *color)
{
    if (port && color)
        *color = port->hiliteColor;
    return color;
}

SInt16 GetPortTextFont(CGrafPtr port) { return port ? port->txFont : 0; }
SInt16 GetPortTextSize(CGrafPtr port) { return port ? port->txSize : 0; }
Style GetPortTextFace(CGrafPtr port) { return port ? port->txFace : Style(0); }
SInt16 GetPortTextMode(CGrafPtr port) { return port ? port->txMode : 0; }
void SetPortTextFont(CGrafPtr port, SInt16 font)
{
    if (port)
        port->txFont = font;
}
void SetPortTextSize(CGrafPtr port, SInt16 size)
{
    if (port)
        port->txSize = size;
}
void SetPortTextFace(CGrafPtr port, StyleParameter face)
{
    if (port)
        port->txFace = Style(face);
}
void SetPortTextMode(CGrafPtr port, SInt16 mode)
{
    if (port)
        port->txMode = mode;
}
SInt16 GetPortPenMode(CGrafPtr port) { return port ? port->pnMode : 0; }
void SetPortPenMode(CGrafPtr port, SInt16 mode)
{
    if (port)
        port->pnMode = mode;
}

Point *GetPortPenSize(CGrafPtr port, Point *size)
{
    if (port && size)
        *size = port->pnSize;
    return size;
}

Point *GetPortPenLocation(CGrafPtr port, Point *location)
{
    if (port && location)
        *location = port->pnLoc;
    return location;
}

CQDProcsPtr GetPortGrafProcs(CGrafPtr port) { return port ? port->grafProcs : nullptr; }

void SetPortGrafProcs(CGrafPtr port, CQDProcsPtr procs)
{
    if (port)
        port->grafProcs = procs;
}

Boolean IsPortColor(CGrafPtr port) { return port ? kTrue : kFalse; }

Boolean IsPortPictureBeingDefined(CGrafPtr port) { return (port && port->picSave) ? kTrue : kFalse; }

void QDGetDirtyRegion(CGrafPtr port, RgnHandle rgn)
{
    if (!port || !rgn)
        return;
    CopyRgn(port->dirtyRgn, rgn);
    const Rect &b = (*port->portPixMap)->bounds;
    // Converts from map-relative to local coordinates using the bounds as they are now, so the
    // answer is right even if SetOrigin ran after the drawing.
    OffsetRgn(rgn, b.left, b.top);
}

void QDClearDirtyRegion(CGrafPtr port)
{
    if (port)
        SetEmptyRgn(port->dirtyRgn);
}

// Stores the rectangle relative to the map's top-left: with bounds.left 10, a rectangle starting
// at h 15 is recorded from 5.
void QDAddRectToDirtyRegion(CGrafPtr port, const Rect *r)
{
    if (!port || !r || !port->dirtyRgn)
        return;
    const Rect &b = (*port->portPixMap)->bounds;
    pixman_region32_t *d = QDRegionPixman(port->dirtyRgn);
    // Width and height are clamped at 0 before the unsigned conversion; an inverted rectangle
    // would otherwise turn into an enormous one.
    pixman_region32_union_rect(d, d, r->left - b.left, r->top - b.top, unsigned(std::max(0, r->right - r->left)),
                               unsigned(std::max(0, r->bottom - r->top)));
}
