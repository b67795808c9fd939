// Records of one fixed size carved from large blocks, for the records a
// store holds by the hundred thousand (summaries, hash nodes): one malloc per
// block of records instead of one per record, no per-record malloc header,
// and records made one after the other lying side by side in memory.
//
// A freed record goes on the pool's free list and is the next one handed
// out; once every record of the pool is free again (every table unloaded)
// all blocks but one small one go back to the system.  A pool that grew
// past a few megabytes takes its further blocks as huge blocks
// (foundation/huge_blocks.h), 2 MB each, so that a large table's records are
// touched and walked at the cost of far fewer pages.  Records that stay (the rows of
// a small mailbox, the mailbox tree's elements) do not hold the blocks of a
// large table after it is dropped: once more than half of the pool is free,
// a sweep gives back every block whose records are all free.  A sweep runs
// again only once the live records halved again or a block was made, so
// that dropping a table costs a few sweeps.  Under AddressSanitizer a
// freed record is poisoned until it is handed out again, so that a use after
// it was freed is still caught.
#pragma once

#include <cstddef>

// Where the first record of a block lies from the block's start: a block
// begins with its link to the block made before it and its record count.
constexpr std::size_t RecBlkFirst = 2 * sizeof(void *);

struct RecBlk {
    std::size_t size;      // bytes of a record, rounded up to a pointer's alignment
    std::size_t perBlock;  // records in each block
    void *free;            // the free list, linked through the records' first bytes
    char *next;            // the next record never handed out in the newest block
    char *end;             // the end of the newest block
    void *blocks;          // every block, linked through its first bytes
    std::size_t live;      // records handed out and not given back
    std::size_t held;      // blocks
    std::size_t capacity;  // records the blocks hold, handed out or not
    std::size_t mark;      // live records at or below which the next sweep may run
};

// A pool for records of `size` bytes whose alignment is at most a
// pointer's, `perBlock` to a block (made on the first RecBlkNew).
constexpr RecBlk RecBlkMak(std::size_t size, std::size_t perBlock)
{
    const std::size_t n = size < sizeof(void *) ? sizeof(void *) : size;
    return RecBlk{(n + alignof(void *) - 1) / alignof(void *) * alignof(void *), perBlock, nullptr, nullptr, nullptr,
                  nullptr, 0, 0, 0, ~std::size_t(0)};
}

// A zeroed record; NULL when no block can be had.
void *RecBlkNew(RecBlk *pool);
// Gives a record of the pool back (NULL does nothing).  The record must have
// come from this pool and not have been given back since.
void RecBlkFre(RecBlk *pool, void *record);
