// The readers of what a server says it can do, over any bytes: a CAPA
// listing as a whole and each line of an EHLO reply (cut as the connection
// cuts reply lines).  Each must stay inside the bytes it is given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "transfer/server_capabilities.h"
#include "transfer/tcp_connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // An exact-size copy, so that a read past the end is caught.
    std::vector<char> bytes(data, data + size);
    CapPopStls(bytes.data(), bytes.size());
    CapSmt cap{};
    size_t start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n')
            continue;
        size_t n = i - start;
        if (n > kOtpAsyRplMax)
            n = kOtpAsyRplMax;
        std::vector<char> line(bytes.begin() + long(start), bytes.begin() + long(start + n));
        CapSmtLin(&cap, line.data(), line.size());
        start = i + 1;
    }
    if (cap.startTls != 0 && cap.startTls != 1)
        std::abort();
    return 0;
}
