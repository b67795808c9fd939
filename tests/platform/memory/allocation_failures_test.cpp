// The failure switch: which allocation fails, the counts, and the Memory
// Manager's answers when its blocks cannot be had.
#include "platform/memory/allocation_failures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory/memory.h"

namespace {

// Makes `n` allocations through the wrapped C allocators and answers which
// of them failed (1-based), freeing the rest.
std::vector<int> FailedOf(int n)
{
    // The blocks are kept until the end, so no allocation can be elided.
    std::vector<void *> blocks(size_t(n), nullptr);
    for (int i = 1; i <= n; i++) {
        switch (i % 3) {
        case 0: blocks[size_t(i - 1)] = std::malloc(16); break;
        case 1: blocks[size_t(i - 1)] = std::calloc(4, 4); break;
        default: blocks[size_t(i - 1)] = strdup("text"); break;
        }
    }
    std::vector<int> failed;
    for (int i = 1; i <= n; i++) {
        if (!blocks[size_t(i - 1)])
            failed.push_back(i);
        std::free(blocks[size_t(i - 1)]);
    }
    return failed;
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
        MemFalSet(c.nth, c.onward);
        const std::vector<int> failed = FailedOf(6);
        const UInt32 hits = MemFalHit(), count = MemFalCnt();
        MemFalSet(0, false);
        EXPECT_EQ(failed, c.failed) << c.nth << (c.onward ? " onward" : "");
        EXPECT_EQ(hits, c.failed.size());
        EXPECT_EQ(count, c.nth ? 6u : 0u);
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

}  // namespace
