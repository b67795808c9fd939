/*
 * Exercises a cooperative thread package together with the descriptor poll that runs when a thread
 * yields. Most tests create threads around small job functions, give up the processor from the
 * application thread, and then compare the shared trace with the exact order in which the jobs
 * must have run. Because switching happens at yields and waits, that order is fixed, and the jobs
 * can use plain globals without locks. The later tests put threads to sleep on pipes and check
 * what ends such a wait. The fixture clears the trace first and lets leftover threads finish
 * afterwards, so one test's jobs cannot run in the next.
 */
#include "platform/threads/threads.h"

#include "platform/threads/io_poll.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Written by jobs and test bodies alike, in running order. The OS threads started by some tests
// must stay away from it, since nothing locks it.
std::vector<std::string> trace;

struct Job {
    std::string name;
    int steps;
};

// Leaves one trace entry per step and yields after it. A job {"a", 3} writes a0, a1, a2 and needs
// a fourth turn to come back from its last yield and return.
void *StepAndYield(void *p)
{
    // Copied: the job may outlive the test body that made it.
    Job job = *static_cast<Job *>(p);
    for (int i = 0; i < job.steps; i++) {
        trace.push_back(job.name + std::to_string(i));
        EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    return nullptr;
}

// Runs yields on the application thread until every other thread has ended.
void RunUntilAlone(int limit = 1000)
{
    // The limit turns a thread that never ends into a failed assertion instead of a hang. A
    // failing ASSERT here leaves this helper, not the test that called it.
    for (int i = 0; i < limit && CountOtherThreads() > 0; i++)
        EXPECT_EQ(YieldToAnyThread(), noErr);
    ASSERT_EQ(CountOtherThreads(), 0);
}

class Threads : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    // Jobs may still be suspended in a yield when a test body returns. They must end here, or they
    // would take turns in the next test and spoil its counts and trace.
    void TearDown() override { RunUntilAlone(); }
};

TEST_F(Threads, TwoJobsAndTheMainThreadTakeTurnsAtYields)
{
    Job a{"a", 3}, b{"b", 2};
    ThreadID ta, tb;
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &a, 0, kCreateIfNeeded, nullptr, &ta), noErr);
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &b, 0, kCreateIfNeeded, nullptr, &tb), noErr);
    EXPECT_NE(ta, tb);
    // Nothing runs before the main thread yields.
    EXPECT_TRUE(trace.empty());
    // Four rounds are needed: b returns during the third, after its second step, and a returns
    // during the fourth, after its third. That is why nothing follows "m3" and no other thread
    // remains.
    for (int i = 0; i < 4; i++) {
        trace.push_back("m" + std::to_string(i));
        EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "a0", "b0", "m1", "a1", "b1", "m2", "a2", "m3"}));
    EXPECT_EQ(CountOtherThreads(), 0);
}

void *RunWithoutYielding(void *)
{
    for (int i = 0; i < 50; i++)
        trace.push_back("x");
    return nullptr;
}

TEST_F(Threads, AThreadRunsUninterruptedBetweenYields)
{
    ThreadID t1, t2;
    Job s{"s", 1};
    ASSERT_EQ(NewThread(kCooperativeThread, RunWithoutYielding, nullptr, 0, 0, nullptr, &t1), noErr);
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &s, 0, 0, nullptr, &t2), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // An ASSERT because index 50 is read below. One yield gives fifty "x" entries from the first
    // thread and then "s0" from the second, 51 in total.
    ASSERT_GE(trace.size(), 51u);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(trace[size_t(i)], "x");
    EXPECT_EQ(trace[50], "s0");
}

// Yields inside the section must report success yet return to the same thread. Comparing the
// thread id before and after the directed yield shows that the application thread did not run as
// the current one in between.
void *CriticalSection(void *)
{
    EXPECT_EQ(ThreadBeginCritical(), noErr);
    trace.push_back("c-in");
    EXPECT_EQ(YieldToAnyThread(), noErr);  // must not switch
    ThreadID me = 0, seen = 0;
    EXPECT_EQ(GetCurrentThread(&me), noErr);
    EXPECT_EQ(YieldToThread(kApplicationThreadID), noErr);  // must not switch either
    EXPECT_EQ(GetCurrentThread(&seen), noErr);
    EXPECT_EQ(me, seen);
    trace.push_back("c-out");
    EXPECT_EQ(ThreadEndCritical(), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);  // now it may
    trace.push_back("c-after");
    return nullptr;
}

