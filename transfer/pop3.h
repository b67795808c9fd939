// The POP3 client commands of the receive job (CAPA and STLS, USER, PASS,
// APOP, STAT, UIDL, LIST, TOP, RETR, DELE, NOOP, QUIT) and the analysis of
// their replies.
// Each works on the connection of the progress window's job and answers 0 or
// a code.  A broken connection passes its own error up unchanged; a server
// saying no gives the code of the command it refused, so the user is told
// which step failed.  A missing window
// answers 0 and does nothing; a window without connection kErrConnect.
//
// A command line longer than 255 characters, or an argument holding CR or
// LF, is refused with the command's own code before anything is sent.
#pragma once

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "transfer/pop3_listings.h"
#include "transfer/tcp_replies.h"

// Reply analysis.  PopAna: 0 for a positive reply (present, not empty,
// beginning with '+'), else 1.  PopAnaPas: the code of a refused PASS.
// PopAnaSta: the message count of a STAT reply (the decimal that begins at
// its fifth character; 0 when there is none), or 32 for an empty or
// negative reply (the count then 0).
[[nodiscard]] SInt16 PopAna(const char *line);
[[nodiscard]] SInt16 PopAnaPas(const char *line);
[[nodiscard]] SInt16 PopAnaSta(const char *line, UInt32 *count);

// Right after the greeting: asks CAPA and, when the server offers STLS,
// secures the connection before anything of the login is sent.  A server
// that knows no CAPA or offers no STLS is spoken to in the clear as before;
// one that offers STLS and then refuses it, or whose certificate fails, is
// kErrConnect (see OtpAsyTls).  Nothing on a connection that is already secure.
[[nodiscard]] SInt16 PopAsySTLS(WindowRef window);

[[nodiscard]] SInt16 PopAsyUSER(WindowRef window, const char *user);
[[nodiscard]] SInt16 PopAsyPASS(WindowRef window, const char *password);
[[nodiscard]] SInt16 PopAsyAPOP(WindowRef window, const char *user, const char *digest);
[[nodiscard]] SInt16 PopAsySTAT(WindowRef window, UInt32 *count);
// The most messages a listing is read for, however many STAT counts: more
// than a mailbox keeps in memory in any use (its table of contents holds a
// summary of each), and a listing of them at most 128 MB.  The tests lower
// it.  A listing longer than its count allows is kErrReplyLong.
constexpr UInt32 kPopLisMsgMax = 1000000;
extern UInt32 global_pop_lis_max;
// The listings are appended to `listing`; a reply that is refused, cannot be
// read or holds no line gives 34.
[[nodiscard]] SInt16 PopAsyUIDL(WindowRef window, PopLis *listing);
[[nodiscard]] SInt16 PopAsyLISTAll(WindowRef window, PopLis *listing);
// The header and the first `lines` lines of the message as a new handle
// holding a C string of CR-ended lines (the last CR made the NUL).
[[nodiscard]] SInt16 PopAsyTOP(WindowRef window, UInt32 number, Handle *text, SInt16 lines);
// The message streamed raw to `chunk` (CR LF and dot-stuffing as sent); a
// server that closes the connection before the message's end is
// kErrPeerClosed (kErrReceive when it broke), any other failure, a cancel
// included, kErrPopRetr.  `meanwhile`, when given, runs once the
// command is sent and before its reply is read, so that local work (the
// receive job syncs a batch there) overlaps the server's answer; a code from
// it ends the call at once, the reply unread (the session must end then).
[[nodiscard]] SInt16 PopAsyRETR(WindowRef window, UInt32 number, OtpAsyChkFnc chunk, void *reference,
                  SInt16 (*meanwhile)(WindowRef window) = nullptr);
// The same in two halves, so that a caller can send the next RETR as soon
// as one reply has been read and do its own work with that message while
// the server prepares the next: PopAsyRETRSnd sends the command (kErrConnect
// without a connection, or the send's code), PopAsyRETRGet runs `meanwhile`
// and reads the reply as PopAsyRETR does.
[[nodiscard]] SInt16 PopAsyRETRSnd(WindowRef window, UInt32 number);
[[nodiscard]] SInt16 PopAsyRETRGet(WindowRef window, OtpAsyChkFnc chunk, void *reference,
                     SInt16 (*meanwhile)(WindowRef window) = nullptr);
[[nodiscard]] SInt16 PopAsyDELE(WindowRef window, UInt32 number);
// Succeeds whatever the server answers, so long as a line arrives.
[[nodiscard]] SInt16 PopAsyNOOP(WindowRef window);
// kErrReceive when QUIT is refused.
[[nodiscard]] SInt16 PopAsyQUIT(WindowRef window);
