// Thread Manager: a list of threads in creation order, the application
// thread first, and a switch that tells AddressSanitizer which stack is about
// to run.  On x86-64 a switch saves and loads the callee-saved registers and
// the stack pointer only; elsewhere it goes through ucontext, which also
// saves and sets the signal mask (two system calls a switch).
#include "platform/threads/threads.h"

#include "platform/threads/io_poll.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(TOVANO_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define TOVANO_FIBER_ANNOTATIONS 1
#endif

namespace {

#if defined(__x86_64__)
#define TOVANO_STACK_SWITCH 1
#endif

struct Thread {
    ThreadID id = kNoThreadID;
#if defined(TOVANO_STACK_SWITCH)
    void *savedStack = nullptr;  // where the switch left the thread's registers
#else
    ucontext_t context{};
#endif
    // The whole mapping, guard page included, and the usable stack above it.
    void *mapping = nullptr;
    size_t mappingSize = 0;
    void *stackLow = nullptr;
    size_t stackSize = 0;
    ThreadEntryUPP entry = nullptr;
    void *param = nullptr;
    void **resultPlace = nullptr;
    bool stopped = false;
    bool finished = false;
    // ThreadWaitForIO: the descriptor polled for this thread, and when the
    // wait gives up (milliseconds of the steady clock).
    IOPollWaiter wait{-1, 0, 0, false};
    bool waiting = false;
    long long waitUntil = 0;
    long long ranSince = 0;  // when the thread was last switched to
    void *fakeStack = nullptr;  // AddressSanitizer's record of this fiber
};

Thread applicationThread;
std::vector<Thread *> threads;  // creation order; the application thread first
Thread *current = nullptr;
Thread *zombie = nullptr;  // ended thread whose stack awaits freeing
ThreadID nextID = kApplicationThreadID + 1;
int criticalDepth = 0;

#if defined(TOVANO_FIBER_ANNOTATIONS)
Thread *switchingFrom = nullptr;
#endif

// A thread that finds its descriptor ready goes on without switching, unless
// it has run this long: then the others get their turn first.
constexpr long long kSliceMs = 10;
// The longest a yield sleeps for a waiting thread's descriptor when nothing
// else is ready: the caller may have events of its own to look at.
constexpr long long kYieldSleepMs = 10;

constexpr Size kMinimumStack = 64 * 1024;
#if defined(TOVANO_ASAN)
constexpr Size kDefaultStack = 4 * 1024 * 1024;  // sanitizer frames are large
#else
constexpr Size kDefaultStack = 1024 * 1024;
#endif

void Setup()
{
    if (current)
        return;
    applicationThread.id = kApplicationThreadID;
    threads.push_back(&applicationThread);
    current = &applicationThread;
}

Thread *Find(ThreadID id)
{
    Setup();
    if (id == kCurrentThreadID)
        return current;
    for (Thread *t : threads)
        if (t->id == id && !t->finished)
            return t;
    return nullptr;
}

size_t IndexOf(const Thread *t)
{
    for (size_t i = 0; i < threads.size(); i++)
        if (threads[i] == t)
            return i;
    return 0;
}

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A wait for a descriptor is over once it is ready, the time is up, or the
// I/O poll ran anything (a notifier, a quit signal) that the waiting thread
// should look at.
bool WaitIsOver(const Thread *t)
{
    return t->wait.revents || t->wait.woken || NowMs() >= t->waitUntil;
}

bool IsReady(const Thread *t) { return !t->stopped && !t->finished && (!t->waiting || WaitIsOver(t)); }

// The next ready thread after `from` in creation order, wrapping around;
// `from` itself only when no other is ready.  Null when none is.
Thread *NextReady(const Thread *from)
{
    size_t n = threads.size();
    size_t start = IndexOf(from);
    for (size_t k = 1; k <= n; k++) {
        Thread *t = threads[(start + k) % n];
        if (IsReady(t))
            return t;
    }
    return nullptr;
}

void EndWait(Thread *t)
{
    if (!t->waiting)
        return;
    t->waiting = false;
    IOPollWaiterRemove(&t->wait);
}

// How long the poll may sleep for the waiting threads: until the first of
// them gives up, at most `cap`; -1 when none waits (then it must not sleep).
int SleepForWaits(long long cap)
{
    long long until = -1;
    for (const Thread *t : threads)
        if (t->waiting && !t->stopped && !t->finished && (until < 0 || t->waitUntil < until))
            until = t->waitUntil;
    if (until < 0)
        return -1;
    return int(std::clamp(until - NowMs(), 0LL, cap));
}

void FreeStack(Thread *t)
{
    if (!t->mapping)
        return;
#if defined(TOVANO_ASAN)
    // Frames left on the stack leave poisoned shadow behind; clear it so a
    // later mapping at the same address starts clean.
    __asan_unpoison_memory_region(t->stackLow, t->stackSize);
#endif
    munmap(t->mapping, t->mappingSize);
    t->mapping = nullptr;
}

void ReapZombie()
{
    if (!zombie || zombie == current)
        return;
    Thread *z = zombie;
    zombie = nullptr;
    FreeStack(z);
    delete z;
}

#if defined(TOVANO_FIBER_ANNOTATIONS)
// Called on the stack that has just started running: learns the bounds of
// the stack we came from (the application thread's is known only this way).
void FinishSwitch(void *fakeStack)
{
    const void *fromLow = nullptr;
    size_t fromSize = 0;
    __sanitizer_finish_switch_fiber(fakeStack, &fromLow, &fromSize);
    if (switchingFrom && !switchingFrom->stackLow && switchingFrom == &applicationThread) {
        applicationThread.stackLow = const_cast<void *>(fromLow);
        applicationThread.stackSize = fromSize;
    }
}
#endif

#if defined(TOVANO_STACK_SWITCH)
}  // namespace

