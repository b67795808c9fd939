/*
 * Gives the feedback for a drag over a list: a frame around the drop area, an insertion bar
 * between rows, scrolling near the edges, the dragged image, and the file location of the drop.
 * Its state lives in the window's WinLst and carries over from call to call. Acceptance has to be
 * settled before the frame can follow the mouse, and around a scroll the frame is taken off the
 * edge row and then painted again. Frame and bar share dragShown, which decides between drawing
 * and taking away.
 */
#include "views/list_drag_feedback.h"

#include <algorithm>

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/colours.h"
#include "shell/global_records.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kDrgFrmWid = 3;   // the frame's band
constexpr SInt16 kDrgBarHgt = 3;   // the insertion bar
constexpr UInt32 kDrgSclDly = 15;  // ticks added to the first step's wait
constexpr UInt32 kDrgSclStp = 3;   // ticks between steps

// Sets the window's port for a scope and puts the old one back.
class DrgPort {
public:
    explicit DrgPort(WindowRef window)
    {
        GetPort(&saved_);
        SetPortWindowPort(window);
    }
    ~DrgPort() { SetPort(saved_); }
    DrgPort(const DrgPort &) = delete;
    DrgPort &operator=(const DrgPort &) = delete;

private:
    GrafPtr saved_;
};

// The drop area reaches below the list's own rectangle, down to the bottom band: a port bottom of
// 300 and a band of 16 give 284.
Rect DrgHvrRct(WindowRef window, const WinLst *lst)
{
    Rect port;
    GetWindowPortBounds(window, &port);
    Rect hover = lst->rect;
    hover.bottom = SInt16(port.bottom - lst->bottomBand);
    return hover;
}

RGBColor DrgHilCol(WindowRef window)
{
    RGBColor colour = ColGetHil();
    if (global_ges && global_ges->drag_images)
        (void)GetDragHiliteColor(window, &colour);  // fails only for a window that is not one
    return colour;
}

// Answers in the window's local coordinates, whichever port is current at the call.
Point DrgMse(WindowRef window)
{
    DrgPort port(window);
    Point where;
    GetMouse(&where);
    return where;
}

}  // namespace

// Answers 0 when the drag could be examined, even if it is not accepted, and -1 when there is no
// list or a Drag Manager call fails. The verdict itself is left in dragAccepted.
SInt16 DrgHdrInt(WindowRef window, DragRef drag, FlavorType flavor)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return -1;
    lst->dragAccepted = 0;
    DragAttributes attributes = 0;
    UInt16 items = 0;
    if (GetDragAttributes(drag, &attributes) != noErr || CountDragItems(drag, &items) != noErr)
        return -1;
    for (UInt16 i = 1; i <= items; i++) {
        DragItemRef item = 0;
        UInt16 flavors = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr || CountDragItemFlavors(drag, item, &flavors) != noErr)
            return -1;
        for (UInt16 f = 1; f <= flavors; f++) {
            FlavorType type = 0;
            if (GetFlavorType(drag, item, f, &type) != noErr)
                return -1;
            // One matching flavor in one item is enough, but the drag must be inside the
            // application that started it.
            if (type == flavor && (attributes & kDragInsideSenderApplication))
                lst->dragAccepted = 1;
        }
    }
    return 0;
}

void DrgHdrHil(WindowRef window, DragRef drag)
{
    WinLst *lst = LstGet(window);
    if (!lst || !lst->dragAccepted)
        return;
    DrgPort port(window);
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    // The Drag Manager's own hilite gets a one-pixel strip at the port's
    // bottom; the frame is the program's.
    RgnHandle strip = NewRgn();
    SetRectRgn(strip, lst->rect.left, SInt16(bounds.bottom - 1), lst->rect.right, bounds.bottom);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    Point where;
    GetMouse(&where);
    Rect hover = DrgHvrRct(window, lst);
    // A point inside the drop area but covered by another window fails the visible region test and
    // counts as outside.
    if (PtInRgn(where, visible) && PtInRect(where, &hover)) {
        // Acts on the change alone: while the mouse stays inside, later calls find dragShown set
        // and paint nothing.
        if (!lst->dragShown) {
            (void)ShowDragHilite(drag, strip, true);  // fails only for a drag that is already gone
            DrgHdrHilShw(window);
        }
        lst->dragShown = 1;
    } else {
        if (lst->dragShown) {
            (void)HideDragHilite(drag);  // fails only for a drag that is already gone
            DrgHdrHilHid(window, drag);
        }
        lst->dragShown = 0;
    }
    DisposeRgn(strip);
    DisposeRgn(visible);
}

