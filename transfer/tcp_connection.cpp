#include "transfer/tcp_connection.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/strings.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"
#include "transfer/tls_session.h"

namespace {

constexpr UInt32 kOtpAsyStlDef = 5 * 60 * 60;  // five minutes of ticks
UInt32 otp_asy_stl = kOtpAsyStlDef;
UInt16 otp_asy_tls_pop = kOtpAsyPrtPopTls;
UInt16 otp_asy_tls_smt = kOtpAsyPrtSmtTls;


// The notifiers run from the I/O poll, on the program's own thread; the
// progress window may set the abort bit between them.
void OtpBitSetAtm(UInt32 *bits, UInt32 value) { __atomic_fetch_or(bits, value, __ATOMIC_SEQ_CST); }
void OtpBitClrAtm(UInt32 *bits, UInt32 value) { __atomic_fetch_and(bits, ~value, __ATOMIC_SEQ_CST); }
bool OtpBitTstAtm(const UInt32 *bits, UInt32 value) { return (__atomic_load_n(bits, __ATOMIC_SEQ_CST) & value) != 0; }

void OtpAsyLkpNtfPrc(void *context, OTEventCode code, OTResult result, void *cookie)
{
    auto *ept = static_cast<OtpAsyEpt *>(context);
    UInt32 *bits = &ept->bits.lookupState;
    if (code == T_OPENCOMPLETE && result == kOTNoError)
        ept->service = static_cast<InetSvcRef>(cookie);  // kept so that closing frees it
    if (WinBasQutIss()) {
        OtpBitSetAtm(bits, kOtpAsyAbt);
        return;
    }
    if (code == T_OPENCOMPLETE) {
        OtpBitClrAtm(bits, kOtpAsyPnd);
        if (result != kOTNoError) {
            OtpBitSetAtm(bits, kOtpAsyAbt);
            return;
        }
        ept->status = OTInetStringToAddress(ept->service, ept->host, &ept->hinfo);
        if (ept->status != kOTNoError)
            OtpBitSetAtm(bits, kOtpAsyAbt);
    } else if (code == T_DNRSTRINGTOADDRCOMPLETE) {
        ept->status = result;
        OtpBitSetAtm(bits, result == kOTNoError ? kOtpAsyRsv : kOtpAsyAbt);
    }
}

void OtpAsyEptNtfPrc(void *context, OTEventCode code, OTResult result, void *)
{
    auto *ept = static_cast<OtpAsyEpt *>(context);
    UInt32 *bits = &ept->bits.state;
    if (WinBasQutIss()) {
        OtpBitSetAtm(bits, kOtpAsyAbt);
        return;
    }
    switch (code) {
    case T_BINDCOMPLETE: {
        OtpBitClrAtm(bits, kOtpAsyPnd);
        if (result != kOTNoError) {
            OtpBitSetAtm(bits, kOtpAsyAbt);
            break;
        }
        InetAddress address;
        OTInitInetAddress(&address, ept->port, ept->hinfo.addrs[0]);
        TCall call{};
        call.addr.buf = reinterpret_cast<UInt8 *>(&address);
        call.addr.len = sizeof address;
        call.addr.maxlen = sizeof address;
        ept->status = OTConnect(ept->endpoint, &call, nullptr);
        if (ept->status != kOTNoDataErr)
            OtpBitSetAtm(bits, kOtpAsyAbt);
        break;
    }
    case T_CONNECT:
        if (result != kOTNoError) {
            OtpBitSetAtm(bits, kOtpAsyAbt);
            break;
        }
        ept->status = OTRcvConnect(ept->endpoint, nullptr);
        OtpBitSetAtm(bits, ept->status == kOTNoError ? kOtpAsyCon : kOtpAsyAbt);
        break;
    case T_DISCONNECT:
        OtpBitSetAtm(bits, kOtpAsyPcl);
        if (ept->endpoint && OTRcvDisconnect(ept->endpoint, nullptr) == kOTNoError)
            (void)OTUnbind(ept->endpoint);  // idle after the disconnect: only another state refuses it
        break;
    case T_ORDREL:
        if (ept->endpoint) {
            OtpBitSetAtm(bits, kOtpAsyPcl);
            if (OTRcvOrderlyDisconnect(ept->endpoint) == kOTNoError && OTGetEndpointState(ept->endpoint) == T_IDLE)
                (void)OTUnbind(ept->endpoint);  // idle after the disconnect: only another state refuses it
        }
        break;
    case T_DISCONNECTCOMPLETE:
    case kOTProviderIsClosed: OtpBitSetAtm(bits, kOtpAsyCld); break;
    default: break;  // data is polled for by the job
    }
}

// Yields until the lookup has resolved the host (0) or failed (kErrLookup).
[[nodiscard]] SInt16 OtpAsyLkpWai(OtpAsyEpt *ept)
{
    UInt32 *bits = &ept->bits.lookupState;
    OtpBitSetAtm(bits, kOtpAsyPnd);
    OtpBitClrAtm(bits, kOtpAsyRsv | kOtpAsyAbt);
    if (ept->service) {  // left by a failed first try
        (void)OTCloseProvider(ept->service);  // fails only for a provider already closed
        ept->service = nullptr;
    }
    ept->status = OTAsyncOpenInternetServicesInContext(kDefaultInternetServicesPath, 0, OtpAsyLkpNtfPrc, ept, nullptr);
    if (ept->status != kOTNoError) {
        OtpBitClrAtm(bits, kOtpAsyPnd);
        return kErrLookup;
    }
    for (;;) {
        (void)YieldToAnyThread();  // a yield always answers noErr
        if (OtpBitTstAtm(bits, kOtpAsyAbt))
            return kErrLookup;
        if (OtpBitTstAtm(bits, kOtpAsyRsv))
            return 0;
        if (WinBasQutIss())
            return kErrLookup;
    }
}

// Opens the endpoint, binds it and yields until the notifier has connected
// it (0) or anything failed (kErrConnect).
[[nodiscard]] SInt16 OtpAsyCncWai(OtpAsyEpt *ept)
{
    UInt32 *bits = &ept->bits.state;
    OSStatus err = kOTNoError;
    ept->endpoint = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    if (!ept->endpoint || (err = OTSetAsynchronous(ept->endpoint)) != kOTNoError ||
        (err = OTSetBlocking(ept->endpoint)) != kOTNoError ||
        (err = OTInstallNotifier(ept->endpoint, OtpAsyEptNtfPrc, ept)) != kOTNoError ||
        (err = OTBind(ept->endpoint, nullptr, nullptr)) != kOTNoError) {
        ept->status = err;
        OtpBitClrAtm(bits, kOtpAsyPnd);
        return kErrConnect;
    }
    OtpAsyMov(ept);
    for (;;) {
        (void)YieldToAnyThread();  // a yield always answers noErr
        if (OtpBitTstAtm(bits, kOtpAsyAbt))
            return kErrConnect;
        // Connected before the peer closed: what it sent is still to be read
        // (a refusal line, for example).
        if (OtpBitTstAtm(bits, kOtpAsyCon))
            return 0;
        if (OtpBitTstAtm(bits, kOtpAsyPcl))
            return kErrConnect;
        if (WinBasQutIss() || OtpAsyIssStl(ept))
            return kErrConnect;
    }
}

// Leaves "host: reason" as the parameter of the coming message.
void LeaveTlsReason(OtpAsyEpt *ept, TlsWhy why)
{
    ept->tlsFailed = 1;
    Str255 reason, text;
    WinBasStrGet(reason, kTlsStrLst, why);
    text[0] = 0;
    auto add = [&text](const unsigned char *bytes, size_t n) {
        for (size_t i = 0; i < n && text[0] < 255; i++)
            text[++text[0]] = bytes[i];
    };
    add(reinterpret_cast<const unsigned char *>(ept->host), std::strlen(ept->host));
    add(reinterpret_cast<const unsigned char *>(": "), 2);
    add(reason + 1, reason[0]);
    DlgInfSetPrmStr(text);
}

}  // namespace

