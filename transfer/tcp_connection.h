// The one TCP connection of a network job, made and used from the job's
// cooperative thread.  The network layer's notifiers only set state bits;
// the thread waits for them by yielding, so the program and the other jobs
// go on while a job waits.  Every wait also ends when the job is cancelled
// (the progress window sets the abort bits), when the program quits, and
// when no byte has moved for the stall time (five minutes by default).
//
// Codes: 0 success; kErrLookup the name lookup failed; kErrConnect opening, binding or
// connecting failed (also a stalled connect); kErrSend sending failed (also a
// stalled send); kErrReceive receiving failed (also a stalled receive); kErrPeerClosed the peer
// closed the connection and nothing more is buffered; kErrMemory out of memory; kErrCancelled
// the job was cancelled.  Every failure on an open connection sets its abort
// bit, after which closing skips the polite QUIT.
//
// A connection may be secured with TLS (transfer/tls_session.h): from the
// first byte when the port is one that speaks only TLS, or later when the
// protocol upgrades it.  Everything above reads and writes it as before.  A
// secure connection that cannot be made is kErrConnect, with the server's name and
// the reason left as the message's parameter.
#pragma once

#include "platform/network/network.h"
#include "shell/progress_window.h"

// The state bits (values) of `bits.state`; the lookup uses kOtpAsyPnd,
// kOtpAsyRsv and kOtpAsyAbt in `bits.lookupState`.
constexpr UInt32 kOtpAsyPnd = 0x01;  // an asynchronous step is under way
constexpr UInt32 kOtpAsyCon = 0x02;  // connected
constexpr UInt32 kOtpAsyRsv = 0x02;  // (lookup) the name is resolved
constexpr UInt32 kOtpAsyPcl = 0x04;  // the peer closed
constexpr UInt32 kOtpAsyCld = 0x20;  // the endpoint is closed
static_assert(kOtpAsyAbt == 0x08);

constexpr size_t kOtpAsyLinSiz = 4096;  // received bytes held for reply lines
constexpr size_t kOtpAsyLinMax = 255;   // the longest command line
// The longest reply line read, its line end not counted: POP3 and SMTP both
// allow 512 bytes (a POP3 greeting with its APOP time stamp, an SMTP reply
// line).  A longer line is refused whole, never cut.
constexpr size_t kOtpAsyRplMax = 512;
static_assert(kOtpAsyRplMax + 2 < kOtpAsyLinSiz / 2);

constexpr UInt16 kOtpAsyPrtPop = 110;
constexpr UInt16 kOtpAsyPrtSmt = 25;
// The ports that speak TLS from the first byte (POP3, SMTP submission).
constexpr UInt16 kOtpAsyPrtPopTls = 995;
constexpr UInt16 kOtpAsyPrtSmtTls = 465;

struct TlsSsn;

struct OtpAsyEpt {
    OtpAsyEptBits bits;  // first: the progress window's Stop sets the abort bits
    EndpointRef endpoint;
    OSStatus status;  // of the last endpoint or service call
    InetSvcRef service;
    WindowRef window;              // progress and cancel; may be NULL
    UInt32 dataEnd;                // received bytes in `line`
    UInt32 readPos;                // first unread byte
    UInt32 moved;                  // tick when a byte last moved
    UInt16 port;
    char host[256];
    InetHostInfo hinfo;
    TlsSsn *tls;      // set once TLS is up
    UInt8 tlsFailed;  // securing it failed; the reason is the pending parameter
    UInt8 popCounted;  // STAT has answered on this connection: its count bounds the listings
    UInt32 popCount;   // the message count it gave
    char line[kOtpAsyLinSiz];
};

// The stall time in ticks after which a wait with no byte moving fails; the
// tests shorten it.  0 restores the default.
void OtpAsyStlSet(UInt32 ticks);
UInt32 OtpAsyStlGet();

// The two ports that mean TLS from the first byte; the tests give their
// servers' free ports.  0 restores the standard one.
void OtpAsyTlsPrtSet(UInt16 pop, UInt16 smtp);

// The network layer for the program: 0, or kErrNetStart when it cannot start.
[[nodiscard]] SInt16 OtpAsyInt();
void OtpAsyFin();