// Pushes the callee-saved registers, the SSE and x87 control words of the
// running code, stores its stack pointer in *save, then takes `target` as the
// stack pointer and pops the same from it: the code that saved `target`
// returns from its own call.  Nothing else (no signal mask) changes.
extern "C" void tovano_threads_switch(void **save, void *target);
asm(R"(
    .text
    .p2align 4
    .globl tovano_threads_switch
    .hidden tovano_threads_switch
    .type tovano_threads_switch, @function
tovano_threads_switch:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size tovano_threads_switch, .-tovano_threads_switch
)");

namespace {

void Trampoline();

// Lays out a new thread's stack as tovano_threads_switch leaves a stack:
// control words, six zeroed registers, and Trampoline as the return address,
// above it a zero return address that ends a backtrace.  Trampoline starts
// with the stack pointer 8 past a 16-byte boundary, as after a call.
void PrepareStack(Thread *t)
{
    auto top = reinterpret_cast<uintptr_t>(t->stackLow) + t->stackSize;
    top &= ~uintptr_t(15);
    auto *slot = reinterpret_cast<uint64_t *>(top);
    *--slot = 0;
    *--slot = reinterpret_cast<uint64_t>(&Trampoline);
    for (int i = 0; i < 6; i++)
        *--slot = 0;
    constexpr uint64_t kMxcsr = 0x1F80, kFpuControl = 0x037F;  // the ABI's defaults
    *--slot = kMxcsr | (kFpuControl << 32);
    t->savedStack = slot;
}

void SwapStacks(Thread *from, Thread *to) { tovano_threads_switch(&from->savedStack, to->savedStack); }
#else
// Saves the running context in `save` and runs `target`; returns when
// something resumes `save`.  getcontext returns a second time then, which
// the flag on this frame tells apart.  (swapcontext would do the same, but
// the sanitizer's wrapper of it warns on every run although the fiber
// annotations below keep it exact.)
void SwapContext(ucontext_t *save, const ucontext_t *target)
{
    volatile bool resumed = false;
    getcontext(save);
    if (!resumed) {
        resumed = true;
        setcontext(target);
    }
}

void SwapStacks(Thread *from, Thread *to) { SwapContext(&from->context, &to->context); }
#endif

// Runs `to` now.  Returns when the calling thread is scheduled again (never
// for a finished thread).
void SwitchTo(Thread *to)
{
    Thread *from = current;
    if (to == from)
        return;
    current = to;
#if defined(TOVANO_FIBER_ANNOTATIONS)
    switchingFrom = from;
    __sanitizer_start_switch_fiber(from->finished ? nullptr : &from->fakeStack, to->stackLow, to->stackSize);
#endif
    SwapStacks(from, to);
#if defined(TOVANO_FIBER_ANNOTATIONS)
    FinishSwitch(from->fakeStack);
#endif
    ReapZombie();
    current->ranSince = NowMs();
}

// Runs the next ready thread after the current one, if there is another;
// true once the current thread runs again.
bool SwitchToNextReady()
{
    Thread *next = NextReady(current);
    if (!next || next == current)
        return false;
    SwitchTo(next);
    return true;
}

// Ends the current thread (never the application thread) and runs another.
[[noreturn]] void EndCurrent(void *result)
{
    Thread *me = current;
    if (me->resultPlace)
        *me->resultPlace = result;
    criticalDepth = 0;
    EndWait(me);
    // The turn passes on in creation order, as at a yield.
    Thread *next = NextReady(me);
    me->finished = true;
    std::erase(threads, me);
    if (!next || next == me) {
        // Nothing else is ready: the application thread must go on.
        applicationThread.stopped = false;
        next = &applicationThread;
    }
    // A previous zombie was reaped when this thread resumed, so the slot is
    // free; the next thread frees our stack once it runs.
    zombie = me;
    SwitchTo(next);
    std::abort();  // a finished thread is never resumed
}

void Trampoline()
{
#if defined(TOVANO_FIBER_ANNOTATIONS)
    FinishSwitch(nullptr);
#endif
    ReapZombie();
    Thread *me = current;
    void *result = me->entry(me->param);
    EndCurrent(result);
}

[[nodiscard]] OSErr MakeStack(Thread *t, Size stackSize)
{
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        page = 4096;
    size_t size = size_t(stackSize < kMinimumStack ? kMinimumStack : stackSize);
    size = (size + size_t(page) - 1) / size_t(page) * size_t(page);
    size_t total = size + size_t(page);
    void *m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m == MAP_FAILED)
        return memFullErr;
    // The lowest page is the guard: the stack grows down into it.
    if (mprotect(m, size_t(page), PROT_NONE) != 0) {
        munmap(m, total);
        return memFullErr;
    }
    t->mapping = m;
    t->mappingSize = total;
    t->stackLow = static_cast<char *>(m) + page;
    t->stackSize = size;
    return noErr;
}

}  // namespace