TEST_F(Threads, ACriticalSectionHoldsOffSwitching)
{
    ThreadID c, o;
    ASSERT_EQ(NewThread(kCooperativeThread, CriticalSection, nullptr, 0, 0, nullptr, &c), noErr);
    Job other{"o", 2};
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &other, 0, 0, nullptr, &o), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // A single yield of the application thread gets this far: the first thread passes two yields
    // without switching, gives way at the third, and the other job makes one step. "c-after" has
    // to wait for the next round.
    EXPECT_EQ(trace, (std::vector<std::string>{"c-in", "c-out", "o0"}));
    RunUntilAlone();
    EXPECT_EQ(trace.back(), "o1");
    // The error for an unmatched end doubles as a check that the thread's own begin and end
    // balanced.
    EXPECT_EQ(ThreadEndCritical(), threadProtocolErr);  // nothing left open
}

TEST_F(Threads, CriticalSectionsNestOnTheMainThread)
{
    ThreadID t;
    Job j{"j", 1};
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, 0, nullptr, &t), noErr);
    EXPECT_EQ(ThreadBeginCritical(), noErr);
    // Sections are counted. After two begins, the first end still leaves one open, so the yield
    // that follows it must not start the job; after the second end the next yield does.
    EXPECT_EQ(ThreadBeginCritical(), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(ThreadEndCritical(), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(ThreadEndCritical(), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace, std::vector<std::string>{"j0"});
}

// Returns with its section still open, so closing it is left to the code that ends the thread.
void *EndInsideCritical(void *)
{
    EXPECT_EQ(ThreadBeginCritical(), noErr);
    return nullptr;
}

TEST_F(Threads, AThreadEndingInsideACriticalSectionClosesIt)
{
    ThreadID t, u;
    ASSERT_EQ(NewThread(kCooperativeThread, EndInsideCritical, nullptr, 0, 0, nullptr, &t), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    Job j{"j", 1};
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, 0, nullptr, &u), noErr);
    // If the ended thread's section still counted, this yield would not switch and "j0" would be
    // missing.
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace, std::vector<std::string>{"j0"});
}

// Asks mincore about the page that holds the address. ENOMEM is its answer for unmapped memory;
// another error counts as mapped, so a failure for a different reason is not mistaken for a freed
// stack.
bool IsMapped(uintptr_t address)
{
    long page = sysconf(_SC_PAGESIZE);
    unsigned char vec = 0;
    // mincore wants the start of a page. With pages of 4096 bytes, 0x12345 becomes 0x12000.
    void *p = reinterpret_cast<void *>(address & ~uintptr_t(page - 1));
    return mincore(p, size_t(page), &vec) == 0 || errno != ENOMEM;
}

// Kept outside the thread so that the test can probe the address once the thread has ended.
uintptr_t stackAddress;

void *NoteStack(void *)
{
    // Volatile keeps the array and the write to it from being optimized away, so the address noted
    // is really on this thread's stack.
    volatile char local[64];
    local[0] = 1;
    stackAddress = reinterpret_cast<uintptr_t>(&local[0]);
    EXPECT_TRUE(IsMapped(stackAddress));
    return reinterpret_cast<void *>(intptr_t(42));
}

