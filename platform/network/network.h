// Open Transport: TCP endpoints and Internet name lookup over non-blocking
// POSIX sockets.
//
// How events reach the program:
//  - Providers (endpoints and the Internet services used for name lookup)
//    report to the notifier installed with OTInstallNotifier, or given to
//    OTAsyncOpenInternetServicesInContext.  Notifiers are called only from
//    the I/O poll (platform/threads/io_poll.h), that is whenever a thread
//    yields or the event loop waits, always on the program's own OS thread,
//    never from inside the call that caused the event.  A notifier may call
//    any function of this header; it must not yield.
//  - Name lookup runs getaddrinfo on a worker OS thread made for that lookup
//    alone; the worker touches nothing but its own request record, and its
//    answer is delivered by the poll.  Closing the service forgets a lookup
//    still running: its answer is dropped and its InetHostInfo left alone.
//  - In asynchronous mode no call waits.  In synchronous mode calls that
//    must wait (OTConnect, OTRcv, OTSnd with blocking on, OTInetStringToAddress)
//    wait in poll(2) without running threads: only the shut-down path uses it.
//  - After OTCloseProvider nothing more is reported for that provider.
//
// Addresses are IPv4.  InetHost and InetPort hold numbers (127.0.0.1 is
// 0x7F000001); the layer converts to network byte order itself.
#pragma once

#include "platform/toolbox_types.h"

using OTResult = SInt32;
using OTEventCode = UInt32;
using OTFlags = UInt32;
using OTReason = SInt32;
using OTSequence = SInt32;
using OTQLen = UInt32;
using OTByteCount = UInt32;
using OTAddressType = UInt16;
using OTOpenFlags = UInt32;
using OTInitializationFlags = UInt32;
using InetHost = UInt32;
using InetPort = UInt16;

struct OTProvider;  // opaque
using ProviderRef = OTProvider *;
using EndpointRef = ProviderRef;
using InetSvcRef = ProviderRef;
constexpr ProviderRef kOTInvalidProviderRef = nullptr;
constexpr EndpointRef kOTInvalidEndpointRef = nullptr;

using OTClientContextPtr = void *;  // accepted and ignored
struct OTConfiguration;             // opaque
using OTConfigurationRef = OTConfiguration *;
// The configuration of the Internet services (name lookup).
OTConfigurationRef OTDefaultInternetServicesPath();
#define kDefaultInternetServicesPath (OTDefaultInternetServicesPath())

constexpr OTInitializationFlags kInitOTForApplicationMask = 1;

// Notifier: (the context given when it was installed, the event, its result,
// a cookie: the service for T_OPENCOMPLETE, the InetHostInfo for
// T_DNRSTRINGTOADDRCOMPLETE, otherwise null).
using OTNotifyProcPtr = void (*)(void *contextPtr, OTEventCode code, OTResult result, void *cookie);
using OTNotifyUPP = OTNotifyProcPtr;
OTNotifyUPP NewOTNotifyUPP(OTNotifyProcPtr proc);
void DisposeOTNotifyUPP(OTNotifyUPP upp);

// Events.
enum : OTEventCode {
    T_LISTEN = 0x0001,
    T_CONNECT = 0x0002,  // the connection is established; call OTRcvConnect
    T_DATA = 0x0004,     // data arrived; read it with OTRcv until kOTNoDataErr
    T_EXDATA = 0x0008,
    T_DISCONNECT = 0x0010,  // refused, reset or aborted; read it with OTRcvDisconnect
    T_ERROR = 0x0020,
    T_UDERR = 0x0040,
    T_ORDREL = 0x0080,  // the peer closed its side; OTRcvOrderlyDisconnect
    T_GODATA = 0x0100,  // flow control lifted: OTSnd may be tried again
    T_GOEXDATA = 0x0200,
    T_BINDCOMPLETE = 0x20000001,
    T_UNBINDCOMPLETE = 0x20000002,
    T_DISCONNECTCOMPLETE = 0x20000005,
    T_OPENCOMPLETE = 0x20000007,
    T_DNRSTRINGTOADDRCOMPLETE = 0x10000001,
    kOTProviderWillClose = 0x24000001,
    kOTProviderIsClosed = 0x24000002,
};

