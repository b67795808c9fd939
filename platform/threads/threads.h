// Thread Manager: cooperative threads on ucontext.
//
// Every thread has its own stack (mmap, with an inaccessible guard page below
// it so that an overflow faults instead of writing into a neighbour).  The
// switching is cooperative: nothing preempts, so a thread keeps running until
// it calls YieldToAnyThread, YieldToThread, SetThreadState or DisposeThread
// on itself, or returns from its entry; shared records need no locks.  The main thread of the process is
// the application thread; it exists from the start and is never disposed.
//
// Every yield first runs the I/O poll (platform/threads/io_poll.h), so that
// network notifiers and the other I/O services run while threads wait for
// them.  A thread that waits for a descriptor (ThreadWaitForIO) is not ready
// until it is; while no thread is ready the poll sleeps for it, so a wait
// costs a poll or two however long the other end takes.
//
// All calls must be made on the process's main OS thread (the one whose stack
// the application thread is); no call here is safe from another OS thread.
#pragma once

#include "platform/toolbox_types.h"

using ThreadID = UInt32;
using ThreadStyle = UInt32;
using ThreadState = UInt16;
using ThreadOptions = UInt32;

// Thread ids with a meaning of their own.
enum : ThreadID {
    kNoThreadID = 0,
    kCurrentThreadID = 1,
    kApplicationThreadID = 2,
};

enum : ThreadStyle {
    kCooperativeThread = 1u << 0,
    kPreemptiveThread = 1u << 1,  // refused: only cooperative threads exist
};

enum : ThreadState {
    kReadyThreadState = 0,
    kStoppedThreadState = 1,
    kRunningThreadState = 2,
};

// Options of NewThread.  There is no pool of premade threads: a thread is
// always made on demand, so kUsePremadeThread alone fails with
// threadTooManyReqsErr and kCreateIfNeeded makes it.
enum : ThreadOptions {
    kNewSuspend = 1u << 0,  // the new thread starts stopped
    kUsePremadeThread = 1u << 1,
    kCreateIfNeeded = 1u << 2,
    kFPUNotNeeded = 1u << 3,      // accepted, no effect
    kExactMatchThread = 1u << 4,  // accepted, no effect
};

enum : OSErr {
    threadTooManyReqsErr = -617,
    threadNotFoundErr = -618,
    threadProtocolErr = -619,
};

// The entry of a thread: takes the parameter given to NewThread, and its
// result is stored through NewThread's result pointer when the thread ends.
using ThreadEntryProcPtr = void *(*)(void *threadParam);
using ThreadEntryUPP = ThreadEntryProcPtr;
ThreadEntryUPP NewThreadEntryUPP(ThreadEntryProcPtr proc);
void DisposeThreadEntryUPP(ThreadEntryUPP upp);

// Stack size used when NewThread is given 0.
Size GetDefaultThreadStackSize();

// Makes a cooperative thread, ready to run at the next yield (stopped with
// kNewSuspend).  `stackSize` 0 means the default; smaller sizes are raised to a
// minimum.  `threadResult`, when given, receives the entry's result when it
// returns (the place must outlive the thread).  Answers noErr and the new id,
// paramErr (no entry, no id place, a preemptive style), threadTooManyReqsErr
// (kUsePremadeThread without kCreateIfNeeded) or memFullErr (no stack).
[[nodiscard]] OSErr NewThread(ThreadStyle style, ThreadEntryUPP entry, void *threadParam, Size stackSize, ThreadOptions options,
                void **threadResult, ThreadID *threadMade);

// Ends a thread.  Another thread is removed at once and never runs again (its
// stack is freed; nothing on it is unwound).  The current thread ends here and
// this call does not return: its `threadResult` is stored as if its entry had
// returned it, and its stack is freed once another thread runs.  The
// application thread cannot be disposed (threadProtocolErr); an unknown id
// gives threadNotFoundErr.  `recycleThread` is accepted and ignored.
[[nodiscard]] OSErr DisposeThread(ThreadID threadToDump, void *threadResult, Boolean recycleThread);

// Runs the I/O poll, then lets the next ready thread (in creation order,
// after the current one, the application thread included) run.  Returns when
// this thread is scheduled again.  Inside a critical section, or with no
// other thread ready nor waiting, it returns at once after the poll.  With
// no other thread ready but one waiting for a descriptor, the poll sleeps
// until that wait is over, at most 10 ms, and switches to the thread if it
// is.  Always noErr.
[[nodiscard]] OSErr YieldToAnyThread();

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), for at most
// `timeoutMs`, while the other threads run; this thread is not scheduled
// meanwhile.  When no thread is ready, the I/O poll sleeps on `fd` together
// with everything it watches.  The wait also ends early when the poll runs
// any callback or task (a notifier, a quit signal: the caller looks again)
// or another thread makes this one ready (SetThreadState).  What is ready at
// once is taken without a switch, unless the thread has run 10 ms since its
// turn began: then the others run first.  Inside a critical section it
// sleeps in the poll without switching.  Answers the poll events that
// happened on `fd` (0 when the wait ended for another reason); 0 at once
// for a negative fd or from inside an I/O callback.
short ThreadWaitForIO(int fd, short events, int timeoutMs);

// The same, but `suggestedThread` runs next (kApplicationThreadID names the
// main thread).  A thread that is stopped or unknown is threadNotFoundErr; a
// critical section makes it return noErr without switching.
[[nodiscard]] OSErr YieldToThread(ThreadID suggestedThread);

// The current thread's id (the application thread's real id is
// kApplicationThreadID).
[[nodiscard]] OSErr GetCurrentThread(ThreadID *currentThreadID);

// The state of a thread: running for the current one, ready or stopped for
// the others.  threadNotFoundErr once the thread has ended, which is how a
// caller learns that a thread it started is over.
[[nodiscard]] OSErr GetThreadState(ThreadID threadToGet, ThreadState *threadState);

// Makes a thread ready or stopped (making ready a thread that waits for a
// descriptor ends its wait).  Stopping the current thread switches to
// `suggestedThread` (or any ready thread) and returns when another thread
// makes it ready and it is scheduled again; threadProtocolErr when no other
// thread could run.  kRunningThreadState for another thread makes it run next.
[[nodiscard]] OSErr SetThreadState(ThreadID threadToSet, ThreadState newState, ThreadID suggestedThread);

// Critical sections nest; while one is open no yield switches threads.  A
// thread that ends inside one closes it.  ThreadEndCritical without a matching
// begin is threadProtocolErr.
[[nodiscard]] OSErr ThreadBeginCritical();
[[nodiscard]] OSErr ThreadEndCritical();

// How many threads exist besides the application thread (for tests and the
// quit logic).
long CountOtherThreads();

// The I/O poll that every yield runs is part of this manager.
#include "platform/threads/io_poll.h"
