// Handler tables and the message order.
#include "platform/drag/drag_handlers.h"

#include <algorithm>
#include <vector>

#include "platform/drag/drag_feedback.h"
#include "platform/drag/drag_record.h"
#include "platform/drag/drag_tracking.h"
#include "platform/quickdraw/ports.h"
#include "platform/windows/windows.h"

namespace {

struct Tracker {
    DragTrackingHandlerUPP proc;
    WindowRef window;  // NULL: every window
    void *refCon;
};

struct Receiver {
    DragReceiveHandlerUPP proc;
    WindowRef window;
    void *refCon;
};

// What a handler is, for the enter and leave handler messages: one
// procedure with one reference value.
struct HandlerKey {
    DragTrackingHandlerUPP proc;
    void *refCon;
    bool operator==(const HandlerKey &) const = default;
};

struct HandlerState {
    std::vector<Tracker> trackers;
    std::vector<Receiver> receivers;
    // The handlers the drag being tracked is in, in the order entered.
    std::vector<HandlerKey> entered;
};

HandlerState &hs()
{
    static HandlerState s;
    return s;
}

// A window that goes takes its own handlers with it.  Otherwise a window made
// later at the same address would inherit them, and be refused its own as
// duplicates.
void forgetWindow(WindowRef w)
{
    std::erase_if(hs().trackers, [w](const Tracker &t) { return t.window == w; });
    std::erase_if(hs().receivers, [w](const Receiver &r) { return r.window == w; });
}

// The window's handlers: its own in the order installed, then those of
// every window.
std::vector<HandlerKey> handlersOf(WindowRef w)
{
    std::vector<HandlerKey> out;
    if (!w)
        return out;
    for (bool own : {true, false})
        for (const Tracker &t : hs().trackers)
            if ((own ? t.window == w : t.window == nullptr) &&
                std::find(out.begin(), out.end(), HandlerKey{t.proc, t.refCon}) == out.end())
                out.push_back(HandlerKey{t.proc, t.refCon});
    return out;
}

// Calls a handler with the window's port current, restoring the caller's.
void send(const HandlerKey &k, DragTrackingMessage message, WindowRef w, DragRef drag)
{
    GrafPtr save;
    GetPort(&save);
    k.proc(message, w, k.refCon, drag);
    SetPort(save);
}

// A window closed during the drag gets no more messages.
void leaveWindow(DragRef drag, WindowRef w)
{
    if (!DTWindowIsLive(w))
        return;
    for (const HandlerKey &k : handlersOf(w))
        send(k, kDragTrackingLeaveWindow, w, drag);
    DFHiliteGone(drag, w);
}

}  // namespace

void DHTrackTo(DragRef drag, WindowRef window)
{
    HandlerState &s = hs();
    WindowRef old = drag->currentWindow;
    if (old && !DTWindowIsLive(old))
        old = drag->currentWindow = nullptr;
    if (window != old) {
        if (old)
            leaveWindow(drag, old);
        const std::vector<HandlerKey> next = handlersOf(window);
        // Leave the handlers that do not serve the new window.
        for (auto it = s.entered.begin(); it != s.entered.end();) {
            if (std::find(next.begin(), next.end(), *it) == next.end()) {
                HandlerKey k = *it;
                it = s.entered.erase(it);
                send(k, kDragTrackingLeaveHandler, old, drag);
            } else {
                ++it;
            }
        }
        drag->currentWindow = window;
        if (drag->senderWindow && window != drag->senderWindow)
            drag->leftSenderWindow = true;
        if (window) {
            for (const HandlerKey &k : next)
                if (std::find(s.entered.begin(), s.entered.end(), k) == s.entered.end()) {
                    s.entered.push_back(k);
                    send(k, kDragTrackingEnterHandler, window, drag);
                }
            for (const HandlerKey &k : next)
                send(k, kDragTrackingEnterWindow, window, drag);
        }
    }
    if (window && drag->currentWindow == window)
        for (const HandlerKey &k : handlersOf(window))
            send(k, kDragTrackingInWindow, window, drag);
}

OSErr DHReceive(DragRef drag)
{
    WindowRef w = drag->currentWindow;
    if (!w || !DTWindowIsLive(w))
        return dragNotAcceptedErr;
    // A copy: a handler may install or remove handlers.
    std::vector<Receiver> list;
    for (bool own : {true, false})
        for (const Receiver &r : hs().receivers)
            if (own ? r.window == w : r.window == nullptr)
                list.push_back(r);
    for (const Receiver &r : list) {
        GrafPtr save;
        GetPort(&save);
        OSErr err = r.proc(w, r.refCon, drag);
        SetPort(save);
        if (err == noErr)
            return noErr;
    }
    return dragNotAcceptedErr;
}

void DHEnd(DragRef drag)
{
    HandlerState &s = hs();
    WindowRef w = drag->currentWindow;
    if (w)
        leaveWindow(drag, w);
    std::vector<HandlerKey> entered;
    entered.swap(s.entered);
    for (const HandlerKey &k : entered)
        send(k, kDragTrackingLeaveHandler, DTWindowIsLive(w) ? w : nullptr, drag);
    drag->currentWindow = nullptr;
}

void DHReset()
{
    HandlerState &s = hs();
    s.trackers.clear();
    s.receivers.clear();
    s.entered.clear();
}

// ---------------------------------------------------------------- installing

OSErr InstallTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow, void *handlerRefCon)
{
    if (!trackingHandler)
        return paramErr;
    DragManagerStart();
    for (const Tracker &t : hs().trackers)
        if (t.proc == trackingHandler && t.window == theWindow)
            return duplicateHandlerErr;
    if (theWindow)
        AddWindowDisposeHook(forgetWindow);
    hs().trackers.push_back(Tracker{trackingHandler, theWindow, handlerRefCon});
    return noErr;
}

OSErr InstallReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow, void *handlerRefCon)
{
    if (!receiveHandler)
        return paramErr;
    DragManagerStart();
    for (const Receiver &r : hs().receivers)
        if (r.proc == receiveHandler && r.window == theWindow)
            return duplicateHandlerErr;
    if (theWindow)
        AddWindowDisposeHook(forgetWindow);
    hs().receivers.push_back(Receiver{receiveHandler, theWindow, handlerRefCon});
    return noErr;
}

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow)
{
    auto &v = hs().trackers;
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const Tracker &t) { return t.proc == trackingHandler && t.window == theWindow; });
    if (it == v.end())
        return handlerNotFoundErr;
    v.erase(it);
    return noErr;
}

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow)
{
    auto &v = hs().receivers;
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const Receiver &r) { return r.proc == receiveHandler && r.window == theWindow; });
    if (it == v.end())
        return handlerNotFoundErr;
    v.erase(it);
    return noErr;
}