TEST_F(Threads, AnEndedThreadIsGoneAndItsStackFreed)
{
    void *result = nullptr;
    ThreadID t;
    ASSERT_EQ(NewThread(kCooperativeThread, NoteStack, nullptr, 0, 0, &result, &t), noErr);
    // Starts at a value that is not expected back, so the comparison below also shows that the
    // call filled it in.
    ThreadState state = 99;
    EXPECT_EQ(GetThreadState(t, &state), noErr);
    EXPECT_EQ(state, kReadyThreadState);
    EXPECT_EQ(CountOtherThreads(), 1);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // The thread's return value arrives through the pointer given to NewThread. It is stored when
    // the thread ends, so the variable has to live at least that long.
    EXPECT_EQ(result, reinterpret_cast<void *>(intptr_t(42)));
    EXPECT_EQ(GetThreadState(t, &state), threadNotFoundErr);
    EXPECT_EQ(CountOtherThreads(), 0);
    ASSERT_NE(stackAddress, 0u);
    // The thread itself saw this address mapped, so an unmapped page now means the stack was
    // released by the time the application thread ran again.
    EXPECT_FALSE(IsMapped(stackAddress));
    EXPECT_EQ(YieldToThread(t), threadNotFoundErr);
    EXPECT_EQ(DisposeThread(t, nullptr, false), threadNotFoundErr);
}

// Ends itself in the middle of its function. The value passed to DisposeThread, 7, becomes the
// result in place of the function's own return value.
void *DisposeSelf(void *)
{
    trace.push_back("before");
    ThreadID me;
    EXPECT_EQ(GetCurrentThread(&me), noErr);
    EXPECT_EQ(DisposeThread(me, reinterpret_cast<void *>(intptr_t(7)), false), noErr);
    trace.push_back("after");  // never reached
    return nullptr;
}

TEST_F(Threads, DisposingTheCurrentThreadEndsIt)
{
    void *result = nullptr;
    ThreadID t;
    ASSERT_EQ(NewThread(kCooperativeThread, DisposeSelf, nullptr, 0, 0, &result, &t), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_EQ(result, reinterpret_cast<void *>(intptr_t(7)));
    EXPECT_EQ(GetThreadState(t, nullptr), threadNotFoundErr);
}

TEST_F(Threads, DisposingAWaitingThreadRemovesIt)
{
    Job j{"w", 10};
    ThreadID t;
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, 0, nullptr, &t), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // The job wanted ten steps and is suspended in the yield after its first. Were it still
    // scheduled, the next yield would add "w1".
    EXPECT_EQ(DisposeThread(t, nullptr, false), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace, std::vector<std::string>{"w0"});
    EXPECT_EQ(CountOtherThreads(), 0);
}

TEST_F(Threads, TheApplicationThreadIsNeverDisposed)
{
    ThreadID me;
    ASSERT_EQ(GetCurrentThread(&me), noErr);
    EXPECT_EQ(me, kApplicationThreadID);
    // Refused both by its fixed id and as the current thread, and it must still be running
    // afterwards.
    EXPECT_EQ(DisposeThread(kApplicationThreadID, nullptr, false), threadProtocolErr);
    EXPECT_EQ(DisposeThread(kCurrentThreadID, nullptr, false), threadProtocolErr);
    ThreadState state;
    EXPECT_EQ(GetThreadState(kApplicationThreadID, &state), noErr);
    EXPECT_EQ(state, kRunningThreadState);
}

TEST_F(Threads, BadRequestsAreRefused)
{
    // A nonzero start shows that a refused request resets the id to kNoThreadID instead of leaving
    // the old value behind.
    ThreadID t = 123;
    EXPECT_EQ(NewThread(kCooperativeThread, nullptr, nullptr, 0, 0, nullptr, &t), paramErr);
    EXPECT_EQ(t, kNoThreadID);
    EXPECT_EQ(NewThread(kPreemptiveThread, StepAndYield, nullptr, 0, 0, nullptr, &t), paramErr);
    EXPECT_EQ(NewThread(kCooperativeThread, StepAndYield, nullptr, 0, 0, nullptr, nullptr), paramErr);
    EXPECT_EQ(NewThread(kCooperativeThread, StepAndYield, nullptr, 0, kUsePremadeThread, nullptr, &t),
              threadTooManyReqsErr);
    EXPECT_EQ(GetThreadState(987654, nullptr), threadNotFoundErr);
    EXPECT_EQ(SetThreadState(987654, kStoppedThreadState, kNoThreadID), threadNotFoundErr);
    // The main thread alone cannot stop itself: nobody could wake it.
    EXPECT_EQ(SetThreadState(kCurrentThreadID, kStoppedThreadState, kNoThreadID), threadProtocolErr);
}

