// Registry of open providers, modes, notifiers and the event queue.
#include "platform/network/providers.h"

#include "platform/threads/io_poll.h"

#include <cerrno>
#include <deque>
#include <unordered_set>
#include <vector>

namespace {

// Keeps the set of open providers and the event queue they share, and delivers events to notifiers
// from a call deferred to the I/O poll. NetPostEvent queues an event and schedules DispatchEvents,
// which checks that the provider is still open before calling its notifier. The public calls go
// through NetLookup, so a null or closed reference is turned away before it is followed. Nothing
// here takes a lock, so these functions must run on the program's own OS thread.
struct Event {
    OTProvider *provider;
    OTEventCode code;
    OTResult result;
    void *cookie;
};

std::unordered_set<OTProvider *> openProviders;
std::deque<Event> events;
// True from a successful IOPollDefer until DispatchEvents has emptied the queue, so at most one
// dispatch is outstanding.
bool dispatchQueued = false;

void DispatchEvents(void *)
{
    // Events posted by the notifiers themselves are delivered in this same
    // pass, after the ones already queued.
    while (!events.empty()) {
        // Copied and popped before the call, since the notifier may post events or close providers
        // and so change the queue.
        Event e = events.front();
        events.pop_front();
        if (!openProviders.count(e.provider))
            continue;
        OTProvider *p = e.provider;
        if (p->notifier)
            p->notifier(p->notifierContext, e.code, e.result, e.cookie);
    }
    dispatchQueued = false;
}

}  // namespace

OSStatus NetRegister(OTProvider *p)
{
    try {
        openProviders.insert(p);
    } catch (...) {
        return kENOMEMErr;
    }
    return kOTNoError;
}

OTProvider *NetLookup(ProviderRef ref)
{
    if (!ref || !openProviders.count(ref))
        return nullptr;
    return ref;
}

void NetForEachProvider(void (*fn)(OTProvider *))
{
    // A snapshot, because `fn` may open or close providers and so change the set; the check in the
    // loop skips those closed meanwhile.
    std::vector<OTProvider *> all(openProviders.begin(), openProviders.end());
    for (OTProvider *p : all)
        if (openProviders.count(p))
            fn(p);
}

void NetPostEvent(OTProvider *p, OTEventCode code, OTResult result, void *cookie)
{
    try {
        events.push_back(Event{p, code, result, cookie});
    } catch (...) {
        return;  // no memory: the state stays visible through OTLook
    }
    // When deferring fails, the event stays queued and the flag stays false, so the next post
    // tries again.
    if (!dispatchQueued && IOPollDefer(DispatchEvents, nullptr) == noErr)
        dispatchQueued = true;
}

void NetForget(OTProvider *p)
{
    // A new provider may get the address of a freed one; events left behind would then pass the
    // check in DispatchEvents and reach the wrong notifier.
    std::erase_if(events, [p](const Event &e) { return e.provider == p; });
    openProviders.erase(p);
}

OTResult NetErrorFromErrno(int err)
{
    switch (err) {
    case ECONNREFUSED: return kECONNREFUSEDErr;
    case ECONNRESET: return kECONNRESETErr;
    case EPIPE: return kEPIPEErr;
    case ECONNABORTED: return kECONNABORTEDErr;
    case ETIMEDOUT: return kETIMEDOUTErr;
    case EHOSTUNREACH: return kEHOSTUNREACHErr;
    case EHOSTDOWN: return kEHOSTDOWNErr;
    case ENETUNREACH: return kENETUNREACHErr;
    case ENETDOWN: return kENETDOWNErr;
    case ENETRESET: return kENETRESETErr;
    case ENOTCONN: return kENOTCONNErr;
    case ENOMEM:
    case ENOBUFS: return kENOMEMErr;
    case EINVAL: return kEINVALErr;
    case EADDRNOTAVAIL:
    case EAFNOSUPPORT: return kOTBadAddressErr;
    case EADDRINUSE: return kOTAddressBusyErr;
    default: return kOTSysErrorErr;
    }
}

// Sets one of a provider's mode flags; the four mode calls below differ only
// in which flag and which value.
[[nodiscard]] static OSStatus NetSetMode(ProviderRef ref, bool OTProvider::*flag, bool value)
{
    OTProvider *p = NetLookup(ref);
    if (!p)
        return kOTBadReferenceErr;
    p->*flag = value;
    return kOTNoError;
}

OSStatus OTSetAsynchronous(ProviderRef ref) { return NetSetMode(ref, &OTProvider::synchronous, false); }
OSStatus OTSetSynchronous(ProviderRef ref) { return NetSetMode(ref, &OTProvider::synchronous, true); }
OSStatus OTSetBlocking(ProviderRef ref) { return NetSetMode(ref, &OTProvider::blocking, true); }
OSStatus OTSetNonBlocking(ProviderRef ref) { return NetSetMode(ref, &OTProvider::blocking, false); }

Boolean OTIsSynchronous(ProviderRef ref)
{
    OTProvider *p = NetLookup(ref);
    return p && p->synchronous;
}

Boolean OTIsBlocking(ProviderRef ref)
{
    OTProvider *p = NetLookup(ref);
    return p && p->blocking;
}

OSStatus OTInstallNotifier(ProviderRef ref, OTNotifyUPP proc, void *contextPtr)
{
    OTProvider *p = NetLookup(ref);
    if (!p)
        return kOTBadReferenceErr;
    if (!proc)
        return kEINVALErr;
    // The notifier is read at delivery, so events already queued go to the new one.
    p->notifier = proc;
    p->notifierContext = contextPtr;
    return kOTNoError;
}

void OTRemoveNotifier(ProviderRef ref)
{
    if (OTProvider *p = NetLookup(ref)) {
        p->notifier = nullptr;
        p->notifierContext = nullptr;
    }
}

OSStatus OTCloseProvider(ProviderRef ref)
{
    OTProvider *p = NetLookup(ref);
    if (!p)
        return kOTBadReferenceErr;
    // Unregistered first, so the reference is dead before the record goes; `delete` comes last
    // because Shutdown still uses the record.
    NetForget(p);
    p->Shutdown();
    delete p;
    return kOTNoError;
}
