// The I/O poll: a table of watched descriptors and a queue of deferred tasks.
#include "platform/threads/io_poll.h"

#include <poll.h>

#include <cerrno>
#include <deque>
#include <vector>

namespace {

struct Watch {
    int fd;
    short events;
    IOPollProc proc;
    void *context;
    // Only a mark: lookups skip the entry at once, but during a run it is erased at the end, and
    // the fd can be added again meanwhile.
    bool removed;
};

struct Deferred {
    IODeferredProc proc;
    void *context;
};

std::vector<Watch> watches;
std::vector<IOPollWaiter *> waiters;
std::deque<Deferred> deferred;
bool running = false;

Watch *FindWatch(int fd)
{
    for (Watch &w : watches)
        if (w.fd == fd && !w.removed)
            return &w;
    return nullptr;
}

int RunDeferred()
{
    int ran = 0;
    while (!deferred.empty()) {
        // Copied and taken off the queue before the call, since the task may queue or cancel
        // others. What it queues is served by this same loop.
        Deferred d = deferred.front();
        deferred.pop_front();
        d.proc(d.context);
        ran++;
    }
    return ran;
}

void DropRemoved()
{
    std::erase_if(watches, [](const Watch &w) { return w.removed; });
}

}  // namespace

OSErr IOPollAdd(int fd, short events, IOPollProc proc, void *context)
{
    if (fd < 0 || !proc || FindWatch(fd))
        return paramErr;
    try {
        watches.push_back(Watch{fd, events, proc, context, false});
    } catch (...) {
        return memFullErr;
    }
    return noErr;
}

OSErr IOPollSetEvents(int fd, short events)
{
    Watch *w = FindWatch(fd);
    if (!w)
        return paramErr;
    // A change made by a watch's callback first counts in the next run, as this one has already
    // polled.
    w->events = events;
    return noErr;
}

void IOPollRemove(int fd)
{
    for (Watch &w : watches)
        if (w.fd == fd)
            w.removed = true;
    if (!running)
        DropRemoved();
}

OSErr IOPollWaiterAdd(IOPollWaiter *w)
{
    if (!w || w->fd < 0)
        return paramErr;
    w->revents = 0;
    w->woken = false;
    try {
        waiters.push_back(w);
    } catch (...) {
        return memFullErr;
    }
    return noErr;
}

void IOPollWaiterRemove(IOPollWaiter *w) { std::erase(waiters, w); }

OSErr IOPollDefer(IODeferredProc proc, void *context)
{
    if (!proc)
        return paramErr;
    try {
        deferred.push_back(Deferred{proc, context});
    } catch (...) {
        return memFullErr;
    }
    return noErr;
}

void IOPollCancelDeferred(IODeferredProc proc, void *context)
{
    std::erase_if(deferred, [&](const Deferred &d) { return d.proc == proc && d.context == context; });
}

int IOPollRun(int timeoutMs)
{
    // This also keeps a nested call from overwriting the static buffers that the outer run is
    // walking.
    if (running)
        return 0;
    running = true;
    int ran = RunDeferred();

    // Reused from run to run: every yield comes through here.
    static std::vector<pollfd> fds;
    static std::vector<Watch> snapshot;
    fds.clear();
    snapshot.clear();
    for (const Watch &w : watches) {
        if (w.removed)
            continue;
        fds.push_back(pollfd{w.fd, w.events, 0});
        snapshot.push_back(w);
    }
    // Splits `fds`: entries below it pair with `snapshot`, those from it on with `waiters`. With 3
    // watches, fds[4] belongs to waiters[1].
    const size_t watched = fds.size();
    for (const IOPollWaiter *w : waiters)
        fds.push_back(pollfd{w->fd, w->events, 0});
    // Tasks that just ran may have brought about what the caller waits for, so the poll then looks
    // without sleeping.
    int wait = (ran > 0 || !deferred.empty()) ? 0 : timeoutMs;
    if (fds.empty() && wait < 0)
        wait = 0;  // nothing could ever wake an endless wait

    int n;
    // A signal restarts only a poll that does not wait. A sleeping one ends early, serves no
    // descriptor and lets the caller regain control.
    do {
        n = poll(fds.data(), fds.size(), wait);
    } while (n < 0 && errno == EINTR && wait == 0);
    if (n > 0) {
        // The waiters first: a callback below may add or remove one.
        for (size_t i = watched; i < fds.size(); i++)
            waiters[i - watched]->revents |= fds[i].revents;
        for (size_t i = 0; i < watched; i++) {
            if (!fds[i].revents)
                continue;
            // A callback earlier in this run may have removed or replaced
            // this watch: call only the watch that is still registered.
            Watch *w = FindWatch(fds[i].fd);
            if (!w || w->proc != snapshot[i].proc || w->context != snapshot[i].context)
                continue;
            // The callback may add a watch and so reallocate the table: `w` must not be used after
            // this call.
            w->proc(fds[i].fd, fds[i].revents, w->context);
            ran++;
        }
    }
    ran += RunDeferred();
    // Tasks run before the poll count too, so a waiter can be woken with `revents` still 0.
    if (ran > 0)
        for (IOPollWaiter *w : waiters)
            w->woken = true;
    DropRemoved();
    running = false;
    return ran;
}

Boolean IOPollIsRunning() { return running; }
