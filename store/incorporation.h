// Incorporation of received mail: the receive job writes each retrieved
// message into "Inc.tmp" of the "Mailbox" folder (a separator line, then the
// message as the server sent it); FleMsgIncCnv decodes a base64 or
// quoted-printable text body into "Ic2.tmp" with CR line ends, then files the
// message through the parser (the filters, else the Inbox).  Both files are
// deleted on every path.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"

extern const unsigned char global_fn_tmp_inc[];  // "Inc.tmp"
extern const unsigned char global_fn_tmp_ic2[];  // "Ic2.tmp"

// Files "Inc.tmp": 0, or the parse's code; kErrOpenRead when it cannot be
// opened, kErrOpenWrite, kErrRead or kErrWrite when decoding fails (its file's
// name left as the pending parameter).
SInt16 FleMsgIncCnv();
// Opens a file of the "Mailbox" folder for writing (made when missing,
// emptied) and writes a separator line for now; NULL (the file deleted) when
// that fails.
PavFio *FleMsgIncTmpBgn(ConstStr255Param name);
// Flushes and closes; with cut, the file loses its last byte.  0.
SInt16 FleMsgIncTmpEnd(PavFio *stream, UInt8 cut);
// Deletes a file of the "Mailbox" folder: the File Manager's result.
OSErr FleMsgIncTmpDel(ConstStr255Param name);
