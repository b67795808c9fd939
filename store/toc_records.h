// Reading the records of a table-of-contents file in bulk: the bytes come
// from the file a large piece at a time into a buffer of the reader's own,
// and each record's fields are taken from there with the big-endian helpers,
// instead of a stream call (and a call per byte inside it) for every field.
// Also a memory of the address texts a reading has met, so that a sender who
// wrote a thousand of the messages is parsed once, not a thousand times.
#pragma once

#include <cstddef>

#include "foundation/addresses.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"

// Bytes of the file held at a time; a record longer than this (a long
// Message-ID) makes the buffer grow to hold it whole.
constexpr size_t kTocRecBufLen = 256 * 1024;

struct TocRecBuf {
    SInt16 refNum;  // the open file, read at its mark
    UInt8 *bytes;   // NULL until the first fill
    size_t size;    // bytes allocated
    size_t lo;      // the next unread byte
    size_t hi;      // the end of the bytes read into the buffer
    long base;      // the file's offset of bytes[0]
    bool ended;     // the file has no more bytes
};

// Starts reading the stream's file at the offset the stream has reached
// (its own buffer is left alone: the stream is only closed afterwards).
void TocRecBufIni(TocRecBuf *buf, const PavFio *fio);
// Makes the next `n` bytes ready at TocRecBufAt.  0; kErrRead when the file
// ends (or fails) before them; kErrMemory when the buffer cannot grow.
[[nodiscard]] SInt16 TocRecBufNed(TocRecBuf *buf, size_t n);
// The next unread byte (after TocRecBufNed), and the step past `n` of them.
inline const UInt8 *TocRecBufAt(const TocRecBuf *buf) { return buf->bytes + buf->lo; }
inline void TocRecBufAdv(TocRecBuf *buf, size_t n) { buf->lo += n; }
// The file offset of the next unread byte.
inline long TocRecBufPos(const TocRecBuf *buf) { return buf->base + long(buf->lo); }
void TocRecBufFre(TocRecBuf *buf);

// The address entries a reading has met, found by their text.  What an entry
// answers for a text is what AdsParFst answers (an entry is found only by
// its own text, that of one address, which AdsParFst answers with that entry;
// a text of several addresses is parsed each time), so the memory may only
// skip work, never change a result.  When it cannot grow it simply stops
// remembering.
struct TocAdrMem {
    AdsEnt **slots;  // open addressing, a power of two of them; NULL empty
    UInt32 mask;     // slots - 1; 0 before the first entry
    UInt32 used;
};

// The entry of a NUL-terminated address text: remembered, else parsed (and
// then remembered).  NULL for an empty text or when memory runs out.
AdsEnt *TocAdrMemGet(TocAdrMem *mem, const char *text);
void TocAdrMemFre(TocAdrMem *mem);
