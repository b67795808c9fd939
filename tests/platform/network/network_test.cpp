// The network layer driven the way the mail jobs drive it: a job thread
// whose notifiers only set state bits and whose waits only yield, against a
// scripted server of our own on 127.0.0.1, with the main thread playing the
// event loop.
#include "platform/network/network.h"

#include "platform/threads/io_poll.h"
#include "platform/threads/threads.h"
#include "scripted_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace script;
using Clock = std::chrono::steady_clock;

// State bits of a connection (bit numbers).
constexpr int kPending = 0, kConnected = 1, kPeerClosed = 2, kAbort = 3, kClosed = 5;
// Lookup bits (kAbort likewise).
constexpr int kOpening = 0, kResolved = 1;

// One connection as the job and its notifiers share it. The notifiers get its address as their
// context and write the bits, and the job reads those bits after each yield, so a Conn must
// outlive its providers. The tests declare it outside the job, which lets the main thread still
// close it when the job stopped early.
struct Conn {
    EndpointRef ep = nullptr;
    InetSvcRef svc = nullptr;
    // This and lookup are bit sets indexed by the bit numbers above: kConnected is bit 1, so it is
    // tested as 1 << 1 = 2, and kAbort is 8 in both.
    UInt8 state = 0;
    UInt8 lookup = 0;
    char host[256] = {};
    InetPort port = 0;
    InetHostInfo hinfo{};
    std::vector<OTEventCode> events;
    std::vector<ThreadID> notifierThreads;
    // Stays 0 unless a T_DISCONNECT came and OTRcvDisconnect delivered its reason.
    OTReason reason = 0;
    std::string input;  // received, not yet taken as lines
    int reads = 0;      // OTRcv calls that gave data
    bool flowSeen = false;
};

