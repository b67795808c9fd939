// Records carved from blocks: zeroed, distinct and aligned; a freed record is
// the next one handed out; a pool whose records are all free starts again in
// one block and still hands out whole records; a pool mostly freed while a
// few records stay gives back the blocks that hold none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/huge_blocks.h"
#include "foundation/record_blocks.h"
#include "platform/memory/allocation_failures.h"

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
    EXPECT_EQ(first, static_cast<char *>(pool.blocks) + RecBlkFirst);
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

// A large table dropped while a few records of other tables stay: the blocks
// that hold none of them go back, the records that stay keep their bytes,
// and the pool goes on handing out whole records.
TEST(RecordBlocks, AMostlyFreedPoolGivesBackItsEmptyBlocks)
{
    static RecBlk pool = RecBlkMak(sizeof(Rec), 8);  // reachable to the end: its kept block is no leak
    std::vector<Rec *> all;
    for (int i = 0; i < 8 * 20; i++) {
        Rec *r = static_cast<Rec *>(RecBlkNew(&pool));
        ASSERT_NE(r, nullptr);
        r->a = std::uint32_t(i);
        all.push_back(r);
    }
    EXPECT_EQ(pool.held, 20u);
    // One record stays in each of the first three blocks; all others go.
    std::vector<Rec *> stay;
    for (size_t i = 0; i < all.size(); i++) {
        if (i == 3 || i == 8 + 5 || i == 16 + 7)
            stay.push_back(all[i]);
        else
            RecBlkFre(&pool, all[i]);
    }
    EXPECT_EQ(pool.live, 3u);
    // The three blocks, the newest, and the few emptied after the last sweep
    // (the next one waits until the live records halve again); the others
    // went back.
    EXPECT_LE(pool.held, 6u);
    EXPECT_EQ(stay[0]->a, 3u);
    EXPECT_EQ(stay[1]->a, 13u);
    EXPECT_EQ(stay[2]->a, 23u);
    // Every record handed out now is free, zeroed and apart from the others.
    std::set<Rec *> seen(stay.begin(), stay.end());
    std::vector<Rec *> more;
    for (int i = 0; i < 8 * 6; i++) {
        Rec *r = static_cast<Rec *>(RecBlkNew(&pool));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->a | r->b | r->c, 0u);
        EXPECT_TRUE(seen.insert(r).second);
        r->a = 1000u + std::uint32_t(i);
        more.push_back(r);
    }
    for (size_t i = 0; i < more.size(); i++)
        EXPECT_EQ(more[i]->a, 1000u + i);
    EXPECT_EQ(stay[1]->a, 13u);
    for (Rec *r : more)
        RecBlkFre(&pool, r);
    for (Rec *r : stay)
        RecBlkFre(&pool, r);
    EXPECT_EQ(pool.live, 0u);
    EXPECT_EQ(pool.held, 1u);
}

// A pool that grew past a few megabytes takes huge blocks, laid on their own
// size; their records are whole and apart like the others, a sweep gives
// back the huge blocks it emptied, and the pool emptied keeps no huge block.
TEST(RecordBlocks, AGrownPoolTakesHugeBlocksAndGivesThemAllBack)
{
    struct Big {
        std::uint32_t at;
        char bytes[1020];
    };
    static RecBlk pool = RecBlkMak(sizeof(Big), 64);
    const std::size_t perHuge = (kHugBlk - RecBlkFirst) / sizeof(Big);
    std::vector<Big *> all;
    while (all.size() < 4 * kHugBlk / sizeof(Big) + 2 * perHuge) {
        Big *r = static_cast<Big *>(RecBlkNew(&pool));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->at, 0u);
        r->at = std::uint32_t(all.size());
        all.push_back(r);
    }
    // The newest blocks are huge and aligned; the first ones are small.
    std::size_t huge = 0, small = 0;
    for (void *b = pool.blocks; b; std::memcpy(&b, b, sizeof b)) {
        std::size_t count = 0;
        std::memcpy(&count, static_cast<char *>(b) + sizeof(void *), sizeof count);
        if (count == perHuge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % kHugBlk, 0u);
            huge++;
        } else {
            EXPECT_EQ(count, 64u);
            small++;
        }
    }
    EXPECT_GE(huge, 2u);
    EXPECT_EQ(small * 64 * sizeof(Big), 2 * kHugBlk);  // small blocks up to 4 MB
    EXPECT_EQ(pool.capacity, small * 64 + huge * perHuge);
    for (std::size_t i = 0; i < all.size(); i++)
        ASSERT_EQ(all[i]->at, i);
    // All but the first record go: the sweeps give the huge blocks back.
    for (std::size_t i = 1; i < all.size(); i++)
        RecBlkFre(&pool, all[i]);
    EXPECT_LE(pool.held, 4u);
    EXPECT_EQ(all[0]->at, 0u);
    RecBlkFre(&pool, all[0]);
    EXPECT_EQ(pool.held, 0u);  // the newest block was huge: none is kept
    EXPECT_EQ(pool.blocks, nullptr);
    EXPECT_EQ(pool.capacity, 0u);
    // Starting over, the pool is small again.
    void *one = RecBlkNew(&pool);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(pool.capacity, 64u);
    RecBlkFre(&pool, one);
    EXPECT_EQ(pool.held, 1u);
}

// When no huge block can be had, a grown pool takes a small one and goes on
// handing out whole records.
TEST(RecordBlocks, WithoutAHugeBlockAGrownPoolTakesASmallOne)
{
    static RecBlk pool = RecBlkMak(1024, 64);
    std::vector<void *> all;
    while (pool.capacity * pool.size < 2 * kHugBlk || pool.next != pool.end)
        all.push_back(RecBlkNew(&pool));  // full small blocks up to 4 MB
    const std::size_t before = pool.capacity;
    MemFalSet(1, false);  // the huge block fails; the small one after it not
    void *r = RecBlkNew(&pool);
    EXPECT_EQ(MemFalHit(), 1u);
    MemFalSet(0, false);
    ASSERT_NE(r, nullptr);
    all.push_back(r);
    EXPECT_EQ(pool.capacity, before + 64);
    std::memset(r, 0x5A, 1024);
    // The block after it is huge again.
    while (pool.next != pool.end)
        all.push_back(RecBlkNew(&pool));
    all.push_back(RecBlkNew(&pool));
    EXPECT_EQ(pool.capacity, before + 64 + (kHugBlk - RecBlkFirst) / 1024);
    for (void *p : all)
        RecBlkFre(&pool, p);
    EXPECT_EQ(pool.live, 0u);
}

}  // namespace
