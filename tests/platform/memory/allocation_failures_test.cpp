// The failure switch: which allocation fails, the counts, and the Memory
// Manager's answers when its blocks cannot be had.
#include "platform/memory/allocation_failures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/memory/memory.h"

namespace {

// What n allocations through the wrapped C allocators met with the switch
// armed at `nth`: which of them failed (1-based), and the switch's counts.
struct Made {
    std::vector<int> failed;
    UInt32 hits = 0, count = 0;
};

Made FailedOf(int n, UInt32 nth, bool onward)
{
    // The blocks are kept until the end, so no allocation can be elided;
    // the array is made, and the answer built, with the switch off.
    std::vector<void *> blocks(size_t(n), nullptr);
    MemFalSet(nth, onward);
    for (int i = 1; i <= n; i++) {
        switch (i % 3) {
        case 0: blocks[size_t(i - 1)] = std::malloc(16); break;
        case 1: blocks[size_t(i - 1)] = std::calloc(4, 4); break;
        default: blocks[size_t(i - 1)] = strdup("text"); break;
        }
    }
    Made made;
    made.hits = MemFalHit();
    made.count = MemFalCnt();
    MemFalSet(0, false);
    for (int i = 1; i <= n; i++) {
        if (!blocks[size_t(i - 1)])
            made.failed.push_back(i);
        std::free(blocks[size_t(i - 1)]);
    }
    return made;
}

TEST(AllocationFailures, TheNthFailsAloneOrWithEveryOneAfter)
{
    struct Case {
        UInt32 nth;
        bool onward;
        std::vector<int> failed;
    };
    const Case cases[] = {
        {0, false, {}},
        {1, false, {1}},
        {3, false, {3}},
        {3, true, {3, 4, 5, 6}},
        {7, false, {}},
    };
    for (const Case &c : cases) {
        const Made made = FailedOf(6, c.nth, c.onward);
        EXPECT_EQ(made.failed, c.failed) << c.nth << (c.onward ? " onward" : "");
        EXPECT_EQ(made.hits, c.failed.size());
        EXPECT_EQ(made.count, c.nth ? 6u : 0u);
    }
}

TEST(AllocationFailures, ReallocFailingKeepsTheBlock)
{
    char *p = static_cast<char *>(std::malloc(8));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abcdefg", 8);
    MemFalSet(1, false);
    void *q = std::realloc(p, 1 << 20);
    MemFalSet(0, false);
    EXPECT_EQ(q, nullptr);
    EXPECT_STREQ(p, "abcdefg");
    std::free(p);
}

TEST(AllocationFailures, TheMemoryManagerAnswersMemFull)
{
    // A handle is two blocks: either failing gives no handle and no leak.
    for (UInt32 nth : {1u, 2u}) {
        MemFalSet(nth, false);
        Handle h = NewHandle(32);
        const OSErr err = MemError();
        MemFalSet(0, false);
        EXPECT_EQ(h, nullptr) << nth;
        EXPECT_EQ(err, memFullErr) << nth;
    }
    Handle h = NewHandleClear(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, "abc", 4);
    MemFalSet(1, false);
    SetHandleSize(h, 4096);
    const OSErr err = MemError();
    MemFalSet(0, false);
    EXPECT_EQ(err, memFullErr);
    EXPECT_EQ(GetHandleSize(h), 4);
    EXPECT_STREQ(*h, "abc");
    MemFalSet(1, false);
    Ptr p = NewPtr(10);
    MemFalSet(0, false);
    EXPECT_EQ(p, nullptr);
    DisposeHandle(h);
}

// Hands `p` back through a volatile, so the allocation that made it is kept.
template <typename T>
T *Escaped(T *p)
{
    static T *volatile kept;
    kept = p;
    return kept;
}

// What one form of operator new did with the switch armed at its call.
struct NewOutcome {
    bool threw = false;
    bool null = false;
    UInt32 count = 0, hits = 0;
};

// Runs `make` (which makes one allocation through operator new and frees
// it) with allocation `nth` failing; gtest is not asked anything while the
// switch is armed.
NewOutcome Armed(UInt32 nth, const std::function<bool()> &make)
{
    NewOutcome out;
    MemFalSet(nth, false);
    try {
        out.null = !make();
    } catch (const std::bad_alloc &) {
        out.threw = true;
    }
    out.count = MemFalCnt();
    out.hits = MemFalHit();
    MemFalSet(0, false);
    return out;
}

TEST(AllocationFailures, EveryFormOfOperatorNewAsksTheSwitch)
{
    struct alignas(64) Wide {
        char bytes[64];
    };
    struct Form {
        const char *name;
        bool nothrow;
        std::function<bool()> make;
    };
    const Form forms[] = {
        // The pointers pass through Escaped(): an optimiser may drop a new
        // whose result is only deleted, and the switch would never be asked.
        {"new", false, [] { delete Escaped(new int(1)); return true; }},
        {"new[]", false, [] { delete[] Escaped(new int[8]); return true; }},
        {"new nothrow", true,
         [] {
             int *p = new (std::nothrow) int(1);
             delete p;
             return p != nullptr;
         }},
        {"new[] nothrow", true,
         [] {
             int *p = new (std::nothrow) int[8];
             delete[] p;
             return p != nullptr;
         }},
        {"aligned new", false,
         [] {
             Wide *p = new Wide;
             const bool aligned = reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
             delete p;
             return aligned;
         }},
        {"aligned new[]", false,
         [] {
             Wide *p = new Wide[3];
             const bool aligned = reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
             delete[] p;
             return aligned;
         }},
        {"aligned new nothrow", true,
         [] {
             Wide *p = new (std::nothrow) Wide;
             const bool aligned = p && reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
             delete p;
             return aligned;
         }},
        {"aligned new[] nothrow", true,
         [] {
             Wide *p = new (std::nothrow) Wide[3];
             const bool aligned = p && reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
             delete[] p;
             return aligned;
         }},
    };
    MemFalNewSet(true);
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        const NewOutcome failing = Armed(1, form.make);
        EXPECT_EQ(failing.threw, !form.nothrow);
        EXPECT_EQ(failing.null, form.nothrow);
        EXPECT_EQ(failing.count, 1u);
        EXPECT_EQ(failing.hits, 1u);
        // With the failure one allocation later, this one is made (and
        // aligned as its type asks).
        const NewOutcome made = Armed(2, form.make);
        EXPECT_FALSE(made.threw);
        EXPECT_FALSE(made.null);
        EXPECT_EQ(made.count, 1u);
        EXPECT_EQ(made.hits, 0u);
    }
    // Turned off, operator new is neither counted nor failed.
    MemFalNewSet(false);
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        const NewOutcome off = Armed(1, form.make);
        EXPECT_FALSE(off.threw);
        EXPECT_FALSE(off.null);
        EXPECT_EQ(off.count, 0u);
    }
}

TEST(AllocationFailures, AContainerThatCannotGrowThrowsAndKeepsItsContents)
{
    std::vector<std::string> names = {"Inbox", "Out"};
    names.reserve(2);
    std::string long_name(100, 'x');  // past the short-string buffer
    MemFalNewSet(true);
    UInt32 nth = 1;
    for (; nth < 100; nth++) {
        std::vector<std::string> copy = names;
        MemFalSet(nth, false);
        bool threw = false;
        try {
            copy.push_back(long_name);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        if (hits == 0) {
            EXPECT_FALSE(threw);
            EXPECT_EQ(copy.size(), 3u);
            break;
        }
        EXPECT_TRUE(threw) << nth;
        EXPECT_EQ(copy, names) << nth;  // the strong guarantee of push_back
    }
    MemFalNewSet(false);
    EXPECT_EQ(nth, 3u);  // the new array and the string's block could each fail
}

}  // namespace
