// Read streams over bytes in memory.
#include "foundation/memory_streams.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The bytes behind each open memory stream; few are open at a time.
struct MemSrc {
    const PavFio *stream;
    // Borrowed from the caller; neither copied nor freed here.
    const UInt8 *bytes;
    UInt32 length;
    UInt32 mark;  // where the next refill starts
};

// Held for each use of sources and of the marks inside it.
std::mutex sources_lock;
std::vector<MemSrc> sources;

// The caller must hold sources_lock for as long as it uses the answer, which points into the
// vector and can go stale when an entry is added or removed.
MemSrc *PavFioMemFnd(const PavFio *stream)
{
    for (MemSrc &m : sources)
        if (m.stream == stream)
            return &m;
    return nullptr;
}

}  // namespace

PavFio *PavFioOpnMem(const void *bytes, UInt32 length)
{
    // calloc leaves refNum 0, which PavFioMemIss relies on.
    auto *s = static_cast<PavFio *>(std::calloc(1, sizeof(PavFio)));
    if (!s)
        return nullptr;
    // The buffers are never longer than the bytes: a small message needs
    // no 32 KB twice.
    s->bufferSize = length == 0 ? 1 : length < kPavFioBufferSize ? length : kPavFioBufferSize;
    s->buffer[0] = static_cast<UInt8 *>(std::malloc(s->bufferSize));
    s->buffer[1] = static_cast<UInt8 *>(std::malloc(s->bufferSize));
    bool ok = s->buffer[0] && s->buffer[1];
    if (ok) {
        static const UInt8 none = 0;
        try {
            // Listing the stream comes last, so a failure at any step leaves no entry and only the
            // allocations have to be freed.
            std::lock_guard<std::mutex> hold(sources_lock);
            sources.push_back(MemSrc{s, bytes ? static_cast<const UInt8 *>(bytes) : &none, bytes ? length : 0, 0});
        } catch (const std::bad_alloc &) {
            ok = false;
        }
    }
    if (!ok) {
        std::free(s->buffer[0]);
        std::free(s->buffer[1]);
        std::free(s);
        return nullptr;
    }
    return s;
}

bool PavFioMemIss(const PavFio *stream)
{
    if (stream->refNum != 0)
        return false;
    std::lock_guard<std::mutex> hold(sources_lock);
    return PavFioMemFnd(stream) != nullptr;
}

OSErr PavFioMemRed(PavFio *stream, long *count)
{
    std::lock_guard<std::mutex> hold(sources_lock);
    MemSrc *m = PavFioMemFnd(stream);
    if (!m) {
        *count = 0;
        return rfNumErr;
    }
    const UInt32 left = m->length - m->mark;
    const UInt32 n = UInt32(*count) < left ? UInt32(*count) : left;
    std::memcpy(stream->buffer[stream->current], m->bytes + m->mark, n);
    m->mark += n;
    // Compared before *count is overwritten. With 10 bytes left and 16 asked for, n is 10 and the
    // answer is eofErr with 10 bytes delivered.
    const bool shorter = long(n) < *count;
    *count = long(n);
    return shorter ? eofErr : noErr;
}

OSErr PavFioMemSek(PavFio *stream, UInt16 posMode, SInt32 offset)
{
    std::lock_guard<std::mutex> hold(sources_lock);
    MemSrc *m = PavFioMemFnd(stream);
    if (!m)
        return rfNumErr;
    if (posMode != fsFromStart && posMode != fsFromLEOF)
        return paramErr;
    const long end = long(m->length);
    // From the end, a negative offset moves back: in 100 bytes, -20 gives 80.
    const long target = posMode == fsFromStart ? long(offset) : end + offset;
    // Refused with the mark left where it was, unlike a target past the end, which moves it to the
    // end.
    if (target < 0)
        return posErr;
    m->mark = UInt32(target > end ? end : target);
    return target > end ? eofErr : noErr;
}

void PavFioMemCls(PavFio *stream)
{
    std::lock_guard<std::mutex> hold(sources_lock);
    // Only the entry goes; the stream and its buffers are not freed here.
    std::erase_if(sources, [&](const MemSrc &m) { return m.stream == stream; });
}
