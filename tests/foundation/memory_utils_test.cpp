/*
 * Tests allocating, copying and resizing handles with the PavMem functions, checking results
 * through the platform's own handle calls. Contents are compared by value, and lock and purge
 * state through HGetState.
 */
#include "foundation/memory_utils.h"

#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MemoryUtils, NewHandleAndCopy)
{
    Handle h = PavMemNewHdl(16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 16);
    std::memcpy(*h, "0123456789abcdef", 16);
    Handle copy = PavMemHdlTooHdl(h);
    ASSERT_NE(copy, nullptr);
    // The copy must have its own block; equal contents alone would not show that.
    EXPECT_NE(*copy, *h);
    EXPECT_EQ(std::string(*copy, 16), "0123456789abcdef");
    DisposeHandle(copy);
    DisposeHandle(h);
    EXPECT_EQ(PavMemHdlTooHdl(nullptr), nullptr);
    // Size 0 gives a real, empty handle that can be copied, while a negative size gives null.
    Handle empty = PavMemNewHdl(0);
    ASSERT_NE(empty, nullptr);
    Handle emptyCopy = PavMemHdlTooHdl(empty);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(GetHandleSize(emptyCopy), 0);
    DisposeHandle(empty);
    DisposeHandle(emptyCopy);
    EXPECT_EQ(PavMemNewHdl(-1), nullptr);
}

TEST(MemoryUtils, ResizeRestoresTheLockState)
{
    Handle h = PavMemNewHdl(4);
    std::memcpy(*h, "abcd", 4);
    HLock(h);
    HPurge(h);
    // Taken after locking and marking purgeable, so both settings must survive the growth and the
    // failed resize.
    const SInt8 before = HGetState(h);
    EXPECT_EQ(PavMemSizHdl(h, 100000), noErr);
    EXPECT_EQ(GetHandleSize(h), 100000);
    EXPECT_EQ(std::string(*h, 4), "abcd");
    EXPECT_EQ(HGetState(h), before);
    EXPECT_NE(HGetState(h) & kHandleLockedMask, 0);
    // A resize that fails (twice) answers the error and keeps size, contents
    // and state.
    EXPECT_EQ(PavMemSizHdl(h, -1), memFullErr);
    EXPECT_EQ(GetHandleSize(h), 100000);
    EXPECT_EQ(std::string(*h, 4), "abcd");
    EXPECT_EQ(HGetState(h), before);
    HUnlock(h);
    // A handle that was unlocked before must not come back locked.
    EXPECT_EQ(PavMemSizHdl(h, 2), noErr);
    EXPECT_EQ(HGetState(h) & kHandleLockedMask, 0);
    DisposeHandle(h);
    EXPECT_EQ(PavMemSizHdl(nullptr, 10), noErr);
}

}  // namespace
