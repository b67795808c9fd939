// Providers of the network layer (endpoints and Internet services): the
// registry of open providers, their modes and notifiers, and the queue of
// events delivered to notifiers from the I/O poll.  Internal to
// platform/network.
#pragma once

#include "platform/network/network.h"

struct OTProvider {
    enum class Kind { endpoint, services };

    explicit OTProvider(Kind k) : kind(k) {}
    virtual ~OTProvider() = default;
    // Releases sockets and work under way; no event is reported afterwards.
    virtual void Shutdown() = 0;
    // The layer is closing under the provider: abort, keep the record.
    virtual void CloseByLayer() = 0;

    Kind kind;
    bool synchronous = true;
    bool blocking = true;
    bool closedByLayer = false;
    OTNotifyUPP notifier = nullptr;
    void *notifierContext = nullptr;
};

// Starts the layer when needed (the wake-up pipe of the name lookup);
// kOTNoError or the error of making it.
[[nodiscard]] OSStatus NetEnsureStarted();

// Registers a new provider; kENOMEMErr when the registry cannot grow.
[[nodiscard]] OSStatus NetRegister(OTProvider *p);
// The provider behind a reference when it is open (and of the kind asked
// for, when given); null otherwise.
OTProvider *NetLookup(ProviderRef ref);
// Every open provider (for the layer's own shut-down).
void NetForEachProvider(void (*fn)(OTProvider *));

// Queues an event for the provider's notifier; it is called at the next
// I/O poll, if the provider is still open then.
void NetPostEvent(OTProvider *p, OTEventCode code, OTResult result, void *cookie);
// Forgets the provider's queued events and unregisters it.
void NetForget(OTProvider *p);

// An Open Transport result for an errno value.
[[nodiscard]] OTResult NetErrorFromErrno(int err);
