// Carbon event targets, handlers and the wheel event.
#include "platform/events/carbon_events.h"

#include <cstring>
#include <memory>
#include <vector>

// Keeps a list of handlers for the application and for each window whose target was asked for, and
// runs a wheel event through one list until a handler takes it. SendMouseWheelEvent builds the
// event and starts runHandlers, which a handler can re-enter through CallNextEventHandler with the
// same position. Targets own their handlers, while liveHandlers holds bare pointers to check
// references against. During a dispatch, removal and disposal only mark; the outermost send then
// clears up.
struct OpaqueEventHandlerRef {
    OpaqueEventTargetRef *target;
    EventHandlerUPP proc;
    std::vector<EventTypeSpec> types;
    void *userData;
};

struct OpaqueEventTargetRef {
    OpaqueWindowPtr *window;  // NULL for the application target
    // Newest first.
    std::vector<std::unique_ptr<OpaqueEventHandlerRef>> handlers;
    int dispatching = 0;  // nesting of SendEvent on this target
    bool doomed = false;  // the window went away while dispatching
};

namespace {

// The value is held as raw bytes under its type tag; GetEventParameter compares tags and copies,
// without converting.
struct Parameter {
    EventParamName name;
    EventParamType type;
    std::vector<UInt8> bytes;
};

}  // namespace

struct OpaqueEventRef {
    UInt32 eventClass;
    UInt32 eventKind;
    std::vector<Parameter> params;
};

// Lives on the stack of SendMouseWheelEvent, so the reference a handler receives is good only
// until that send returns.
struct OpaqueEventHandlerCallRef {
    OpaqueEventTargetRef *target;
    std::size_t next;  // index of the next handler to try
};

namespace {

std::vector<OpaqueEventTargetRef *> &windowTargets()
{
    // The pointers own their targets by hand: one is freed in DisposeWindowEventTarget, or at the
    // end of SendMouseWheelEvent when it was doomed.
    static std::vector<OpaqueEventTargetRef *> targets;
    return targets;
}

// Every installed handler, so that a stale reference given to
// RemoveEventHandler is refused instead of followed.
std::vector<OpaqueEventHandlerRef *> &liveHandlers()
{
    static std::vector<OpaqueEventHandlerRef *> live;
    return live;
}

void forgetHandler(OpaqueEventHandlerRef *h)
{
    auto &live = liveHandlers();
    for (std::size_t i = 0; i < live.size(); i++)
        if (live[i] == h) {
            live.erase(live.begin() + long(i));
            return;
        }
}

OpaqueEventTargetRef &applicationTarget()
{
    static OpaqueEventTargetRef target{};
    return target;
}

bool handles(const OpaqueEventHandlerRef &h, const OpaqueEventRef &event)
{
    for (const EventTypeSpec &t : h.types)
        if (t.eventClass == event.eventClass && t.eventKind == event.eventKind)
            return true;
    return false;
}

// Runs the handlers of the call's target from call->next on.
[[nodiscard]] OSStatus runHandlers(OpaqueEventHandlerCallRef *call, OpaqueEventRef *event)
{
    OpaqueEventTargetRef *target = call->target;
    while (call->next < target->handlers.size()) {
        OpaqueEventHandlerRef *h = target->handlers[call->next].get();
        // Advanced before the call, so that CallNextEventHandler starts after the running handler.
        // With A, B and C installed, A runs with next at 1; if it calls on and B and C decline,
        // next is 3, and this loop ends without running them again when A declines too.
        call->next++;
        // A null proc marks a handler removed during the dispatch whose slot is still in place.
        if (!h->proc || !handles(*h, *event))
            continue;
        OSStatus result = h->proc(call, event, h->userData);
        if (result != eventNotHandledErr)
            return result;
    }
    return eventNotHandledErr;
}

void addParam(OpaqueEventRef &event, EventParamName name, EventParamType type, const void *data, std::size_t size)
{
    Parameter p{name, type, {}};
    p.bytes.assign(static_cast<const UInt8 *>(data), static_cast<const UInt8 *>(data) + size);
    event.params.push_back(std::move(p));
}

}  // namespace

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine) { return userRoutine; }

void DisposeEventHandlerUPP(EventHandlerUPP) {}

EventTargetRef GetWindowEventTarget(OpaqueWindowPtr *inWindow)
{
    if (!inWindow)
        return nullptr;
    // A doomed target is passed over, so asking for its window again before the dispatch unwinds
    // makes a fresh one.
    for (OpaqueEventTargetRef *t : windowTargets())
        if (t->window == inWindow && !t->doomed)
            return t;
    auto *t = new OpaqueEventTargetRef{};
    t->window = inWindow;
    windowTargets().push_back(t);
    return t;
}

EventTargetRef GetApplicationEventTarget() { return &applicationTarget(); }

