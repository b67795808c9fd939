// The I/O poll: one place where the platform layer waits for file
// descriptors (sockets, the name-lookup wake-up pipe, the launch socket) and
// runs the work they trigger, always on the program's own thread.
//
// Every yield of the Thread Manager runs IOPollRun(0); the event loop runs it
// with the time it is willing to sleep, so that network notifiers and
// forwarded Apple events are served while the program waits for events.
//
// Callbacks run inside IOPollRun.  A callback may add or remove descriptors
// and queue deferred tasks; those queued during a run are served before it
// returns.  A nested IOPollRun (from inside a callback) does nothing, so the
// callbacks never run re-entrantly.  Main OS thread only.
#pragma once

#include "platform/toolbox_types.h"

#include <poll.h>  // POLLIN, POLLOUT ...

// Called with the descriptor and the poll(2) events that happened
// (POLLIN, POLLOUT, POLLERR, POLLHUP ...).
using IOPollProc = void (*)(int fd, short revents, void *context);
// A task run once at the next IOPollRun.
using IODeferredProc = void (*)(void *context);

// Watches `fd` for `events` (POLLIN, POLLOUT; errors and hang-ups are always
// reported).  paramErr for a negative fd, no callback, or an fd already
// watched; memFullErr when the table cannot grow.
[[nodiscard]] OSErr IOPollAdd(int fd, short events, IOPollProc proc, void *context);
// Changes what a watched fd waits for; 0 pauses it.  paramErr when not watched.
[[nodiscard]] OSErr IOPollSetEvents(int fd, short events);
// Stops watching `fd`; its callback is not called again, even later in the
// current run.  Unknown fds are ignored.
void IOPollRemove(int fd);

// Queues `proc(context)` to run once at the next IOPollRun (or later in the
// current one).  Tasks run in the order queued.
[[nodiscard]] OSErr IOPollDefer(IODeferredProc proc, void *context);
// Drops every queued task with this procedure and context.
void IOPollCancelDeferred(IODeferredProc proc, void *context);

// A thread's wait for one descriptor (platform/threads/threads.h): every
// IOPollRun polls it beside the watches and adds to `revents` what happened;
// `woken` is set by a run that ran any callback or task (something the
// waiter may be waiting for may have changed).  A descriptor may be watched
// and waited for at once; the waiter has no callback.
struct IOPollWaiter {
    int fd;
    short events;
    short revents;
    bool woken;
};
// Polls `w` from the next IOPollRun on, until removed, starting with
// `revents` 0 and `woken` false; paramErr for a negative fd, memFullErr
// when the table cannot grow.  The record must stay put meanwhile.
[[nodiscard]] OSErr IOPollWaiterAdd(IOPollWaiter *w);
void IOPollWaiterRemove(IOPollWaiter *w);

// Runs the queued tasks, waits at most `timeoutMs` milliseconds (0: not at
// all, negative: until something happens, or not at all when nothing is
// watched) for the watched descriptors and the waiters, calls
// the callbacks of those that are ready, then runs the tasks queued
// meanwhile.  Does not wait when a task is queued.  Answers the number of
// callbacks and tasks run.
int IOPollRun(int timeoutMs);

// True while IOPollRun is dispatching.
Boolean IOPollIsRunning();