// Endpoint states (OTGetEndpointState).
enum : OTResult {
    T_UNINIT = 0,
    T_UNBND = 1,
    T_IDLE = 2,
    T_OUTCON = 3,
    T_INCON = 4,
    T_DATAXFER = 5,
    T_OUTREL = 6,  // we closed our side, the peer has not
    T_INREL = 7,   // the peer closed its side, we have not
};

// Results.
enum : OTResult {
    kOTNoError = 0,
    kOTBadAddressErr = -3150,
    kOTBadOptionErr = -3151,
    kOTAccessErr = -3152,
    kOTBadReferenceErr = -3153,  // not an open provider
    kOTNoAddressErr = -3154,
    kOTOutStateErr = -3155,  // the call does not fit the endpoint's state
    kOTBadSequenceErr = -3156,
    kOTSysErrorErr = -3157,
    kOTLookErr = -3158,  // an event is pending: see OTLook
    kOTBadDataErr = -3159,
    kOTBufferOverflowErr = -3160,
    kOTFlowErr = -3161,    // cannot send now: wait for T_GODATA
    kOTNoDataErr = -3162,  // nothing to read now; for OTConnect: under way
    kOTNoDisconnectErr = -3163,
    kOTNoUDErrErr = -3164,
    kOTBadFlagErr = -3165,
    kOTNoReleaseErr = -3166,
    kOTNotSupportedErr = -3167,
    kOTStateChangeErr = -3168,
    kOTNoStructureTypeErr = -3169,
    kOTBadNameErr = -3170,  // a host name that does not resolve
    kOTBadQLenErr = -3171,
    kOTAddressBusyErr = -3172,
    kOTCanceledErr = -3180,
    kENOMEMErr = -3211,
    kEINVALErr = -3221,
    kEPIPEErr = -3231,
    kENETDOWNErr = -3249,
    kENETUNREACHErr = -3250,
    kENETRESETErr = -3251,
    kECONNABORTEDErr = -3252,
    kECONNRESETErr = -3253,
    kENOTCONNErr = -3256,
    kETIMEDOUTErr = -3259,
    kECONNREFUSEDErr = -3260,
    kEHOSTDOWNErr = -3263,
    kEHOSTUNREACHErr = -3264,
};

// Addresses.
constexpr OTAddressType AF_INET_OT = 2;
struct InetAddress {
    OTAddressType fAddressType;  // AF_INET_OT
    InetPort fPort;
    InetHost fHost;
    UInt8 fUnused[8];
};
static_assert(sizeof(InetAddress) == 16);
void OTInitInetAddress(InetAddress *addr, InetPort port, InetHost host);

constexpr int kMaxHostAddrs = 10;
using InetDomainName = char[256];
struct InetHostInfo {
    InetDomainName name;            // the canonical name, NUL-terminated
    InetHost addrs[kMaxHostAddrs];  // unused slots are 0
};

struct TNetbuf {
    OTByteCount maxlen;
    OTByteCount len;
    UInt8 *buf;
};
struct TBind {
    TNetbuf addr;
    OTQLen qlen;
};
struct TCall {
    TNetbuf addr;  // for OTConnect: an InetAddress, len 16
    TNetbuf opt;
    TNetbuf udata;
    OTSequence sequence;
};
struct TDiscon {
    TNetbuf udata;
    OTReason reason;  // why: kECONNREFUSEDErr, kECONNRESETErr ...
    OTSequence sequence;
};
struct TEndpointInfo {
    SInt32 addr, options, tsdu, etsdu, connect, discon;
    UInt32 servtype, flags;
};

