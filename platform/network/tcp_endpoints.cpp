// TCP endpoints: the endpoint state machine over one non-blocking socket.
//
// The socket is made at OTConnect.  While connected, the I/O poll reads
// whatever arrives into the endpoint's input buffer (up to
// kEndpointInputLimit), so that the peer's close or reset is noticed even
// while data waits unread; OTRcv hands that data out first.  An asynchronous
// endpoint reads only there, so its notifier hears of every close or reset
// before any call reports it.
#include "platform/network/tcp_endpoints.h"

#include "platform/network/providers.h"
#include "platform/threads/threads.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Runs a TCP connection as a state machine over one non-blocking socket and turns what the socket
// does into pending flags and queued events. OnSocket, called by the I/O poll, settles a connect,
// reads input through Fill and lifts flow control; the public calls then take those flags and move
// `state` on. Break handles a connection that fails, leaving a disconnect that OTRcvDisconnect
// takes before the endpoint can connect again. A change of state, buffer or flow flag that leaves
// the socket open has to be followed by UpdateWatch, or the poll watches for the wrong things.
struct TcpEndpoint : OTProvider {
    TcpEndpoint() : OTProvider(Kind::endpoint) {}

    OTResult state = T_UNBND;
    int fd = -1;
    // True while the I/O poll holds this socket with the endpoint as its context, so the socket
    // must be removed there before the record is freed.
    bool watched = false;
    bool haveLocal = false;
    sockaddr_in local{};

    std::vector<UInt8> input;
    // Bytes before this index have been handed out already; moving the index spares OTRcv from
    // shifting the buffer at each read.
    size_t inputStart = 0;

    bool connectPending = false;     // T_CONNECT not yet taken by OTRcvConnect
    bool releasePending = false;     // the peer's close not yet taken
    bool peerClosed = false;         // the socket answered end of file
    bool disconnectPending = false;  // broken; not yet taken by OTRcvDisconnect
    OTReason disconnectReason = 0;
    bool flowBlocked = false;    // OTSnd answered kOTFlowErr
    bool goDataPending = false;  // T_GODATA reported, no OTSnd since
    bool dataReported = false;   // T_DATA reported, not yet read dry

    size_t Buffered() const { return input.size() - inputStart; }

    void Shutdown() override { CloseSocket(); }
    void CloseByLayer() override
    {
        CloseSocket();
        // From now on Usable turns endpoint calls away with kOTOutStateErr, while NetLookup still
        // finds the record for OTCloseProvider.
        closedByLayer = true;
        state = T_UNINIT;
        NetPostEvent(this, kOTProviderIsClosed, kOTNoError, nullptr);
    }

    void CloseSocket()
    {
        if (fd < 0)
            return;
        // Removed from the poll before the close, since the system may give the same descriptor
        // number to the next socket opened.
        if (watched)
            IOPollRemove(fd);
        watched = false;
        close(fd);
        fd = -1;
    }