// Parses a server text "host" or "host:port" (the colon a single-byte
// character of the Japanese script; digits after it up to the first other
// byte); a port that is missing or 0 gives `defaultPort`.  0; kErrLookup when the
// host does not fit `hostSize`; kErrConnect for a port above 65535.
[[nodiscard]] SInt16 OtpAsyHstPrs(const char *text, UInt16 defaultPort, char *host, size_t hostSize, UInt16 *port);

// Makes the window's connection and connects it to `server` ("host" or
// "host:port"), securing it at once on a TLS port: 0, kErrMemory, kErrCancelled, kErrLookup or kErrConnect.
// The connection is kept in the job data even after a failure, so that
// OtpAsyCls always frees it.
[[nodiscard]] SInt16 OtpAsyOpn(WindowRef window, const char *server, UInt16 defaultPort);
// The connection of the window's job, or NULL.
OtpAsyEpt *OtpAsyEptGet(WindowRef window);
// Ends the window's connection (QUIT first only on a sound connection) and
// frees it.  Nothing when the job has none.
void OtpAsyCls(WindowRef window);

// Secures the open connection: the TLS handshake and the check of the
// server's certificate.  Unread input is dropped first, so nothing the
// server sent in the clear is taken as part of the secure stream.  0, kErrMemory,
// kErrCancelled or kErrConnect (the reason left as the message's parameter).
[[nodiscard]] SInt16 OtpAsyTls(OtpAsyEpt *ept);
// For a server that offered TLS and then would not start it: leaves that
// reason (or another of TlsWhy, transfer/tls_session.h) as the message's
// parameter, ends the connection and answers kErrConnect.
[[nodiscard]] SInt16 OtpAsyTlsRef(OtpAsyEpt *ept, SInt16 why = 7);
// Whether securing the connection failed (OtpAsyTls, OtpAsyTlsRef).
Boolean OtpAsyTlsFal(const OtpAsyEpt *ept);
// Whether the connection is secured.
Boolean OtpAsyTlsIss(const OtpAsyEpt *ept);

// One wait step: advances the bar by `amount` (when not 0), yields to every
// other thread, then answers kErrCancelled when the job is cancelled, kErrPeerClosed when the peer
// closed, else 0.
[[nodiscard]] SInt16 OtpAsyNul(OtpAsyEpt *ept, SInt32 amount);
// One wait step for the connection itself: lets the other threads run until
// it has something to read (`events` POLLIN) or room to send (POLLOUT), or
// kOtpAsyWaiMs have passed, going on at once when it is ready already; then
// answers as OtpAsyNul.  A secure connection yields as OtpAsyNul does.
constexpr int kOtpAsyWaiMs = 50;
[[nodiscard]] SInt16 OtpAsyWai(OtpAsyEpt *ept, short events);
// The end of a wait step alone: kErrCancelled when the job is cancelled, kErrPeerClosed when the
// peer closed, else 0.
[[nodiscard]] SInt16 OtpAsyChk(const OtpAsyEpt *ept);

// Receives what has arrived into `dst` (at most `room` bytes): 0 with the
// count in *got (0 when nothing came), kErrReceive on a receive error, kErrPeerClosed when the
// peer closed and nothing is left.
[[nodiscard]] SInt16 OtpAsyRcv(OtpAsyEpt *ept, char *dst, UInt32 room, UInt32 *got);
// Hands bytes to the connection as OTSnd does: the count taken (maybe
// fewer), kOTFlowErr when it can take none now, or another negative value
// when it is broken.
[[nodiscard]] OTResult OtpAsyPut(OtpAsyEpt *ept, const void *bytes, UInt32 count);
// Marks a byte moved now; and whether none has moved for the stall time.
void OtpAsyMov(OtpAsyEpt *ept);
Boolean OtpAsyIssStl(const OtpAsyEpt *ept);
// Sets the abort bit and answers `code`.
[[nodiscard]] SInt16 OtpAsyFal(OtpAsyEpt *ept, SInt16 code);

// Dial-up links do not exist on this system: opening and hanging up do
// nothing, the network is never a dial-up link and is always up.
void OtpAsyPppOpn();
void OtpAsyPppCls();
Boolean OtpAsyPppIssPpp();
Boolean OtpAsyPppIssOpn();