bool Has(const std::vector<OTEventCode> &v, OTEventCode c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// The two vectors grow together, so entry i of both describes the same notifier call.
void NoteCall(Conn *c, OTEventCode code)
{
    c->events.push_back(code);
    ThreadID t = 0;
    EXPECT_EQ(GetCurrentThread(&t), noErr);
    c->notifierThreads.push_back(t);
}

// Chains two asynchronous steps: the completed open hands over the service and starts the lookup
// at once, and the completed lookup sets kResolved. A failure in either step sets kAbort, so the
// Wait in Open ends one way or the other.
void LookupNotifier(void *context, OTEventCode code, OTResult result, void *cookie)
{
    auto *c = static_cast<Conn *>(context);
    NoteCall(c, code);
    if (code == T_OPENCOMPLETE) {
        OTAtomicClearBit(&c->lookup, kOpening);
        if (result != kOTNoError) {
            OTAtomicSetBit(&c->lookup, kAbort);
            return;
        }
        // The service reference arrives as the cookie. It is stored even if the lookup then fails,
        // because CloseConn has to close it.
        c->svc = static_cast<InetSvcRef>(cookie);
        // The answer is written straight into the Conn, so hinfo must stay in place until the
        // lookup ends or the service is closed.
        if (OTInetStringToAddress(c->svc, c->host, &c->hinfo) != kOTNoError)
            OTAtomicSetBit(&c->lookup, kAbort);
    } else if (code == T_DNRSTRINGTOADDRCOMPLETE) {
        OTAtomicSetBit(&c->lookup, result == kOTNoError ? kResolved : kAbort);
    }
}

// Carries the endpoint from bind to connect to data transfer, each completion starting the next
// step. T_DATA and T_GODATA fall to the default and are merely recorded, since the job tries OTRcv
// or OTSnd again after each yield anyway.
void EndpointNotifier(void *context, OTEventCode code, OTResult result, void *)
{
    auto *c = static_cast<Conn *>(context);
    NoteCall(c, code);
    switch (code) {
    case T_BINDCOMPLETE: {
        OTAtomicClearBit(&c->state, kPending);
        if (result != kOTNoError) {
            OTAtomicSetBit(&c->state, kAbort);
            break;
        }
        InetAddress a;
        // Uses the first address the lookup gave; further ones are not tried.
        OTInitInetAddress(&a, c->port, c->hinfo.addrs[0]);
        TCall call{};
        call.addr.buf = reinterpret_cast<UInt8 *>(&a);
        call.addr.len = sizeof a;
        // The endpoint is asynchronous here, so kOTNoDataErr is the answer for a connect that has
        // started. The outcome follows as T_CONNECT or T_DISCONNECT, and other results count as
        // failure.
        if (OTConnect(c->ep, &call, nullptr) != kOTNoDataErr)
            OTAtomicSetBit(&c->state, kAbort);
        break;
    }
    case T_CONNECT:
        // The connect must be taken with OTRcvConnect before kConnected is set, so that a job
        // released by that bit finds the endpoint ready for data.
        if (result != kOTNoError || OTRcvConnect(c->ep, nullptr) != kOTNoError)
            OTAtomicSetBit(&c->state, kAbort);
        else
            OTAtomicSetBit(&c->state, kConnected);
        break;
    case T_DISCONNECT: {
        // Comes both for a refused connect and for a reset later on. Open turns this bit into 17,
        // Step turns it into 27.
        OTAtomicSetBit(&c->state, kPeerClosed);
        TDiscon d{};
        // Taking the disconnect yields the reason and leaves the endpoint idle, which is what
        // permits the unbind.
        if (OTRcvDisconnect(c->ep, &d) == kOTNoError) {
            c->reason = d.reason;
            EXPECT_EQ(OTUnbind(c->ep), noErr);
        }
        break;
    }
    case T_ORDREL:
        OTAtomicSetBit(&c->state, kPeerClosed);
        // A release has two halves. If we have not sent ours, the endpoint goes to T_INREL and
        // must stay bound; it is T_IDLE, and can be unbound, when our half went out earlier.
        if (OTRcvOrderlyDisconnect(c->ep) == kOTNoError && OTGetEndpointState(c->ep) == T_IDLE) {
            EXPECT_EQ(OTUnbind(c->ep), noErr);
        }
        break;
    case T_DISCONNECTCOMPLETE:
    case kOTProviderIsClosed: OTAtomicSetBit(&c->state, kClosed); break;
    default: break;
    }
}

// Yields until one of the bits in `done` or `fail` is set; true for done.
bool Wait(const UInt8 *bits, UInt8 done, UInt8 fail)
{
    for (;;) {
        // The yield comes before the tests because it gives the notifiers their chance to change
        // the bits. There is no time limit here; the deadline in RunJob ends a wait that hangs.
        EXPECT_EQ(YieldToAnyThread(), noErr);
        // Failure is tested first, so a cancel wins when both kinds of bit are set in the same
        // yield.
        if (*bits & fail)
            return false;
        if (*bits & done)
            return true;
    }
}

// Name lookup, then connect: 0, 16 (lookup failed) or 17 (connect failed).
int Open(Conn *c, const char *host, InetPort port)
{
    // Copies at most 255 characters; the last byte keeps the zero from the initializer, so a
    // longer name is cut but still terminated.
    std::strncpy(c->host, host, sizeof c->host - 1);
    c->port = port;
    // Set before the open starts, so that the completion's clear cannot come ahead of it.
    OTAtomicSetBit(&c->lookup, kOpening);
    if (OTAsyncOpenInternetServicesInContext(kDefaultInternetServicesPath, 0, LookupNotifier, c, nullptr) != kOTNoError)
        return 16;
    if (!Wait(&c->lookup, 1 << kResolved, 1 << kAbort))
        return 16;
    OSStatus err;
    // Opened without a notifier, so the call itself returns the endpoint or null. On this and
    // later failures the providers already opened stay in the Conn for CloseConn to release.
    c->ep = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    if (!c->ep)
        return 17;
    OTAtomicSetBit(&c->state, kPending);
    // The notifier and asynchronous mode must be in place before OTBind, because T_BINDCOMPLETE is
    // what starts the connect. The chain stops at the first call that returns an error.
    if (OTSetAsynchronous(c->ep) || OTSetBlocking(c->ep) || OTInstallNotifier(c->ep, EndpointNotifier, c) ||
        OTBind(c->ep, nullptr, nullptr))
        return 17;
    // Waits for mask 2 and fails on 8 or 4. A closed peer counts as failure because a refused
    // connect shows up as T_DISCONNECT, without any T_CONNECT.
    if (!Wait(&c->state, 1 << kConnected, (1 << kAbort) | (1 << kPeerClosed)))
        return 17;
    return 0;
}

// One wait step: 63 when cancelled, 27 when the peer closed, else 0.
int Step(Conn *c)
{
    EXPECT_EQ(YieldToAnyThread(), noErr);
    // A cancel outranks a closed peer: with both bits set the result is 63.
    if (c->state & (1 << kAbort))
        return 63;
    if (c->state & (1 << kPeerClosed))
        return 27;
    return 0;
}

// Receives what has come: 0 or 26.
int Receive(Conn *c)
{
    char buf[4000];
    OTFlags flags;
    OTResult n = OTRcv(c->ep, buf, sizeof buf, &flags);
    if (n > 0) {
        c->input.append(buf, size_t(n));
        c->reads++;
        return 0;
    }
    // Nothing to read is no error; the caller loops, and its next Step yields before another try.
    if (n == kOTNoDataErr)
        return 0;
    // A pending T_GODATA only says that sending is possible again, so the read is simply repeated
    // later. Other pending events make the result 26.
    if (n == kOTLookErr && OTLook(c->ep) == T_GODATA)
        return 0;
    return 26;
}

// Serves lines from the buffer first and touches the network only when no full line is there. With
// "+OK\r\n1 1" buffered it returns "+OK" and keeps "1 1" for the next call.
int ReadLine(Conn *c, std::string *line)
{
    for (;;) {
        size_t eol = c->input.find("\r\n");
        if (eol != std::string::npos) {
            *line = c->input.substr(0, eol);
            c->input.erase(0, eol + 2);
            return 0;
        }
        if (int e = Step(c))
            return e;
        if (int e = Receive(c))
            return e;
    }
}

// Copes with partial sends: if OTSnd takes 4 of 10 bytes, the next pass offers the remaining 6
// from offset 4. On kOTFlowErr the offset stays put and the same bytes are offered again after a
// yield.
int SendAll(Conn *c, const std::string &bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        if (int e = Step(c))
            return e;
        OTResult n = OTSnd(c->ep, const_cast<char *>(bytes.data() + at), OTByteCount(bytes.size() - at), 0);
        if (n >= 0)
            at += size_t(n);
        else if (n == kOTFlowErr)
            c->flowSeen = true;
        else
            return 23;
    }
    return 0;
}