// Atomic bit operations on a byte (bit 0 is the value 0x01).  Each answers
// the bit's previous value.  The layer is single-threaded, so plain reads
// and writes are atomic enough; they keep the original calls' contract.
Boolean OTAtomicSetBit(UInt8 *bytePtr, OTByteCount bitNumber);
Boolean OTAtomicClearBit(UInt8 *bytePtr, OTByteCount bitNumber);
Boolean OTAtomicTestBit(UInt8 *bytePtr, OTByteCount bitNumber);

// Starts and ends the layer for the program.  Init answers kOTNoError, or an
// error when the wake-up pipe of the name lookup cannot be made.  Close
// aborts every connection still open (each provider's notifier gets
// kOTProviderIsClosed at the next poll); the providers stay valid until
// OTCloseProvider.  Other calls start the layer themselves when needed.
[[nodiscard]] OSStatus InitOpenTransportInContext(OTInitializationFlags flags, OTClientContextPtr *outClientContext);
void CloseOpenTransportInContext(OTClientContextPtr clientContext);

// Configurations: "tcp" is the only endpoint configuration.  Null for
// anything else.
OTConfigurationRef OTCreateConfiguration(const char *path);
void OTDestroyConfiguration(OTConfigurationRef cfig);

// Internet services for name lookup.  The asynchronous open answers
// kOTNoError and reports T_OPENCOMPLETE (cookie: the service) to `proc`,
// which stays the service's notifier; an error is answered at once.
[[nodiscard]] OSStatus OTAsyncOpenInternetServicesInContext(OTConfigurationRef cfig, OTOpenFlags oflag, OTNotifyUPP proc,
                                              void *contextPtr, OTClientContextPtr clientContext);
InetSvcRef OTOpenInternetServicesInContext(OTConfigurationRef cfig, OTOpenFlags oflag, OSStatus *err,
                                           OTClientContextPtr clientContext);

// Resolves a host name, or a dotted IPv4 address, into `hinfo`.
// Asynchronous: kOTNoError at once (or kOTOutStateErr while another lookup
// of the service runs, kOTBadNameErr for an empty or overlong name), then
// T_DNRSTRINGTOADDRCOMPLETE with kOTNoError or kOTBadNameErr and `hinfo` as
// the cookie; `hinfo` is written just before that event.  Synchronous: the
// answer is the result and `hinfo` is filled on success.
[[nodiscard]] OSStatus OTInetStringToAddress(InetSvcRef ref, char *name, InetHostInfo *hinfo);

// Opens a TCP endpoint (synchronous call; the endpoint starts synchronous
// and blocking, state T_UNBND).  Null with *err set on failure.
EndpointRef OTOpenEndpointInContext(OTConfigurationRef config, OTOpenFlags oflag, TEndpointInfo *info, OSStatus *err,
                                    OTClientContextPtr clientContext);

// Modes.  kOTBadReferenceErr for a provider that is not open.
[[nodiscard]] OSStatus OTSetAsynchronous(ProviderRef ref);
[[nodiscard]] OSStatus OTSetSynchronous(ProviderRef ref);
[[nodiscard]] OSStatus OTSetBlocking(ProviderRef ref);
[[nodiscard]] OSStatus OTSetNonBlocking(ProviderRef ref);
Boolean OTIsSynchronous(ProviderRef ref);
Boolean OTIsBlocking(ProviderRef ref);

[[nodiscard]] OSStatus OTInstallNotifier(ProviderRef ref, OTNotifyUPP proc, void *contextPtr);
void OTRemoveNotifier(ProviderRef ref);

// Binds (no requested address: any local port).  T_UNBND → T_IDLE; when
// asynchronous, T_BINDCOMPLETE follows.  kOTOutStateErr in another state.
[[nodiscard]] OSStatus OTBind(EndpointRef ref, TBind *reqAddr, TBind *retAddr);
// T_IDLE → T_UNBND; when asynchronous, T_UNBINDCOMPLETE follows.
[[nodiscard]] OSStatus OTUnbind(EndpointRef ref);

