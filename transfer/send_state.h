// What the writers of one outgoing message share through the send job's
// data: the message's character set, whether its text is 8-bit, whether it
// is multipart and with which boundary; and the boundary lines themselves.
#pragma once

#include "foundation/dates_ids.h"
#include "platform/windows/windows.h"
#include "transfer/jobs.h"
#include "transfer/send_hook.h"

// The writers' state of the message being sent.  It sits in the send job's
// data right after the job's head (OtpAsySsnSnd).
struct SndMsg {
    UInt32 attachmentBytes;  // both forks of every attached file
    Boolean multipart;       // the text holds attached files (empty ones too)
    Boolean eightBit;        // the text goes quoted-printable (Latin: as ISO-8859-1)
    SInt16 charset;          // kSndChrLtn, kSndChrJpn or kSndChrUtf
    char boundary[kTxtBndMax];
};
constexpr size_t kSndMsgOff = (sizeof(OtpAsySsnSnd) + alignof(SndMsg) - 1) / alignof(SndMsg) * alignof(SndMsg);
static_assert(kSndMsgOff + sizeof(SndMsg) <= kSndEncBufOff);

// The state in the window's job data; NULL for a window that is no progress
// window.
SndMsg *ThrSndMsg(WindowRef window);

// Sends the boundary line "--" boundary CR LF, or with `closing` the closing
// line "--" boundary "--" CR LF.  0 or the network's code.
[[nodiscard]] SInt16 ThrBodBnd(WindowRef window, Boolean closing);
