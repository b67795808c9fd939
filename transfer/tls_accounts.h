// What an account remembers of its servers' TLS.  Once a server has secured
// a connection of the account (STLS, STARTTLS or a TLS port), the account
// keeps that in its record (kAcoFlgPopTls, kAcoFlgSmtTls, saved in the
// accounts file at once); from then on a connection to that server that is
// not secured carries no login: someone on the path may have taken the offer
// of TLS out of the server's reply.  A server that has never secured one is
// spoken to as before.
#pragma once

#include "store/accounts.h"
#include "transfer/tcp_connection.h"

// Called once the connection is as secure as it will get, before anything
// of the login is sent.  0 when the login may go: the connection is
// secured (and the account remembers it now, under `bit`), or the server
// never secured one of this account.  Otherwise kErrConnect: the connection
// ends and the server's name with the reason (kTlsWhyGone) is left as the
// message's parameter.
[[nodiscard]] SInt16 TlsAcoChk(OtpAsyEpt *ept, Aco *aco, long bit);