void OtpAsyTlsPrtSet(UInt16 pop, UInt16 smtp)
{
    otp_asy_tls_pop = pop ? pop : kOtpAsyPrtPopTls;
    otp_asy_tls_smt = smtp ? smtp : kOtpAsyPrtSmtTls;
}

void OtpAsyStlSet(UInt32 ticks) { otp_asy_stl = ticks ? ticks : kOtpAsyStlDef; }
UInt32 OtpAsyStlGet() { return otp_asy_stl; }

SInt16 OtpAsyInt()
{
    return InitOpenTransportInContext(kInitOTForApplicationMask, nullptr) == kOTNoError ? 0 : kErrNetStart;
}

void OtpAsyFin() { CloseOpenTransportInContext(nullptr); }

SInt16 OtpAsyHstPrs(const char *text, UInt16 defaultPort, char *host, size_t hostSize, UInt16 *port)
{
    const char *colon = PavStdStrChrSgl(text, ':');
    size_t hostLength = colon ? size_t(colon - text) : std::strlen(text);
    if (hostLength >= hostSize)
        return kErrLookup;
    std::memcpy(host, text, hostLength);
    host[hostLength] = 0;
    UInt32 value = 0;
    if (colon) {
        for (const char *p = colon + 1; *p >= '0' && *p <= '9'; p++) {
            value = value * 10 + UInt32(*p - '0');
            if (value > 65535)
                return kErrConnect;
        }
    }
    *port = value ? UInt16(value) : defaultPort;
    return 0;
}

