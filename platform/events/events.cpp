// The event queue and the calls that read it.
#include "platform/events/events.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/events/host_input.h"
#include "platform/host/host.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/threads/io_poll.h"

namespace {

// Keeps one event queue and answers the program's event and mouse calls from it, from the window
// event source and from the host's current input. WaitNextEvent and EventAvail pump host input
// until something of the mask is waiting or the host has no more, and nextEvent then picks by
// priority. Tracking calls such as StillDown and WaitMouseUp look at queued mouse-ups as well as
// the button. All of this shares the single EventState, whose handler tables are registered
// separately; a table or entry that is not set is skipped.
constexpr std::size_t kQueueLimit = 256;
// How far the mouse must move, in each direction, before WaitMouseMoved says
// it moved.
constexpr int kDragSlop = 2;

// The three tables are borrowed pointers, not copies, so whoever registers one must keep it alive
// while it is set.
struct EventState {
    std::deque<EventRecord> queue;
    const WindowEventSource *windows = nullptr;
    const HostInputHandlers *handlers = nullptr;
    const HostDropHandlers *drops = nullptr;
    bool quitRequested = false;
    // The last position reported as mouse-moved, so that one position is
    // reported once.
    bool movedReported = false;
    Point movedAt{0, 0};
    SInt16 keyThresh = 15;
    SInt16 keyRepThresh = 3;
};

EventState &state()
{
    static EventState s;
    return s;
}

bool inMask(EventKind what, EventMask mask)
{
    // A kind below 16 is tested by the bit of its own number: keyDown is 3, so its bit is 8.
    // High-level events have a larger number and need their own mask bit.
    return what < 16 ? (mask & (1u << what)) != 0 : (what == kHighLevelEvent && (mask & highLevelEventMask));
}

EventRecord makeEvent(EventKind what, EventMessage message)
{
    EventRecord e{};
    e.what = what;
    e.message = message;
    e.when = TickCount();
    HostInputMouse(&e.where);
    e.modifiers = GetCurrentKeyModifiers();
    return e;
}

// The Window Manager gives kind, window and the active flag; the rest is
// the moment's.
void completeWindowEvent(EventRecord *e)
{
    e->when = TickCount();
    HostInputMouse(&e->where);
    // Merged, not assigned, because the active flag is already in the field.
    e->modifiers = EventModifiers(e->modifiers | GetCurrentKeyModifiers());
}

void flushScreen()
{
    if (state().windows && state().windows->flushScreen)
        state().windows->flushScreen();
}

// Takes (or copies) the next event of the mask in priority order; false when
// none is there, not even a null event.
bool nextEvent(EventMask mask, EventRecord *out, bool remove, RgnHandle mouseRgn)
{
    // The order is activates, queued low-level events, updates, high-level events and last
    // mouse-moved. Changing it changes what the program sees first, and queuedEventWaiting relies
    // on activates and the queue coming ahead of updates.
    EventState &s = state();
    if ((mask & activMask) && s.windows && s.windows->nextActivate && s.windows->nextActivate(out, remove)) {
        completeWindowEvent(out);
        return true;
    }
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        // High-level events share the queue but wait for their own pass below, after updates.
        if (it->what == kHighLevelEvent || !inMask(it->what, mask))
            continue;
        *out = *it;
        if (remove)
            s.queue.erase(it);
        return true;
    }
    if ((mask & updateMask) && s.windows && s.windows->nextUpdate && s.windows->nextUpdate(out)) {
        completeWindowEvent(out);
        return true;
    }
    if (mask & highLevelEventMask) {
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (it->what != kHighLevelEvent)
                continue;
            *out = *it;
            if (remove)
                s.queue.erase(it);
            return true;
        }
    }
    if (mouseRgn && (mask & osMask)) {
        Point where;
        HostInputMouse(&where);
        if (!PtInRgn(where, mouseRgn)) {
            // A mouse resting outside the region is reported once for its position. Without this,
            // WaitNextEvent would return a mouse-moved event on every call and not get to sleep.
            bool same = s.movedReported && s.movedAt.h == where.h && s.movedAt.v == where.v;
            if (!same) {
                *out = makeEvent(osEvt, EventMessage(mouseMovedMessage) << 24);
                // A peek leaves the record alone, so the same move can still be taken afterwards.
                if (remove) {
                    s.movedReported = true;
                    s.movedAt = where;
                }
                return true;
            }
        } else {
            // Back inside the region the record is void, so leaving again is reported even at the
            // same point.
            s.movedReported = false;
        }
    }
    return false;
}

