// Internet services and name lookup.
#include "platform/network/name_lookup.h"

#include "platform/network/providers.h"
#include "platform/threads/io_poll.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns host names into IPv4 addresses, either on the caller's thread or on a detached worker
// thread per lookup. In the asynchronous case the service and the worker share a request. The
// worker queues its answer in the mailbox and writes a byte to a pipe, and the poll callback then
// fills the client's record and posts the completion event. Dropping a service only cuts its link
// to the request, so a late answer is discarded. NameLookupStart has to set up the pipe before a
// worker can wake the poll.
struct InetServices;

// One lookup.  The worker writes only the answer fields, under the mailbox's lock,
// before it queues the request; the main thread reads them only after taking
// the request from the finished queue.  `owner` and `hinfo` belong to the
// main thread alone (the worker never reads them).
struct LookupRequest {
    std::string name;
    OSStatus answer = kOTBadNameErr;
    std::string canonicalName;
    std::vector<InetHost> addresses;
    InetServices *owner = nullptr;  // null once the service forgot it
    // The client's own record, written only on delivery, so it must stay valid until the
    // completion event.
    InetHostInfo *hinfo = nullptr;
};

// What workers hand back.  Made once and never destroyed: a worker still
// inside getaddrinfo when the program exits must not find it gone.
struct Mailbox {
    std::mutex lock;
    std::vector<std::shared_ptr<LookupRequest>> finished;  // guarded by lock
};
Mailbox &mailbox = *new Mailbox;
// Both stay -1 until NameLookupStart succeeds; wakeRead also serves as its "already started" flag.
int wakeRead = -1;
int wakeWrite = -1;

struct InetServices : OTProvider {
    InetServices() : OTProvider(Kind::services) {}
    // Set while an asynchronous lookup is under way; one at a time per service.
    std::shared_ptr<LookupRequest> pending;

    // Cannot stop the worker, which holds its own reference to the request. Clearing `owner` makes
    // Deliver drop the answer instead of touching a service that may be gone.
    void Forget()
    {
        if (pending) {
            pending->owner = nullptr;
            pending.reset();
        }
    }
    void Shutdown() override { Forget(); }
    void CloseByLayer() override
    {
        Forget();
        closedByLayer = true;
        NetPostEvent(this, kOTProviderIsClosed, kOTNoError, nullptr);
    }
};

// getaddrinfo for IPv4 stream addresses: the canonical name and up to
// kMaxHostAddrs distinct addresses.
// Names under the "invalid" top-level domain never resolve (RFC 6761,
// 6.4): they are answered at once, without asking any name server.
bool UnderInvalidDomain(std::string name)
{
    // One trailing dot is dropped, so "host.invalid." is treated like "host.invalid".
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    for (char &c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The dot is part of the comparison: "a.invalid" matches, "notinvalid" does not.
    return name == "invalid" || (name.size() > 8 && name.compare(name.size() - 8, 8, ".invalid") == 0);
}

[[nodiscard]] OSStatus Resolve(const std::string &name, std::string &canonical, std::vector<InetHost> &addresses)
{
    if (UnderInvalidDomain(name))
        return kOTBadNameErr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo *list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
        return kOTBadNameErr;
    canonical = list->ai_canonname ? list->ai_canonname : name;
    // The limit counts distinct addresses, since repeats are never added; the resolver's order is
    // kept.
    for (addrinfo *a = list; a && addresses.size() < size_t(kMaxHostAddrs); a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in))
            continue;
        InetHost host = ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr);
        bool seen = false;
        for (InetHost h : addresses)
            seen = seen || h == host;
        if (!seen)
            addresses.push_back(host);
    }
    freeaddrinfo(list);
    return addresses.empty() ? kOTBadNameErr : kOTNoError;
}

void FillHostInfo(InetHostInfo *hinfo, const std::string &canonical, const std::vector<InetHost> &addresses)
{
    // Zeroing first terminates a name cut to fit and leaves the unused address slots 0.
    std::memset(hinfo, 0, sizeof *hinfo);
    size_t n = std::min(canonical.size(), sizeof hinfo->name - 1);
    std::memcpy(hinfo->name, canonical.data(), n);
    for (size_t i = 0; i < addresses.size() && i < size_t(kMaxHostAddrs); i++)
        hinfo->addrs[i] = addresses[i];
}

void Work(std::shared_ptr<LookupRequest> request)
{
    std::string canonical;
    std::vector<InetHost> addresses;
    // Resolved into locals without the lock, so a slow name server never holds up Deliver.
    OSStatus answer = Resolve(request->name, canonical, addresses);
    {
        std::lock_guard<std::mutex> hold(mailbox.lock);
        request->answer = answer;
        request->canonicalName = std::move(canonical);
        request->addresses = std::move(addresses);
        mailbox.finished.push_back(std::move(request));
    }
    // A full pipe already holds a wake-up; nothing is lost.
    (void)!write(wakeWrite, "x", 1);
}

