// The readers of a text a POP3 server sends with TOP, and the remote
// listing's analysis of it (header decoding, dates, the first body lines),
// over any bytes: every line must fit its buffer, and the row's texts must
// be whole C strings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transfer/remote_listing.h"
#include "transfer/server_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::size_t capacity = 1 + data[0] % 64;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str();  // stored text ends at its first NUL
    char line[64];
    const char *pos = text.c_str();
    while (RcvHedNxt(&pos, line, capacity)) {
        if (std::strlen(line) >= capacity)
            std::abort();
        RcvHedVal(line, "Message-ID:");
    }
    bool last = false;
    while (RcvBdyNxt(&pos, line, capacity, &last))
        if (std::strlen(line) >= capacity)
            std::abort();
    if (pos != text.c_str() + text.size())
        std::abort();
    UdlEnt entry = {};
    RmtSmr *row = static_cast<RmtSmr *>(std::calloc(1, sizeof(RmtSmr)));
    ThrCmdAsyRcvRmtInt_ana(row, &entry, text.c_str());
    for (const char *t : {row->from, row->subject, row->body})
        if (t)
            (void)std::strlen(t);
    ThrCmdAsyRcvRmt_fre(row);
    return 0;
}