// Whether an activate event or a queued event of the mask is waiting: the
// events that come before anything the host has not yet delivered.
bool queuedEventWaiting(EventMask mask)
{
    // Waiting updates are not counted, so host input is still brought in ahead of them.
    EventState &s = state();
    EventRecord scratch;
    if ((mask & activMask) && s.windows && s.windows->nextActivate && s.windows->nextActivate(&scratch, false))
        return true;
    for (const EventRecord &e : s.queue)
        if (inMask(e.what, mask))
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- queue for host_input.cpp

void EventsQueueFromHost(const EventRecord &event)
{
    EventState &s = state();
    if (s.queue.size() >= kQueueLimit) {
        // The oldest low-level event gives way, as in the original queue;
        // high-level events (Apple events) are never dropped.
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
            if (it->what != kHighLevelEvent) {
                // Erasing one makes room for the new event and keeps the queue at 256. If
                // high-level events fill it, nothing is erased and it grows past the limit.
                s.queue.erase(it);
                break;
            }
    }
    s.queue.push_back(event);
}

void EventsHostQuit()
{
    EventState &s = state();
    // Set before the handler is called, so that HostQuitRequested already answers true inside it.
    s.quitRequested = true;
    if (s.handlers && s.handlers->quitRequested)
        s.handlers->quitRequested();
}

void EventsHostComposition(const char *utf8, SInt32 start, SInt32 length)
{
    EventState &s = state();
    if (s.handlers && s.handlers->textComposition)
        s.handlers->textComposition(utf8, start, length);
}

ScriptCode EventsHostTextScript(const char *utf8)
{
    EventState &s = state();
    if (s.handlers && s.handlers->textScript) {
        const ScriptCode script = s.handlers->textScript(utf8);
        // Another answer, like a missing handler, falls back to the system script.
        if (script == smRoman || script == smJapanese)
            return script;
    }
    return GetSystemScript();
}

void EventsHostFileDrop(const char *path, Point where)
{
    EventState &s = state();
    if (s.handlers && s.handlers->fileDropped)
        s.handlers->fileDropped(path, where);
}

void EventsHostDrop(HostEventKind kind, const char *text, Point where)
{
    const HostDropHandlers *d = state().drops;
    if (!d)
        return;
    switch (kind) {
    case HostEventKind::dropBegin:
        if (d->began)
            d->began(where);
        break;
    case HostEventKind::dropFiles:
        if (d->file)
            d->file(text, where);
        break;
    case HostEventKind::dropText:
        if (d->text)
            d->text(text, where);
        break;
    case HostEventKind::dropComplete:
        if (d->completed)
            d->completed(where);
        break;
    default: break;
    }
}

void EventsHostForeground(bool foreground)
{
    // The top byte says suspend or resume, as opposed to mouse-moved, which is an osEvt too;
    // resumeFlag is set only when coming to the foreground.
    EventRecord e = makeEvent(osEvt, (EventMessage(suspendResumeMessage) << 24) |
                                         (foreground ? EventMessage(resumeFlag) : EventMessage(0)));
    // Queued before the window source is told, yet activates the source then offers are still
    // handed out first, because nextEvent asks for those before it reads the queue.
    EventsQueueFromHost(e);
    if (state().windows && state().windows->foregroundChanged)
        state().windows->foregroundChanged(foreground);
}

void EventsHostScreenResized()
{
    if (state().windows && state().windows->screenResized)
        state().windows->screenResized();
}

WindowRef EventsWindowAt(Point where)
{
    if (state().windows && state().windows->windowAt)
        return state().windows->windowAt(where);
    return nullptr;
}

bool EventsQueueHasMouseUp()
{
    for (const EventRecord &e : state().queue)
        if (e.what == mouseUp)
            return true;
    return false;
}

bool EventsQueueHasKeys()
{
    for (const EventRecord &e : state().queue)
        if (e.what == keyDown || e.what == autoKey)
            return true;
    return false;
}

// Removes the oldest mouse-up, where EventsQueueHasMouseUp only looks; the caller then owns the
// release and the program will not get it as an event.
bool EventsTakeMouseUp()
{
    auto &q = state().queue;
    for (auto it = q.begin(); it != q.end(); ++it)
        if (it->what == mouseUp) {
            q.erase(it);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- getting events

Boolean WaitNextEvent(EventMask mask, EventRecord *theEvent, UInt32 sleep, RgnHandle mouseRgn)
{
    EventRecord scratch;
    if (!theEvent)
        theEvent = &scratch;
    const UInt32 start = TickCount();
    for (;;) {
        // Take the host's input one event at a time, so that an event found
        // now leaves later input (the rest of a drag) for the tracking code.
        while (!queuedEventWaiting(mask) && HostInputPumpOne(0)) {
        }
        if (nextEvent(mask, theEvent, true, mouseRgn)) {
            flushScreen();
            return kTrue;
        }
        // Unsigned subtraction keeps this right when the tick count wraps around.
        UInt32 elapsed = TickCount() - start;
        // With a sleep of 0, as GetNextEvent passes, this ends the loop after one look.
        if (elapsed >= sleep)
            break;
        // Sleep in short slices: the I/O poll serves the network and may
        // post events; the host is asked again after each slice.
        UInt32 leftMs = (sleep - elapsed) * 1000 / 60;
        // Ticks are sixtieths of a second: 30 left make 500 ms, cut to a slice of 10. For a very
        // long sleep the product above can wrap, but the slice stays within 1 to 10 ms and the end
        // of the wait is judged by ticks alone.
        int slice = int(std::min<UInt32>(std::max<UInt32>(leftMs, 1), 10));
        flushScreen();
        if (EventsHostIsHeadless()) {
            // Nothing can come from a headless host unasked: sleep in the
            // I/O poll, which wakes for the network.
            IOPollRun(slice);
        } else if (IOPollRun(0) == 0) {
            // Waits on the host only when the poll answered 0; otherwise the loop looks at once
            // for events the poll may have posted.
            HostInputPumpOne(UInt32(slice));
        }
    }
    *theEvent = makeEvent(nullEvent, 0);
    // The null event still carries the time, mouse position and modifiers; drawing done since the
    // last flush is shown before returning.
    flushScreen();
    return kFalse;
}

Boolean GetNextEvent(EventMask mask, EventRecord *theEvent) { return WaitNextEvent(mask, theEvent, 0, nullptr); }

Boolean EventAvail(EventMask mask, EventRecord *theEvent)
{
    EventRecord scratch;
    if (!theEvent)
        theEvent = &scratch;
    while (!queuedEventWaiting(mask) && HostInputPumpOne(0)) {
    }
    // Copies without removing, so the next call can get the same event. With no region given,
    // mouse-moved is not reported here.
    if (nextEvent(mask, theEvent, false, nullptr))
        return kTrue;
    *theEvent = makeEvent(nullEvent, 0);
    return kFalse;
}

void FlushEvents(EventMask whichMask, EventMask stopMask)
{
    auto &q = state().queue;
    for (auto it = q.begin(); it != q.end();) {
        if (it->what == kHighLevelEvent) {
            ++it;  // not part of the event queue FlushEvents empties
            continue;
        }
        // Tested before whichMask, so an event in both masks stays and ends the flush. With a key,
        // a click and a key queued, flushing keys with a stop at mouseDown removes only the first
        // key.
        if (inMask(it->what, stopMask))
            break;
        if (inMask(it->what, whichMask))
            it = q.erase(it);
        else
            ++it;
    }
}

OSErr PostEvent(EventKind eventNum, EventMessage eventMsg)
{
    // Null, update, activate and high-level kinds are refused. Updates and activates come from the
    // window source, not from the queue.
    switch (eventNum) {
    case mouseDown:
    case mouseUp:
    case keyDown:
    case keyUp:
    case autoKey:
    case diskEvt:
    case osEvt:
    case 9:
    case 10:
    case 11:
    case 12: break;
    default: return evtNotEnb;
    }
    EventsQueueFromHost(makeEvent(eventNum, eventMsg));
    return noErr;
}

OSErr PostEventRecord(const EventRecord *event)
{
    if (!event)
        return paramErr;
    // Unlike PostEvent, this lets high-level events through and keeps the caller's time, position
    // and modifiers.
    if (event->what == nullEvent || event->what == updateEvt || event->what == activateEvt)
        return evtNotEnb;
    EventsQueueFromHost(*event);
    return noErr;
}

// ---------------------------------------------------------------- the mouse

void GetGlobalMouse(Point *globalMouse)
{
    if (globalMouse)
        HostInputMouse(globalMouse);
}

void GetMouse(Point *mouseLoc)
{
    if (!mouseLoc)
        return;
    GetGlobalMouse(mouseLoc);
    // Converts to the current port's coordinates, so the caller must have set the port it means.
    GlobalToLocal(mouseLoc);
}

Boolean Button()
{
    // Brings in one piece of host input, so that a loop that calls nothing but Button can see the
    // release.
    HostInputPumpOne(0);
    return HostInputButton() ? kTrue : kFalse;
}

Boolean StillDown()
{
    // A queued mouse-up counts as released even if the button is down again by now: that is a new
    // press, not the one being tracked.
    if (EventsQueueHasMouseUp())
        return kFalse;
    HostInputPumpTracking();
    flushScreen();
    // The queue is checked again because the pump may just have put the mouse-up there.
    return (HostInputButton() && !EventsQueueHasMouseUp()) ? kTrue : kFalse;
}

Boolean WaitMouseUp()
{
    // Works like StillDown but takes the mouse-up out, so the program does not get it as an event
    // after tracking ends.
    if (EventsTakeMouseUp())
        return kFalse;
    HostInputPumpTracking();
    flushScreen();
    if (EventsTakeMouseUp())
        return kFalse;
    return HostInputButton() ? kTrue : kFalse;
}

Boolean WaitMouseMoved(Point initialMouse)
{
    for (;;) {
        Point now;
        HostInputMouse(&now);
        // From a start at 100, 102 is still within the slop and 103 counts as moved, on either
        // axis.
        if (std::abs(now.h - initialMouse.h) > kDragSlop || std::abs(now.v - initialMouse.v) > kDragSlop)
            return kTrue;
        // StillDown also pumps the host, which lets the position change between rounds. On release
        // the mouse-up stays queued for the caller.
        if (!StillDown())
            return kFalse;
    }
}

OSStatus TrackMouseLocation(GrafPtr inPort, Point *outPt, MouseTrackingResult *outResult)
{
    Point before;
    HostInputMouse(&before);
    // A press is reported only when the button was up on entry; if it was already down, movement
    // is reported as dragging.
    const bool wasDown = HostInputButton();
    MouseTrackingResult result = 0;
    while (result == 0) {
        // Checked before waiting, so a release already in the queue ends the call at once.
        if (EventsTakeMouseUp()) {
            result = kMouseTrackingMouseUp;
            break;
        }
        bool got = HostInputPumpOne(EventsHostIsHeadless() ? 0 : 10);
        if (!got && EventsHostIsHeadless()) {
            // Out of posted input: the button comes up where the mouse is.
            HostInputPumpTracking();
            EventsTakeMouseUp();
            result = kMouseTrackingMouseUp;
            break;
        }
        flushScreen();
        if (EventsTakeMouseUp()) {
            result = kMouseTrackingMouseUp;
            break;
        }
        Point now;
        HostInputMouse(&now);
        if (HostInputButton() && !wasDown)
            result = kMouseTrackingMouseDown;
        else if (now.h != before.h || now.v != before.v)
            result = HostInputButton() ? kMouseTrackingMouseDragged : kMouseTrackingMouseMoved;
    }
    if (outPt) {
        HostInputMouse(outPt);
        if (inPort) {
            GrafPtr save;
            // GlobalToLocal works in the current port, so inPort is made current for the
            // conversion and the caller's port is put back.
            GetPort(&save);
            SetPort(inPort);
            GlobalToLocal(outPt);
            SetPort(save);
        }
    }
    if (outResult)
        *outResult = result;
    return noErr;
}

// ---------------------------------------------------------------- keyboard and timing

UInt32 KeyTranslate(const void *, UInt16 keycode, UInt32 *)
{
    // The high byte holds the modifiers and the low seven bits the key: 0x0231 is key 0x31 with
    // modifiers 0x0200. The two unnamed arguments are ignored.
    EventModifiers modifiers = EventModifiers((keycode & 0xFF00));
    return HostInputCharForKey(UInt16(keycode & 0x7F), modifiers);
}

void GetKeys(KeyMap theKeys)
{
    if (theKeys)
        HostInputKeys(theKeys);
}

EventModifiers GetCurrentKeyModifiers() { return HostInputModifiers(); }

UInt32 GetDblTime()
{
    // Half a second, or TOVANO_DOUBLE_CLICK_MS (the desktop's setting, for
    // those who want theirs).
    static UInt32 ticks = [] {
        const char *ms = std::getenv("TOVANO_DOUBLE_CLICK_MS");
        long value = ms ? std::strtol(ms, nullptr, 10) : 0;
        // An unset or unreadable value gives 0 and so lands on the default of 30 ticks; 250 ms
        // gives 250 * 60 / 1000 = 15. It is worked out once, so later changes to the variable have
        // no effect.
        if (value < 100 || value > 5000)
            return UInt32(30);
        return UInt32(value * 60 / 1000);
    }();
    return ticks;
}

UInt32 GetCaretTime() { return 32; }

SInt16 LMGetKeyThresh() { return state().keyThresh; }
SInt16 LMGetKeyRepThresh() { return state().keyRepThresh; }
// Values below 1 become 1, so zero and negative thresholds are not stored.
void LMSetKeyThresh(SInt16 ticks) { state().keyThresh = std::max<SInt16>(1, ticks); }
void LMSetKeyRepThresh(SInt16 ticks) { state().keyRepThresh = std::max<SInt16>(1, ticks); }

Boolean IsProgramInForeground() { return HostInputForeground() ? kTrue : kFalse; }

// ---------------------------------------------------------------- layer

void SetWindowEventSource(const WindowEventSource *source) { state().windows = source; }

void SetHostInputHandlers(const HostInputHandlers *handlers) { state().handlers = handlers; }

void SetHostDropHandlers(const HostDropHandlers *handlers) { state().drops = handlers; }

namespace {

// Set once by the program, so it outlives EventsResetForTesting.
LostTextProc gLostText = nullptr;

}  // namespace

void SetLostTextHandler(LostTextProc proc) { gLostText = proc; }

void ReportLostText(const char *utf8)
{
    // Nothing was lost, so neither the handler nor the beep is used.
    if (!utf8 || !*utf8)
        return;
    if (gLostText)
        gLostText(utf8);
    else
        Host()->beep();
}

Boolean HostQuitRequested() { return state().quitRequested ? kTrue : kFalse; }

Boolean HostQuitTake()
{
    auto &s = state();
    // Reads and clears in one step, so one request is acted on once; HostQuitRequested leaves it
    // standing.
    const bool asked = s.quitRequested;
    s.quitRequested = false;
    return asked ? kTrue : kFalse;
}

void EventsPumpHost()
{
    // Runs until the host has nothing ready, so a long burst can push older low-level events out
    // of the queue.
    while (HostInputPumpOne(0)) {
    }
}

Boolean EventsPumpHostOne(UInt32 waitMs) { return HostInputPumpOne(waitMs) ? kTrue : kFalse; }

Boolean EventsTakeUpdate(EventRecord *event)
{
    EventState &s = state();
    // Asks the window source directly, past the priority order of nextEvent: waiting activates and
    // queued events stay where they are.
    if (!event || !s.windows || !s.windows->nextUpdate || !s.windows->nextUpdate(event))
        return kFalse;
    completeWindowEvent(event);
    return kTrue;
}

Boolean EventsTakeQueued(EventMask mask, EventRecord *event)
{
    auto &q = state().queue;
    // High-level events are left in place even when the mask asks for them.
    for (auto it = q.begin(); it != q.end(); ++it)
        if (it->what != kHighLevelEvent && inMask(it->what, mask)) {
            if (event)
                *event = *it;
            q.erase(it);
            return kTrue;
        }
    return kFalse;
}

void EventsCurrentMouse(Point *globalMouse)
{
    if (globalMouse)
        HostInputMouse(globalMouse);
}

Boolean EventsCurrentButton() { return HostInputButton() ? kTrue : kFalse; }

Boolean EventsHostIsHeadless() { return std::strcmp(Host()->name(), "headless") == 0 ? kTrue : kFalse; }

UInt8 KeyCharacterForKeyCode(UInt16 keyCode) { return HostInputCharForKey(keyCode, 0); }

void EventsResetForTesting()
{
    EventState &s = state();
    const WindowEventSource *windows = s.windows;
    const HostDropHandlers *drops = s.drops;
    // Clears the queue, quit flag, mouse-moved record and key thresholds. The host input handlers
    // are not put back, so a test that needs them must register them again.
    s = EventState{};
    s.windows = windows;
    s.drops = drops;  // the Drag Manager's, registered once
    HostInputReset();
}