// Empties the pipe before taking the queue. A worker queues first and writes second, so an answer
// that misses the swap still leaves a byte for the next call. In the reverse order that byte could
// be swallowed and the answer left waiting.
void Deliver(int fd, short, void *)
{
    char sink[64];
    // Ends because the pipe is non-blocking: read returns -1 once it is empty.
    while (read(fd, sink, sizeof sink) > 0) {
    }
    std::vector<std::shared_ptr<LookupRequest>> done;
    {
        std::lock_guard<std::mutex> hold(mailbox.lock);
        done.swap(mailbox.finished);
    }
    for (auto &r : done) {
        InetServices *svc = r->owner;
        if (!svc || svc->pending != r)
            continue;  // the service was closed or gave up on it
        // Cleared before the event is posted, so the service can already accept another lookup
        // when the client hears of this one.
        svc->pending.reset();
        if (r->answer == kOTNoError)
            FillHostInfo(r->hinfo, r->canonicalName, r->addresses);
        NetPostEvent(svc, T_DNRSTRINGTOADDRCOMPLETE, r->answer, r->hinfo);
    }
}

InetServices *OpenServices(OTConfigurationRef cfig, OSStatus *err)
{
    *err = NetEnsureStarted();
    if (*err != kOTNoError)
        return nullptr;
    if (cfig != kDefaultInternetServicesPath) {
        *err = kOTBadNameErr;
        return nullptr;
    }
    auto *svc = new (std::nothrow) InetServices;
    if (!svc) {
        *err = kENOMEMErr;
        return nullptr;
    }
    *err = NetRegister(svc);
    if (*err != kOTNoError) {
        // Registration failed, so the service still belongs to this function.
        delete svc;
        return nullptr;
    }
    return svc;
}

}  // namespace

OSStatus NameLookupStart()
{
    if (wakeRead >= 0)
        return kOTNoError;
    int fds[2];
    // Non-blocking at both ends: Deliver's read loop must end, and a worker must not hang on a
    // full pipe.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return NetErrorFromErrno(errno);
    if (IOPollAdd(fds[0], POLLIN, Deliver, nullptr) != noErr) {
        close(fds[0]);
        close(fds[1]);
        return kENOMEMErr;
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
    return kOTNoError;
}

// Blocks the caller until the resolver answers; on failure `hinfo` is left untouched.
OSStatus NameLookupResolveNow(const char *name, InetHostInfo *hinfo)
{
    std::string canonical;
    std::vector<InetHost> addresses;
    OSStatus answer = Resolve(name, canonical, addresses);
    if (answer == kOTNoError)
        FillHostInfo(hinfo, canonical, addresses);
    return answer;
}

OSStatus OTAsyncOpenInternetServicesInContext(OTConfigurationRef cfig, OTOpenFlags, OTNotifyUPP proc, void *contextPtr,
                                              OTClientContextPtr)
{
    OSStatus err;
    InetServices *svc = OpenServices(cfig, &err);
    if (!svc)
        return err;
    svc->synchronous = false;
    svc->notifier = proc;
    svc->notifierContext = contextPtr;
    NetPostEvent(svc, T_OPENCOMPLETE, kOTNoError, svc);
    return kOTNoError;
}

InetSvcRef OTOpenInternetServicesInContext(OTConfigurationRef cfig, OTOpenFlags, OSStatus *err, OTClientContextPtr)
{
    OSStatus e;
    InetServices *svc = OpenServices(cfig, &e);
    if (err)
        *err = e;
    return svc;
}

OSStatus OTInetStringToAddress(InetSvcRef ref, char *name, InetHostInfo *hinfo)
{
    OTProvider *p = NetLookup(ref);
    if (!p || p->kind != OTProvider::Kind::services)
        return kOTBadReferenceErr;
    auto *svc = static_cast<InetServices *>(p);
    if (svc->closedByLayer)
        return kOTOutStateErr;
    if (!name || !hinfo)
        return kEINVALErr;
    // A length equal to the array size means no terminator was found within it, so past this check
    // `name` is a proper C string.
    size_t len = strnlen(name, sizeof(InetDomainName));
    if (len == 0 || len >= sizeof(InetDomainName))
        return kOTBadNameErr;
    if (svc->synchronous)
        return NameLookupResolveNow(name, hinfo);
    if (svc->pending)
        return kOTOutStateErr;
    auto request = std::make_shared<LookupRequest>();
    request->name.assign(name, len);
    request->owner = svc;
    request->hinfo = hinfo;
    try {
        std::thread(Work, request).detach();
    } catch (...) {
        return kENOMEMErr;
    }
    // Set only once the thread exists, so a failed start leaves the service free to try again. The
    // worker may finish earlier, but Deliver runs on the main thread and finds `pending` set when
    // this call was made there.
    svc->pending = std::move(request);
    return kOTNoError;
}
