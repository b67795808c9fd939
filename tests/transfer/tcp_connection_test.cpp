// The connection of a network job against the tests' own scripted server:
// reply lines of every length and pace, dot-terminated replies whole and
// streamed, closes, resets, silence, cancels and flow control.
#include "transfer/tcp_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "store/store_reports.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "transfer/tcp_replies.h"

namespace wl = window_loop;
using namespace pop_script;

namespace {

// Connected compares the greeting with this text less its CR LF, so a script that greets
// differently stops before its own part runs.
const std::string kGreeting = "+OK ready\r\n";

// The stall time is set without naming a connection, so it outlasts the test that set it. TearDown
// puts it back to 0; otherwise a 30 or 60 from one test would carry over into the next.
class Tcp : public ::testing::Test {
protected:
    void SetUp() override { wl::fresh(); }
    void TearDown() override
    {
        OtpAsyStlSet(0);
        wl::clear();
    }
};

// Connects a job to the server and reads its greeting; then runs `then`.
void Connected(ScriptedPop &server, const std::function<void(WindowRef, OtpAsyEpt *)> &then, NetJob *job = nullptr)
{
    // A caller passes its own job when it needs onPass or mainPasses; the body of that job is
    // replaced here. A failed ASSERT inside the body leaves only the body, so `then` is skipped
    // and the result variables of the caller keep their starting values, which is why these start
    // at -1 rather than 0.
    NetJob local;
    NetJob &j = job ? *job : local;
    j.body = [&](WindowRef w) {
        ASSERT_EQ(OtpAsyOpn(w, LocalServer(server.port()).c_str(), kOtpAsyPrtPop), 0);
        OtpAsyEpt *ept = OtpAsyEptGet(w);
        char line[kOtpAsyRplMax + 1];
        ASSERT_EQ(OtpAsyResGet(ept, line), 0);
        ASSERT_STREQ(line, "+OK ready");
        then(w, ept);
    };
    ASSERT_TRUE(RunNetJob(j));
}

TEST_F(Tcp, ServerTextsGiveHostAndPort)
{
    struct Case {
        const char *text;
        SInt16 err;
        const char *host;
        UInt16 port;
    } cases[] = {
        {"pop.example.org:995", 0, "pop.example.org", 995},
        {"pop.example.org:", 0, "pop.example.org", 110},
        {"pop.example.org:0", 0, "pop.example.org", 110},
        {"pop.example.org", 0, "pop.example.org", 110},
        {"127.0.0.1:65535", 0, "127.0.0.1", 65535},
        {"host:65536", kErrConnect, "host", 0},
        {"\x83\x7a\x83\x58\x83\x67:25", 0, "\x83\x7a\x83\x58\x83\x67", 25},  // Japanese host text
    };
    // The second argument, 110, is the port used when the text gives none: a missing port, an
    // empty one and 0 all end as 110. 65535 is the highest port accepted and 65536 fails.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char host[256] = {};
        UInt16 port = 0;
        EXPECT_EQ(OtpAsyHstPrs(c.text, 110, host, sizeof host, &port), c.err);
        // Host and port are compared only on success, so the values in the failing row are not
        // checked.
        if (c.err == 0) {
            EXPECT_STREQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
    // 300 characters do not fit the 256-byte buffer, whose size is passed along; the answer is a
    // lookup error and not a shortened host name.
    std::string longHost(300, 'h');
    char host[256];
    UInt16 port;
    EXPECT_EQ(OtpAsyHstPrs(longHost.c_str(), 110, host, sizeof host, &port), kErrLookup);
}

// Reply lines: every line the standards allow (512 characters) is read
// whole; LF alone ends a line, a lone CR does not.  A longer line is refused
// as too long, whatever its length, never cut into a shorter reply: the
// connection ends there without QUIT.
TEST_F(Tcp, ReplyLinesAreReadWholeUpTo512CharactersAndLongerOnesRefused)
{
    std::string l300 = "+OK " + std::string(296, 'a');
    std::string l512 = "+OK ";
    // Cycling letters make a lost or shifted byte show up in the comparison, which a run of one
    // letter would hide in part. The 512 characters do not count the line end.
    for (int i = 0; l512.size() < 512; i++)
        l512 += char('a' + i % 26);
    // The long line and the LF-ended one after it go out in one send, so what is left over after
    // the first line has to be kept for the next read. The body sends no QUIT itself: it comes
    // when the job ends its connection.
    ScriptedPop server({Send(kGreeting), Send(l300 + "\r\n"), Send(l512 + "\r\n+OK after\n"), Send("ab\rcd\r\n"),
                        Send("+OK end\r\n"), Expect("QUIT"), Send("+OK bye\r\n"), ExpectEof()});
    std::vector<std::string> got;
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
        char line[kOtpAsyRplMax + 1];
        for (int i = 0; i < 5; i++) {
            ASSERT_EQ(OtpAsyResGet(ept, line), 0);
            got.push_back(line);
        }
    });
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], l300);
    EXPECT_EQ(got[1], l512) << "a line as long as the standards allow is whole";
    EXPECT_EQ(got[2], "+OK after");
    EXPECT_EQ(got[3], "ab\rcd");
    EXPECT_EQ(got[4], "+OK end");
    EXPECT_EQ(server.Finish(), "") << "QUIT on the sound connection";

    // With "+OK " in front these make 513 characters, one more than allowed, and 5004.
    for (const std::string &tail : {std::string(509, 'b'), std::string(5000, 'c')}) {
        SCOPED_TRACE(tail.size());
        for (const char *end : {"\r\n", "\n"}) {
            // "+OK next" follows in the same send: a reader that skipped or cut the long line
            // could take it for the reply. ExpectEof right after it makes a QUIT fail the script.
            ScriptedPop longer({Send(kGreeting), Send("+OK " + tail + end + "+OK next\r\n"), ExpectEof()});
            SInt16 err = -1;
            Connected(longer, [&](WindowRef, OtpAsyEpt *ept) {
                char line[kOtpAsyRplMax + 1];
                err = OtpAsyResGet(ept, line);
            });
            EXPECT_EQ(err, kErrReplyLong);
            EXPECT_EQ(longer.Finish(), "") << "the connection ended without a QUIT";
        }
    }
}

