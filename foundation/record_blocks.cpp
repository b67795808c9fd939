#include "foundation/record_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/huge_blocks.h"

#if defined(TOVANO_ASAN)
#include <sanitizer/asan_interface.h>
#define RecBlkPoison(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define RecBlkUnpoison(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define RecBlkPoison(p, n) ((void)(p), (void)(n))
#define RecBlkUnpoison(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A block begins with the link to the block made before it and the number
// of records it holds; its records follow at a pointer's alignment.
constexpr std::size_t kRecBlkHead = 2 * sizeof(void *);
static_assert(kRecBlkHead == RecBlkFirst);

std::size_t RecBlkCnt(const void *block)
{
    std::size_t count = 0;
    std::memcpy(&count, static_cast<const char *>(block) + sizeof(void *), sizeof count);
    return count;
}

// The records of a small block (the pool's own count, at least one).
std::size_t RecBlkSml(const RecBlk *pool) { return pool->perBlock ? pool->perBlock : 1; }

// Once the pool's blocks hold this many bytes, the next ones are huge
// blocks: a table of tens of thousands of messages and more, never the
// few rows of a small mailbox.
constexpr std::size_t kRecBlkHugAt = 2 * kHugBlk;

[[nodiscard]] bool RecBlkGrw(RecBlk *pool)
{
    std::size_t count = 0;
    char *block = nullptr;
    if (pool->capacity * pool->size >= kRecBlkHugAt && pool->size <= (kHugBlk - kRecBlkHead) / 2) {
        block = static_cast<char *>(HugBlkNew());
        count = (kHugBlk - kRecBlkHead) / pool->size;
    }
    if (!block) {
        count = RecBlkSml(pool);
        block = static_cast<char *>(std::malloc(kRecBlkHead + count * pool->size));
    }
    if (!block)
        return false;
    std::memcpy(block, &pool->blocks, sizeof(void *));
    std::memcpy(block + sizeof(void *), &count, sizeof count);
    pool->blocks = block;
    pool->next = block + kRecBlkHead;
    pool->end = pool->next + count * pool->size;
    pool->held++;
    pool->capacity += count;
    pool->mark = ~std::size_t(0);
    // Records never handed out read as freed ones do.
    RecBlkPoison(pool->next, count * pool->size);
    return true;
}

// The link a block or a free record keeps in its first bytes (a free
// record's are poisoned: they are opened for the read).
void *RecBlkLnk(void *p, bool poisoned)
{
    void *link = nullptr;
    if (poisoned)
        RecBlkUnpoison(p, sizeof(void *));
    std::memcpy(&link, p, sizeof(void *));
    if (poisoned)
        RecBlkPoison(p, sizeof(void *));
    return link;
}

// Sets a free record's link, keeping it poisoned.
void RecBlkSetLnk(void *record, void *link)
{
    RecBlkUnpoison(record, sizeof(void *));
    std::memcpy(record, &link, sizeof(void *));
    RecBlkPoison(record, sizeof(void *));
}

