// A TCP server of our own on 127.0.0.1 that follows a script, on a thread of
// its own, with plain blocking sockets.  Every wait is bounded, so a test that
// goes wrong ends instead of hanging.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct ServerStep {
    enum class Kind { accept, expectLine, send, pause, closeOrderly, reset, drain, drainToEnd, awaitData };
    Kind kind;
    std::string data;  // the line expected (without CR LF) or the bytes sent
    size_t chunk = 0;  // send: bytes per write (0: all at once); drain: bytes
    int delayMs = 0;   // send: pause between chunks; pause: how long
};

namespace script {
inline ServerStep Accept() { return {ServerStep::Kind::accept, {}, 0, 0}; }
inline ServerStep Expect(std::string line) { return {ServerStep::Kind::expectLine, std::move(line), 0, 0}; }
inline ServerStep Send(std::string bytes, size_t chunk = 0, int delayMs = 0)
{
    return {ServerStep::Kind::send, std::move(bytes), chunk, delayMs};
}
inline ServerStep Pause(int ms) { return {ServerStep::Kind::pause, {}, 0, ms}; }
inline ServerStep Close() { return {ServerStep::Kind::closeOrderly, {}, 0, 0}; }
inline ServerStep Reset() { return {ServerStep::Kind::reset, {}, 0, 0}; }
inline ServerStep Drain(size_t bytes) { return {ServerStep::Kind::drain, {}, bytes, 0}; }
inline ServerStep DrainToEnd() { return {ServerStep::Kind::drainToEnd, {}, 0, 0}; }
// Waits until the client has sent something, without reading it.
inline ServerStep AwaitData() { return {ServerStep::Kind::awaitData, {}, 0, 0}; }
}  // namespace script

class ScriptedServer {
public:
    // Listens at once (the port is known when this returns) and runs the
    // script on its own thread.  `backlog` is listen(2)'s.
    // `receiveBuffer`, when not 0, is the accepted socket's SO_RCVBUF.
    explicit ScriptedServer(std::vector<ServerStep> steps, int backlog = 4, bool start = true, int receiveBuffer = 0);
    ~ScriptedServer();

    uint16_t port() const { return port_; }
    int listener() const { return listener_; }
    // Waits for the script to end; answers its error text, empty when it ran
    // to its end.
    std::string Finish();
    size_t bytesDrained() const { return drained_; }

private:
    void Run();
    std::vector<ServerStep> steps_;
    int listener_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::string error_;
    size_t drained_ = 0;
};
