/*
 * A watcher thread sleeps on a condition variable until the destructor sets a flag or the time
 * runs out; in the latter case it ends the whole process.
 */
#include "tests/common/deadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace test_common {

Deadline::Deadline(std::string what, int seconds)
{
    watcher_ = std::thread([this, what = std::move(what), seconds] {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate is tested before waiting, so a step that ended before the watcher got here
        // is not missed.
        if (ended_.wait_for(hold, std::chrono::seconds(seconds), [this] { return done_; }))
            return;
        std::fprintf(stderr, "FAILED: %s did not end within %d s; the test program stops here\n", what.c_str(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Deadline::~Deadline()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
}

}  // namespace test_common
