#include "foundation/record_blocks.h"

#include <cstdlib>
#include <cstring>

#if defined(TOVANO_ASAN)
#include <sanitizer/asan_interface.h>
#define RecBlkPoison(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define RecBlkUnpoison(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define RecBlkPoison(p, n) ((void)(p), (void)(n))
#define RecBlkUnpoison(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A block begins with the link to the block made before it; its records
// follow at a pointer's alignment.
constexpr std::size_t kRecBlkHead = sizeof(void *);

bool RecBlkGrw(RecBlk *pool)
{
    const std::size_t count = pool->perBlock ? pool->perBlock : 1;
    char *block = static_cast<char *>(std::malloc(kRecBlkHead + count * pool->size));
    if (!block)
        return false;
    std::memcpy(block, &pool->blocks, sizeof(void *));
    pool->blocks = block;
    pool->next = block + kRecBlkHead;
    pool->end = pool->next + count * pool->size;
    // Records never handed out read as freed ones do.
    RecBlkPoison(pool->next, count * pool->size);
    return true;
}

// No record of the pool is in use: every block but the newest goes back to
// the system, and that one is handed out again from its start (so that one
// record made and freed over and over costs no block each time).
void RecBlkRel(RecBlk *pool)
{
    const std::size_t count = pool->perBlock ? pool->perBlock : 1;
    char *keep = static_cast<char *>(pool->blocks);
    if (!keep)
        return;
    char *older = nullptr;
    std::memcpy(&older, keep, sizeof(void *));
    while (older) {
        char *block = older;
        std::memcpy(&older, block, sizeof(void *));
        RecBlkUnpoison(block + kRecBlkHead, count * pool->size);
        std::free(block);
    }
    std::memset(keep, 0, sizeof(void *));
    pool->free = nullptr;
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
    if (--pool->live == 0)
        RecBlkRel(pool);
}