TEST_F(Tcp, BytesTricklingInKeepTheProgramLiveAndNeverTimeOut)
{
    std::string reply = "+OK one byte at a time, each within the stall time, all of them well beyond it\r\n";
    // The reply has 80 bytes, sent 25 ms apart, which makes about 2000 ms against a stall time of
    // one second. It only gets through if arriving bytes start the stall time again.
    ScriptedPop server({Send(kGreeting), Expect("NOOP"), Trickle(reply, 25), Expect("QUIT"), Send("+OK\r\n")});
    OtpAsyStlSet(60);  // one second; the whole reply takes about two
    NetJob job;
    std::string got;
    SInt16 err = -1;
    long passesBefore = 0;
    Connected(
        server,
        [&](WindowRef, OtpAsyEpt *ept) {
            char line[kOtpAsyRplMax + 1];
            // Counted from here so that the passes made while connecting do not help reach the
            // 100.
            passesBefore = job.mainPasses;
            err = OtpAsyCmd(ept, "NOOP", line);
            got = line;
        },
        &job);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(got + "\r\n", reply);
    EXPECT_GT(job.mainPasses - passesBefore, 100) << "the main loop ran while the job waited";
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, AReplyFollowedByACloseIsReadBeforeTheClose)
{
    ScriptedPop server({Send(kGreeting), Send("-ERR going away\r\n"), Close()});
    SInt16 first = -1, second = -1, wait = -1;
    std::string line1;
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
        // Let the close arrive before the reply is read.
        for (int i = 0; i < 1000000 && (wait = OtpAsyNul(ept, 0)) == 0; i++) {
        }
        char line[kOtpAsyRplMax + 1];
        // The close is already known at this point, yet the line received before it must still be
        // handed out; only the second read, with nothing left, gives the close as its result.
        first = OtpAsyResGet(ept, line);
        line1 = line;
        second = OtpAsyResGet(ept, line);
    });
    EXPECT_EQ(wait, kErrPeerClosed);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(line1, "-ERR going away");
    EXPECT_EQ(second, kErrPeerClosed);
    EXPECT_EQ(server.Finish(), "") << "no QUIT after the peer closed";
}

