/*
 * Plays both ends of a loopback connection on one thread. FuzzConnect connects an endpoint to the
 * process's shared listener, accepts the peer, writes the whole input and closes that side, so a
 * reader finds the bytes and then the end of the stream. The caller owns the result until
 * FuzzDisconnect.
 */
#include "fuzz_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

struct Listener {
    int fd = -1;
    UInt16 port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 in the zeroed address lets the system pick a free port; getsockname reads back
        // which one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            std::abort();
        port = ntohs(a.sin_port);
    }
};

const Listener &TheListener()
{
    static Listener listener;
    return listener;
}

}  // namespace

OtpAsyEpt *FuzzConnect(const uint8_t *data, size_t size)
{
    if (size > kFuzzConnectionMax)
        return nullptr;
    const Listener &server = TheListener();
    auto *ept = new (std::nothrow) OtpAsyEpt{};
    if (!ept)
        return nullptr;
    OSStatus err = 0;
    ept->endpoint = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    if (!ept->endpoint || OTSetSynchronous(ept->endpoint) != kOTNoError ||
        OTSetBlocking(ept->endpoint) != kOTNoError || OTBind(ept->endpoint, nullptr, nullptr) != kOTNoError)
        std::abort();
    InetAddress address;
    OTInitInetAddress(&address, server.port, 0x7F000001);
    TCall call{};
    call.addr.buf = reinterpret_cast<UInt8 *>(&address);
    call.addr.len = sizeof address;
    call.addr.maxlen = sizeof address;
    if (OTConnect(ept->endpoint, &call, nullptr) != kOTNoError)
        std::abort();
    // The system finishes the handshake out of the listen queue, so the blocking connect above can
    // return before this accept runs on the same thread.
    const int peer = ::accept(server.fd, nullptr, nullptr);
    if (peer < 0)
        std::abort();
    // The bytes fit the socket buffers, so the write ends before any read.
    for (size_t done = 0; done < size;) {
        // A write may take fewer bytes than asked, so the loop goes on from done; size 0 sends
        // nothing.
        const ssize_t n = ::write(peer, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::shutdown(peer, SHUT_WR);
    ::close(peer);
    OtpAsyMov(ept);
    return ept;
}

void FuzzDisconnect(OtpAsyEpt *ept)
{
    if (!ept)
        return;
    (void)OTCloseProvider(ept->endpoint);  // the target looks for memory faults, not for answers
    delete ept;
}
