/*
 * Lets the attachment encoders reach the send job through untyped pointers: Connection turns the
 * window into the endpoint that Send casts back.
 */
#include "transfer/send_hook.h"

#include "shell/progress_window.h"
#include "transfer/tcp_replies.h"

namespace {

void *Connection(void *window) { return OtpAsyEptGet(static_cast<WindowRef>(window)); }

UInt8 *Buffer(void *window) { return static_cast<UInt8 *>(WinPgsJob(static_cast<WindowRef>(window))) + kSndEncBufOff; }

void ProgressAdd(void *window, UInt32 bytes) { WinPgsBarAddCrt(static_cast<WindowRef>(window), SInt32(bytes)); }

[[nodiscard]] SInt16 Send(void *connection, const void *bytes, UInt32 count, UInt8 progress)
{
    auto *ept = static_cast<OtpAsyEpt *>(connection);
    return ept ? OtpAsySnd(ept, bytes, count, progress) : 0;
}

}  // namespace

// CmdSnd repeats this before making each job, which only stores the same four pointers again.
void SmtEncHokIns() { global_enc_hok = FleEncHok{Connection, Buffer, ProgressAdd, Send}; }