TEST_F(Tcp, SilenceFailsAfterTheStallTimeAndSkipsQuit)
{
    // The server keeps silent for 4000 ms, far longer than the stall time of half a second (30,
    // where 60 is one second), so the failure has to come from the waiting side.
    ScriptedPop server({Send(kGreeting), Expect("STAT"), Silence(4000), ExpectEof()});
    OtpAsyStlSet(30);
    SInt16 err = -1;
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
        char line[kOtpAsyRplMax + 1];
        err = OtpAsyCmd(ept, "STAT", line);
        // The failed wait leaves the abort bit set on the connection, and the script accordingly
        // expects the end of the stream where a QUIT would otherwise come.
        EXPECT_NE(ept->bits.state & kOtpAsyAbt, 0u);
    });
    EXPECT_EQ(err, kErrReceive);
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, ASendThatTheServerNeverTakesFailsAfterTheStallTime)
{
    // WaitClose stands here in place of ExpectEof because part of the block reaches the server
    // before the sending stalls, so data and not the end of the stream would be next to read.
    ScriptedPop server({Send(kGreeting), Silence(4000), WaitClose()});
    OtpAsyStlSet(60);
    const size_t size = 64 * 1024 * 1024;  // far more than the socket buffers hold
    std::string block(size, 'm');
    SInt16 err = -1;
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) { err = OtpAsyTxtPutPtr(ept, block.data(), UInt32(size)); });
    // A stalled send has its own code, kErrSend, while a stalled wait for a reply gives
    // kErrReceive.
    EXPECT_EQ(err, kErrSend);
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, ACancelEndsAWaitAtOnce)
{
    ScriptedPop server({Send(kGreeting), Expect("STAT"), Silence(3000), ExpectEof()});
    SInt16 err = -1;
    // Set only once the command is out, so that the cancel falls into the wait for the reply and
    // not into connecting or sending.
    bool waiting = false;
    NetJob job;
    job.onPass = [&](WindowRef w) {
        if (waiting && !WinPgsCanGet(w))
            WinPgsCanSet(w);
    };
    Connected(
        server,
        [&](WindowRef, OtpAsyEpt *ept) {
            char line[kOtpAsyRplMax + 1];
            // Without a line buffer the command returns once it is sent and leaves its reply
            // unread, which puts the wait into the separate OtpAsyResGet below.
            ASSERT_EQ(OtpAsyCmd(ept, "STAT", nullptr), 0);
            waiting = true;
            err = OtpAsyResGet(ept, line);
        },
        &job);
    EXPECT_EQ(err, kErrCancelled);
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, DotTerminatedRepliesWholeAndStreamed)
{
    // The line ".." is a stuffed single dot and must not end the text; only a line holding one
    // bare dot does.
    const std::string body = "first\r\n..stuffed\r\n..\r\nlast\r\n";
    // The first case puts the reply line and the text into one send, so bytes read past the reply
    // line must reach OtpAsyTxtGet. The second pauses between the CR and the LF of the dot line,
    // so the end has to be recognised across two reads.
    struct Case {
        const char *name;
        std::vector<PopStep> sends;
    } cases[] = {
        {"at once", {Send("+OK\r\n" + body + ".\r\n")}},
        {"terminator split", {Send("+OK\r\n" + body + ".\r"), Silence(200), Send("\n")}},
        {"byte by byte", {Send("+OK\r\n"), Trickle(body + ".\r\n", 2)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool streamed : {false, true}) {
            std::vector<PopStep> steps = {Send(kGreeting), Expect("RETR 1")};
            steps.insert(steps.end(), c.sends.begin(), c.sends.end());
            steps.insert(steps.end(), {Expect("QUIT"), Send("+OK\r\n")});
            ScriptedPop server(steps);
            std::string text;
            SInt16 err = -1;
            Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
                char line[kOtpAsyRplMax + 1];
                ASSERT_EQ(OtpAsyCmd(ept, "RETR 1", line), 0);
                if (streamed) {
                    err = OtpAsyTxtGet(
                        ept, nullptr,
                        [](const char *bytes, SInt32 n, void *ref) -> SInt16 {
                            // Appends, because the text may come in several pieces; n is the
                            // length of this piece alone.
                            static_cast<std::string *>(ref)->append(bytes, size_t(n));
                            return 0;
                        },
                        &text);
                } else {
                    Handle h = nullptr;
                    err = OtpAsyTxtGet(ept, &h, nullptr, nullptr);
                    // The handle belongs to the caller once it is filled, so it is disposed of
                    // here after copying.
                    if (h) {
                        text.assign(*h, size_t(GetHandleSize(h)));
                        DisposeHandle(h);
                    }
                }
            });
            EXPECT_EQ(err, 0);
            // Streamed text comes as sent, with CR LF and stuffed dots, and only the final dot
            // line is missing. The whole form is converted: "..stuffed" CR LF becomes ".stuffed"
            // CR, and ".." CR LF becomes "." CR.
            EXPECT_EQ(text, streamed ? body : "first\r.stuffed\r.\rlast\r");
            EXPECT_EQ(server.Finish(), "");
        }
    }
}

