// A bound on a step that, broken, would never come back (a loop that stands
// still inside one event): while a Deadline lives, a watcher thread waits;
// if the step has not ended within the given seconds, the test program names
// the step on stderr and ends at once with status 1, so the run fails in
// bounded time instead of hanging.  Nothing happens when the step ends in
// time.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test_common {

class Deadline {
public:
    Deadline(std::string what, int seconds);
    ~Deadline();
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace test_common