OtpAsyEpt *OtpAsyEptGet(WindowRef window)
{
    OtpAsyEptBits **place = ThrJobCon(window);
    return place ? reinterpret_cast<OtpAsyEpt *>(*place) : nullptr;
}

SInt16 OtpAsyOpn(WindowRef window, const char *server, UInt16 defaultPort)
{
    OtpAsyEptBits **place = ThrJobCon(window);
    if (!place)
        return kErrConnect;
    if (*place)
        OtpAsyCls(window);
    auto *ept = static_cast<OtpAsyEpt *>(std::calloc(1, sizeof(OtpAsyEpt)));
    if (!ept)
        return kErrMemory;
    *place = &ept->bits;
    ept->window = window;
    UInt32 *bits = &ept->bits.state;
    OtpBitSetAtm(bits, kOtpAsyPnd);
    OtpBitClrAtm(bits, kOtpAsyCon | kOtpAsyAbt | kOtpAsyPcl);
    // A failure to reach the server names it beside the message; a name some
    // earlier file step left pending must not appear there instead.
    DlgInfSetPrmTxt(server);
    if (SInt16 err = OtpAsyHstPrs(server ? server : "", defaultPort, ept->host, sizeof ept->host, &ept->port))
        return OtpAsyFal(ept, err);
    const PrfGbl &prf = WinBasPrf();
    if (!BitTst(prf.bits_a, kPrfA_NoDial) && !BitTst(prf.bits_a, kPrfA_NoDialOpen)) {
        OtpAsyPppOpn();
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    // A cancel that came before the connection existed reached only the flag.
    if (OtpBitTstAtm(bits, kOtpAsyAbt) || WinPgsCanGet(window))
        return OtpAsyFal(ept, kErrCancelled);
    if (OtpAsyLkpWai(ept) != 0 && OtpAsyLkpWai(ept) != 0)
        return OtpAsyFal(ept, kErrLookup);
    if (OtpAsyCncWai(ept) != 0)
        return OtpAsyFal(ept, kErrConnect);
    if (ept->port == otp_asy_tls_pop || ept->port == otp_asy_tls_smt)
        if (SInt16 err = OtpAsyTls(ept))
            return err;
    DlgInfPrmClr();
    return 0;
}

SInt16 OtpAsyTls(OtpAsyEpt *ept)
{
    ept->readPos = ept->dataEnd = 0;
    if (ept->tls)
        return 0;
    TlsSsn *tls = TlsSsnNew(ept->endpoint, ept->host);
    if (!tls)
        return OtpAsyFal(ept, kErrMemory);
    OtpAsyMov(ept);
    for (;;) {
        OTResult step = TlsSsnShk(tls);
        if (step == kOTNoError)
            break;
        SInt16 wait = step == kOTNoDataErr ? OtpAsyNul(ept, 0) : 0;
        if (wait == kErrCancelled || WinBasQutIss()) {
            TlsSsnFre(tls);
            return OtpAsyFal(ept, kErrCancelled);
        }
        // A close by the peer shows up in the next step as a failed read.
        if (step != kOTNoDataErr || OtpAsyIssStl(ept)) {
            LeaveTlsReason(ept, step != kOTNoDataErr ? TlsSsnWhy(tls) : kTlsWhyHandshake);
            TlsSsnFre(tls);
            return OtpAsyFal(ept, kErrConnect);
        }
    }
    ept->tls = tls;
    OtpAsyMov(ept);
    return 0;
}

static_assert(kTlsWhyRefused == 7, "the default reason of OtpAsyTlsRef");

SInt16 OtpAsyTlsRef(OtpAsyEpt *ept, SInt16 why)
{
    LeaveTlsReason(ept, TlsWhy(why));
    return OtpAsyFal(ept, kErrConnect);
}

Boolean OtpAsyTlsFal(const OtpAsyEpt *ept) { return ept && ept->tlsFailed; }

Boolean OtpAsyTlsIss(const OtpAsyEpt *ept) { return ept && ept->tls; }

void OtpAsyCls(WindowRef window)
{
    OtpAsyEptBits **place = ThrJobCon(window);
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return;
    UInt32 *bits = &ept->bits.state;
    if (OtpBitTstAtm(bits, kOtpAsyCon)) {
        if (!OtpBitTstAtm(bits, kOtpAsyAbt | kOtpAsyPcl)) {
            (void)PopAsyQUIT(window);  // its answer changes nothing
        } else if (ept->endpoint) {
            (void)OTSetSynchronous(ept->endpoint);  // fails only for a provider already closed
            (void)OTSndDisconnect(ept->endpoint, nullptr);  // the close below ends the connection anyway
        }
    }
    TlsSsnFre(ept->tls);
    ept->tls = nullptr;
    if (ept->endpoint) {
        (void)OTSetSynchronous(ept->endpoint);  // fails only for a provider already closed
        (void)OTCloseProvider(ept->endpoint);  // fails only for a provider already closed
        ept->endpoint = nullptr;
    }
    if (ept->service) {
        (void)OTSetSynchronous(ept->service);  // fails only for a provider already closed
        ept->status = OTCloseProvider(ept->service);
        ept->service = nullptr;
    }
    std::free(ept);
    *place = nullptr;
}

SInt16 OtpAsyChk(const OtpAsyEpt *ept)
{
    if (WinPgsCanGet(ept->window))
        return kErrCancelled;
    if (OtpBitTstAtm(&ept->bits.state, kOtpAsyPcl))
        return kErrPeerClosed;
    return 0;
}

SInt16 OtpAsyNul(OtpAsyEpt *ept, SInt32 amount)
{
    if (amount && ept->window)
        WinPgsBarAddCrt(ept->window, amount);
    (void)YieldToAnyThread();  // a yield always answers noErr
    return OtpAsyChk(ept);
}

SInt16 OtpAsyWai(OtpAsyEpt *ept, short events)
{
    // A secure connection may hold received bytes of its own that the
    // socket no longer shows: it takes its turn as before.
    if (ept->tls || !ept->endpoint)
        return OtpAsyNul(ept, 0);
    NetWaitForEndpoint(ept->endpoint, events, kOtpAsyWaiMs);
    return OtpAsyChk(ept);
}

SInt16 OtpAsyRcv(OtpAsyEpt *ept, char *dst, UInt32 room, UInt32 *got)
{
    *got = 0;
    if (room == 0)
        return 0;
    OTResult n = ept->tls ? TlsSsnRcv(ept->tls, dst, room) : OTRcv(ept->endpoint, dst, room, nullptr);
    if (n > 0) {
        *got = UInt32(n);
        OtpAsyMov(ept);
        return 0;
    }
    if (n == kOTNoDataErr || (n == kOTLookErr && OTLook(ept->endpoint) == T_GODATA))
        return 0;
    ept->status = n;
    return OtpBitTstAtm(&ept->bits.state, kOtpAsyPcl) ? kErrPeerClosed : kErrReceive;
}

OTResult OtpAsyPut(OtpAsyEpt *ept, const void *bytes, UInt32 count)
{
    if (ept->tls)
        return TlsSsnSnd(ept->tls, bytes, count);
    return OTSnd(ept->endpoint, const_cast<void *>(bytes), count, 0);
}

void OtpAsyMov(OtpAsyEpt *ept) { ept->moved = TickCount(); }

Boolean OtpAsyIssStl(const OtpAsyEpt *ept) { return TickCount() - ept->moved > otp_asy_stl; }

SInt16 OtpAsyFal(OtpAsyEpt *ept, SInt16 code)
{
    OtpBitSetAtm(&ept->bits.state, kOtpAsyAbt);
    return code;
}

void OtpAsyPppOpn() {}
void OtpAsyPppCls() {}
Boolean OtpAsyPppIssPpp() { return false; }
Boolean OtpAsyPppIssOpn() { return true; }