    // Closes with a reset instead of an orderly close.
    void AbortSocket()
    {
        if (fd >= 0) {
            // Lingering with a zero timeout makes close() drop unsent data and send a reset.
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        CloseSocket();
    }
};

void OnSocket(int fd, short revents, void *context);

TcpEndpoint *EndpointOf(EndpointRef ref)
{
    OTProvider *p = NetLookup(ref);
    // The kind is checked before the cast, so a reference to Internet services gives null instead
    // of a misread record.
    if (!p || p->kind != OTProvider::Kind::endpoint)
        return nullptr;
    return static_cast<TcpEndpoint *>(p);
}

// What the socket should be watched for in the endpoint's present state.
void UpdateWatch(TcpEndpoint *ep)
{
    if (ep->fd < 0)
        return;
    short events = 0;
    // A non-blocking connect that has finished shows as writable. Once connectPending is set the
    // outcome is known, and POLLOUT would only fire at every poll.
    if (ep->state == T_OUTCON && !ep->connectPending)
        events |= POLLOUT;  // the connection's outcome
    // Reading starts before OTRcvConnect has taken the connection, so early data or a reset is
    // noticed at once. T_INREL is left out because the peer has finished sending.
    bool reading = ep->state == T_DATAXFER || ep->state == T_OUTREL || (ep->state == T_OUTCON && ep->connectPending);
    // A socket at end of file stays readable, so POLLIN would wake the poll for nothing. A full
    // buffer also stops the reading; TCP flow control then holds the peer back until OTRcv makes
    // room.
    if (reading && !ep->peerClosed && ep->Buffered() < kEndpointInputLimit)
        events |= POLLIN;
    if (ep->flowBlocked)
        events |= POLLOUT;
    if (!ep->watched) {
        // If adding fails, `watched` stays false and the next UpdateWatch tries again.
        if (IOPollAdd(ep->fd, events, OnSocket, ep) == noErr)
            ep->watched = true;
    } else {
        (void)IOPollSetEvents(ep->fd, events);  // watched: the poll knows this socket
    }
}

// The connection broke (refused, reset, timed out): from now on only
// OTRcvDisconnect, OTLook and closing make sense.  Unread data goes.
void Break(TcpEndpoint *ep, int err)
{
    // The first cause wins: a later error must not replace the reason or post a second
    // T_DISCONNECT.
    if (ep->disconnectPending)
        return;
    ep->AbortSocket();
    // `state` is left as it was; OTRcvDisconnect is what moves it to T_IDLE.
    ep->disconnectPending = true;
    ep->disconnectReason = NetErrorFromErrno(err);
    ep->connectPending = false;
    ep->releasePending = false;
    ep->flowBlocked = false;
    ep->goDataPending = false;
    ep->input.clear();
    ep->inputStart = 0;
    NetPostEvent(ep, T_DISCONNECT, ep->disconnectReason, nullptr);
}

// Reads what the socket holds into the input buffer, without waiting.
void Fill(TcpEndpoint *ep)
{
    if (ep->fd < 0 || ep->peerClosed || ep->disconnectPending)
        return;
    // Taken before reading, so that T_DATA marks only the step from an empty buffer to one with
    // data.
    bool hadData = ep->Buffered() > 0;
    // Bytes already handed out are dropped once they make up at least half the vector. With 100
    // bytes and inputStart 60, 120 >= 100, so the last 40 move to the front; with inputStart 30
    // nothing moves, which keeps the copying small.
    if (ep->inputStart > 0 && ep->inputStart * 2 >= ep->input.size()) {
        ep->input.erase(ep->input.begin(), ep->input.begin() + long(ep->inputStart));
        ep->inputStart = 0;
    }
    while (ep->Buffered() < kEndpointInputLimit) {
        size_t room = kEndpointInputLimit - ep->Buffered();
        size_t old = ep->input.size();
        try {
            // recv writes straight into the vector, so it grows by all the room left and is cut
            // back afterwards: from 40 bytes, reading 10 leaves 50. Without memory the data simply
            // stays in the socket.
            ep->input.resize(old + room);
        } catch (...) {
            ep->input.resize(old);
            break;
        }
        ssize_t n = recv(ep->fd, ep->input.data() + old, room, MSG_DONTWAIT);
        // Saved at once, since later calls may change errno.
        int err = errno;
        ep->input.resize(old + (n > 0 ? size_t(n) : 0));
        if (n > 0)
            continue;
        if (n == 0) {
            ep->peerClosed = true;
            ep->releasePending = true;
            NetPostEvent(ep, T_ORDREL, kOTNoError, nullptr);
            break;
        }
        if (err == EINTR)
            continue;
        if (err != EAGAIN && err != EWOULDBLOCK)
            Break(ep, err);
        break;
    }
    // dataReported holds until OTRcv has found the buffer empty, so a program still reading gets
    // no second T_DATA. After Break the buffer is empty and nothing is posted here.
    if (!hadData && ep->Buffered() > 0 && !ep->dataReported) {
        ep->dataReported = true;
        NetPostEvent(ep, T_DATA, kOTNoError, nullptr);
    }
}

void OnSocket(int, short revents, void *context)
{
    auto *ep = static_cast<TcpEndpoint *>(context);
    if (ep->state == T_OUTCON && !ep->connectPending) {
        int err = 0;
        socklen_t len = sizeof err;
        // SO_ERROR holds the outcome of the connect, and reading it clears it, so the value has to
        // be acted on here.
        if (getsockopt(ep->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        // No error and no sign of readiness: the connect is still under way.
        if (err == 0 && !(revents & (POLLOUT | POLLERR | POLLHUP)))
            return;
        if (err != 0) {
            Break(ep, err);
            return;
        }
        ep->connectPending = true;
        NetPostEvent(ep, T_CONNECT, kOTNoError, nullptr);
    }
    // Errors and hang-ups go to Fill too, whose recv turns them into an end of file or an errno
    // for Break. A connection made just above also comes through here, so data already waiting is
    // read in the same call.
    if (revents & (POLLIN | POLLERR | POLLHUP))
        Fill(ep);
    if (ep->disconnectPending)
        return;
    if (ep->flowBlocked && (revents & POLLOUT)) {
        // Cleared so that UpdateWatch stops asking for POLLOUT, which a socket with room to send
        // would answer at every poll.
        ep->flowBlocked = false;
        ep->goDataPending = true;
        NetPostEvent(ep, T_GODATA, kOTNoError, nullptr);
    }
    UpdateWatch(ep);
}

// Waits in poll(2) for the endpoint's socket (synchronous blocking calls).
void WaitFor(TcpEndpoint *ep, short events)
{
    pollfd p{ep->fd, events, 0};
    // There is no timeout, and a signal only restarts the wait. poll() also returns on an error or
    // hang-up whatever `events` asks for, so callers must look at the socket again to learn what
    // happened.
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

bool Connected(const TcpEndpoint *ep)
{
    return ep->state == T_DATAXFER || ep->state == T_OUTREL || ep->state == T_INREL;
}

[[nodiscard]] OSStatus Usable(TcpEndpoint *ep)
{
    if (!ep)
        return kOTBadReferenceErr;
    if (ep->closedByLayer)
        return kOTOutStateErr;
    return kOTNoError;
}

}  // namespace

EndpointRef TcpEndpointOpen(OSStatus *err)
{
    auto *ep = new (std::nothrow) TcpEndpoint;
    if (!ep) {
        *err = kENOMEMErr;
        return nullptr;
    }
    *err = NetRegister(ep);
    // An unregistered record could never be found by NetLookup, so it is freed here and not handed
    // out.
    if (*err != kOTNoError) {
        delete ep;
        return nullptr;
    }
    return ep;
}

OSStatus OTBind(EndpointRef ref, TBind *reqAddr, TBind *retAddr)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->state != T_UNBND)
        return kOTOutStateErr;
    ep->haveLocal = false;
    if (reqAddr && reqAddr->addr.len > 0) {
        InetAddress a;
        // Eight bytes cover the type (2), port (2) and host (4). The remaining 8 of the 16 are
        // unused, so a short address is accepted and padded with zeros.
        if (!reqAddr->addr.buf || reqAddr->addr.len < 8)
            return kOTBadAddressErr;
        std::memset(&a, 0, sizeof a);
        std::memcpy(&a, reqAddr->addr.buf, std::min<size_t>(reqAddr->addr.len, sizeof a));
        if (a.fAddressType != AF_INET_OT)
            return kOTBadAddressErr;
        // Only recorded here: the socket does not exist yet, so bind() runs in OTConnect, and a
        // port already in use is reported there.
        ep->local.sin_family = AF_INET;
        ep->local.sin_port = htons(a.fPort);
        ep->local.sin_addr.s_addr = htonl(a.fHost);
        ep->haveLocal = true;
    }
    if (retAddr) {
        retAddr->addr.len = 0;  // the port is chosen when connecting
        retAddr->qlen = 0;
    }
    ep->state = T_IDLE;
    if (!ep->synchronous)
        NetPostEvent(ep, T_BINDCOMPLETE, kOTNoError, nullptr);
    return kOTNoError;
}

OSStatus OTUnbind(EndpointRef ref)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->state != T_IDLE || ep->disconnectPending)
        return kOTOutStateErr;
    ep->state = T_UNBND;
    ep->haveLocal = false;
    if (!ep->synchronous)
        NetPostEvent(ep, T_UNBINDCOMPLETE, kOTNoError, nullptr);
    return kOTNoError;
}