ThreadEntryUPP NewThreadEntryUPP(ThreadEntryProcPtr proc) { return proc; }

void DisposeThreadEntryUPP(ThreadEntryUPP) {}

Size GetDefaultThreadStackSize() { return kDefaultStack; }

OSErr NewThread(ThreadStyle style, ThreadEntryUPP entry, void *threadParam, Size stackSize, ThreadOptions options,
                void **threadResult, ThreadID *threadMade)
{
    Setup();
    if (threadMade)
        *threadMade = kNoThreadID;
    if (!entry || !threadMade || style != kCooperativeThread || stackSize < 0)
        return paramErr;
    if ((options & kUsePremadeThread) && !(options & kCreateIfNeeded))
        return threadTooManyReqsErr;
    Thread *t = new (std::nothrow) Thread;
    if (!t)
        return memFullErr;
    OSErr err = MakeStack(t, stackSize ? stackSize : kDefaultStack);
    if (err != noErr) {
        delete t;
        return err;
    }
#if defined(TOVANO_STACK_SWITCH)
    PrepareStack(t);
#else
    if (getcontext(&t->context) != 0) {
        FreeStack(t);
        delete t;
        return memFullErr;
    }
    t->context.uc_stack.ss_sp = t->stackLow;
    t->context.uc_stack.ss_size = t->stackSize;
    t->context.uc_link = nullptr;
    makecontext(&t->context, Trampoline, 0);
#endif
    t->id = nextID++;
    t->entry = entry;
    t->param = threadParam;
    t->resultPlace = threadResult;
    t->stopped = (options & kNewSuspend) != 0;
    try {
        threads.push_back(t);
    } catch (...) {
        FreeStack(t);
        delete t;
        return memFullErr;
    }
    *threadMade = t->id;
    return noErr;
}