// Reads a reply ended by a line holding a single dot.
int ReadMultiLine(Conn *c, std::string *text)
{
    for (;;) {
        // An empty reply is the bare dot line, since the line end before it went with the status
        // line. Otherwise "1 5\r\n.\r\n" matches at 3, and the text is the first 3 + 2 characters,
        // "1 5\r\n".
        size_t end = c->input == ".\r\n" ? 0 : c->input.find("\r\n.\r\n");
        if (end != std::string::npos) {
            *text = end == 0 ? std::string() : c->input.substr(0, end + 2);
            // Drops the whole buffer, including anything past the dot line, so the next command
            // must not be sent before this returns.
            c->input.clear();
            return 0;
        }
        if (int e = Step(c))
            return e;
        if (int e = Receive(c))
            return e;
    }
}

// May be called repeatedly, because each reference is set to null once closed. The tests call it
// in the job and again on the main thread, where it does work only if the job ended before its own
// call.
void CloseConn(Conn *c)
{
    if (c->ep) {
        EXPECT_EQ(OTSetSynchronous(c->ep), noErr);
        // An explicit disconnect is sent only for a connection that was up and was then cancelled
        // or closed by the peer. After a normal end the provider is just closed.
        if ((c->state & (1 << kConnected)) && (c->state & ((1 << kAbort) | (1 << kPeerClosed))))
            (void)OTSndDisconnect(c->ep, nullptr);  // kOTOutStateErr when the reset already ended it
        EXPECT_EQ(OTCloseProvider(c->ep), kOTNoError);
        c->ep = nullptr;
    }
    if (c->svc) {
        EXPECT_EQ(OTSetSynchronous(c->svc), noErr);
        EXPECT_EQ(OTCloseProvider(c->svc), kOTNoError);
        c->svc = nullptr;
    }
}

// Adapts a std::function to the thread entry signature. It receives a pointer, so the function
// object must live as long as the thread runs.
void *RunFunction(void *p)
{
    (*static_cast<std::function<void()> *>(p))();
    return nullptr;
}

