/*
 * Follows a drag over a compose window from its entry until it leaves. On entry WinWrtDrgHdr
 * resets the drag state and has one flavor picked for the whole drag; each move first scrolls if
 * the mouse rests near an edge, then tells the field under the mouse through the text engine. The
 * state lives in the window record: `drgFld` is the field last told of the drag, `dragFlavor` is
 * what the receive handler dispatches on, and `autoScrollTick` times the scrolling. The old field
 * is told of the leave before `drgFld` changes to another.
 */
#include "compose_windows/compose_drag.h"

#include "compose_windows/compose_drop_receivers.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_scrolling.h"
#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "shell/global_records.h"
#include "shell/scroll_values.h"
#include "shell/window_base.h"
#include "views/compose_services.h"
#include "views/list_drag_feedback.h"

namespace {

constexpr FlavorType kFlvHfs = FOUR_CHAR_CODE("hfs "), kFlvNic = FOUR_CHAR_CODE("Nick");
constexpr FlavorType kFlvPrm = FOUR_CHAR_CODE("Prmv"), kFlvTxt = FOUR_CHAR_CODE("TEXT");
constexpr UInt32 kSclWait = 15;  // ticks in a band before the scrolling starts

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// The auto-scroll deadline: -1 just after the drag came in, 0 while the
// mouse is outside both bands, else the tick the last step was due.
SInt32 deadline(const WinWrtRfc *rfc) { return SInt32(rfc->rfc.lst.autoScrollTick); }
void setDeadline(WinWrtRfc *rfc, SInt32 tick) { rfc->rfc.lst.autoScrollTick = UInt32(tick); }

bool notTitle(const WegEmt *e) { return !e->isTitle; }

// Tells the field under the drag that the drag left it.
void leaveField(WinWrtRfc *rfc, DragRef drag)
{
    if (WEReference we = fieldView(rfc->drgFld))
        // A drag the text refuses is answered to the drag itself.
        (void)WETrackDrag(kDragTrackingLeaveWindow, drag, false, we);
}

}  // namespace

Boolean WinWrtDrgMouse(WindowRef window, DragRef drag, Point *where)
{
    if (GetDragMouse(drag, where, nullptr) != noErr)
        return false;
    // GetDragMouse answers in global coordinates and GlobalToLocal converts by the current port,
    // so the window's port is set just for the conversion.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    GlobalToLocal(where);
    SetPort(saved);
    return true;
}

Boolean WinWrtDrgIssVis(WindowRef window, Point where)
{
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    const bool inside = PtInRgn(where, visible);
    DisposeRgn(visible);
    return inside;
}

WegEmt *WinWrtDrgFld(WindowRef window, Point where, bool (*want)(const WegEmt *field))
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return nullptr;
    WegEmt *hit = nullptr;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        auto *e = static_cast<WegEmt *>(l->data);
        WEReference we = fieldView(e);
        if (!we || (want && !want(e)))
            continue;
        LongRect v;
        WEGetViewRect(&v, we);
        // The top and left edges are inside, the bottom and right are not: with one view from 10
        // to 30 and the next from 30 to 50, a mouse at 30 is in the second only.
        if (where.v >= v.top && where.v < v.bottom && where.h >= v.left && where.h < v.right)
            hit = e;
    }
    return hit;
}

