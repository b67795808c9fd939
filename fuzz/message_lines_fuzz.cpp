// The line readers of message files: the stream reader over a file (with a
// small stream buffer, so that lines and pushed-back bytes cross buffer
// refills) and the memory reader, both into buffers of exactly the capacity
// they are given.  The first input byte picks the capacity, the stream's
// buffer size and unfolding.  Every line must fit its buffer and be
// NUL-terminated, and the readers must reach the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file_streams.h"
#include "fuzz_files.h"
#include "platform/files/files.h"
#include "store/message_files.h"

namespace {

void CheckLine(const char *buffer, UInt32 capacity, SInt32 n)
{
    if (n >= SInt32(capacity) || std::strlen(buffer) > capacity - 1 || (n >= 0 && std::strlen(buffer) > size_t(n)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const UInt32 capacity = 2 + (data[0] & 0x1F);
    const UInt32 streamBuffer = 1 + ((data[0] >> 5) & 7) * 3;
    const UInt8 unfold = data[0] & 1;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const UInt32 length = UInt32(size - 1);
    char *buffer = static_cast<char *>(std::malloc(capacity));

    // Memory: every call moves the index on, until the end.
    UInt32 index = 0;
    for (UInt32 guard = 0;; guard++) {
        if (guard > length + 1)
            std::abort();
        const UInt32 before = index;
        buffer[0] = 0;
        const SInt32 n = FleMsgRedLinMem(buffer, capacity, text, &index, length, unfold);
        if (index > length)
            std::abort();
        if (n < 0)
            break;
        CheckLine(buffer, capacity, n);
        if (index == before)
            std::abort();
    }

    // Stream.
    const std::string path = FuzzTempDir() + "/message";
    if (!FuzzWriteFile(path, data + 1, length))
        std::abort();
    FSSpec spec;
    if (PathToFSSpec(path.c_str(), &spec) != noErr)
        std::abort();
    PavFio *stream = PavFioOpn(&spec, streamBuffer, 0, 0, nullptr, nullptr);
    if (!stream)
        std::abort();
    for (UInt32 guard = 0;; guard++) {
        if (guard > length + 1)
            std::abort();
        buffer[0] = 0;
        const SInt32 n = FleMsgRedLin(buffer, capacity, stream, unfold);
        if (n < 0)
            break;
        CheckLine(buffer, capacity, n);
    }
    (void)PavFioCls(stream);  // a read stream
    std::free(buffer);
    return 0;
}
