// The quit signals: a signal becomes one quit request that the loop polls
// and a wake-up of the I/O poll; a second one ends the process at once with
// 128 plus its number; a quit that was cancelled lets the next signal ask
// again.  Each case runs in a child process of its own (the handlers stay
// installed for the rest of a process).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/threads/io_poll.h"
#include "shell/quit_signals.h"

namespace {

// Ends the child with `code` when `ok` does not hold, so that the parent sees
// which step failed.
void Need(bool ok, int code)
{
    if (!ok)
        std::_Exit(code);
}

TEST(SignalQuitDeathTest, EachOfTheThreeSignalsAsksOnceAndASecondEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int first : {SIGTERM, SIGHUP, SIGINT}) {
        for (int second : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            EXPECT_EXIT(
                {
                    Need(SigQutIns(), 10);
                    Need(!SigQutPol(false), 11);
                    raise(first);
                    // The handler's byte wakes the poll.
                    Need(IOPollRun(0) >= 1, 12);
                    Need(SigQutPol(false), 13);
                    Need(!SigQutPol(true), 14);  // taken once
                    Need(!SigQutPol(true), 15);
                    raise(second);
                    std::_Exit(16);  // not reached
                },
                ::testing::ExitedWithCode(128 + second), "tovano: ended at once by a second signal");
        }
    }
}

TEST(SignalQuitDeathTest, ACancelledQuitLetsTheNextSignalAskAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Need(SigQutIns(), 10);
            Need(SigQutIns(), 11);  // a second call changes nothing
            raise(SIGTERM);
            Need(SigQutPol(false), 12);
            Need(!SigQutPol(true), 13);
            // The user answered Cancel: the program is not quitting any more.
            Need(!SigQutPol(false), 14);
            raise(SIGHUP);
            Need(SigQutPol(false), 15);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SignalQuitDeathTest, ASignalHeldBackBeforeTheHandlersWentInIsTakenOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        EXPECT_EXIT(
            {
                // Blocked by whoever started the program, and already sent.
                sigset_t held;
                sigemptyset(&held);
                sigaddset(&held, signo);
                Need(sigprocmask(SIG_BLOCK, &held, nullptr) == 0, 10);
                raise(signo);
                Need(SigQutHdlIns(), 11);  // unblocks: the handler takes it
                Need(SigQutIns(), 12);     // the loop's wake-up, later
                Need(SigQutPol(false), 13);
                Need(!SigQutPol(true), 14);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(SignalQuit, TheSecondSignalsStatusIsTheShellsForASignal)
{
    EXPECT_EQ(SigQutSts(SIGTERM), 143);
    EXPECT_EQ(SigQutSts(SIGINT), 130);
    EXPECT_EQ(SigQutSts(SIGHUP), 129);
}

}  // namespace
