// Blocks of 2 MB for the memory a large table fills all at once (its
// records and texts), laid on a 2 MB boundary and offered to the system to
// back with huge pages.  Where it does (transparent huge pages, "madvise"
// or "always"), touching a block costs one page fault instead of 512, and
// walking a table of hundreds of thousands of records misses the address
// cache far less.  Where it does not, the block is plain memory.
#pragma once

#include <cstddef>

constexpr std::size_t kHugBlk = std::size_t(2) << 20;

// A block of kHugBlk bytes, not zeroed; NULL when memory runs out.  Given
// back with std::free.
void *HugBlkNew();
