/*
 * Locates the outgoing message's shared state within the send job's data and writes multipart
 * boundary lines from it.
 */
#include "transfer/send_state.h"

#include <cstdio>

#include "shell/progress_window.h"
#include "transfer/tcp_replies.h"

SndMsg *ThrSndMsg(WindowRef window)
{
    auto *job = static_cast<unsigned char *>(WinPgsJob(window));
    return job ? reinterpret_cast<SndMsg *>(job + kSndMsgOff) : nullptr;
}

SInt16 ThrBodBnd(WindowRef window, Boolean closing)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    // The 8 spare bytes cover both "--" pairs, CR LF and the NUL, 7 in all.
    char line[kTxtBndMax + 8];
    const int n = std::snprintf(line, sizeof line, "--%s%s\r\n", msg->boundary, closing ? "--" : "");
    return OtpAsySnd(OtpAsyEptGet(window), line, UInt32(n), false);
}
