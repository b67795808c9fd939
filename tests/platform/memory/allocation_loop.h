// The loop of the allocation-failure tests: one path run again and again,
// allocation 1 of it failing, then allocation 2, and so on, until a run
// meets no failure (the path completed).  C allocations and operator new
// are both counted.  For a test program that links platform_memory_failures.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/memory/allocation_failures.h"

namespace allocation_loop {

// Arms the switch for one run of the path: allocation `nth` from now fails
// (with `onward`, every one after it too), operator new included, counting
// only what is made while `scope` (when given) answers true; disarms it when
// it goes, the counts kept for hits().
class Failing {
public:
    Failing(UInt32 nth, bool onward, bool (*scope)() = nullptr)
    {
        MemFalNewSet(true);
        MemFalScopeSet(scope);
        MemFalSet(nth, onward);
    }
    ~Failing() { End(); }
    Failing(const Failing &) = delete;
    Failing &operator=(const Failing &) = delete;
    // Disarms the switch now (the path's work is done; checking it may
    // allocate freely).
    void End()
    {
        if (!armed_)
            return;
        armed_ = false;
        hits_ = MemFalHit();
        count_ = MemFalCnt();
        MemFalSet(0, false);
        MemFalNewSet(false);
        MemFalScopeSet(nullptr);
    }
    // How many allocations failed, and how many were counted.
    UInt32 hits() const { return hits_; }
    UInt32 count() const { return count_; }

private:
    bool armed_ = true;
    UInt32 hits_ = 0, count_ = 0;
};

// Calls `attempt(nth)` for nth = 1, 2, ... up to `most`; the attempt runs
// the path under a Failing of its own and answers how many allocations
// failed.  The loop ends after the first attempt that met no failure, or at
// the first test failure.  Answers the number of attempts that met a
// failure; fails the test when the path never completed within `most`.
template <typename Attempt> UInt32 EachInTurn(UInt32 most, Attempt attempt)
{
    UInt32 failed = 0;
    for (UInt32 nth = 1; nth <= most; nth++) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        const UInt32 hits = attempt(nth);
        if (::testing::Test::HasFailure())
            return failed;
        if (hits == 0)
            return failed;
        failed++;
    }
    ADD_FAILURE() << "the path still met a failure at allocation " << most;
    return failed;
}

// The name of a table's case for its test: the letters and digits of its
// `what`.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name;
    for (const char *p = info.param.what; *p; p++)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

}  // namespace allocation_loop