// Run while the application thread is stopped. Making that thread ready is what allows the
// scheduler to return to it when this function ends.
void *WakeMain(void *)
{
    trace.push_back("waker");
    EXPECT_EQ(SetThreadState(kApplicationThreadID, kReadyThreadState, kNoThreadID), noErr);
    return nullptr;
}

TEST_F(Threads, StoppedThreadsWaitUntilMadeReady)
{
    Job j{"s", 1};
    ThreadID t;
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, kNewSuspend, nullptr, &t), noErr);
    ThreadState state;
    ASSERT_EQ(GetThreadState(t, &state), noErr);
    EXPECT_EQ(state, kStoppedThreadState);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_TRUE(trace.empty());
    // The id is valid, as GetThreadState has just shown, but a stopped thread cannot be yielded to
    // and gives the same error as an unknown one.
    EXPECT_EQ(YieldToThread(t), threadNotFoundErr);
    ASSERT_EQ(SetThreadState(t, kReadyThreadState, kNoThreadID), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace, std::vector<std::string>{"s0"});

    // The main thread stops itself and is woken by a job.
    trace.clear();
    ThreadID w;
    ASSERT_EQ(NewThread(kCooperativeThread, WakeMain, nullptr, 0, 0, nullptr, &w), noErr);
    // Returns only after WakeMain has made this thread ready again, hence "waker" before "main".
    // With no other thread to run, the same request is refused, as BadRequestsAreRefused checks.
    ASSERT_EQ(SetThreadState(kCurrentThreadID, kStoppedThreadState, w), noErr);
    trace.push_back("main");
    EXPECT_EQ(trace, (std::vector<std::string>{"waker", "main"}));
}

void *YieldToMain(void *)
{
    trace.push_back("j0");
    EXPECT_EQ(YieldToThread(kApplicationThreadID), noErr);
    trace.push_back("j1");
    return nullptr;
}

TEST_F(Threads, YieldToThreadChoosesWhoRunsNext)
{
    ThreadID j, k;
    Job other{"k", 2};
    ASSERT_EQ(NewThread(kCooperativeThread, YieldToMain, nullptr, 0, 0, nullptr, &j), noErr);
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &other, 0, 0, nullptr, &k), noErr);
    // Run the second thread first, then the first one, which comes straight back.
    ASSERT_EQ(YieldToThread(k), noErr);
    // The yield inside k passes to the application thread and not to j, which has not run yet.
    trace.push_back("m");
    ASSERT_EQ(YieldToThread(j), noErr);
    trace.push_back("m");
    // There is no "k1" because j hands control straight back instead of yielding to whoever is
    // next. "j1" is written later, while the fixture lets the threads finish.
    EXPECT_EQ(trace, (std::vector<std::string>{"k0", "m", "j0", "m"}));
}

// Uses more than 4096 bytes of stack per call, so a stack of 64 KiB is exhausted in fewer than 16
// calls. Reading the block after the inner call keeps the compiler from turning the recursion into
// a loop.
int Recurse(int depth)
{
    volatile char block[4096];
    block[0] = char(depth);
    return depth > 1000000 ? block[0] : Recurse(depth + 1) + block[0];
}

void *Overflow(void *)
{
    Recurse(0);
    return nullptr;
}

TEST(ThreadsDeathTest, AStackOverflowHitsTheGuardPage)
{
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, which suits a program that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ThreadID t;
            EXPECT_EQ(NewThread(kCooperativeThread, Overflow, nullptr, 64 * 1024, 0, nullptr, &t), noErr);
            EXPECT_EQ(YieldToAnyThread(), noErr);
        },
        "");
}

// Throws, unwinds and catches on the thread's own stack. The yield comes after the handler has
// closed, so no exception is in flight across a switch. The entry is the message length, 100.
void *ThrowAndCatch(void *)
{
    try {
        std::vector<std::string> v(20, std::string(100, 'x'));
        throw std::runtime_error(v[3]);
    } catch (const std::exception &e) {
        trace.push_back(std::to_string(std::string(e.what()).size()));
    }
    EXPECT_EQ(YieldToAnyThread(), noErr);
    return nullptr;
}

