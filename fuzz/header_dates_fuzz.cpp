// Date header values: the reader on the NUL-terminated value and on the same
// value cut at every length the reader looks at, which must never make it read
// past the NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/header_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2 * kFleMsgDteCap)
        return 0;
    // Each value in a heap block of exactly its length and NUL.
    for (size_t cut = size;; cut = cut > 16 ? cut - 16 : 0) {
        char *value = static_cast<char *>(std::malloc(cut + 1));
        if (cut)
            std::memcpy(value, data, cut);
        value[cut] = 0;
        UInt32 seconds = 0;
        SInt32 correction = 0;
        FleMsgParHedDte(&seconds, &correction, value);
        std::free(value);
        if (cut == 0)
            break;
    }
    return 0;
}
