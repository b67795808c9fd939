// The SMTP client of the send job: the envelope of one message (sending
// account, optional POP login first, greeting, EHLO (HELO for an old
// server), STARTTLS when offered, AUTH LOGIN, MAIL FROM, RCPT TO, DATA) and
// the end of its data.  Every step works on
// the connection of the progress window's job; a refusal or a network
// failure inside a command gives the step's own code (kErrSmtpGreeting to
// kErrSmtpData) and keeps the server's last line as the parameter of the
// next error message.  A reply is judged by its last line; a reply line
// longer than kOtpAsyRplMax, or a reply of more lines or bytes than
// global_smt_rpl_lim allows, is kErrReplyLong with the server named.
//
// Commands over kOtpAsyLinMax characters, and arguments holding a control
// byte, are refused with the step's code before anything is sent.  The AUTH
// password goes to the server in base64, over TLS whenever the server's
// port speaks it or the server offers STARTTLS (in the clear otherwise), and
// is never kept as an error parameter.  A server that has secured the
// account's mail before and now does not gets nothing past EHLO
// (transfer/tls_accounts.h).
//
// MAIL FROM refused for good (5xx) is tried once more with the empty sender;
// refused for a while (4xx), it is kErrSmtpFrom and the message waits.
#pragma once

#include "foundation/addresses.h"
#include "platform/windows/windows.h"
#include "store/accounts.h"
#include "transfer/tcp_replies.h"

// No account is marked as the default sending account.
constexpr SInt16 kErrSmtpNoAccount = kErrNoAccount;

// The most one reply may hold, its lines and its bytes (each line counted
// with a CR LF): a real server's longest, the EHLO reply, has a few dozen
// short lines.  A server that answers without end is stopped there, at
// every step, and the connection ends.  Tests lower global_smt_rpl_lim.
constexpr OtpAsyTxtLim kSmtRplLim = {1024, 256 * 1024};
extern OtpAsyTxtLim global_smt_rpl_lim;

// A reply being read: its lines and bytes so far.
struct SmtRpl {
    UInt32 lines;
    UInt32 bytes;
};
// Reads the next line of a reply into `line` (kOtpAsyRplMax + 1 bytes), as
// OtpAsyResGet reads it, and counts it in `reply`: kErrReplyLong (and the
// connection ended) once the reply passes global_smt_rpl_lim.
[[nodiscard]] SInt16 SmtRplLin(OtpAsyEpt *ept, SmtRpl *reply, char *line);

// Reply line analysis: 0 when the line begins with `code` (three
// characters), else 1; *last tells whether the line ends its reply (it does
// unless its fourth character is '-').  A line shorter than three characters
// never matches and is a last line.
[[nodiscard]] SInt16 SmtAna(const char *line, size_t length, const char *code, Boolean *last);

// Sends `format` (with `argument` put in its one "%s" when given) and, when
// `code1` is given, reads the whole reply: 0 when its last line begins with
// `code1` or `code2` (which may be NULL), else `error`.  Without codes only
// the send is judged.
[[nodiscard]] SInt16 SmtAsyCmd(WindowRef window, const char *format, const char *argument, const char *code1, const char *code2,
                 SInt16 error);

// The name this host gives in HELO and EHLO: its host name, or "localhost"
// when it has none (never the server's name).
void SmtHelNam(char *name, size_t size);

// POP before SMTP for the account: nothing when its last POP login is under
// 30 ticks old or it has no POP server; else connects to its POP server,
// logs in with USER and PASS (recording the login time on success), closes
// and waits until 60 ticks have passed since the close.  0 or the code of
// the connect or the login.
[[nodiscard]] SInt16 SmtPopBfr(WindowRef window, Aco *aco);

// The envelope of one message, up to and including DATA accepted.  `from`
// is the text of the message's From field (NULL when it has none),
// `recipients` the To, Cc and Bcc addresses in order.  The account used is
// the default sending account; *used receives it (may be NULL).
[[nodiscard]] SInt16 ThrCmdSndSmtInt(WindowRef window, const char *from, const AdsEnt *const *recipients, UInt32 count, Aco **used);

// Ends the data: the line "." with 250 expected.  kErrSmtpData when the
// server refuses it (or the line could not be sent), kErrSmtpNoAnswer when
// the line went out but no whole reply came back (the message may have
// been delivered).
[[nodiscard]] SInt16 SmtDatEnd(WindowRef window);
