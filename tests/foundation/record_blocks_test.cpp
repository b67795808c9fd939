// Records carved from blocks: zeroed, distinct and aligned; a freed record is
// the next one handed out; a pool whose records are all free starts again in
// one block and still hands out whole records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/record_blocks.h"

namespace {

struct Rec {
    void *link;
    std::uint32_t a, b, c;  // 20 bytes of data: rounded up to 24
};

TEST(RecordBlocks, RecordsAreZeroedDistinctAlignedAndSpanBlocks)
{
    static RecBlk pool = RecBlkMak(sizeof(Rec), 5);  // reachable to the end: its kept block is no leak
    EXPECT_EQ(pool.size, 24u);
    std::vector<Rec *> all;
    std::set<std::uintptr_t> seen;
    for (int i = 0; i < 23; i++) {  // five blocks, the last one in part
        Rec *r = static_cast<Rec *>(RecBlkNew(&pool));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r) % alignof(void *), 0u);
        EXPECT_EQ(r->link, nullptr);
        EXPECT_EQ(r->a | r->b | r->c, 0u);
        r->a = std::uint32_t(i);
        r->c = 0xFFFFFFFFu;
        EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(r)).second);
        all.push_back(r);
    }
    EXPECT_EQ(pool.live, 23u);
    for (size_t i = 0; i < all.size(); i++)
        EXPECT_EQ(all[i]->a, i);  // no record overlaps another
    for (Rec *r : all)
        RecBlkFre(&pool, r);
    EXPECT_EQ(pool.live, 0u);
}

TEST(RecordBlocks, AFreedRecordIsTheNextHandedOutAndComesBackZeroed)
{
    static RecBlk pool = RecBlkMak(sizeof(Rec), 4);  // reachable to the end: its kept block is no leak
    Rec *a = static_cast<Rec *>(RecBlkNew(&pool));
    Rec *b = static_cast<Rec *>(RecBlkNew(&pool));
    Rec *c = static_cast<Rec *>(RecBlkNew(&pool));
    b->a = 7;
    RecBlkFre(&pool, b);
    RecBlkFre(&pool, nullptr);  // nothing
    Rec *again = static_cast<Rec *>(RecBlkNew(&pool));
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->link, nullptr);
    EXPECT_EQ(again->a, 0u);
    for (Rec *r : {a, c, again})
        RecBlkFre(&pool, r);
}

// Once all are free the pool keeps its newest block only and hands records
// out from its start, over and over without making a block each time.
TEST(RecordBlocks, AnEmptiedPoolStartsAgainInOneBlock)
{
    static RecBlk pool = RecBlkMak(sizeof(Rec), 4);  // reachable to the end: its kept block is no leak
    std::vector<void *> all;
    for (int i = 0; i < 10; i++)
        all.push_back(RecBlkNew(&pool));
    for (void *r : all)
        RecBlkFre(&pool, r);
    ASSERT_NE(pool.blocks, nullptr);
    void *older = nullptr;
    std::memcpy(&older, pool.blocks, sizeof older);
    EXPECT_EQ(older, nullptr);
    EXPECT_EQ(pool.free, nullptr);
    void *first = RecBlkNew(&pool);
    EXPECT_EQ(first, static_cast<char *>(pool.blocks) + sizeof(void *));
    for (int i = 0; i < 3; i++) {
        RecBlkFre(&pool, first);
        void *next = RecBlkNew(&pool);
        EXPECT_EQ(next, first);
        first = next;
    }
    // Past the kept block, a new one is made.
    std::vector<void *> more{first};
    for (int i = 0; i < 6; i++) {
        Rec *r = static_cast<Rec *>(RecBlkNew(&pool));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->a, 0u);
        r->a = 1;
        more.push_back(r);
    }
    for (void *r : more)
        RecBlkFre(&pool, r);
    EXPECT_EQ(pool.live, 0u);
}

}  // namespace