void DrgHdrHilShw(WindowRef window)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    // The region is kept between calls and reused; while it exists, the scrolling code takes the
    // frame to be on screen.
    if (!lst->dragHilite)
        lst->dragHilite = NewRgn();
    if (!lst->dragHilite)
        return;
    DrgPort port(window);
    Rect hover = DrgHvrRct(window, lst);
    Rect inner = hover;
    InsetRect(&inner, kDrgFrmWid, kDrgFrmWid);
    RgnHandle hole = NewRgn();
    RectRgn(lst->dragHilite, &hover);
    RectRgn(hole, &inner);
    DiffRgn(lst->dragHilite, hole, lst->dragHilite);
    DisposeRgn(hole);
    RGBColor colour = DrgHilCol(window);
    RGBForeColor(&colour);
    // adMin keeps the smaller of each colour component, so dark text shows through and painting
    // the frame over itself after a scroll does not darken it further.
    PenMode(adMin);
    PaintRgn(lst->dragHilite);
    // DrgPort restores which port is current, not the port's pen, so mode and colour are reset by
    // hand.
    PenMode(patCopy);
    ForeColor(blackColor);
}

void DrgHdrHilHid(WindowRef window, DragRef drag)
{
    WinLst *lst = LstGet(window);
    if (!lst || !lst->dragHilite)
        return;
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    {
        // This scope closes before the update procedures run, so they start with the caller's port
        // back in place.
        DrgPort port(window);
        Rect hover = DrgHvrRct(window, lst);
        // The part of the drop area under the list's rectangle, where the frame's lower band can
        // lie.
        Rect below{lst->rect.bottom, lst->rect.left, hover.bottom, lst->rect.right};
        EraseRect(&below);
        Rect bounds;
        GetWindowPortBounds(window, &bounds);
        (void)InvalWindowRect(window, &lst->rect);  // fails only for a null window or rectangle
        (void)InvalWindowRect(window, &bounds);  // fails only for a null window or rectangle
    }
    if (lst->updateAll) {
        lst->updateAll(window);
    } else if (WinRfc *rfc = WinRfcGet(window); rfc && rfc->update) {
        rfc->update(window);
    }
    // A null region tells the scrolling code that there is no frame to take off or put back.
    DisposeRgn(lst->dragHilite);
    lst->dragHilite = nullptr;
}

// Draws the edge row again to clear the frame's band from it before the list moves: the last shown
// row for direction -1, row 0 otherwise. DrgHdrHilPstScl paints the frame back afterwards.
void DrgHdrHilPreScl(WindowRef window, SInt32 direction)
{
    WinLst *lst = LstGet(window);
    if (!lst || !lst->dragHilite)
        return;
    SInt32 edge = direction == -1 ? lst->shownRows - 1 : 0;
    LstUpdOne(window, lst->container, nullptr, edge);
}

void DrgHdrHilPstScl(WindowRef window)
{
    WinLst *lst = LstGet(window);
    if (lst && lst->dragHilite)
        DrgHdrHilShw(window);
}

void DrgHdrScl(WindowRef window) { DrgHdrScl_at(window, TickCount()); }

// Meant to be called repeatedly during a drag; each call scrolls by one step at most. The caller
// gives the tick, so the timing depends on `now` alone.
void DrgHdrScl_at(WindowRef window, UInt32 now)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    SInt16 h = WinGetHgt(window);
    Point where = DrgMse(window);
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    SInt32 value = WinGetSclVal(window);
    SInt32 direction;
    // Within one row of the top, or above it, the list scrolls up. With top 20 and row height 18
    // that is any point above 38.
    if (where.v < lst->rect.top + h) {
        direction = value != 0 ? 1 : 0;
    } else if (where.v > lst->rect.bottom - h && where.v < bounds.bottom) {
        direction = value < WinGetSclMax(window) ? -1 : 0;
    } else {
        // Leaving the edge zones clears the timer, so the next entry waits the full delay again.
        lst->autoScrollTick = 0;
        return;
    }
    if (direction == 0)
        return;
    // Zero means the wait has not begun. Entering at tick 1000 stores 1015, and the first step
    // comes once the tick passes 1018; each step that moves then stores its own tick, so the next
    // needs at least 4 more.
    if (SInt32(lst->autoScrollTick) <= 0) {
        lst->autoScrollTick = now + kDrgSclDly;
    } else if (now > lst->autoScrollTick + kDrgSclStp) {
        DrgHdrHilPreScl(window, direction);
        SInt32 moved = LstSclPrcPrc(window, lst->vScroll, direction);
        DrgHdrHilPstScl(window);
        if (moved)
            lst->autoScrollTick = now;
    }
}