TEST_F(Threads, ManyThreadsWithExceptionsRunCleanUnderTheSanitizer)
{
    // The threads exist side by side, since none runs until the loop is over, and each stays
    // suspended at its yield while the next one throws.
    for (int i = 0; i < 40; i++) {
        ThreadID t;
        ASSERT_EQ(NewThread(kCooperativeThread, ThrowAndCatch, nullptr, 0, 0, nullptr, &t), noErr);
    }
    RunUntilAlone();
    ASSERT_EQ(trace.size(), 40u);
    EXPECT_EQ(trace[0], "100");
}

// The I/O poll runs at every yield, on whichever thread yields.
int pipeCalls;
ThreadID pipeCaller;

// Takes one byte per call, which uses up the pipe's readiness: one byte written means one call.
// Without the read the descriptor would be reported again at the next poll.
void ReadPipe(int fd, short, void *)
{
    char c;
    (void)!read(fd, &c, 1);
    pipeCalls++;
    EXPECT_EQ(GetCurrentThread(&pipeCaller), noErr);
    // A nested run does nothing, and a yield from here does not switch.
    EXPECT_EQ(IOPollRun(0), 0);
    ThreadID before, after;
    EXPECT_EQ(GetCurrentThread(&before), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(GetCurrentThread(&after), noErr);
    EXPECT_EQ(before, after);
}

int deferredRuns;
// Adds the number behind its argument, so the sum tells which of several deferred calls ran.
void CountDeferred(void *p) { deferredRuns += *static_cast<int *>(p); }

void *WriteAndYield(void *p)
{
    int fd = *static_cast<int *>(p);
    (void)!write(fd, "x", 1);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    return nullptr;
}

TEST_F(Threads, TheIOPollRunsAtEveryYield)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pipeCalls = 0;
    ASSERT_EQ(IOPollAdd(fds[0], POLLIN, ReadPipe, nullptr), noErr);
    // A descriptor can be watched once; a second request for it is refused.
    EXPECT_EQ(IOPollAdd(fds[0], POLLIN, ReadPipe, nullptr), paramErr);
    ThreadID t;
    ASSERT_EQ(NewThread(kCooperativeThread, WriteAndYield, &fds[1], 0, 0, nullptr, &t), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);  // runs the writer, whose yield serves the pipe
    EXPECT_EQ(pipeCalls, 1);
    // The handler ran on the writer, whose yield did the polling, and not on the application
    // thread.
    EXPECT_EQ(pipeCaller, t);

    int one = 1, ten = 10;
    deferredRuns = 0;
    EXPECT_EQ(IOPollDefer(CountDeferred, &one), noErr);
    EXPECT_EQ(IOPollDefer(CountDeferred, &ten), noErr);
    // Cancelling matches the function together with its argument. The sum must be 1: 11 would mean
    // that nothing was cancelled, 0 that both calls were.
    IOPollCancelDeferred(CountDeferred, &ten);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(deferredRuns, 1);

    // The byte written next stays unread in the pipe, so a poll still watching it would raise the
    // count to 2.
    IOPollRemove(fds[0]);
    (void)!write(fds[1], "y", 1);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(pipeCalls, 1);
    close(fds[0]);
    close(fds[1]);
}

// ---------------------------------------------------------------- waiting for a descriptor

// A pipe closed with the test.
struct Pipe {
    // If pipe fails these stay -1, and the closes in the destructor merely return an error.
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    int in() const { return fds[0]; }
    void Put() const { (void)!write(fds[1], "w", 1); }
};

// The first two fields go in, the last two come back. The -1 defaults mean no result yet, which
// keeps them apart from a wait that ended with revents 0. The thread holds a pointer to this, so
// it must outlive the wait.
struct Waiter {
    int fd;
    int timeoutMs;
    short revents = -1;
    long long tookMs = -1;
};

