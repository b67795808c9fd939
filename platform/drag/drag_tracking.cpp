// TrackDrag: following the mouse, and the start of the Drag Manager.
#include "platform/drag/drag_tracking.h"

#include "platform/drag/desktop_drops.h"
#include "platform/drag/drag_feedback.h"
#include "platform/drag/drag_handlers.h"
#include "platform/drag/drag_record.h"
#include "platform/drag/proxy_drag.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/regions.h"
#include "platform/system/date_time.h"
#include "platform/threads/threads.h"
#include "platform/windows/windows.h"

namespace {

DragRef g_current = nullptr;
DragLoopEventProc g_loopEvents = nullptr;

// One update event, when a window needs one, and a null event for the
// program's idle work.
void serveProgram(DragRef d)
{
    if (!g_loopEvents)
        return;
    EventRecord e{};
    if (EventsTakeUpdate(&e))
        g_loopEvents(&e);
    e = EventRecord{};
    e.what = nullEvent;
    e.when = TickCount();
    e.where = d->mouse;
    e.modifiers = GetCurrentKeyModifiers();
    g_loopEvents(&e);
}

// Escape or Command-period typed during the drag cancels it.
bool cancelTyped()
{
    EventRecord e;
    bool cancel = false;
    while (EventsTakeQueued(keyDownMask | autoKeyMask, &e)) {
        const UInt8 ch = UInt8(e.message & charCodeMask);
        const UInt16 code = UInt16((e.message & keyCodeMask) >> 8);
        if (code == kVK_Escape || ch == 0x1B || ((e.modifiers & cmdKey) && ch == '.'))
            cancel = true;
    }
    return cancel;
}

// One step: the mouse as the host input left it, the messages, the image.
void step(DragRef d)
{
    Point m;
    EventsCurrentMouse(&m);
    d->mouse = m;
    d->pinned = m;
    d->modifiers = SInt16(GetCurrentKeyModifiers());
    // The image moves first, so that a handler that shows its window's
    // pixels sees the image where the mouse is.
    DFMoved(d);
    DHTrackTo(d, DTWindowAt(m));
}

}  // namespace

WindowRef DTWindowAt(Point where)
{
    WindowRef w = nullptr;
    WindowPartCode part = FindWindow(where, &w);
    if (part == inDesk || part == inMenuBar)
        return nullptr;
    return w;
}

bool DTWindowIsLive(WindowRef window)
{
    for (WindowRef x = GetWindowList(); x; x = GetNextWindow(x))
        if (x == window)
            return true;
    return false;
}

void DTSetCurrent(DragRef drag) { g_current = drag; }

DragRef DragCurrent() { return g_current; }

void SetDragLoopEventProc(DragLoopEventProc proc) { g_loopEvents = proc; }

OSErr TrackDrag(DragRef theDrag, const EventRecord *theEvent, RgnHandle theRegion)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!theEvent || !theRegion || theDrag->tracking || g_current)
        return paramErr;
    DragManagerStart();
    DragRef d = theDrag;
    d->tracking = true;
    if (!d->outline)
        d->outline = NewRgn();
    CopyRgn(theRegion, d->outline);
    d->origin = d->mouse = d->pinned = theEvent->where;
    d->downModifiers = d->modifiers = SInt16(theEvent->modifiers);
    d->senderWindow = DTWindowAt(theEvent->where);
    d->currentWindow = nullptr;
    d->leftSenderWindow = false;
    g_current = d;
    DFBegin(d, true);

    bool cancelled = false;
    for (;;) {
        step(d);
        QDFlushPortBuffer(nullptr, nullptr);
        if (cancelTyped()) {
            cancelled = true;
            break;
        }
        // Background threads (and through their yields the network) run
        // while the user drags; windows redraw.
        (void)YieldToAnyThread();  // a yield always answers noErr
        serveProgram(d);
        if (!StillDown())
            break;
    }
    // The release: where the mouse was let go.
    if (!cancelled)
        step(d);
    d->upModifiers = SInt16(GetCurrentKeyModifiers());
    WaitMouseUp();  // takes the mouse-up out of the queue
    OSErr result = cancelled ? OSErr(dragNotAcceptedErr) : DHReceive(d);
    DHEnd(d);
    DFEnd(d);
    if (result != noErr)
        DFZoomBack(d);
    QDFlushPortBuffer(nullptr, nullptr);
    g_current = nullptr;
    d->tracking = false;
    return result == noErr ? OSErr(noErr) : OSErr(userCanceledErr);
}

void DragManagerStart()
{
    DDStart();
    PDStart();
}

void DragResetForTesting()
{
    if (g_current) {
        DFEnd(g_current);
        g_current->tracking = false;
        g_current = nullptr;
    }
    g_loopEvents = nullptr;
    DDReset();
    DHReset();
    DRDisposeAll();
}
