// Commands, reply lines, dot-terminated replies and bulk sending over the
// connection of a network job (codes as in tcp_connection.h).  Every buffer
// that the server fills is bounded: a reply line holds at most kOtpAsyRplMax
// characters, a dot-terminated reply grows in steps checked for memory.
#pragma once

#include "platform/memory/memory.h"
#include "transfer/tcp_connection.h"

// Sends bytes; `progress` advances the bar by the bytes taken.  Unread input
// is dropped first.  0, kErrSend, kErrPeerClosed or kErrCancelled.
[[nodiscard]] SInt16 OtpAsySnd(OtpAsyEpt *ept, const void *bytes, UInt32 count, Boolean progress);
// Sends a block in pieces of at most 4000 bytes with progress; 0 at once for
// no connection or no data.
[[nodiscard]] SInt16 OtpAsyTxtPutPtr(OtpAsyEpt *ept, const void *bytes, UInt32 count);
[[nodiscard]] SInt16 OtpAsyTxtPutHdl(OtpAsyEpt *ept, Handle handle);

// Reads one reply line (LF or CR LF ends it; a lone CR does not) into
// `reply` (kOtpAsyRplMax + 1 bytes), NUL-terminated.  A line longer than
// kOtpAsyRplMax characters is kErrReplyLong and ends the connection: cut
// short, its start could read as another reply.  Bytes that arrived before
// the peer closed are read before kErrPeerClosed is answered.
[[nodiscard]] SInt16 OtpAsyResGet(OtpAsyEpt *ept, char *reply);

// Sends `command` with CR LF and, when `reply` is given, reads the first
// reply line into it.  A command over kOtpAsyLinMax characters is refused
// with kErrSend and nothing is sent.
[[nodiscard]] SInt16 OtpAsyCmd(OtpAsyEpt *ept, const char *command, char *reply);

// A chunk of a streamed reply: 0 to go on, or a code that ends the read.
using OtpAsyChkFnc = SInt16 (*)(const char *bytes, SInt32 count, void *reference);

// The most a dot-terminated reply read into memory may hold: its lines
// (each LF ends one, the dot line included) and its bytes.  0 in either
// leaves that one to the general bound (kOtpAsyTxtMax: a header that TOP
// brings is far shorter), so that a server sending without end cannot make
// memory grow without end.
struct OtpAsyTxtLim {
    UInt32 lines;
    UInt32 bytes;
};
constexpr UInt32 kOtpAsyTxtMax = 16 * 1024 * 1024;

// Reads a dot-terminated reply; it ends at a dot line, which a server may end
// with CR LF or a LF alone, as any of its lines.  With `text`, into a new
// handle made stored text (terminator dropped, dot-stuffing undone, CR LF and
// a LF alone made CR, a final CR); a reply past `limit` is kErrReplyLong,
// nothing kept.  Otherwise streamed raw to `chunk` (line ends and
// dot-stuffing as sent, without the final dot line), unbounded: the chunk
// decides.  On failure no handle is given.
[[nodiscard]] SInt16 OtpAsyTxtGet(OtpAsyEpt *ept, Handle *text, OtpAsyChkFnc chunk, void *reference,
                                  OtpAsyTxtLim limit = {});
