/*
 * Plays the server side of a TCP conversation so that a test can steer what its client meets:
 * split writes, pauses, an orderly close or a reset. The constructor listens and starts the
 * thread, which takes the steps in order on a single connection and stops at the first that fails,
 * leaving a text in error_. That text and the drained byte count are written by the thread without
 * a lock, so read them after Finish, whose join puts those writes before the caller's reads.
 */
#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kStepLimitMs = 5000;

bool WaitReadable(int fd, int ms)
{
    // poll also answers above 0 for a hangup or a socket error, so a closed peer ends the wait at
    // once and the recv that follows tells which it was.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<ServerStep> steps, int backlog, bool start, int receiveBuffer)
    : steps_(std::move(steps))
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBuffer)  // inherited by the accepted socket
        setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port stays 0, so the system picks a free one; getsockname below reads it back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(listener_, backlog);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The socket already listens, so a client may connect before the thread reaches its accept
    // step. With start false, connections only queue in the backlog and Finish returns at once.
    if (start)
        thread_ = std::thread(&ScriptedServer::Run, this);
}

ScriptedServer::~ScriptedServer()
{
    // Joined first, because Run may still be using both descriptors.
    Finish();
    if (conn_ >= 0)
        close(conn_);
    if (listener_ >= 0)
        close(listener_);
}

std::string ScriptedServer::Finish()
{
    if (thread_.joinable())
        thread_.join();
    return error_;
}

void ScriptedServer::Run()
{
    std::string pending;  // received bytes not yet matched
    for (const ServerStep &s : steps_) {
        switch (s.kind) {
        case ServerStep::Kind::accept:
            if (!WaitReadable(listener_, kStepLimitMs)) {
                error_ = "no connection came";
                return;
            }
            conn_ = accept(listener_, nullptr, nullptr);
            if (conn_ < 0) {
                error_ = "accept failed";
                return;
            } else {
                // Small writes leave at once, as separate segments.
                int one = 1;
                setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            }
            break;
        case ServerStep::Kind::expectLine: {
            // One deadline for the whole line, so a client sending single bytes can't stretch it;
            // a last wait begun just before it may still run its full 5 s.
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepLimitMs);
            size_t eol;
            while ((eol = pending.find("\r\n")) == std::string::npos) {
                if (std::chrono::steady_clock::now() > end || !WaitReadable(conn_, kStepLimitMs)) {
                    error_ = "no line came; expected " + s.data;
                    return;
                }
                char buf[512];
                ssize_t n = recv(conn_, buf, sizeof buf, 0);
                if (n <= 0) {
                    error_ = "connection ended; expected " + s.data;
                    return;
                }
                pending.append(buf, size_t(n));
            }
            std::string line = pending.substr(0, eol);
            // Bytes after the line stay for the next expectLine: "ab\r\ncd" has eol 2, so 4 bytes
            // go and "cd" remains.
            pending.erase(0, eol + 2);
            if (line != s.data) {
                error_ = "expected " + s.data + ", got " + line;
                return;
            }
            break;
        }
        case ServerStep::Kind::send: {
            // Ten bytes with chunk 4 leave as 4, 4 and 2. Empty data gives a chunk of 0, but then
            // the loop never starts.
            size_t chunk = s.chunk ? s.chunk : s.data.size();
            for (size_t at = 0; at < s.data.size(); at += chunk) {
                size_t n = std::min(chunk, s.data.size() - at);
                // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of
                // a SIGPIPE that would end the test process.
                if (send(conn_, s.data.data() + at, n, MSG_NOSIGNAL) != ssize_t(n)) {
                    error_ = "send failed";
                    return;
                }
                if (s.delayMs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs));
            }
            break;
        }
        case ServerStep::Kind::awaitData:
            if (!WaitReadable(conn_, kStepLimitMs)) {
                error_ = "no data came";
                return;
            }
            break;
        case ServerStep::Kind::pause: std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs)); break;
        case ServerStep::Kind::closeOrderly:
            // Ends only our sending direction; the client sees end of data while we can still
            // read.
            shutdown(conn_, SHUT_WR);
            // Wait for the client's side to close, so that no unread byte
            // turns our close into a reset.
            while (WaitReadable(conn_, kStepLimitMs)) {
                char buf[512];
                if (recv(conn_, buf, sizeof buf, 0) <= 0)
                    break;
            }
            close(conn_);
            // Keeps the destructor from closing a number that may by then belong to another
            // descriptor.
            conn_ = -1;
            break;
        case ServerStep::Kind::reset: {
            // Linger on with a time of 0 makes close drop unsent data and send a reset.
            linger l{1, 0};
            setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            close(conn_);
            conn_ = -1;
            break;
        }
        case ServerStep::Kind::drain:
        case ServerStep::Kind::drainToEnd:
            // drained_ runs on across steps, so a drain's size is a total: 600 and then 1000 reads
            // about 400 more. One recv may overshoot it.
            while (s.kind == ServerStep::Kind::drainToEnd || drained_ < s.chunk) {
                if (!WaitReadable(conn_, kStepLimitMs)) {
                    error_ = "data stopped after " + std::to_string(drained_);
                    return;
                }
                char buf[65536];
                ssize_t n = recv(conn_, buf, sizeof buf, 0);
                if (n <= 0) {
                    if (s.kind == ServerStep::Kind::drainToEnd)
                        break;
                    error_ = "connection ended after " + std::to_string(drained_);
                    return;
                }
                drained_ += size_t(n);
            }
            break;
        }
    }
}