struct LoopReport {
    long turns = 0;            // turns of the main thread
    double longestTurnMs = 0;  // the longest time the main thread waited for a turn
};

// Runs `job` on a thread while the main thread acts as the event loop
// (waiting a little in the I/O poll, then yielding).  `onTurn` runs at each
// turn of the main thread.
LoopReport RunJob(std::function<void()> job, std::function<void(long)> onTurn = nullptr)
{
    LoopReport report;
    ThreadID t;
    // The thread is cooperative, so the job first runs when the main thread yields in the loop
    // below. The pointer to the parameter stays valid because RunJob does not return before the
    // thread has ended or been disposed of.
    EXPECT_EQ(NewThread(kCooperativeThread, RunFunction, &job, 0, kCreateIfNeeded, nullptr, &t), noErr);
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // Once the job has returned, its thread ID is no longer known and the call gives an error,
    // which ends the loop.
    while (GetThreadState(t, nullptr) == noErr) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "job did not end";
            // Stops the job in the middle of its wait, so a CloseConn inside it never runs; the
            // caller's own call covers that.
            EXPECT_EQ(DisposeThread(t, nullptr, false), noErr);
            break;
        }
        IOPollRun(2);
        // The clock starts after the poll, so the figure covers just the time other threads held
        // the processor.
        auto before = Clock::now();
        EXPECT_EQ(YieldToAnyThread(), noErr);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        report.longestTurnMs = std::max(report.longestTurnMs, ms);
        report.turns++;
        if (onTurn)
            onTurn(report.turns);
    }
    return report;
}

class Network : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Keep a failing DNS query short wherever the tests run.
        setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
        ASSERT_EQ(InitOpenTransportInContext(kInitOTForApplicationMask, nullptr), kOTNoError);
    }
};

