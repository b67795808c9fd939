#include "store/toc_texts.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/huge_blocks.h"

#if defined(TOVANO_ASAN)
#include <sanitizer/asan_interface.h>
#define TocTxtPoison(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TocTxtUnpoison(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TocTxtPoison(p, n) ((void)(p), (void)(n))
#define TocTxtUnpoison(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct TxtBlk {
    char *start;
    std::size_t size;
    std::size_t live;  // texts of the block not freed yet
};

// Every block held, ordered by address so that a text's block is found by
// a binary search; the block being filled is `fill` (NULL when none).
struct TxtPool {
    TxtBlk *blocks;
    std::size_t count;
    std::size_t room;
    char *fill;
    char *next;  // the first byte of `fill` never handed out
    char *end;
    std::size_t live;
};

TxtPool pool;

bool Before(const char *a, const char *b) { return std::less<const char *>()(a, b); }

// The index of the block that holds p, or `pool.count` when none does.
std::size_t Find(const char *p)
{
    std::size_t lo = 0, hi = pool.count;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Before(p, pool.blocks[mid].start))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return pool.count;
    const TxtBlk &b = pool.blocks[lo - 1];
    return Before(p, b.start + b.size) ? lo - 1 : pool.count;
}

// A new block of `size` bytes entered in the registry, a huge one (of
// kHugBlk bytes) when `huge` and one can be had; NULL when memory runs out
// (nothing changed then).
TxtBlk *Add(std::size_t size, bool huge = false)
{
    if (pool.count == pool.room) {
        const std::size_t room = pool.room ? pool.room * 2 : 64;
        auto *grown = static_cast<TxtBlk *>(std::realloc(pool.blocks, room * sizeof(TxtBlk)));
        if (!grown)
            return nullptr;
        pool.blocks = grown;
        pool.room = room;
    }
    char *start = huge ? static_cast<char *>(HugBlkNew()) : nullptr;
    if (start)
        size = kHugBlk;
    else
        start = static_cast<char *>(std::malloc(size));
    if (!start)
        return nullptr;
    std::size_t at = 0;
    while (at < pool.count && Before(pool.blocks[at].start, start))
        at++;
    std::memmove(pool.blocks + at + 1, pool.blocks + at, (pool.count - at) * sizeof(TxtBlk));
    pool.blocks[at] = TxtBlk{start, size, 0};
    pool.count++;
    TocTxtPoison(start, size);
    return &pool.blocks[at];
}

void Remove(std::size_t at)
{
    TocTxtUnpoison(pool.blocks[at].start, pool.blocks[at].size);
    std::free(pool.blocks[at].start);
    std::memmove(pool.blocks + at, pool.blocks + at + 1, (pool.count - at - 1) * sizeof(TxtBlk));
    pool.count--;
    if (pool.count == 0) {
        std::free(pool.blocks);
        pool.blocks = nullptr;
        pool.room = 0;
    }
}

// Bytes in every block.
std::size_t Held()
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < pool.count; i++)
        bytes += pool.blocks[i].size;
    return bytes;
}

// Once the blocks hold this many bytes, the next block to fill is a huge
// one: the texts of a large table, never those of a few small mailboxes.
constexpr std::size_t kTocTxtHugAt = 2 * kHugBlk;

// n bytes from the pool, unpoisoned.
char *Take(std::size_t n)
{
    if (n > kTocTxtBig) {
        TxtBlk *own = Add(n);
        if (!own)
            return nullptr;
        own->live = 1;
        pool.live++;
        TocTxtUnpoison(own->start, n);
        return own->start;
    }
    if (!pool.fill || std::size_t(pool.end - pool.next) < n) {
        // Found again after Add: the registry may move.
        char *old = pool.fill;
        TxtBlk *b = Add(kTocTxtBlk, Held() >= kTocTxtHugAt);
        if (!b)
            return nullptr;
        pool.fill = b->start;
        pool.next = b->start;
        pool.end = b->start + b->size;
        // The old block is left to its texts; with none left it goes now.
        if (old) {
            const std::size_t at = Find(old);
            if (at < pool.count && pool.blocks[at].live == 0)
                Remove(at);
        }
    }
    char *text = pool.next;
    pool.next += n;
    pool.blocks[Find(text)].live++;
    pool.live++;
    TocTxtUnpoison(text, n);
    return text;
}

}  // namespace

char *FleTocTxtBuf(std::size_t n)
{
    if (n >= std::size_t(-1) / 2)
        return nullptr;
    char *text = Take(n + 1);
    if (text)
        text[n] = 0;
    return text;
}

char *FleTocTxtNew(const char *bytes, std::size_t n)
{
    char *text = FleTocTxtBuf(n);
    if (text && n)
        std::memcpy(text, bytes, n);
    return text;
}

char *FleTocTxtDup(const char *text) { return text ? FleTocTxtNew(text, std::strlen(text)) : nullptr; }

void FleTocTxtFre(char *text)
{
    if (!text)
        return;
    const std::size_t at = Find(text);
    if (at == pool.count) {
        std::free(text);
        return;
    }
    TxtBlk &b = pool.blocks[at];
    // The text's own bytes (up to its NUL) read as freed from now on.
    TocTxtPoison(text, std::strlen(text) + 1);
    pool.live--;
    if (--b.live > 0)
        return;
    if (b.start == pool.fill) {
        if (b.size != kHugBlk) {
            // The block being filled starts again from its beginning.
            pool.next = b.start;
            TocTxtPoison(b.start, b.size);
            return;
        }
        // A huge one goes: a large table dropped whole leaves no block.
        pool.fill = pool.next = pool.end = nullptr;
    }
    Remove(at);
}

FleTocTxtUse FleTocTxtUseGet()
{
    return FleTocTxtUse{pool.count, Held(), pool.live};
}