OSStatus OTConnect(EndpointRef ref, TCall *sndCall, TCall *rcvCall)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->state != T_IDLE || ep->disconnectPending)
        return kOTOutStateErr;
    if (!sndCall || !sndCall->addr.buf || sndCall->addr.len < 8)
        return kOTBadAddressErr;
    InetAddress a;
    std::memset(&a, 0, sizeof a);
    std::memcpy(&a, sndCall->addr.buf, std::min<size_t>(sndCall->addr.len, sizeof a));
    if (a.fAddressType != AF_INET_OT)
        return kOTBadAddressErr;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return NetErrorFromErrno(errno);
    int one = 1;
    // TCP_NODELAY sends small writes without holding them back to gather more. The result is
    // ignored because the connection works without it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Until ep->fd is set the socket belongs to this call alone, so a failed bind closes it here
    // and the endpoint stays in T_IDLE.
    if (ep->haveLocal && bind(fd, reinterpret_cast<sockaddr *>(&ep->local), sizeof ep->local) != 0) {
        OSStatus e = NetErrorFromErrno(errno);
        close(fd);
        return e;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(a.fPort);
    to.sin_addr.s_addr = htonl(a.fHost);
    // Stored before connect(), because WaitFor, Break and UpdateWatch all work through ep->fd.
    ep->fd = fd;
    ep->state = T_OUTCON;
    // Input and flags of an earlier connection may remain, such as peerClosed after an orderly
    // close, and would keep the new one from being read.
    ep->input.clear();
    ep->inputStart = 0;
    ep->connectPending = ep->releasePending = ep->peerClosed = false;
    ep->flowBlocked = ep->goDataPending = ep->dataReported = false;
    int rc = connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to);
    int err = rc == 0 ? 0 : errno;

    if (ep->synchronous) {
        if (err == EINPROGRESS) {
            // Writable means settled, not connected; SO_ERROR then tells which, with 0 for
            // success.
            WaitFor(ep, POLLOUT);
            socklen_t len = sizeof err;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                err = errno;
        }
        if (err != 0) {
            // A synchronous failure is the call's own result: no disconnect is left pending, and
            // the endpoint can connect again at once.
            ep->CloseSocket();
            ep->state = T_IDLE;
            return NetErrorFromErrno(err);
        }
        ep->state = T_DATAXFER;
        UpdateWatch(ep);
        if (rcvCall)
            rcvCall->addr.len = 0;
        return kOTNoError;
    }
    // Asynchronous: every outcome, even an immediate one, is reported
    // through the notifier.
    if (err == 0) {
        ep->connectPending = true;
        NetPostEvent(ep, T_CONNECT, kOTNoError, nullptr);
    } else if (err != EINPROGRESS) {
        // The answer is the same as for a connection under way, so the caller learns of the
        // failure through T_DISCONNECT alone.
        Break(ep, err);
        return kOTNoDataErr;
    }
    UpdateWatch(ep);
    return kOTNoDataErr;
}