// The steady clock does not jump when the system time is set, so differences are true durations.
long long SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void *WaitForPipe(void *p)
{
    auto *w = static_cast<Waiter *>(p);
    trace.push_back("wait");
    const long long start = SteadyMs();
    w->revents = ThreadWaitForIO(w->fd, POLLIN, w->timeoutMs);
    w->tookMs = SteadyMs() - start;
    trace.push_back("woke");
    return nullptr;
}

TEST_F(Threads, AThreadWaitingForItsDescriptorLetsTheOthersRunUntilItIsReady)
{
    Pipe p;
    Waiter w{p.in(), 10000};
    Job j{"s", 3};
    ThreadID tw, ts;
    ASSERT_EQ(NewThread(kCooperativeThread, WaitForPipe, &w, 0, 0, nullptr, &tw), noErr);
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, 0, nullptr, &ts), noErr);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(YieldToAnyThread(), noErr);
    // The waiting thread took no turn while the other one stepped.
    EXPECT_EQ(trace, (std::vector<std::string>{"wait", "s0", "s1", "s2"}));
    ThreadState state;
    ASSERT_EQ(GetThreadState(tw, &state), noErr);
    // A thread asleep on a descriptor reports ready, not stopped, so this state alone does not say
    // that it would take a turn.
    EXPECT_EQ(state, kReadyThreadState);
    p.Put();
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(trace.back(), "woke");
    EXPECT_TRUE(w.revents & POLLIN);
    // Far below the limit of 10000, so the pipe ended the wait and not the clock.
    EXPECT_LT(w.tookMs, 5000);
}

TEST_F(Threads, WithNobodyElseReadyAYieldSleepsInThePollInsteadOfSpinning)
{
    Pipe p;
    Waiter w{p.in(), 10000};
    ThreadID tw;
    ASSERT_EQ(NewThread(kCooperativeThread, WaitForPipe, &w, 0, 0, nullptr, &tw), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    ASSERT_EQ(trace, std::vector<std::string>{"wait"});
    // An OS thread outside the cooperative scheduler. It touches the pipe and nothing else.
    std::thread writer([&p] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        p.Put();
    });
    int yields = 0;
    const long long start = SteadyMs();
    while (CountOtherThreads() > 0 && SteadyMs() - start < 5000) {
        EXPECT_EQ(YieldToAnyThread(), noErr);
        yields++;
    }
    // Must come before the pipe and the thread object go out of scope: destroying a joinable
    // std::thread terminates the program.
    writer.join();
    EXPECT_TRUE(w.revents & POLLIN);
    // Each yield slept up to 10 ms for the pipe: a handful of yields, where
    // coming straight back would have made thousands.
    EXPECT_GE(yields, 1);
    // A 60 ms delay in sleeps of up to 10 ms takes about six yields; the bound leaves room for a
    // slow machine.
    EXPECT_LE(yields, 60);
}

// The ways a wait ends other than its descriptor: each leaves revents 0.
int wakePipeCalls;
void ReadWakePipe(int fd, short, void *)
{
    char c;
    (void)!read(fd, &c, 1);
    wakePipeCalls++;
}