// Gives back every block but the newest whose records are all on the free
// list, and takes their records off it.  Nothing changes when the memory for
// the count cannot be had.
void RecBlkSwp(RecBlk *pool)
{
    const std::size_t n = pool->held;
    char **order = static_cast<char **>(std::malloc(n * sizeof(char *)));
    std::size_t *freed = static_cast<std::size_t *>(std::calloc(n, sizeof(std::size_t)));
    if (!order || !freed) {
        std::free(order);
        std::free(freed);
        return;
    }
    std::size_t k = 0;
    for (void *b = pool->blocks; b && k < n; b = RecBlkLnk(b, false))
        order[k++] = static_cast<char *>(b);
    std::sort(order, order + k, std::less<char *>());
    // The block that holds a record, by its place in `order`.
    auto blockOf = [&](const void *record) {
        char *const *at = std::upper_bound(order, order + k, static_cast<char *>(const_cast<void *>(record)),
                                           std::less<char *>());
        return std::size_t(at - order) - 1;
    };
    for (void *r = pool->free; r; r = RecBlkLnk(r, true))
        freed[blockOf(r)]++;
    char *newest = static_cast<char *>(pool->blocks);
    auto gone = [&](std::size_t i) { return order[i] != newest && freed[i] == RecBlkCnt(order[i]); };
    // The free list without the records of the blocks that go, in its order.
    void *kept = nullptr, *last = nullptr;
    for (void *r = pool->free; r;) {
        void *next = RecBlkLnk(r, true);
        if (!gone(blockOf(r))) {
            if (last)
                RecBlkSetLnk(last, r);
            else
                kept = r;
            last = r;
        }
        r = next;
    }
    if (last)
        RecBlkSetLnk(last, nullptr);
    pool->free = kept;
    // The chain of blocks without them, newest first as before.
    void **link = &pool->blocks;
    for (char *b = newest; b;) {
        char *older = static_cast<char *>(RecBlkLnk(b, false));
        if (gone(blockOf(b + kRecBlkHead))) {
            const std::size_t count = RecBlkCnt(b);
            RecBlkUnpoison(b + kRecBlkHead, count * pool->size);
            std::free(b);
            pool->held--;
            pool->capacity -= count;
        } else {
            std::memcpy(link, &b, sizeof(void *));
            link = reinterpret_cast<void **>(b);
        }
        b = older;
    }
    void *none = nullptr;
    std::memcpy(link, &none, sizeof(void *));
    std::free(order);
    std::free(freed);
}

// No record of the pool is in use: every block but the newest goes back to
// the system, and that one is handed out again from its start (so that one
// record made and freed over and over costs no block each time).  A huge
// newest block goes too: a large table dropped whole leaves nothing behind.
void RecBlkRel(RecBlk *pool)
{
    char *keep = static_cast<char *>(pool->blocks);
    if (!keep)
        return;
    const std::size_t count = RecBlkCnt(keep);
    for (char *block = keep; block;) {
        char *older = nullptr;
        std::memcpy(&older, block, sizeof(void *));
        if (block != keep || count != RecBlkSml(pool)) {
            RecBlkUnpoison(block + kRecBlkHead, RecBlkCnt(block) * pool->size);
            std::free(block);
        }
        block = older;
    }
    pool->free = nullptr;
    pool->mark = ~std::size_t(0);
    if (count != RecBlkSml(pool)) {
        pool->blocks = nullptr;
        pool->next = pool->end = nullptr;
        pool->held = 0;
        pool->capacity = 0;
        return;
    }
    std::memset(keep, 0, sizeof(void *));
    pool->held = 1;
    pool->capacity = count;
    pool->next = keep + kRecBlkHead;
    pool->end = pool->next + count * pool->size;
    RecBlkPoison(pool->next, count * pool->size);
}

}  // namespace

void *RecBlkNew(RecBlk *pool)
{
    void *record = pool->free;
    if (record) {
        RecBlkUnpoison(record, pool->size);
        std::memcpy(&pool->free, record, sizeof(void *));
    } else {
        if (pool->next == pool->end && !RecBlkGrw(pool))
            return nullptr;
        record = pool->next;
        pool->next += pool->size;
        RecBlkUnpoison(record, pool->size);
    }
    std::memset(record, 0, pool->size);
    pool->live++;
    return record;
}

void RecBlkFre(RecBlk *pool, void *record)
{
    if (!record)
        return;
    std::memcpy(record, &pool->free, sizeof(void *));
    pool->free = record;
    RecBlkPoison(record, pool->size);
    if (--pool->live == 0) {
        RecBlkRel(pool);
        return;
    }
    const std::size_t idle = pool->capacity - pool->live;  // never handed out included
    if (pool->live <= pool->mark && pool->held >= 3 && idle >= 2 * RecBlkSml(pool) && idle > pool->live) {
        RecBlkSwp(pool);
        // The next sweep waits until the live records halved again (or a
        // block was made): a table dropped whole costs a few sweeps, each
        // over fewer blocks than the one before.
        pool->mark = pool->live / 2;
    }
}
