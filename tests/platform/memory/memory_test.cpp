/*
 * Checks the Memory Manager calls for handles and pointers: sizing, error codes, state bits,
 * searching and replacing with Munger, copying and appending. One helper builds a block from a C
 * string and another reads a block back at its present size, so the comparisons cover length as
 * well as bytes. MemError is read straight after the call it reports on, because a later call can
 * replace its value. Each test disposes of the blocks it made when it reaches its end.
 */
#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The length comes from the handle, since the block holds no terminating zero to stop at.
std::string contents(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

Handle handleOf(const char *s)
{
    Handle h = nullptr;
    // strlen leaves out the terminating zero, so "xyz" makes a block of exactly 3 bytes.
    EXPECT_EQ(PtrToHand(s, &h, long(std::strlen(s))), noErr);
    return h;
}

TEST(Handles, NewClearResizeKeepsContents)
{
    Handle h = NewHandleClear(8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((*h)[i], 0);
    std::memcpy(*h, "abcdefgh", 8);
    // Growing this far may move the block, so the check below dereferences h again instead of
    // keeping an old pointer.
    SetHandleSize(h, 100000);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(std::string(*h, 8), "abcdefgh");
    SetHandleSize(h, 3);
    EXPECT_EQ(contents(h), "abc");
    DisposeHandle(h);
}

TEST(Handles, FailuresKeepTheBlockAndReportMemError)
{
    Handle h = handleOf("xyz");
    SetHandleSize(h, -1);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(contents(h), "xyz");
    EXPECT_EQ(NewHandle(-5), nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    // Starts as something other than noErr, so the check below proves that the call wrote its
    // result.
    OSErr err = 1;
    Handle t = TempNewHandle(4, &err);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(err, noErr);
    DisposeHandle(t);
    DisposeHandle(h);
}

TEST(Handles, StateRoundTrips)
{
    Handle h = NewHandle(1);
    EXPECT_EQ(HGetState(h), 0);
    HLock(h);
    EXPECT_EQ(HGetState(h), kHandleLockedMask);
    // Holds only the locked bit. Setting it back must also drop the purgeable bit set in between,
    // because HSetState replaces the state and does not add to it.
    SInt8 saved = HGetState(h);
    HUnlock(h);
    HPurge(h);
    EXPECT_EQ(HGetState(h), kHandlePurgeableMask);
    HSetState(h, saved);
    EXPECT_EQ(HGetState(h), kHandleLockedMask);
    DisposeHandle(h);
}

struct MungerCase {
    const char *start;
    long offset;
    // Null means no search: the len1 bytes at the offset are the range to replace.
    const char *ptr1;
    long len1;
    // Null only finds. A non-null pointer with len2 0 deletes instead.
    const char *ptr2;
    long len2;
    // The match's offset when only finding, the offset just past the new bytes after a
    // replacement, or -1. "world" at 6 replaced by 5 bytes gives 11.
    long answer;
    const char *after;
};

TEST(Munger, Table)
{
    const MungerCase cases[] = {
        // find and replace
        {"hello world", 0, "world", 5, "there", 5, 11, "hello there"},
        // find only
        {"hello world", 0, "o", 1, nullptr, 0, 4, "hello world"},
        {"hello world", 5, "o", 1, nullptr, 0, 7, "hello world"},
        // absent target
        {"hello", 0, "z", 1, "y", 1, -1, "hello"},
        // delete a found target
        {"a\x01"
         "b\x01"
         "c",
         0, "\x01", 1, "", 0, 1,
         "ab\x01"
         "c"},
        // replace a range at an offset, shorter and longer
        {"abcdef", 1, nullptr, 3, "X", 1, 2, "aXef"},
        {"abcdef", 1, nullptr, 1, "XYZ", 3, 4, "aXYZcdef"},
        // to the end when len1 < 0
        {"abcdef", 2, nullptr, -1, "!", 1, 3, "ab!"},
        // insertion
        {"abc", 3, "", 0, "de", 2, 5, "abcde"},
        // offset out of range
        {"abc", 9, nullptr, 1, "x", 1, -1, "abc"},
    };
    for (const MungerCase &c : cases) {
        Handle h = handleOf(c.start);
        long r = Munger(h, c.offset, c.ptr1, c.len1, c.ptr2, c.len2);
        EXPECT_EQ(r, c.answer) << c.start << " @" << c.offset;
        EXPECT_EQ(contents(h), c.after) << c.start << " @" << c.offset;
        DisposeHandle(h);
    }
}

TEST(Munger, RemovesEveryMarkInALoop)
{
    Handle h = handleOf("\x01x\x01\x01y\x01");
    long off = 0;
    // Each deletion answers the place where the mark stood, so the next search begins there and
    // neighbouring marks are not skipped. Here off becomes 0, 1, 1, 2 and then -1.
    while ((off = Munger(h, off, "\x01", 1, "", 0)) >= 0) {
    }
    EXPECT_EQ(contents(h), "xy");
    DisposeHandle(h);
}

TEST(HandleCopies, AppendAndDuplicate)
{
    Handle a = handleOf("ab");
    Handle b = handleOf("cd");
    EXPECT_EQ(HandAndHand(b, a), noErr);
    EXPECT_EQ(contents(a), "abcd");
    EXPECT_EQ(PtrAndHand("ef", a, 2), noErr);
    EXPECT_EQ(contents(a), "abcdef");
    // Source and destination are one block, so resizing the destination can move the source bytes
    // too.
    EXPECT_EQ(HandAndHand(b, b), noErr);
    EXPECT_EQ(contents(b), "cdcd");
    // c starts as an alias of a and must end as a different handle, or the disposals below would
    // free one block twice.
    Handle c = a;
    EXPECT_EQ(HandToHand(&c), noErr);
    EXPECT_NE(c, a);
    EXPECT_EQ(contents(c), "abcdef");
    DisposeHandle(a);
    DisposeHandle(b);
    DisposeHandle(c);
}

TEST(Pointers, SizeAndClear)
{
    Ptr p = NewPtrClear(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetPtrSize(p), 10);
    EXPECT_EQ(p[9], 0);
    DisposePtr(p);
}

}  // namespace