// Connects to the InetAddress in sndCall->addr (T_IDLE → T_OUTCON).
// Asynchronous: kOTNoDataErr (the connection is under way); success is
// reported as T_CONNECT, a refusal or any other failure as T_DISCONNECT
// (OTRcvDisconnect gives the reason).  Synchronous: waits and answers
// kOTNoError (state T_DATAXFER) or the failure.  kOTBadAddressErr for a
// missing or malformed address, kOTOutStateErr in another state.
[[nodiscard]] OSStatus OTConnect(EndpointRef ref, TCall *sndCall, TCall *rcvCall);
// Accepts the connection after T_CONNECT: T_OUTCON → T_DATAXFER.
// kOTNoDataErr while the connection is still under way; kOTLookErr when it
// failed (a T_DISCONNECT is pending).
[[nodiscard]] OSStatus OTRcvConnect(EndpointRef ref, TCall *call);

// Reads at most nbytes of what has arrived (asynchronous endpoints: what the
// I/O poll has read; synchronous ones also read the socket here).  Answers
// the count (> 0); kOTNoDataErr when nothing has arrived; kOTLookErr when nothing is left to read and the peer closed
// or the connection broke (OTLook says which); kOTOutStateErr when not
// connected.  Data that arrived before an orderly close is read first.
[[nodiscard]] OTResult OTRcv(EndpointRef ref, void *buf, OTByteCount nbytes, OTFlags *flags);
// Sends; answers the count accepted (possibly fewer than nbytes);
// kOTFlowErr when the socket takes nothing now (T_GODATA follows when it
// can); kOTLookErr when the connection broke (a T_DISCONNECT is pending);
// kOTOutStateErr when not connected or already closed on our side.
[[nodiscard]] OTResult OTSnd(EndpointRef ref, void *buf, OTByteCount nbytes, OTFlags flags);
// The most urgent pending event: T_DISCONNECT, T_CONNECT, T_DATA, T_ORDREL,
// T_GODATA; 0 when none.
[[nodiscard]] OTResult OTLook(EndpointRef ref);
// Bytes that OTRcv can answer now.
[[nodiscard]] OSStatus OTCountDataBytes(EndpointRef ref, OTByteCount *countPtr);

// For a job's cooperative thread: waits, at most `timeoutMs`, until the
// endpoint has something for OTRcv or OTLook (`events` POLLIN: data, a
// close, a reset) or the socket can take more (POLLOUT), the other threads
// running meanwhile (ThreadWaitForIO).  Returns at once, without polling,
// while bytes that the poll read are waiting for OTRcv (POLLIN); otherwise
// the I/O poll runs at least once, so that the notifiers hear of a close
// first, and returns after it when the endpoint has no socket, is closed or
// broken already, or a notifier ran.
void NetWaitForEndpoint(EndpointRef ref, short events, int timeoutMs);

// Consumes a pending disconnect (state → T_IDLE); kOTNoDisconnectErr when
// none is pending.  `discon` may be null.
[[nodiscard]] OSStatus OTRcvDisconnect(EndpointRef ref, TDiscon *discon);
// Consumes the peer's orderly close: T_DATAXFER → T_INREL, T_OUTREL →
// T_IDLE.  kOTNoReleaseErr when the peer has not closed.
[[nodiscard]] OSStatus OTRcvOrderlyDisconnect(EndpointRef ref);
// Closes our sending side: T_DATAXFER → T_OUTREL, T_INREL → T_IDLE.
[[nodiscard]] OSStatus OTSndOrderlyDisconnect(EndpointRef ref);
// Aborts the connection (a reset to the peer), also one still being made:
// state → T_IDLE.  Asynchronous: T_DISCONNECTCOMPLETE follows.
[[nodiscard]] OSStatus OTSndDisconnect(EndpointRef ref, TCall *call);

// The endpoint's state, or kOTBadReferenceErr.
[[nodiscard]] OTResult OTGetEndpointState(EndpointRef ref);

// Closes an endpoint (aborting its connection) or a service (forgetting a
// lookup under way) and frees it.  The reference is invalid afterwards.
[[nodiscard]] OSStatus OTCloseProvider(ProviderRef ref);
