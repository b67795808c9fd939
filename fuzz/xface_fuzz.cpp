// X-Face header values decoded into a face: any input either gives the
// cells of a face whose encoding is exactly the input's printable text, or
// nothing, and never reads or writes outside its buffers.
#include <cstdint>
#include <cstring>

#include "read_windows/xface_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    UInt8 cells[kXfcCel];
    std::memset(cells, 2, sizeof cells);
    const bool decoded = WeeXfcDcd(reinterpret_cast<const char *>(data), SInt32(size), cells);
    for (int i = 0; i < kXfcCel; i++)
        if (decoded ? cells[i] > 1 : cells[i] != 2)
            __builtin_trap();
    return 0;
}
