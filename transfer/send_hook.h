// What the attachment encoders of the store need of the send job: its
// connection, its send buffer, its progress bar and the network send.  The
// buffer sits at the end of the send job's data, after the job's own head.
#pragma once

#include "store/attachment_encoders.h"
#include "transfer/jobs.h"

// Offset of the encoders' send buffer (kEncBufCap bytes) in the job data.
constexpr size_t kSndEncBufOff = kWinPgsJobSiz - kEncBufCap;
static_assert(sizeof(OtpAsySsnSnd) <= kSndEncBufOff && sizeof(OtpAsySsn) <= kSndEncBufOff);

// Fills global_enc_hok with the send job's connection, buffer, progress and
// OtpAsySnd.  Called once when the program starts its network layer.
void SmtEncHokIns();