void DrgHdrSel(WindowRef window)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    // Rows are absolute here, and the bar goes below its row. An empty list has a rowCount of 0,
    // which gives -1, the place before the first row.
    SInt32 row = std::min(LstClkRow(window, DrgMse(window)), lst->rowCount - 1);
    if (row == lst->insertRow)
        return;
    if (lst->dragShown)
        DrgHdrDrwLin(window, lst->insertRow);
    // The flag is read again on purpose: taking the old bar away cleared it, and the same
    // procedure now draws the new one.
    if (!lst->dragShown)
        DrgHdrDrwLin(window, row);
    lst->insertRow = row;
}

void DrgHdrDrwLin(WindowRef window, SInt32 row)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    SInt32 h = WinGetHgt(window);
    SInt32 value = WinGetSclVal(window);
    // The bar starts 4 pixels above the row's lower edge. With top 20, height 18, scroll value 2
    // and row 4, the row spans 56 to 74 and y is 70. Row -1 in an unscrolled list puts the bar at
    // the very top.
    SInt32 y = row == -1 && value == 0 ? lst->rect.top : (row - value) * h + h + lst->rect.top - 4;
    // A bar that does not fit wholly in the list is skipped, and dragShown keeps its value.
    if (y < lst->rect.top || y + kDrgBarHgt > lst->rect.bottom)
        return;
    if (lst->dragShown) {
        // Taken away by drawing the row it lies in again.
        SInt32 pageRow = row == -1 && value == 0 ? 0 : row - value;
        if (lst->updateOne)
            lst->updateOne(window, lst->container, nullptr, pageRow);
        else
            LstUpdOne(window, lst->container, nullptr, pageRow);
    } else {
        DrgPort port(window);
        Rect bar{SInt16(y), lst->rect.left, SInt16(y + kDrgBarHgt), lst->rect.right};
        RGBColor colour;
        LMGetHiliteRGB(&colour);
        RGBForeColor(&colour);
        PaintRect(&bar);
        ForeColor(blackColor);
    }
    lst->dragShown = lst->dragShown ? 0 : 1;
}

// Renders the dragged rows into a new offscreen world and turns the caller's region from window to
// global coordinates. *world stays null when the list or region is missing; `first` and `second`
// are handed to the procedure untouched.
void DrgDrwImg(WindowRef window, GWorldPtr *world, RgnHandle region, void *first, void *second, DrgDrwPrc procedure)
{
    if (!world)
        return;
    *world = nullptr;
    WinLst *lst = LstGet(window);
    if (!lst || !region)
        return;
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    Point g{0, 0};
    {
        DrgPort port(window);
        LocalToGlobal(&g);
    }
    Rect r;
    GetRegionBounds(region, &r);
    OffsetRect(&r, SInt16(-lst->rect.left), SInt16(-lst->rect.top));
    Rect worldBounds = r;
    OffsetRect(&worldBounds, g.h, g.v);
    SInt16 h = WinGetHgt(window);
    // Just the offset within a row counts for the origin: a region starting 59 pixels into the
    // list with rows of 18 gives 5, so vertical coordinate 5 falls on the image's top edge.
    SInt16 dy = SInt16(r.top % h);
    if (NewGWorld(world, 8, &worldBounds, nullptr, nullptr, useTempMem) == noErr && *world) {
        SetGWorld(*world, nullptr);
        PixMapHandle pixels = GetGWorldPixMap(*world);
        LockPixels(pixels);
        SetOrigin(r.left, dy);
        if (procedure)
            procedure(first, second, window);
        UnlockPixels(pixels);
        SetOrigin(0, 0);
    }
    // Done whether or not the world could be made, so the region is global in both cases.
    OffsetRgn(region, g.h, g.v);
    if (*world) {
        Rect global;
        GetRegionBounds(region, &global);
        PixMapHandle pixels = GetGWorldPixMap(*world);
        // Moves the pixel map's bounds to the region's global corner without changing their size,
        // so that image and region coincide.
        Rect &b = (*pixels)->bounds;
        OffsetRect(&b, SInt16(global.left - b.left), SInt16(global.top - b.top));
    }
    SetGWorld(savedPort, savedDevice);
}

// Answers 0 when the drop location can be had as an FSSpec, else 1. With a null `spec` it still
// tells whether there is one.
UInt8 DrgGetDrp(FSSpec *spec, DragRef drag)
{
    AEDesc location{typeNull, nullptr};
    if (GetDropLocation(drag, &location) != noErr)
        return 1;
    UInt8 result = 1;
    AEDesc coerced{typeNull, nullptr};
    // A location of typeNull names no place, so no coercion is tried and the result stays 1.
    if (location.descriptorType != typeNull && AECoerceDesc(&location, typeFSS, &coerced) == noErr) {
        if (spec)
            (void)AEGetDescData(&coerced, spec, sizeof(FSSpec));  // coerced to an FSSpec just above
        (void)AEDisposeDesc(&coerced);  // disposing always answers noErr
        result = 0;
    }
    (void)AEDisposeDesc(&location);  // disposing always answers noErr
    return result;
}