OSStatus OTRcvConnect(EndpointRef ref, TCall *call)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->disconnectPending)
        return kOTLookErr;
    if (ep->state != T_OUTCON)
        return kOTOutStateErr;
    if (!ep->connectPending)
        return kOTNoDataErr;
    ep->connectPending = false;
    ep->state = T_DATAXFER;
    if (call) {
        call->addr.len = 0;
        call->opt.len = 0;
        call->udata.len = 0;
    }
    UpdateWatch(ep);
    return kOTNoError;
}

OTResult OTRcv(EndpointRef ref, void *buf, OTByteCount nbytes, OTFlags *flags)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (flags)
        *flags = 0;
    for (;;) {
        if (ep->disconnectPending)
            return kOTLookErr;
        // Fill may have buffered bytes already, but they are held back until OTRcvConnect has
        // taken the connection.
        if (ep->state == T_OUTCON && ep->connectPending)
            return kOTLookErr;
        if (ep->state != T_DATAXFER && ep->state != T_OUTREL && ep->state != T_INREL)
            return kOTOutStateErr;
        // Asynchronous endpoints learn of data, closes and resets only in the
        // I/O poll, so their notifier always hears of a close before OTRcv
        // reports it; synchronous ones read here.
        if (ep->Buffered() == 0 && ep->synchronous)
            Fill(ep);
        if (ep->disconnectPending)
            return kOTLookErr;
        size_t have = ep->Buffered();
        if (have > 0) {
            if (!buf)
                return kEINVALErr;
            // With 500 bytes buffered and nbytes 200, this call answers 200 and the next one
            // starts 200 bytes further on.
            size_t n = std::min<size_t>(have, nbytes);
            std::memcpy(buf, ep->input.data() + ep->inputStart, n);
            ep->inputStart += n;
            if (ep->Buffered() == 0) {
                ep->input.clear();
                ep->inputStart = 0;
            }
            UpdateWatch(ep);  // room again: resume reading
            return OTResult(n);
        }
        // Reached only with an empty buffer, so the peer's close is reported after its last byte.
        if (ep->releasePending)
            return kOTLookErr;
        if (ep->peerClosed)
            return kOTOutStateErr;  // the peer's close was taken: nothing more comes
        // The buffer has been read dry, so the next arrival posts T_DATA again. A program that
        // stops before it gets kOTNoDataErr hears of no further data.
        ep->dataReported = false;
        if (!(ep->synchronous && ep->blocking))
            return kOTNoDataErr;
        WaitFor(ep, POLLIN);
    }
}