TEST_F(Tcp, OnlyTheDotLineIsAnEmptyText)
{
    ScriptedPop server({Send(kGreeting), Expect("TOP 1 0"), Send("+OK\r\n.\r\n"), Expect("QUIT"), Send("+OK\r\n")});
    // A starting value that no reply gives, so a body that stops early cannot pass for a result.
    std::string text = "unset";
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
        char line[kOtpAsyRplMax + 1];
        ASSERT_EQ(OtpAsyCmd(ept, "TOP 1 0", line), 0);
        Handle h = nullptr;
        ASSERT_EQ(OtpAsyTxtGet(ept, &h, nullptr, nullptr), 0);
        text.assign(*h, size_t(GetHandleSize(h)));
        DisposeHandle(h);
    });
    // Even without a line of text the handle holds one CR, so its size is 1 and not 0; code that
    // looks for an empty text must allow for this.
    EXPECT_EQ(text, "\r");
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, AReplyCutOffByACloseOrAResetFails)
{
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        // The pause gives the job time to read the lines first, since a reset can discard bytes
        // that have arrived but are still unread.
        ScriptedPop server({Send(kGreeting), Expect("RETR 1"), Send("+OK\r\nsome\r\nlines\r\n"), Silence(200),
                            reset ? Reset() : Close()});
        SInt16 err = -1;
        Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
            char line[kOtpAsyRplMax + 1];
            ASSERT_EQ(OtpAsyCmd(ept, "RETR 1", line), 0);
            Handle h = nullptr;
            err = OtpAsyTxtGet(ept, &h, nullptr, nullptr);
            // The two lines that did arrive are not handed out as a short message, and there is no
            // handle left to dispose of.
            EXPECT_EQ(h, nullptr);
        });
        EXPECT_EQ(err, kErrPeerClosed);
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST_F(Tcp, OpeningFailsWithTheStepsCode)
{
    struct Case {
        const char *name;
        std::string server;
        bool cancelFirst;
        SInt16 code;
    } cases[] = {
        {"a name that cannot be looked up", ":110", false, kErrLookup},
        {"a host name too long to look up", std::string(300, 'h'), false, kErrLookup},
        {"a port out of range", "127.0.0.1:70000", false, kErrConnect},
        {"nothing listens", LocalServer(TestFreePort()), false, kErrConnect},
        {"cancelled before connecting", "127.0.0.1:110", true, kErrCancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NetJob job;
        SInt16 err = -1;
        job.body = [&](WindowRef w) {
            if (c.cancelFirst)
                WinPgsCanSet(w);
            // With cancelFirst the job is already cancelled here and the code is kErrCancelled; a
            // cancel that comes during the opening gives kErrConnect instead, as the next test
            // shows.
            err = OtpAsyOpn(w, c.server.c_str(), kOtpAsyPrtPop);
            ASSERT_NE(OtpAsyEptGet(w), nullptr) << "kept for the close to free";
            EXPECT_NE(OtpAsyEptGet(w)->bits.state & kOtpAsyAbt, 0u);
        };
        DlgInfSetPrmTxt("20261215_042558_78");  // a draft's file name left by a save
        ASSERT_TRUE(RunNetJob(job));
        EXPECT_EQ(err, c.code);
        // The report beside a failure to reach the server names the server,
        // never the file.
        if (c.code != kErrCancelled) {
            // A Pascal string: its first byte is the length, which cannot exceed 255. That is why
            // the 300-character host is compared by its first 255 characters.
            Str255 shown;
            DlgInfPrmTak(shown, c.code, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(shown + 1), shown[0]), c.server.substr(0, 255));
        }
        // Clears the text so that what one case left cannot satisfy the next.
        DlgInfPrmClr();
    }
}

