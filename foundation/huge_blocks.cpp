#include "foundation/huge_blocks.h"

#include <sys/mman.h>

#include <cstdlib>

void *HugBlkNew()
{
    void *block = std::aligned_alloc(kHugBlk, kHugBlk);
#if defined(MADV_HUGEPAGE)
    // Only advice: a system without huge pages refuses it and the block
    // stays as it is.
    if (block)
        (void)madvise(block, kHugBlk, MADV_HUGEPAGE);
#endif
    return block;
}