OSErr DisposeThread(ThreadID threadToDump, void *threadResult, Boolean)
{
    Thread *t = Find(threadToDump);
    if (!t)
        return threadNotFoundErr;
    if (t == &applicationThread)
        return threadProtocolErr;
    if (t == current)
        EndCurrent(threadResult);
    if (t->resultPlace)
        *t->resultPlace = threadResult;
    EndWait(t);
    std::erase(threads, t);
    FreeStack(t);
    delete t;
    return noErr;
}

OSErr YieldToAnyThread()
{
    Setup();
    if (IOPollIsRunning())
        return noErr;  // never switch from inside an I/O callback
    // With nobody else ready but someone waiting for a descriptor, the poll
    // sleeps a little for it instead of coming straight back.
    Thread *next = NextReady(current);
    const bool othersReady = next && next != current;
    IOPollRun(othersReady || criticalDepth > 0 ? 0 : std::max(0, SleepForWaits(kYieldSleepMs)));
    if (criticalDepth == 0)
        SwitchToNextReady();
    return noErr;
}

short ThreadWaitForIO(int fd, short events, int timeoutMs)
{
    Setup();
    if (fd < 0 || IOPollIsRunning())
        return 0;
    Thread *me = current;
    me->wait = IOPollWaiter{fd, events, 0, false};
    me->waitUntil = NowMs() + std::max(timeoutMs, 0);
    if (IOPollWaiterAdd(&me->wait) != noErr)
        return 0;
    me->waiting = true;
    // A look first: what is ready now is taken at once, without a switch,
    // unless the others have waited a whole slice for their turn.
    IOPollRun(0);
    while (!WaitIsOver(me)) {
        if (criticalDepth > 0 || !SwitchToNextReady())
            IOPollRun(std::max(0, SleepForWaits(timeoutMs)));
    }
    const short revents = me->wait.revents;
    EndWait(me);
    if (criticalDepth == 0 && NowMs() - me->ranSince >= kSliceMs)
        SwitchToNextReady();
    return revents;
}

OSErr YieldToThread(ThreadID suggestedThread)
{
    Thread *t = Find(suggestedThread);
    if (!t || t->stopped)
        return threadNotFoundErr;
    if (IOPollIsRunning())
        return noErr;
    IOPollRun(0);
    if (criticalDepth > 0)
        return noErr;
    SwitchTo(t);
    return noErr;
}

OSErr GetCurrentThread(ThreadID *currentThreadID)
{
    Setup();
    if (!currentThreadID)
        return paramErr;
    *currentThreadID = current->id;
    return noErr;
}

OSErr GetThreadState(ThreadID threadToGet, ThreadState *threadState)
{
    Thread *t = Find(threadToGet);
    if (!t)
        return threadNotFoundErr;
    if (threadState)
        *threadState = t == current ? kRunningThreadState : t->stopped ? kStoppedThreadState : kReadyThreadState;
    return noErr;
}

OSErr SetThreadState(ThreadID threadToSet, ThreadState newState, ThreadID suggestedThread)
{
    Thread *t = Find(threadToSet);
    if (!t)
        return threadNotFoundErr;
    if (newState != kReadyThreadState && newState != kStoppedThreadState && newState != kRunningThreadState)
        return paramErr;
    if (t != current) {
        t->stopped = newState == kStoppedThreadState;
        if (!t->stopped)
            t->wait.woken = true;  // made ready: a wait for a descriptor ends too
        if (newState == kRunningThreadState && criticalDepth == 0 && !IOPollIsRunning())
            SwitchTo(t);
        return noErr;
    }
    if (newState != kStoppedThreadState)
        return noErr;
    // Stopping ourselves: someone else must be able to run.
    if (criticalDepth > 0 || IOPollIsRunning())
        return threadProtocolErr;
    Thread *next = nullptr;
    if (suggestedThread != kNoThreadID) {
        Thread *s = Find(suggestedThread);
        if (s && s != current && !s->stopped)
            next = s;
    }
    if (!next)
        next = NextReady(current);
    if (!next || next == current)
        return threadProtocolErr;
    current->stopped = true;
    SwitchTo(next);
    return noErr;
}

OSErr ThreadBeginCritical()
{
    criticalDepth++;
    return noErr;
}

OSErr ThreadEndCritical()
{
    if (criticalDepth == 0)
        return threadProtocolErr;
    criticalDepth--;
    return noErr;
}

long CountOtherThreads()
{
    Setup();
    return long(threads.size()) - 1;
}
