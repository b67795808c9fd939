// One message through the SMTP dialogue: the envelope, the header block, the
// text, the attached files, the closing boundary and the end of the data;
// the connection is closed whatever happened.
#pragma once

#include "foundation/addresses.h"
#include "platform/windows/windows.h"
#include "store/composed_documents.h"

// The closing boundary when the message is multipart, then the end of the
// data (".", 250 expected).  0, kErrSmtpData or kErrSmtpNoAnswer.
[[nodiscard]] SInt16 ThrCmdSndSmtBodTal(WindowRef window);

// Sends the sending copy `doc` (its header values encoded, folded and with
// CR LF line ends) to `recipients`, with the writers' state of the job data
// (ThrSndMsg) already set.  `size` is the message's size, for the progress
// bar.  The connection is closed at the end (QUIT when it is still good).
// 0 or the first failure's code.
[[nodiscard]] SInt16 ThrCmdSndSmt(WindowRef window, const AdsEnt *const *recipients, UInt32 count, const Weg *doc, UInt32 size);
