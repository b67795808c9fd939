// TLS over a connected, asynchronous TCP endpoint, with OpenSSL.  The session
// reads and writes the endpoint itself (OTRcv, OTSnd) and never waits: each
// call does what it can now and says when it must be called again, so the
// caller waits as it waits for plain TCP (by yielding to the other threads).
//
// The server's certificate must chain to the system's trusted authorities
// (or to those named by SSL_CERT_FILE / SSL_CERT_DIR) and carry the name the
// user gave for the server; TLS 1.2 is the oldest version spoken.
#pragma once

#include "platform/network/network.h"

struct TlsSsn;

// Why a secure connection failed; the item of the reasons' string list.
enum TlsWhy : SInt16 {
    kTlsWhyNone = 0,
    kTlsWhyExpired = 1,      // the certificate's time is over
    kTlsWhyNotYet = 2,       // the certificate's time has not begun
    kTlsWhyName = 3,         // the certificate is for another name
    kTlsWhyIssuer = 4,       // no trusted authority vouches for it
    kTlsWhyCertificate = 5,  // any other fault of the certificate
    kTlsWhyHandshake = 6,    // no common version or cipher, or the link broke
    kTlsWhyRefused = 7,      // the server offered TLS, then would not start it
    kTlsWhyGone = 8,         // the server gave the account TLS before and no longer offers it
};

// The reasons' string list (plus the language base).
constexpr SInt16 kTlsStrLst = 307;

// A new client session on `endpoint` for the server `host` (a name or an
// address); NULL when OpenSSL cannot make one (no memory).
TlsSsn *TlsSsnNew(EndpointRef endpoint, const char *host);
// Sends close_notify when it can do so at once, and frees the session.
void TlsSsnFre(TlsSsn *ssn);

// One step of the handshake: 0 done; kOTNoDataErr to be called again once
// more has moved; any other value failed, with the reason in TlsSsnWhy.
[[nodiscard]] OTResult TlsSsnShk(TlsSsn *ssn);
[[nodiscard]] TlsWhy TlsSsnWhy(const TlsSsn *ssn);

// As OTRcv: the count read, kOTNoDataErr when nothing can be read now, or a
// negative value when the session has ended (closed or broken).
[[nodiscard]] OTResult TlsSsnRcv(TlsSsn *ssn, void *buf, UInt32 room);
// As OTSnd: the count taken, kOTFlowErr when nothing can be taken now, or a
// negative value when the session is broken.
[[nodiscard]] OTResult TlsSsnSnd(TlsSsn *ssn, const void *buf, UInt32 count);
