// The blocks of summary texts: copies whole and NUL-ended, a text never
// split across a block's end, blocks given back when their last text goes,
// texts of their own block when long, malloc'd texts taken by the same
// freeing call, and memory running out when a block is needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/huge_blocks.h"
#include "platform/memory/allocation_failures.h"
#include "store/toc_texts.h"

namespace {

class TocTextsTest : public ::testing::Test {
protected:
    void SetUp() override { start_ = FleTocTxtUseGet(); }
    void TearDown() override
    {
        MemFalSet(0, false);
        for (char *t : texts_)
            FleTocTxtFre(t);
        // Everything freed: no text is left, nor any block beyond the one
        // being filled.
        const FleTocTxtUse end = FleTocTxtUseGet();
        EXPECT_EQ(end.live, start_.live);
        EXPECT_LE(end.blocks, start_.blocks + 1);
    }
    char *Keep(char *t)
    {
        if (t)
            texts_.push_back(t);
        return t;
    }
    // A text of n bytes that tells its index apart.
    static std::string Text(size_t i, size_t n)
    {
        std::string s(n, char('a' + i % 26));
        const std::string tag = std::to_string(i);
        s.replace(0, std::min(n, tag.size()), tag, 0, std::min(n, tag.size()));
        return s;
    }
    FleTocTxtUse start_{};
    std::vector<char *> texts_;
};

TEST_F(TocTextsTest, TextsAreWholeCopiesAcrossManyBlocks)
{
    // Lengths chosen so that texts keep meeting a block's end: none may run
    // past it, and every one reads back whole.
    std::vector<std::string> want;
    size_t bytes = 0, fresh = 0;
    for (size_t i = 0; bytes < 5 * kTocTxtBlk; i++) {
        const size_t n = (i * 37) % 1000;
        want.push_back(Text(i, n));
        bytes += n + 1;
        // Bytes after the length are not copied: the copy ends at n.
        const std::string withTail = want.back() + "TAIL";
        const size_t blocks = FleTocTxtUseGet().blocks;
        char *t = Keep(FleTocTxtNew(withTail.data(), n));
        ASSERT_NE(t, nullptr);
        // Each text follows the one before in its block, or, when it did
        // not fit there, starts a new block.
        if (FleTocTxtUseGet().blocks == blocks && i > 0) {
            EXPECT_EQ(t, texts_[i - 1] + want[i - 1].size() + 1) << i;
        } else {
            fresh++;
        }
    }
    EXPECT_GE(fresh, 5u);
    const FleTocTxtUse use = FleTocTxtUseGet();
    EXPECT_EQ(use.live, start_.live + want.size());
    EXPECT_GE(use.blocks, start_.blocks + 5);
    EXPECT_LE(use.blocks, start_.blocks + 7);  // the ends left unused waste little
    for (size_t i = 0; i < want.size(); i++)
        ASSERT_STREQ(texts_[i], want[i].c_str()) << i;
    EXPECT_STREQ(Keep(FleTocTxtDup("<id@example.org>")), "<id@example.org>");
    EXPECT_EQ(FleTocTxtDup(nullptr), nullptr);
    char *empty = Keep(FleTocTxtBuf(0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
}

TEST_F(TocTextsTest, AFullBlockStartsANewOneForTheTextThatDoesNotFit)
{
    // Fill what is left of the current block to within 10 bytes of its end.
    char *first = Keep(FleTocTxtNew("x", 1));
    ASSERT_NE(first, nullptr);
    const size_t blocksBefore = FleTocTxtUseGet().blocks;
    std::vector<char *> filler;
    char *last = first;
    for (;;) {
        char *t = FleTocTxtBuf(99);  // 100 bytes each
        ASSERT_NE(t, nullptr);
        Keep(t);
        if (FleTocTxtUseGet().blocks != blocksBefore) {
            // This one did not fit: it starts the next block whole.
            std::memset(t, 'n', 99);
            EXPECT_NE(t, last + 100);
            break;
        }
        last = t;
    }
    EXPECT_EQ(FleTocTxtUseGet().blocks, blocksBefore + 1);
    EXPECT_EQ(std::strlen(texts_.back()), 99u);
}

TEST_F(TocTextsTest, BlocksGoBackWhenTheirLastTextIsFreed)
{
    std::vector<char *> mine;
    for (size_t i = 0; FleTocTxtUseGet().blocks < start_.blocks + 4; i++)
        mine.push_back(FleTocTxtNew(Text(i, 500).data(), 500));
    const size_t held = FleTocTxtUseGet().blocks;
    // Every text but one of each block freed: the blocks stay.
    const size_t perBlock = kTocTxtBlk / 501;
    for (size_t i = 0; i < mine.size(); i++)
        if (i % perBlock != 0) {
            FleTocTxtFre(mine[i]);
            mine[i] = nullptr;
        }
    EXPECT_EQ(FleTocTxtUseGet().blocks, held);
    for (char *&t : mine)
        if (t) {
            EXPECT_EQ(std::string(t, 3), Text(size_t(&t - mine.data()), 500).substr(0, 3));
            FleTocTxtFre(t);
            t = nullptr;
        }
    EXPECT_LE(FleTocTxtUseGet().blocks, start_.blocks + 1);
    EXPECT_EQ(FleTocTxtUseGet().live, start_.live);
    // The block being filled starts over: the next text reuses its start.
    char *a = FleTocTxtNew("again", 5);
    FleTocTxtFre(a);
    char *b = Keep(FleTocTxtNew("again", 5));
    EXPECT_EQ(a, b);
    FleTocTxtFre(nullptr);  // nothing
}

// The texts of a large table: once the blocks hold a few megabytes, the
// next ones are huge blocks, each text starting one on its own boundary;
// every text reads back whole, and the table dropped leaves no huge block.
TEST_F(TocTextsTest, ALargeTableFillsHugeBlocks)
{
    std::vector<char *> mine;
    size_t hugeBlocks = 0;
    for (size_t i = 0; hugeBlocks < 2; i++) {
        const size_t before = FleTocTxtUseGet().bytes;
        mine.push_back(FleTocTxtNew(Text(i, 60).data(), 60));
        ASSERT_NE(mine.back(), nullptr);
        const size_t added = FleTocTxtUseGet().bytes - before;
        if (added == 0)
            continue;
        // Up to 4 MB held, the blocks are small (a few small mailboxes'
        // texts); past that, huge.
        if (before >= 2 * kHugBlk) {
            EXPECT_EQ(added, kHugBlk);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mine.back()) % kHugBlk, 0u);
            hugeBlocks++;
        } else {
            EXPECT_EQ(added, kTocTxtBlk);
        }
    }
    for (size_t k = 0; k < mine.size(); k++)
        ASSERT_EQ(std::string(mine[k]), Text(k, 60)) << k;
    for (char *t : mine)
        FleTocTxtFre(t);
    EXPECT_EQ(FleTocTxtUseGet().live, start_.live);
    EXPECT_LE(FleTocTxtUseGet().bytes, start_.bytes + kTocTxtBlk);
}

TEST_F(TocTextsTest, LongTextsHaveABlockOfTheirOwn)
{
    const std::string longText(kTocTxtBig + 1, 'L'), longest(40000, 'M');
    Keep(FleTocTxtNew("short", 5));
    const FleTocTxtUse before = FleTocTxtUseGet();
    char *l = FleTocTxtNew(longText.data(), longText.size());
    char *m = FleTocTxtDup(longest.c_str());
    ASSERT_NE(l, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(l, longText);
    EXPECT_EQ(m, longest);
    EXPECT_EQ(FleTocTxtUseGet().blocks, before.blocks + 2);
    EXPECT_EQ(FleTocTxtUseGet().bytes, before.bytes + longText.size() + 1 + longest.size() + 1);
    // The block being filled went on where it was.
    char *next = Keep(FleTocTxtNew("next", 4));
    EXPECT_EQ(next, texts_.front() + 6);
    FleTocTxtFre(l);
    FleTocTxtFre(m);
    EXPECT_EQ(FleTocTxtUseGet().blocks, before.blocks);
}

TEST_F(TocTextsTest, TheFreeingCallTakesTextsMadeByMalloc)
{
    // A test's strdup or a draft's subject made by malloc go through the same
    // call (AddressSanitizer would report a wrong free or a leak).
    const FleTocTxtUse before = FleTocTxtUseGet();
    FleTocTxtFre(strdup("made by strdup"));
    char *m = static_cast<char *>(std::malloc(3));
    std::memcpy(m, "ab", 3);
    FleTocTxtFre(m);
    EXPECT_EQ(FleTocTxtUseGet().live, before.live);
    EXPECT_EQ(FleTocTxtUseGet().blocks, before.blocks);
}

TEST_F(TocTextsTest, MemoryRunningOutAtEachAllocation)
{
    // A text that fits in the block being filled needs no allocation at all.
    Keep(FleTocTxtNew("room", 4));
    MemFalSet(1, true);
    EXPECT_STREQ(Keep(FleTocTxtNew("fits", 4)), "fits");
    EXPECT_EQ(MemFalCnt(), 0u);
    // A long text, and a text that needs a new block, fail cleanly: NULL,
    // the pool as it was.
    const std::string longText(kTocTxtBig + 10, 'L');
    const FleTocTxtUse before = FleTocTxtUseGet();
    EXPECT_EQ(FleTocTxtNew(longText.data(), longText.size()), nullptr);
    std::string fill(kTocTxtBig, 'f');
    char *t = nullptr;
    size_t made = 0;
    while ((t = FleTocTxtNew(fill.data(), fill.size())) != nullptr) {
        Keep(t);
        made++;
        ASSERT_LT(made, kTocTxtBlk / kTocTxtBig + 1);
    }
    EXPECT_EQ(FleTocTxtUseGet().blocks, before.blocks);
    EXPECT_EQ(FleTocTxtUseGet().live, before.live + made);
    // The first allocation failing, then the second (a block made, filled,
    // the next one refused): every failure leaves the pool working.
    for (UInt32 nth = 1; nth <= 2; nth++) {
        MemFalSet(nth, false);
        for (int i = 0; i < 200 && MemFalHit() == 0; i++)
            Keep(FleTocTxtNew(fill.data(), fill.size()));
        EXPECT_EQ(MemFalHit(), 1u);
        MemFalSet(0, false);
    }
    char *after = Keep(FleTocTxtNew(fill.data(), fill.size()));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::string(after), fill);
    for (char *k : texts_)
        ASSERT_NE(k, nullptr);
}

}  // namespace
