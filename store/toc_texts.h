// The texts of summaries (subjects and Message-IDs) packed one after the
// other into large blocks, instead of one malloc each: a table of 300,000
// messages holds 600,000 of them, and a malloc'd text costs its header and
// its rounding on top of its bytes.
//
// A text is handed out whole from one block, never across a block's end: a
// text that does not fit in what is left of the current block starts a new
// one (the rest of the old block is not used), and a text longer than
// kTocTxtBig gets a block of its own.  Each block counts its live texts;
// the block goes back to the system when the last of them is freed (the
// block being filled is rewound instead).  A freed text's bytes are not
// reused before its whole block is empty, which suits tables that are loaded
// and dropped whole.
//
// FleTocTxtFre is the one call that frees a summary's subj and msg_id,
// whichever module set them; it also takes a text made by malloc (a test's
// strdup, a draft's subject), which it hands to free().  Never pass a
// pooled text to free().  Under AddressSanitizer the unused part of a
// block and freed texts are poisoned.
//
// Once the blocks hold a few megabytes (a large table), the next blocks are
// huge blocks of 2 MB (foundation/huge_blocks.h) instead of 64 KB.
#pragma once

#include <cstddef>

// Bytes of a block, and the longest text that shares one.
constexpr std::size_t kTocTxtBlk = 64 * 1024;
constexpr std::size_t kTocTxtBig = 4 * 1024;

// A copy of the n bytes followed by a NUL (the bytes need not end with
// one); NULL when no block can be had.
char *FleTocTxtNew(const char *bytes, std::size_t n);
// A copy of a NUL-terminated text; NULL for NULL or when no block can be had.
char *FleTocTxtDup(const char *text);
// A text of n bytes to be filled by the caller (n + 1 bytes are handed
// out; the last is set to NUL).  Once filled, a shorter text may be ended
// with its own NUL: the rest stays unused.
char *FleTocTxtBuf(std::size_t n);
// Frees a text of FleTocTxtNew, FleTocTxtDup or FleTocTxtBuf, or of malloc.
// NULL does nothing.
void FleTocTxtFre(char *text);

// What the pool holds now, for tests and measurements.
struct FleTocTxtUse {
    std::size_t blocks;  // blocks held, the one being filled included
    std::size_t bytes;   // bytes of those blocks
    std::size_t live;    // texts handed out and not freed
};
FleTocTxtUse FleTocTxtUseGet();