void DisposeWindowEventTarget(OpaqueWindowPtr *inWindow)
{
    auto &targets = windowTargets();
    for (std::size_t i = 0; i < targets.size(); i++) {
        OpaqueEventTargetRef *t = targets[i];
        if (t->window != inWindow || t->doomed)
            continue;
        if (t->dispatching > 0) {
            // A handler closed its own window: free the target when the
            // dispatch unwinds.
            t->doomed = true;
            // Handlers still to come in this dispatch run as usual, since runHandlers does not
            // look at the mark.
            return;
        }
        targets.erase(targets.begin() + long(i));
        // Must come before the delete: the handlers die with the target, and references the
        // program still holds have to be refused later.
        for (auto &h : t->handlers)
            forgetHandler(h.get());
        delete t;
        return;
    }
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec *inList, void *inUserData, EventHandlerRef *outRef)
{
    // Cleared first, so that a refused call leaves NULL and not an old reference.
    if (outRef)
        *outRef = nullptr;
    if (!inTarget || !inHandler || (inNumTypes > 0 && !inList))
        return paramErr;
    auto h = std::make_unique<OpaqueEventHandlerRef>();
    h->target = inTarget;
    h->proc = inHandler;
    // A count of 0 with a NULL list passes the check above and gives a handler that matches no
    // event.
    h->types.assign(inList, inList + inNumTypes);
    h->userData = inUserData;
    if (outRef)
        *outRef = h.get();
    // The handler is its own heap object, so this pointer and *outRef stay good when the target's
    // vector moves its elements.
    liveHandlers().push_back(h.get());
    inTarget->handlers.insert(inTarget->handlers.begin(), std::move(h));
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef)
{
    bool live = false;
    // Only pointer values are compared here; the reference is not followed until it is known to be
    // live.
    for (OpaqueEventHandlerRef *h : liveHandlers())
        live = live || h == inHandlerRef;
    if (!inHandlerRef || !live)
        return paramErr;
    // Done even when the slot has to stay, so a second removal of the same reference answers
    // paramErr.
    forgetHandler(inHandlerRef);
    OpaqueEventTargetRef *target = inHandlerRef->target;
    auto &hs = target->handlers;
    for (std::size_t i = 0; i < hs.size(); i++) {
        if (hs[i].get() != inHandlerRef)
            continue;
        if (target->dispatching > 0) {
            // Keep the slot (indexes of running calls stay valid); it no
            // longer takes events.
            hs[i]->proc = nullptr;
            hs[i]->types.clear();
        } else {
            hs.erase(hs.begin() + long(i));
        }
        return noErr;
    }
    return paramErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    if (!inCallRef || !inEvent)
        return paramErr;
    return runHandlers(inCallRef, inEvent);
}

UInt32 GetEventClass(EventRef inEvent) { return inEvent ? inEvent->eventClass : 0; }

UInt32 GetEventKind(EventRef inEvent) { return inEvent ? inEvent->eventKind : 0; }

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType *outActualType, ByteCount inBufferSize, ByteCount *outActualSize,
                           void *outData)
{
    if (!inEvent)
        return paramErr;
    for (const Parameter &p : inEvent->params) {
        if (p.name != inName)
            continue;
        // The first parameter of the name decides; a later one of another type is not looked for.
        if (inDesiredType != typeWildCard && inDesiredType != p.type)
            return eventParameterNotFoundErr;
        if (outActualType)
            *outActualType = p.type;
        if (outActualSize)
            *outActualSize = p.bytes.size();
        // Without a buffer this is a size query, which needs somewhere to put the size.
        if (!outData)
            return outActualSize ? OSStatus(noErr) : OSStatus(paramErr);
        // The actual size is already stored by now, so the caller can try again with a large
        // enough buffer.
        if (inBufferSize < p.bytes.size())
            return paramErr;
        std::memcpy(outData, p.bytes.data(), p.bytes.size());
        return noErr;
    }
    return eventParameterNotFoundErr;
}

OSStatus SendMouseWheelEvent(EventTargetRef target, Point where, EventMouseWheelAxis axis, SInt32 delta,
                             UInt32 modifiers)
{
    if (!target)
        return eventNotHandledErr;
    OpaqueEventRef event{kEventClassMouse, kEventMouseWheelMoved, {}};
    addParam(event, kEventParamMouseLocation, typeQDPoint, &where, sizeof where);
    addParam(event, kEventParamKeyModifiers, typeUInt32, &modifiers, sizeof modifiers);
    addParam(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis, sizeof axis);
    addParam(event, kEventParamMouseWheelDelta, typeSInt32, &delta, sizeof delta);
    if (target->window) {
        // The parameter's bytes are the window pointer itself, which a handler reads back as a
        // WindowRef.
        OpaqueWindowPtr *w = target->window;
        addParam(event, kEventParamWindowRef, typeWindowRef, &w, sizeof w);
    }
    OpaqueEventHandlerCallRef call{target, 0};
    target->dispatching++;
    OSStatus result = runHandlers(&call, &event);
    // A handler may send to its own target again. That inner send leaves the count at 1 or more
    // and skips the clearing below, so the slots the outer run is counting through stay put.
    target->dispatching--;
    if (target->dispatching == 0) {
        // Drop handlers removed during the dispatch.
        auto &hs = target->handlers;
        // Goes backwards, so that an erase shifts only slots already looked at.
        for (std::size_t i = hs.size(); i-- > 0;)
            if (!hs[i]->proc)
                hs.erase(hs.begin() + long(i));
        if (target->doomed) {
            auto &targets = windowTargets();
            for (std::size_t i = 0; i < targets.size(); i++)
                if (targets[i] == target) {
                    targets.erase(targets.begin() + long(i));
                    break;
                }
            for (auto &h : target->handlers)
                forgetHandler(h.get());
            delete target;
        }
    }
    return result;
}