TEST_F(Threads, AWaitEndsOnItsTimeAWakePipeOrBeingMadeReady)
{
    // One way to end a wait. The function is called once the waiter is asleep, and the two times
    // bracket how long the wait may last.
    struct Case {
        const char *name;
        int timeoutMs;
        void (*end)(ThreadID waiter, const Pipe &wake);
        long long atLeastMs, belowMs;
    };
    const Case cases[] = {
        {"its time is up", 40, [](ThreadID, const Pipe &) {}, 35, 3000},
        {"the event loop's wake pipe is written",
         10000,
         [](ThreadID, const Pipe &wake) { wake.Put(); },
         0,
         3000},
        {"another thread makes it ready",
         10000,
         [](ThreadID waiter, const Pipe &) { EXPECT_EQ(SetThreadState(waiter, kReadyThreadState, kNoThreadID), noErr); },
         0,
         3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        // Nothing is ever written to the quiet pipe, so revents can only be 0 when the thread
        // wakes.
        Pipe quiet, wake;
        wakePipeCalls = 0;
        ASSERT_EQ(IOPollAdd(wake.in(), POLLIN, ReadWakePipe, nullptr), noErr);
        Waiter w{quiet.in(), c.timeoutMs};
        ThreadID tw;
        ASSERT_EQ(NewThread(kCooperativeThread, WaitForPipe, &w, 0, 0, nullptr, &tw), noErr);
        EXPECT_EQ(YieldToAnyThread(), noErr);
        ASSERT_EQ(trace, std::vector<std::string>{"wait"});
        c.end(tw, wake);
        const long long start = SteadyMs();
        while (CountOtherThreads() > 0 && SteadyMs() - start < 5000)
            EXPECT_EQ(YieldToAnyThread(), noErr);
        // Taken off the poll before the pipe's destructor closes the descriptor at the end of this
        // round.
        IOPollRemove(wake.in());
        EXPECT_EQ(trace.back(), "woke");
        EXPECT_EQ(w.revents, 0);
        EXPECT_GE(w.tookMs, c.atLeastMs);
        EXPECT_LT(w.tookMs, c.belowMs);
    }
}

TEST_F(Threads, DisposingAThreadThatWaitsForADescriptorStopsPollingIt)
{
    Pipe p;
    Waiter w{p.in(), 10000};
    ThreadID tw;
    ASSERT_EQ(NewThread(kCooperativeThread, WaitForPipe, &w, 0, 0, nullptr, &tw), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(DisposeThread(tw, nullptr, false), noErr);
    // Written after the disposal, so a poll that still watched the pipe would find it ready at the
    // next yield.
    p.Put();
    EXPECT_EQ(YieldToAnyThread(), noErr);  // the poll no longer touches the ended thread's record
    EXPECT_EQ(trace, std::vector<std::string>{"wait"});
    EXPECT_EQ(CountOtherThreads(), 0);
}

void *WaitInsideCriticalSection(void *p)
{
    EXPECT_EQ(ThreadBeginCritical(), noErr);
    WaitForPipe(p);
    EXPECT_EQ(ThreadEndCritical(), noErr);
    return nullptr;
}

TEST_F(Threads, AWaitInsideACriticalSectionOrAloneSleepsWithoutSwitching)
{
    // Inside a critical section: the other thread does not run meanwhile.
    Pipe p;
    Waiter w{p.in(), 60};
    Job j{"s", 1};
    ThreadID tw, ts;
    ASSERT_EQ(NewThread(kCooperativeThread, WaitInsideCriticalSection, &w, 0, 0, nullptr, &tw), noErr);
    ASSERT_EQ(NewThread(kCooperativeThread, StepAndYield, &j, 0, 0, nullptr, &ts), noErr);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // "woke" directly after "wait" shows that the wait ran its full 60 ms inside one turn, with
    // the other job held off until the section closed.
    EXPECT_EQ(trace, (std::vector<std::string>{"wait", "woke", "s0"}));
    EXPECT_GE(w.tookMs, 55);
    RunUntilAlone();

    // The application thread alone: the wait is one sleep in the poll, ended
    // by the pipe that another OS thread writes.
    std::thread writer([&p] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        p.Put();
    });
    EXPECT_TRUE(ThreadWaitForIO(p.in(), POLLIN, 10000) & POLLIN);
    writer.join();
    EXPECT_EQ(ThreadWaitForIO(-1, POLLIN, 10000), 0);
}

TEST(IOPoll, WaitsNoLongerThanAsked)
{
    EXPECT_EQ(IOPollRun(-1), 0);  // nothing watched: no endless wait

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(IOPollAdd(fds[0], POLLIN, ReadPipe, nullptr), noErr);
    EXPECT_EQ(IOPollRun(20), 0);  // times out
    (void)!write(fds[1], "z", 1);
    // The result counts what was served. With -1 there is no time limit, so the byte has to be in
    // the pipe before this call.
    EXPECT_EQ(IOPollRun(-1), 1);  // returns as soon as the pipe is ready
    IOPollRemove(fds[0]);
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