// A Stop while the name is being looked up ends that lookup; the second
// lookup runs to its end, and connecting then fails at once on the
// connection's abort bit.
TEST_F(Tcp, ACancelWhileOpeningEndsIn17WithTheJobCancelled)
{
    ScriptedPop server({});  // listening: without the cancel the connect would succeed
    NetJob job;
    bool duringLookup = false;
    job.onPass = [&](WindowRef w) {
        OtpAsyEpt *ept = OtpAsyEptGet(w);
        // Passes can come before the connection's record exists, and after the cancel there is
        // nothing more to do.
        if (!ept || WinPgsCanGet(w))
            return;
        bool looking = (ept->bits.lookupState & kOtpAsyPnd) || ept->service;
        // The lookup may be over before a pass sees it; an existing endpoint then triggers the
        // cancel instead, so the job is cancelled in either case.
        if (looking || ept->endpoint) {
            duringLookup = looking && !(ept->bits.lookupState & kOtpAsyRsv);
            WinPgsCanSet(w);
        }
    };
    SInt16 err = -1;
    UInt32 lookupAtEnd = 0;
    UInt8 cancelled = 0;
    job.body = [&](WindowRef w) {
        err = OtpAsyOpn(w, LocalServer(server.port()).c_str(), kOtpAsyPrtPop);
        // Read inside the body, while the connection's record still exists.
        lookupAtEnd = OtpAsyEptGet(w)->bits.lookupState;
        cancelled = WinPgsCanGet(w);
    };
    ASSERT_TRUE(RunNetJob(job));
    EXPECT_EQ(err, kErrConnect);
    EXPECT_EQ(cancelled, 1) << "the job reports the cancel, not the code";
    // Which phase the cancel hits depends on timing, so the test report notes it and the check on
    // the lookup bits runs only when it applies.
    RecordProperty("cancelledDuringLookup", duringLookup ? "yes" : "no");
    if (duringLookup) {
        // Of the two bits masked out, the resolved one must be set and the abort one clear.
        EXPECT_EQ(lookupAtEnd & (kOtpAsyRsv | kOtpAsyAbt), kOtpAsyRsv) << "the second lookup ran to its end";
    }
}

TEST_F(Tcp, AnOverlongCommandIsRefusedAndNothingIsSent)
{
    // NOOP is the first thing the script accepts after the greeting, so even a part of the refused
    // 256-character command reaching the server would fail it.
    ScriptedPop server({Send(kGreeting), Expect("NOOP"), Send("+OK\r\n"), Expect("QUIT"), Send("+OK\r\n")});
    SInt16 longErr = -1, after = -1;
    Connected(server, [&](WindowRef, OtpAsyEpt *ept) {
        char line[kOtpAsyRplMax + 1];
        std::string command(256, 'X');
        longErr = OtpAsyCmd(ept, command.c_str(), line);
        after = OtpAsyCmd(ept, "NOOP", line);
    });
    EXPECT_EQ(longErr, kErrSend);
    EXPECT_EQ(after, 0) << "the connection stays sound";
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Tcp, BulkSendingAdvancesTheBarByTheBytesTaken)
{
    const int size = 8 * 1024 * 1024;  // more than the socket buffers take at once
    // The server reads nothing for the first 300 ms, so the socket buffers fill and the block has
    // to go out in several parts. Drain then takes exactly the size of the block before the reply
    // is sent.
    ScriptedPop server(
        {Send(kGreeting), Silence(300), Drain(size), Send("+OK got it\r\n"), Expect("QUIT"), Send("+OK\r\n")});
    std::string block(size_t(size), 'm');
    double bar = 0;
    std::string reply;
    Connected(server, [&](WindowRef w, OtpAsyEpt *ept) {
        WinPgsBarSetTot(w, size);
        ASSERT_EQ(OtpAsyTxtPutPtr(ept, block.data(), UInt32(size)), 0);
        // Taken before the reply is read, so it shows the sending alone. It must equal 8,388,608
        // exactly: a part counted twice after a partial send, or left out, would show.
        bar = WinPgsRfcGet(w)->barJob;
        char line[kOtpAsyRplMax + 1];
        ASSERT_EQ(OtpAsyResGet(ept, line), 0);
        reply = line;
    });
    EXPECT_EQ(bar, double(size));
    EXPECT_EQ(reply, "+OK got it");
    EXPECT_EQ(server.Finish(), "");
}

}  // namespace