OTResult OTSnd(EndpointRef ref, void *buf, OTByteCount nbytes, OTFlags)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->disconnectPending)
        return kOTLookErr;
    // T_INREL may still send, since only the peer's side is closed.
    if (ep->state != T_DATAXFER && ep->state != T_INREL)
        return kOTOutStateErr;
    if (nbytes == 0)
        return 0;
    if (!buf)
        return kEINVALErr;
    ep->goDataPending = false;
    size_t sent = 0;
    for (;;) {
        // MSG_NOSIGNAL makes a broken connection answer EPIPE; a SIGPIPE would by default end the
        // process.
        ssize_t n = send(ep->fd, static_cast<const char *>(buf) + sent, nbytes - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += size_t(n);
            // Only a synchronous blocking endpoint goes on until all is sent: with 600 of 1000
            // bytes accepted it goes round for the other 400, where any other endpoint answers
            // 600.
            if (sent == nbytes || !(ep->synchronous && ep->blocking))
                return OTResult(sent);
            continue;
        }
        int err = errno;
        if (err == EINTR)
            continue;
        if (err == EAGAIN || err == EWOULDBLOCK) {
            if (ep->synchronous && ep->blocking) {
                WaitFor(ep, POLLOUT);
                continue;
            }
            if (sent > 0)
                return OTResult(sent);
            // Makes UpdateWatch ask for POLLOUT, after which OnSocket posts T_GODATA.
            ep->flowBlocked = true;
            UpdateWatch(ep);
            return kOTFlowErr;
        }
        Break(ep, err);
        // Bytes already accepted are answered first; the break then shows at the next call through
        // disconnectPending.
        return sent > 0 ? OTResult(sent) : kOTLookErr;
    }
}

void NetWaitForEndpoint(EndpointRef ref, short events, int timeoutMs)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (!ep || ep->closedByLayer)
        return;
    // What the poll already read, or an end already known, needs no wait;
    // the zero timeout still runs the poll once.
    // Bytes already read from the socket are there to take: no poll.
    if ((events & POLLIN) && ep->Buffered() > 0)
        return;
    // There is no socket to wait on, but one poll still runs so that queued events reach their
    // notifiers.
    if (ep->fd < 0) {
        IOPollRun(0);
        return;
    }
    const bool ready = ep->disconnectPending || ep->peerClosed || ep->connectPending;
    ThreadWaitForIO(ep->fd, events, ready ? 0 : timeoutMs);
}

