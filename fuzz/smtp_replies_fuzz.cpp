// What an SMTP server answers, over any bytes, read through a real
// connection: reply after reply, each counted against the bound of a reply
// and judged by its last line the way the send job judges them, and every
// line given to the EHLO reader.  Every line must fit its buffer; a reply's
// continuation mark must be read only inside the line; no reply may pass
// its bound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_connection.h"
#include "transfer/server_capabilities.h"
#include "transfer/smtp.h"
#include "transfer/tcp_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OtpAsyEpt *ept = FuzzConnect(data, size);
    if (!ept)
        return 0;
    static const char *const codes[] = {"220", "250", "251", "334", "235", "354"};
    char line[kOtpAsyRplMax + 1];
    CapSmt cap{};
    unsigned step = 0;
    SmtRpl reply{};
    while (SmtRplLin(ept, &reply, line) == 0) {
        if (reply.lines > global_smt_rpl_lim.lines || reply.bytes > global_smt_rpl_lim.bytes)
            std::abort();
        const size_t n = std::strlen(line);
        if (n > kOtpAsyRplMax)
            std::abort();
        // An exact-size copy, so that a read past the line's end is caught.
        std::vector<char> exact(line, line + n);
        Boolean last = false;
        const SInt16 judged = SmtAna(exact.data(), n, codes[step % 6], &last);
        if (judged != 0 && judged != 1)
            std::abort();
        if (n < 4 && !last)
            std::abort();
        CapSmtLin(&cap, exact.data(), n);
        if (last) {
            step++;
            reply = {};
        }
    }
    FuzzDisconnect(ept);
    return 0;
}