SInt16 WinWrtDrgIns(WindowRef window)
{
    if (InstallTrackingHandler(WinWrtDrgHdr, window, nullptr) != noErr)
        return kErrDragInstall;
    // A failure here takes the tracking handler out again, so that an error does not leave half of
    // the pair installed.
    if (InstallReceiveHandler(WinWrtRcvHdr, window, nullptr) != noErr) {
        (void)RemoveTrackingHandler(WinWrtDrgHdr, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    return 0;
}

SInt16 WinWrtDrgRmv(WindowRef window)
{
    // Both removals are tried before either result is looked at, so a failure of the first does
    // not keep the second from running.
    const OSErr a = RemoveTrackingHandler(WinWrtDrgHdr, window);
    const OSErr b = RemoveReceiveHandler(WinWrtRcvHdr, window);
    return a || b ? kErrDragRemove : 0;
}

void WinWrtDrgHdrInt(WindowRef window, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    FlavorType accepted = 0;
    DragAttributes attributes = 0;
    UInt16 items = 0;
    if (GetDragAttributes(drag, &attributes) == noErr && CountDragItems(drag, &items) == noErr) {
        const bool ours = (attributes & kDragInsideSenderApplication) != 0;
        for (UInt16 i = 1; i <= items; i++) {
            DragItemRef item = 0;
            UInt16 flavors = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
                CountDragItemFlavors(drag, item, &flavors) != noErr)
                break;
            bool failed = false;
            for (UInt16 f = 1; f <= flavors; f++) {
                FlavorType type = 0;
                if (GetFlavorType(drag, item, f, &type) != noErr) {
                    failed = true;
                    break;
                }
                // Each match overwrites the one before. An item listing 'TEXT' and then 'Nick'
                // ends as 'Nick' when dragged from inside the program, and stays 'TEXT' when it
                // comes from another one.
                if (type == kFlvTxt || ((type == kFlvNic || type == kFlvPrm) && ours) ||
                    (type == kFlvHfs && rfc->mode == kWrtModDrf))
                    accepted = type;
            }
            if (failed)
                break;
        }
    }
    rfc->rfc.lst.dragFlavor = accepted;
    rfc->rfc.lst.dragAccepted = accepted != 0;
}

void WinWrtDrgHdrScl_at(WindowRef window, DragRef drag, Point where, UInt32 now)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    const SInt32 row = WinGetHgt(window);
    const SInt32 value = WinWrtSclVal(window);
    const Rect &area = rfc->rfc.lst.rect;
    SInt32 direction = 0;
    // The bottom band is one row deeper than the top one: with rows of 12 and an area from 100 to
    // 400, the bands are above 112 and below 376.
    if (where.v < area.top + row) {
        direction = value > 0 ? 1 : 0;
    } else if (where.v > area.bottom - 2 * row) {
        direction = value < CtlLngGetMax(rfc->rfc.lst.vScroll) ? -1 : 0;
    } else {
        setDeadline(rfc, 0);
        return;
    }
    // With nothing left to scroll that way, the deadline stays as it was.
    if (!direction)
        return;
    const SInt32 due = deadline(rfc);
    // A mouse that comes into a band at tick 1000 sets the deadline to 1015. At 1015 the
    // difference is 0 and nothing moves; at 1016 the first row scrolls and the deadline becomes
    // 1016, so 1017 may scroll again.
    if (due > 0 && SInt32(now - UInt32(due)) > 0) {
        // The field is left before the rows move and entered again after, so the engine's drag
        // feedback is not carried along with the scrolled text.
        leaveField(rfc, drag);
        if (global_win)
            global_win->scl_amount = UInt32(direction * row);
        WinWrtCtlPrcScl(rfc->rfc.lst.vScroll, kWrtSclUp);
        if (WEReference we = fieldView(rfc->drgFld))
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingEnterWindow, drag, false, we);
        if (rfc->rfc.lst.dragFlavor == kFlvHfs)
            DrgHdrHilPstScl(window);
        setDeadline(rfc, SInt32(now));
    } else if (due <= 0) {
        setDeadline(rfc, SInt32(now + kSclWait));
    }
}

void WinWrtDrgHdrScl(WindowRef window, DragRef drag)
{
    Point where;
    if (WinWrtDrgMouse(window, drag, &where))
        WinWrtDrgHdrScl_at(window, drag, where, TickCount());
}

void WinWrtWegDrgHdrHil(WindowRef window, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    Point where;
    if (!rfc || !rfc->doc || !WinWrtDrgMouse(window, drag, &where))
        return;
    // Over a hidden part of the window the target stays null, which makes the field last entered
    // be left. Over a title or between fields the last field stands in, and `outside` tells the
    // engine that the mouse is not really in it.
    WegEmt *target = nullptr;
    bool outside = false;
    if (WinWrtDrgIssVis(window, where)) {
        target = WinWrtDrgFld(window, where, notTitle);
        if (!target && rfc->doc->tail) {
            target = static_cast<WegEmt *>(rfc->doc->tail->data);
            outside = true;
        }
    }
    if (target != rfc->drgFld) {
        leaveField(rfc, drag);
        if (WEReference we = fieldView(target))
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingEnterWindow, drag, outside, we);
        rfc->drgFld = target;
    } else if (WEReference we = fieldView(target)) {
        // A drag the text refuses is answered to the drag itself.
        (void)WETrackDrag(kDragTrackingInWindow, drag, outside, we);
    }
}

OSErr WinWrtDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return noErr;
    switch (message) {
    case kDragTrackingEnterWindow:
        setDeadline(rfc, -1);
        rfc->rfc.lst.dragShown = 0;
        rfc->drgFld = nullptr;
        WinWrtWegClc(window);
        WinWrtDrgHdrInt(window, drag);
        break;
    case kDragTrackingInWindow:
        // Scrolling comes first, so that the field under the mouse is looked up after the rows
        // have moved.
        WinWrtDrgHdrScl(window, drag);
        if (rfc->rfc.lst.dragFlavor == kFlvHfs)
            DrgHdrHil(window, drag);
        WinWrtWegDrgHdrHil(window, drag);
        break;
    case kDragTrackingLeaveWindow:
        if (rfc->rfc.lst.dragFlavor == kFlvHfs && rfc->rfc.lst.dragShown) {
            (void)HideDragHilite(drag);  // fails only for a drag that is already gone
            DrgHdrHilHid(window, drag);
            rfc->rfc.lst.dragShown = 0;
        }
        leaveField(rfc, drag);
        rfc->drgFld = nullptr;
        break;
    default: break;
    }
    return noErr;
}