TEST_F(Network, ConnectCommandSplitMultiLineReplyAndOrderlyClose)
{
    const std::string listing = "+OK 3 messages\r\n1 120\r\n2 340\r\n..dot-stuffed\r\n3 9\r\n.\r\n";
    ScriptedServer server({Accept(), Send("+OK ready\r\n"), Expect("LIST"), Send(listing, 2, 1), Expect("QUIT"),
                           Send("+OK bye\r\n"), Close()});
    Conn c;
    std::string greeting, first, body;
    int openResult = -1, quitResult = -1;
    LoopReport report = RunJob([&] {
        openResult = Open(&c, "127.0.0.1", server.port());
        if (openResult)
            return;
        EXPECT_EQ(ReadLine(&c, &greeting), 0);
        EXPECT_EQ(SendAll(&c, "LIST\r\n"), 0);
        // The status line is taken on its own first, so ReadMultiLine sees only the body. The body
        // keeps its doubled dot: undoing the dot stuffing is left to the caller.
        EXPECT_EQ(ReadLine(&c, &first), 0);
        EXPECT_EQ(ReadMultiLine(&c, &body), 0);
        EXPECT_EQ(SendAll(&c, "QUIT\r\n"), 0);
        std::string bye;
        quitResult = ReadLine(&c, &bye);
        // The server closes after its answer: the peer-closed bit comes.
        while (Step(&c) == 0) {
        }
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(server.Finish(), "");
    ASSERT_EQ(openResult, 0);
    EXPECT_EQ(greeting, "+OK ready");
    EXPECT_EQ(first, "+OK 3 messages");
    EXPECT_EQ(body, "1 120\r\n2 340\r\n..dot-stuffed\r\n3 9\r\n");
    EXPECT_GT(c.reads, 5) << "the reply should have come in many small reads";
    // Both are correct: Step looks at the peer-closed bit before Receive is called, so a close
    // noticed in the same yield as the answer gives 27.
    EXPECT_TRUE(quitResult == 0 || quitResult == 27);
    EXPECT_TRUE(c.state & (1 << kPeerClosed));
    EXPECT_FALSE(c.state & (1 << kAbort));
    EXPECT_TRUE(Has(c.events, T_OPENCOMPLETE));
    EXPECT_TRUE(Has(c.events, T_DNRSTRINGTOADDRCOMPLETE));
    EXPECT_TRUE(Has(c.events, T_BINDCOMPLETE));
    EXPECT_TRUE(Has(c.events, T_CONNECT));
    EXPECT_TRUE(Has(c.events, T_DATA));
    EXPECT_TRUE(Has(c.events, T_ORDREL));
    EXPECT_STREQ(c.hinfo.name, "127.0.0.1");
    EXPECT_EQ(c.hinfo.addrs[0], 0x7F000001u);
    // The event loop kept its turns while the job waited for the network.
    EXPECT_GT(report.turns, 10);
    EXPECT_LT(report.longestTurnMs, 500.0);
}

TEST_F(Network, NotifiersRunOnlyInsideYieldsOnTheProgramsThreads)
{
    ScriptedServer server({Accept(), Send("+OK\r\n"), Expect("QUIT"), Close()});
    Conn c;
    RunJob([&] {
        // A fatal assertion returns from the lambda only. The test body goes on, which is why the
        // CloseConn after RunJob is needed.
        ASSERT_EQ(Open(&c, "127.0.0.1", server.port()), 0);
        size_t before = c.events.size();
        // No yield: however long we wait, no notifier runs.
        usleep(50 * 1000);
        EXPECT_EQ(c.events.size(), before);
        std::string line;
        EXPECT_EQ(ReadLine(&c, &line), 0);
        EXPECT_EQ(SendAll(&c, "QUIT\r\n"), 0);
        while (Step(&c) == 0) {
        }
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(server.Finish(), "");
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(c.notifierThreads.empty());
    ThreadID main = kApplicationThreadID;
    for (ThreadID t : c.notifierThreads)
        EXPECT_TRUE(t == main || t > kApplicationThreadID) << t;
}

TEST_F(Network, ARefusedConnectionIsADisconnect)
{
    // A port with nobody listening.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, getsockname tells which, and closing the socket
    // leaves it without a listener.
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    close(s);

    Conn c;
    int result = -1;
    OTResult stateAfter = -1;
    RunJob([&] {
        result = Open(&c, "127.0.0.1", ntohs(a.sin_port));
        // Must be read before CloseConn, which sets the endpoint to null.
        stateAfter = OTGetEndpointState(c.ep);
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(result, 17);
    EXPECT_TRUE(Has(c.events, T_DISCONNECT));
    EXPECT_FALSE(Has(c.events, T_CONNECT));
    EXPECT_EQ(c.reason, kECONNREFUSEDErr);
    // The T_DISCONNECT branch of the notifier has already unbound the endpoint.
    EXPECT_EQ(stateAfter, T_UNBND);
}

TEST_F(Network, AResetEndsTheWaitWithTheReason)
{
    // The pause lets the greeting be read before the reset; with the peer-closed bit already set,
    // the first ReadLine could end with 27 as well.
    ScriptedServer server({Accept(), Send("+OK hello\r\n"), Pause(50), Reset()});
    Conn c;
    int second = -1;
    std::string line;
    RunJob([&] {
        ASSERT_EQ(Open(&c, "127.0.0.1", server.port()), 0);
        EXPECT_EQ(ReadLine(&c, &line), 0);
        std::string none;
        second = ReadLine(&c, &none);
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(server.Finish(), "");
    EXPECT_EQ(line, "+OK hello");
    EXPECT_EQ(second, 27);
    EXPECT_TRUE(Has(c.events, T_DISCONNECT));
    EXPECT_EQ(c.reason, kECONNRESETErr);
}

TEST_F(Network, ANameThatDoesNotResolveFailsTheLookup)
{
    Conn c;
    int result = -1;
    RunJob([&] {
        // Names under .invalid are reserved never to resolve. Open stops before it opens an
        // endpoint, so only the service is left to close.
        result = Open(&c, "no-such-host.invalid", 110);
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(result, 16);
    EXPECT_TRUE(Has(c.events, T_DNRSTRINGTOADDRCOMPLETE));
    EXPECT_TRUE(c.lookup & (1 << kAbort));
    EXPECT_FALSE(c.lookup & (1 << kResolved));
}

TEST_F(Network, ACancelWhileConnectingEndsTheWaitAtOnce)
{
    // A listener that accepts nobody, its queue filled, so that our
    // connection stays under way.
    ScriptedServer server({}, 0, false);
    std::vector<int> fillers;
    for (int i = 0; i < 3; i++) {
        // Non-blocking, so that connect returns at once even when the queue is full; its result is
        // not needed. The sockets stay open until the job is over to keep the queue occupied.
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(f, reinterpret_cast<sockaddr *>(&a), sizeof a);
        fillers.push_back(f);
    }
    usleep(100 * 1000);

    Conn c;
    int result = -1;
    OTResult stateAtCancel = -1;
    auto cancelledAt = Clock::now();
    double cancelToEndMs = 0;
    int turnsConnecting = 0;
    RunJob(
        [&] {
            result = Open(&c, "127.0.0.1", server.port());
            cancelToEndMs = std::chrono::duration<double, std::milli>(Clock::now() - cancelledAt).count();
            CloseConn(&c);
        },
        [&](long) {
            // Cancel once the connection has been under way for 20 turns.
            if (c.ep && OTGetEndpointState(c.ep) == T_OUTCON && ++turnsConnecting == 20) {
                // What the progress window's Stop button does.
                stateAtCancel = OTGetEndpointState(c.ep);
                // Taken before the bits are set, so the measured time covers the whole reaction to
                // the cancel.
                cancelledAt = Clock::now();
                // The cancel only sets bits, one for each of the two waits in Open, and leaves the
                // endpoint alone. The job sees it after its next yield and closes everything
                // itself.
                OTAtomicSetBit(&c.state, kAbort);
                OTAtomicSetBit(&c.lookup, kAbort);
            }
        });
    CloseConn(&c);
    for (int f : fillers)
        close(f);
    // Still -1 if the connection was never seen under way for 20 turns, so this shows that the
    // cancel really happened.
    EXPECT_EQ(stateAtCancel, T_OUTCON);
    EXPECT_EQ(result, 17);
    EXPECT_FALSE(Has(c.events, T_CONNECT));
    // Without the cancel the wait would last until the connection timed out;
    // the bound leaves room for a loaded machine.
    EXPECT_LT(cancelToEndMs, 3000.0);
}

TEST_F(Network, FlowControlHoldsTheSenderUntilThePeerReads)
{
    // 33,554,432 bytes, meant to be far more than the socket buffers hold, so OTSnd has to answer
    // kOTFlowErr while the server pauses.
    const size_t total = 32 * 1024 * 1024;
    ScriptedServer server({Accept(), AwaitData(), Pause(300), DrainToEnd()}, 4, true, 64 * 1024);
    Conn c;
    int sent = -1;
    RunJob([&] {
        ASSERT_EQ(Open(&c, "127.0.0.1", server.port()), 0);
        sent = SendAll(&c, std::string(total, 'x'));
        // An orderly release still delivers the queued bytes, which the count drained by the
        // server confirms. The state is T_OUTREL because the peer has not released its half.
        EXPECT_EQ(OTSndOrderlyDisconnect(c.ep), kOTNoError);
        EXPECT_EQ(OTGetEndpointState(c.ep), T_OUTREL);
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(server.Finish(), "");
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(c.flowSeen);
    EXPECT_TRUE(Has(c.events, T_GODATA));
    EXPECT_EQ(server.bytesDrained(), total);
}

// Raw calls, without a notifier: data sent before the peer's close is read
// first, then the close shows through OTLook.
TEST_F(Network, DataBeforeAnOrderlyCloseIsReadFirst)
{
    ScriptedServer server({Accept(), Send("abc"), Close()});
    OSStatus err;
    EndpointRef ep = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    ASSERT_NE(ep, nullptr);
    ASSERT_EQ(OTBind(ep, nullptr, nullptr), kOTNoError);  // synchronous
    EXPECT_EQ(OTGetEndpointState(ep), T_IDLE);
    InetAddress a;
    OTInitInetAddress(&a, server.port(), 0x7F000001);
    TCall call{};
    call.addr.buf = reinterpret_cast<UInt8 *>(&a);
    call.addr.len = sizeof a;
    ASSERT_EQ(OTConnect(ep, &call, nullptr), kOTNoError);  // synchronous: waits
    EXPECT_EQ(OTGetEndpointState(ep), T_DATAXFER);
    ASSERT_EQ(OTSetAsynchronous(ep), kOTNoError);
    // With this OTRcv answers kOTNoDataErr instead of waiting, and the loop can poll under its
    // deadline.
    ASSERT_EQ(OTSetNonBlocking(ep), kOTNoError);
    std::string got;
    OTResult r = 0;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        // Two bytes are too few for "abc", so at least two reads are needed and the close must not
        // show up between them.
        char buf[2];
        r = OTRcv(ep, buf, sizeof buf, nullptr);
        if (r > 0)
            got.append(buf, size_t(r));
        else if (r == kOTNoDataErr)
            IOPollRun(5);
        else
            break;
    }
    EXPECT_EQ(got, "abc");
    EXPECT_EQ(r, kOTLookErr);
    EXPECT_EQ(OTLook(ep), T_ORDREL);
    EXPECT_EQ(OTRcvOrderlyDisconnect(ep), kOTNoError);
    // The walk back to unbound: the peer's release gives T_INREL, our own gives T_IDLE, and only
    // then does the unbind succeed.
    EXPECT_EQ(OTGetEndpointState(ep), T_INREL);
    EXPECT_EQ(OTRcvOrderlyDisconnect(ep), kOTNoReleaseErr);
    EXPECT_EQ(OTSndOrderlyDisconnect(ep), kOTNoError);
    EXPECT_EQ(OTGetEndpointState(ep), T_IDLE);
    EXPECT_EQ(OTUnbind(ep), kOTNoError);
    EXPECT_EQ(OTCloseProvider(ep), kOTNoError);
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Network, CallsOutOfTurnAndOnClosedProvidersAreRefused)
{
    OSStatus err;
    EXPECT_EQ(OTOpenEndpointInContext(OTCreateConfiguration("udp"), 0, nullptr, &err, nullptr), nullptr);
    EXPECT_NE(err, kOTNoError);
    EndpointRef ep = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    ASSERT_NE(ep, nullptr);
    InetAddress a;
    OTInitInetAddress(&a, 1, 0x7F000001);
    TCall call{};
    call.addr.buf = reinterpret_cast<UInt8 *>(&a);
    call.addr.len = sizeof a;
    EXPECT_EQ(OTConnect(ep, &call, nullptr), kOTOutStateErr);  // not bound
    ASSERT_EQ(OTBind(ep, nullptr, nullptr), kOTNoError);
    EXPECT_EQ(OTBind(ep, nullptr, nullptr), kOTOutStateErr);
    TCall empty{};
    // The endpoint is bound by now, so it is the empty address that is refused and not the state.
    EXPECT_EQ(OTConnect(ep, &empty, nullptr), kOTBadAddressErr);
    char buf[4];
    EXPECT_EQ(OTRcv(ep, buf, sizeof buf, nullptr), kOTOutStateErr);
    EXPECT_EQ(OTSnd(ep, buf, sizeof buf, 0), kOTOutStateErr);
    EXPECT_EQ(OTRcvDisconnect(ep, nullptr), kOTNoDisconnectErr);
    EXPECT_EQ(OTLook(ep), 0);
    EXPECT_EQ(OTCloseProvider(ep), kOTNoError);
    // A closed reference may still be passed in: the calls answer kOTBadReferenceErr, as they do
    // for null.
    EXPECT_EQ(OTRcv(ep, buf, sizeof buf, nullptr), kOTBadReferenceErr);
    EXPECT_EQ(OTGetEndpointState(ep), kOTBadReferenceErr);
    EXPECT_EQ(OTCloseProvider(ep), kOTBadReferenceErr);
    EXPECT_EQ(OTSetAsynchronous(nullptr), kOTBadReferenceErr);
}

TEST_F(Network, ClosingTheServiceForgetsALookupUnderWay)
{
    // A numeric lookup ends within microseconds, sometimes before the first
    // poll hands over the open: try until one is caught still under way.
    Conn c;
    for (int attempt = 0; attempt < 200; attempt++) {
        // The service of the last attempt is closed before the Conn is overwritten, since its
        // reference would otherwise be lost and its lookup could still write into hinfo.
        if (c.svc) {
            EXPECT_EQ(OTCloseProvider(c.svc), noErr);
        }
        c = Conn{};
        std::strcpy(c.host, "127.0.0.1");
        ASSERT_EQ(OTAsyncOpenInternetServicesInContext(kDefaultInternetServicesPath, 0, LookupNotifier, &c, nullptr),
                  kOTNoError);
        IOPollRun(0);  // open completes and the lookup starts
        // Exactly one event means the open has completed and the lookup has not answered yet.
        if (c.events == std::vector<OTEventCode>{T_OPENCOMPLETE})
            break;
    }
    ASSERT_EQ(c.events, std::vector<OTEventCode>{T_OPENCOMPLETE}) << "no lookup was caught under way";
    ASSERT_NE(c.svc, nullptr);
    // A pattern no lookup would leave, so that a late write into hinfo shows in the check at the
    // end.
    std::memset(&c.hinfo, 0xAB, sizeof c.hinfo);
    EXPECT_EQ(OTCloseProvider(c.svc), kOTNoError);
    // Gives a late answer ample chance to arrive before its absence is checked.
    for (int i = 0; i < 50; i++)
        IOPollRun(5);
    EXPECT_EQ(c.events, std::vector<OTEventCode>{T_OPENCOMPLETE});
    EXPECT_EQ(static_cast<unsigned char>(c.hinfo.name[0]), 0xABu);  // left alone
}

TEST_F(Network, ASynchronousLookupAnswersAtOnce)
{
    OSStatus err;
    InetSvcRef svc = OTOpenInternetServicesInContext(kDefaultInternetServicesPath, 0, &err, nullptr);
    ASSERT_NE(svc, nullptr);
    InetHostInfo info;
    char numeric[] = "127.0.0.1";
    EXPECT_EQ(OTInetStringToAddress(svc, numeric, &info), kOTNoError);
    EXPECT_EQ(info.addrs[0], 0x7F000001u);
    // The structure starts uninitialized, so this zero was written by the call: it marks the end
    // of the address list.
    EXPECT_EQ(info.addrs[1], 0u);
    char empty[] = "";
    EXPECT_EQ(OTInetStringToAddress(svc, empty, &info), kOTBadNameErr);
    EXPECT_EQ(OTCloseProvider(svc), kOTNoError);
}

TEST_F(Network, ClosingTheLayerAbortsWhatIsStillOpen)
{
    ScriptedServer server({Accept(), DrainToEnd()});
    Conn c;
    RunJob([&] {
        ASSERT_EQ(Open(&c, "127.0.0.1", server.port()), 0);
        CloseOpenTransportInContext(nullptr);  // the program quits with the connection open
        // Step gives 0 because kOTProviderIsClosed sets kClosed, a bit Step does not look at.
        EXPECT_EQ(Step(&c), 0);                // the notifier hears of it at the next yield
        EXPECT_TRUE(c.state & (1 << kClosed));
        char buf[8];
        // The reference itself remains valid, hence a state error and not kOTBadReferenceErr; the
        // provider must still be closed by CloseConn.
        EXPECT_EQ(OTRcv(c.ep, buf, sizeof buf, nullptr), kOTOutStateErr);
        EXPECT_EQ(OTSnd(c.ep, buf, sizeof buf, 0), kOTOutStateErr);
        CloseConn(&c);
    });
    CloseConn(&c);
    EXPECT_EQ(server.Finish(), "");
    EXPECT_TRUE(Has(c.events, kOTProviderIsClosed));
    // New providers work again afterwards.
    OSStatus err;
    // Works without a second InitOpenTransportInContext, so tests that run after this one are not
    // affected.
    EndpointRef ep = OTOpenEndpointInContext(OTCreateConfiguration("tcp"), 0, nullptr, &err, nullptr);
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(OTBind(ep, nullptr, nullptr), kOTNoError);
    EXPECT_EQ(OTCloseProvider(ep), kOTNoError);
}

TEST(AtomicBits, AnswerThePreviousValue)
{
    UInt8 b = 0;
    EXPECT_FALSE(OTAtomicSetBit(&b, 3));
    EXPECT_EQ(b, 0x08);
    EXPECT_TRUE(OTAtomicSetBit(&b, 3));
    EXPECT_TRUE(OTAtomicTestBit(&b, 3));
    EXPECT_FALSE(OTAtomicTestBit(&b, 0));
    OTAtomicSetBit(&b, 0);
    // Bits 0 and 3 make 0x09 here; clearing bit 3 reports that it was set and leaves 0x01.
    EXPECT_TRUE(OTAtomicClearBit(&b, 3));
    EXPECT_EQ(b, 0x01);
    EXPECT_FALSE(OTAtomicClearBit(&b, 3));
}

}  // namespace
