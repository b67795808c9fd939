// The bulk reader of table-of-contents records (bytes handed out in order
// across refills and growth, the end and memory failures told apart) and the
// address memory (always the parser's own entry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "platform/memory/allocation_failures.h"
#include "store/toc_records.h"
#include "store_fixture.h"

namespace {

unsigned char PatternByte(size_t i) { return static_cast<unsigned char>((i * 7 + i / 251) % 256); }

class TocRecordsTest : public StoreTest {
protected:
    void TearDown() override
    {
        MemFalSet(0, false);
        if (fio_)
            (void)PavFioCls(fio_);  // some tests fail allocations on purpose
        StoreTest::TearDown();
    }
    // A file of `size` pattern bytes, opened as a read stream that has read
    // its first `skip` bytes (its own buffer has run far ahead of them).
    void Open(size_t size, size_t skip)
    {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; i++)
            bytes[i] = PatternByte(i);
        const std::string path = config_ + "/records";
        WriteFileBytes(path, bytes);
        FSSpec spec;
        ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
        fio_ = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        ASSERT_NE(fio_, nullptr);
        for (size_t i = 0; i < skip; i++) {
            UInt8 b;
            ASSERT_EQ(PavFioGtc(fio_, &b), noErr);
        }
    }
    // Takes n bytes and checks them against the pattern at the position.
    void Take(TocRecBuf *buf, size_t n)
    {
        const long at = TocRecBufPos(buf);
        ASSERT_EQ(TocRecBufNed(buf, n), 0) << at << " + " << n;
        const UInt8 *p = TocRecBufAt(buf);
        for (size_t i = 0; i < n; i++)
            ASSERT_EQ(p[i], PatternByte(size_t(at) + i)) << at << " + " << i;
        TocRecBufAdv(buf, n);
        EXPECT_EQ(TocRecBufPos(buf), at + long(n));
    }
    PavFio *fio_ = nullptr;
};

TEST_F(TocRecordsTest, HandsOutEveryByteInOrderAcrossRefillsAndGrowth)
{
    const size_t size = 3 * kTocRecBufLen + 12345;
    Open(size, 10);
    TocRecBuf buf;
    TocRecBufIni(&buf, fio_);
    EXPECT_EQ(TocRecBufPos(&buf), 10);
    // Small fields, a record longer than the buffer, byte by byte over a refill.
    const size_t sizes[] = {1, 7, 30, 4093, kTocRecBufLen + 5, 2, 1, 1, 1, 99999};
    size_t pos = 10, k = 0;
    while (pos + sizes[k % std::size(sizes)] <= size) {
        const size_t n = sizes[k++ % std::size(sizes)];
        Take(&buf, n);
        if (HasFatalFailure())
            return;
        pos += n;
    }
    // What is left can be had whole, not a byte more.
    EXPECT_EQ(TocRecBufNed(&buf, size - pos + 1), kErrRead);
    Take(&buf, size - pos);
    EXPECT_EQ(TocRecBufNed(&buf, 1), kErrRead);
    EXPECT_EQ(TocRecBufNed(&buf, 0), 0);
    TocRecBufFre(&buf);
}

TEST_F(TocRecordsTest, MemoryRunningOutIsNoEndOfFile)
{
    Open(2 * kTocRecBufLen, 0);
    TocRecBuf buf;
    TocRecBufIni(&buf, fio_);
    MemFalSet(1, true);
    EXPECT_EQ(TocRecBufNed(&buf, 1), kErrMemory);
    MemFalSet(0, false);
    Take(&buf, 100);
    // A record longer than the buffer, without memory to grow: the bytes not
    // taken yet are still there afterwards.
    MemFalSet(1, true);
    EXPECT_EQ(TocRecBufNed(&buf, kTocRecBufLen + 1), kErrMemory);
    MemFalSet(0, false);
    Take(&buf, 50);
    Take(&buf, kTocRecBufLen + 1);
    TocRecBufFre(&buf);
}

TEST_F(TocRecordsTest, AddressMemoryAnswersTheParsersOwnEntry)
{
    std::vector<std::string> texts = {"Ann <ann@example.org>", "ann@example.org", "\"B, C\" <bc@example.org>",
                                      "(Dee) dee@example.org", "Ann <ann@example.org> ", "unknown"};
    for (int i = 0; i < 3000; i++)  // enough to make the memory grow several times
        texts.push_back("Sender " + std::to_string(i) + " <s" + std::to_string(i) + "@example.org>");
    TocAdrMem mem{nullptr, 0, 0};
    for (int round = 0; round < 2; round++) {
        for (const std::string &t : texts) {
            const AdsEnt *got = TocAdrMemGet(&mem, t.c_str());
            ASSERT_NE(got, nullptr) << t;
            EXPECT_EQ(got, AdsParOne(t.c_str())) << t;
            EXPECT_EQ(std::string(got->text), t);
        }
    }
    EXPECT_EQ(mem.used, texts.size());
    EXPECT_EQ(TocAdrMemGet(&mem, ""), nullptr);
    // A text that cannot be parsed for want of memory is not remembered as
    // having no entry.
    const char *fresh = "Never <seen@example.org>";
    MemFalSet(1, true);
    EXPECT_EQ(TocAdrMemGet(&mem, fresh), nullptr);
    MemFalSet(0, false);
    const AdsEnt *later = TocAdrMemGet(&mem, fresh);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later, AdsParOne(fresh));
    TocAdrMemFre(&mem);
}

}  // namespace