OTResult OTLook(EndpointRef ref)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    // The order of these tests is the priority: a break hides everything else, and data comes
    // before the peer's close so that it is read first. Nothing is consumed here; the flags are
    // cleared by the calls that take the event.
    if (ep->disconnectPending)
        return T_DISCONNECT;
    if (ep->connectPending)
        return T_CONNECT;
    if (ep->Buffered() > 0)
        return T_DATA;
    if (ep->releasePending)
        return T_ORDREL;
    if (ep->goDataPending)
        return T_GODATA;
    return 0;
}

OSStatus OTCountDataBytes(EndpointRef ref, OTByteCount *countPtr)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (!Connected(ep))
        return kOTOutStateErr;
    // As in OTRcv, an asynchronous endpoint counts only what the poll has read.
    if (ep->Buffered() == 0 && ep->synchronous)
        Fill(ep);
    if (countPtr)
        *countPtr = OTByteCount(ep->Buffered());
    return ep->Buffered() > 0 ? kOTNoError : kOTNoDataErr;
}

OSStatus OTRcvDisconnect(EndpointRef ref, TDiscon *discon)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (!ep->disconnectPending)
        return kOTNoDisconnectErr;
    ep->disconnectPending = false;
    // Break has closed the socket already, so only the state is left to change. The local address
    // from OTBind is kept for the next OTConnect.
    ep->state = T_IDLE;
    if (discon) {
        discon->reason = ep->disconnectReason;
        discon->udata.len = 0;
        discon->sequence = 0;
    }
    return kOTNoError;
}

OSStatus OTRcvOrderlyDisconnect(EndpointRef ref)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->disconnectPending)
        return kOTLookErr;
    if (!ep->releasePending)
        return kOTNoReleaseErr;
    // Only the notice is taken. peerClosed stays set, which keeps POLLIN off and lets OTRcv answer
    // kOTOutStateErr from now on.
    ep->releasePending = false;
    // We closed our side earlier, so both directions are done and the socket can go. From
    // T_DATAXFER our side stays open and OTSnd still works.
    if (ep->state == T_OUTREL) {
        ep->CloseSocket();
        ep->state = T_IDLE;
    } else if (ep->state == T_DATAXFER) {
        ep->state = T_INREL;
    }
    UpdateWatch(ep);
    return kOTNoError;
}

OSStatus OTSndOrderlyDisconnect(EndpointRef ref)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->disconnectPending)
        return kOTLookErr;
    if (ep->state == T_DATAXFER) {
        // Ends only the sending half: the peer reads an end of file, while its data is still
        // received until it closes too.
        shutdown(ep->fd, SHUT_WR);
        ep->state = T_OUTREL;
    } else if (ep->state == T_INREL) {
        ep->CloseSocket();
        ep->state = T_IDLE;
    } else {
        return kOTOutStateErr;
    }
    // Does nothing when the socket was closed above, since fd is then -1.
    UpdateWatch(ep);
    return kOTNoError;
}

OSStatus OTSndDisconnect(EndpointRef ref, TCall *)
{
    TcpEndpoint *ep = EndpointOf(ref);
    if (OSStatus e = Usable(ep))
        return e;
    if (ep->state != T_OUTCON && !Connected(ep))
        return kOTOutStateErr;
    // The reset also gives up a connect still under way. No UpdateWatch is needed, as the socket
    // is gone.
    ep->AbortSocket();
    ep->state = T_IDLE;
    ep->connectPending = ep->releasePending = ep->peerClosed = false;
    // Also discards a break not yet taken: with the state set to T_IDLE here, OTRcvDisconnect has
    // nothing left to do.
    ep->disconnectPending = false;
    ep->flowBlocked = ep->goDataPending = ep->dataReported = false;
    ep->input.clear();
    ep->inputStart = 0;
    if (!ep->synchronous)
        NetPostEvent(ep, T_DISCONNECTCOMPLETE, kOTNoError, nullptr);
    return kOTNoError;
}

OTResult OTGetEndpointState(EndpointRef ref)
{
    TcpEndpoint *ep = EndpointOf(ref);
    // Usable is not asked, so an endpoint closed by the layer answers T_UNINIT and not an error.
    if (!ep)
        return kOTBadReferenceErr;
    return ep->state;
}
