// What the send job makes of SMTP replies that a server may lawfully give, or
// that a liar gives: reply lines as long as the standard allows (read whole)
// and longer ones (refused as too long, the server named); a sender refused
// for a while (the message stays queued and goes later with its own
// sender) and one refused for good (one more try with the empty sender).
// The server is the tests' scripted one, or aiosmtpd read back by python3;
// the drafts' marks are read back from the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/send_job.h"
#include "transfer/smtp.h"

using namespace pop_script;

namespace {

constexpr UInt32 kRunFlags = kSmrSndWait | kSmrSndNow;

std::string PendingParam()
{
    ConstStr255Param p = DlgInfPrmGet();
    return std::string(reinterpret_cast<const char *>(p + 1), p[0]);
}

// A reply line of exactly `length` characters (its line end not counted)
// beginning with `head`.
std::string LineOf(const std::string &head, size_t length) { return head + std::string(length - head.size(), 'r'); }

class SmtpReplies : public SendStoreTest {
protected:
    // The envelope of one message to a@example.com from the account's
    // sender against the scripted server; its code.
    SInt16 Envelope(unsigned port)
    {
        account_->SetText(kAcoTxtSmt, LocalServer(port));
        const AdsEnt *to = AdsParOne("a@example.com");
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        job.body = [&](WindowRef w) { err = ThrCmdSndSmtInt(w, "t@example.jp", &to, 1, nullptr); };
        EXPECT_TRUE(RunNetJob(job));
        return err;
    }
    // The greeting and EHLO of a server that offers nothing, then `more`.
    static std::vector<PopStep> Greeted(const std::string &greeting, const std::string &ehlo,
                                        const std::vector<PopStep> &more)
    {
        std::vector<PopStep> steps = {Send(greeting), ExpectAny(), Send(ehlo)};
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    }
};

}  // namespace

// Every reply line up to 512 characters is read whole: a greeting, an EHLO
// line and a reply to MAIL FROM of that length pass.  One character more is
// refused as too long, whatever step meets it, and the alert names the
// server; the connection ends there (no QUIT).
TEST_F(SmtpReplies, LinesAsLongAsTheStandardAllowsAreReadWholeAndLongerOnesRefused)
{
    const std::string greeting = LineOf("220 ", 512) + "\r\n";
    const std::string ehlo = LineOf("250-", 512) + "\r\n250 fine\r\n";
    {
        ScriptedPop server(Greeted(greeting, ehlo,
                                   {Expect("MAIL FROM:<t@example.jp>"), Send(LineOf("250 ", 512) + "\r\n"),
                                    Expect("RCPT TO:<a@example.com>"), Send("250 ok\r\n"), Expect("DATA"),
                                    Send("354 go\r\n"), Expect("QUIT"), Send("221 bye\r\n"), WaitClose()}));
        ASSERT_NE(server.port(), 0u);
        EXPECT_EQ(Envelope(server.port()), 0) << PendingParam();
        EXPECT_EQ(server.Finish(), "");
    }
    const std::string tooLong = LineOf("250 ", 513) + "\r\n";
    const struct {
        const char *step;
        std::vector<PopStep> steps;
    } cases[] = {
        {"greeting", {Send(LineOf("220 ", 513) + "\r\n"), ExpectEof()}},
        {"EHLO", Greeted(greeting, LineOf("250-", 513) + "\r\n250 fine\r\n", {ExpectEof()})},
        {"MAIL FROM", Greeted(greeting, ehlo, {Expect("MAIL FROM:<t@example.jp>"), Send(tooLong), ExpectEof()})},
        {"RCPT TO",
         Greeted(greeting, ehlo,
                 {Expect("MAIL FROM:<t@example.jp>"), Send("250 ok\r\n"), Expect("RCPT TO:<a@example.com>"),
                  Send("550-" + std::string(600, 'x') + "\r\n550 no\r\n"), ExpectEof()})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        ScriptedPop server(c.steps);
        ASSERT_NE(server.port(), 0u);
        DlgInfPrmClr();
        EXPECT_EQ(Envelope(server.port()), kErrReplyLong);
        EXPECT_EQ(PendingParam(), "127.0.0.1");
        EXPECT_EQ(server.Finish(), "");
    }
}

// A sender refused for a while (4xx) is not replaced by the empty one: the
// envelope ends there.  Only a lasting refusal (5xx) gets the one more try
// with the empty sender.
TEST_F(SmtpReplies, OnlyALastingRefusalOfTheSenderIsTriedAgainWithTheEmptySender)
{
    const std::string greeting = "220 ready\r\n", ehlo = "250 hi\r\n";
    const struct {
        const char *reply;
        bool empty;  // MAIL FROM:<> follows
    } cases[] = {
        {"451 4.3.0 try later\r\n", false},
        {"421-closing\r\n421 4.7.0 come back later\r\n", false},
        {"450 mailbox busy\r\n", false},
        {"550 5.7.1 not you\r\n", true},
        {"553-no\r\n553 such sender\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        std::vector<PopStep> more = {Expect("MAIL FROM:<t@example.jp>"), Send(c.reply)};
        if (c.empty) {
            more.insert(more.end(), {Expect("MAIL FROM:<>"), Send("250 ok\r\n"), Expect("RCPT TO:<a@example.com>"),
                                     Send("250 ok\r\n"), Expect("DATA"), Send("354 go\r\n")});
        }
        more.insert(more.end(), {Expect("QUIT"), Send("221 bye\r\n"), WaitClose()});
        ScriptedPop server(Greeted(greeting, ehlo, more));
        ASSERT_NE(server.port(), 0u);
        EXPECT_EQ(Envelope(server.port()), c.empty ? 0 : kErrSmtpFrom);
        EXPECT_EQ(server.Finish(), "");
    }
}

// A queued message whose sender the server refuses for a while stays
// queued, its own sender kept: the next try (a server that takes it)
// delivers it from the account's address, not from the empty sender.
TEST_F(SmtpReplies, AMessageWhoseSenderWasRefusedForAWhileGoesLaterFromItsOwnSender)
{
    TocSmr *draft = Draft({"friend@example.net", "Later", "Not now, later.", kSmrQueued});
    ASSERT_NE(draft, nullptr);
    {
        ScriptedPop server({Send("220 ready\r\n"), ExpectAny(), Send("250 hi\r\n"),
                            Expect("MAIL FROM:<owner@example.org>"), Send("451 4.3.0 try again later\r\n"),
                            Expect("QUIT"), Send("221 bye\r\n"), WaitClose()});
        ASSERT_NE(server.port(), 0u);
        account_->SetText(kAcoTxtSmt, LocalServer(server.port()));
        ASSERT_NE(CmdSndQue(0), nullptr);
        ASSERT_TRUE(RunJobs());
        EXPECT_EQ(server.Finish(), "") << "no MAIL FROM:<> followed";
    }
    EXPECT_EQ(LastReport(), kErrSmtpFrom);
    ASSERT_EQ(Drafts(), std::vector<TocSmr *>{draft});
    EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent | kSmrQueued), UInt32(kSmrQueued)) << "still queued";

    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, LocalServer(sink.port()));
    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    const std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "owner@example.org");
    EXPECT_EQ(got[0].to, std::vector<std::string>{"friend@example.net"});
    EXPECT_NE(got[0].data.find("Not now, later."), std::string::npos);
}

namespace {

// The most one reply may hold, lowered for a test and put back however it
// ends.
struct ReplyLimit {
    explicit ReplyLimit(OtpAsyTxtLim limit) { global_smt_rpl_lim = limit; }
    ~ReplyLimit() { global_smt_rpl_lim = kSmtRplLim; }
};

// `count` reply lines of `width` characters each (line ends not counted):
// continuation lines with `code`, the last one ending the reply.
std::string Reply(const std::string &code, int count, size_t width = 8)
{
    std::string text;
    for (int i = 1; i <= count; i++)
        text += LineOf(code + (i < count ? "-" : " "), width) + "\r\n";
    return text;
}

}  // namespace

// A reply is read only as long as a real server's could run: one as long as
// the bound (in lines, or in bytes) passes, and one that runs past it, or
// never ends, stops the envelope at whatever step it comes, with the alert
// of a reply without end naming the server and the connection closed (no
// QUIT).  The bound is lowered here; at the program's own bound a flood of
// EHLO lines stops as well, long before the server gives up.
TEST_F(SmtpReplies, AReplyWithoutEndIsBoundAtEveryStep)
{
    const std::string ok = "250 ok\r\n";
    const std::string endless = "250-more of the same\r\n";
    {
        SCOPED_TRACE("the program's own bound");
        ScriptedPop server({Send("220 hi\r\n"), ExpectAny(), Flood(endless, 16 * 1024)});
        ASSERT_NE(server.port(), 0u);
        EXPECT_EQ(Envelope(server.port()), kErrReplyLong);
        EXPECT_EQ(server.Finish(), "");
    }
    const ReplyLimit limit({20, 1000});
    // Ten continuation lines of a hundred bytes each with their CR LFs.
    const std::string thousand = Reply("250", 11, 98).substr(0, 1000);
    {
        // Twenty lines; a thousand bytes.
        ScriptedPop server({Send(Reply("220", 20)), ExpectAny(), Send(Reply("250", 10, 98)),
                            Expect("MAIL FROM:<t@example.jp>"), Send(Reply("250", 20)),
                            Expect("RCPT TO:<a@example.com>"), Send(ok), Expect("DATA"), Send(Reply("354", 2, 498)),
                            Expect("QUIT"), Send("221 bye\r\n"), WaitClose()});
        ASSERT_NE(server.port(), 0u);
        EXPECT_EQ(Envelope(server.port()), 0) << PendingParam();
        EXPECT_EQ(server.Finish(), "");
    }
    const struct {
        const char *step;
        std::vector<PopStep> steps;
    } cases[] = {
        {"greeting, one line too many", {Send(Reply("220", 21)), ExpectEof()}},
        {"greeting refused, without end", {Send("554-no\r\n"), Flood("554-still no\r\n", 16 * 1024)}},
        {"EHLO, a line past a thousand bytes", Greeted("220 hi\r\n", thousand + "250 x\r\n", {ExpectEof()})},
        {"EHLO, without end", {Send("220 hi\r\n"), ExpectAny(), Flood(endless, 16 * 1024)}},
        {"MAIL FROM", Greeted("220 hi\r\n", ok, {Expect("MAIL FROM:<t@example.jp>"), Flood(endless, 16 * 1024)})},
        {"RCPT TO",
         Greeted("220 hi\r\n", ok,
                 {Expect("MAIL FROM:<t@example.jp>"), Send(ok), Expect("RCPT TO:<a@example.com>"),
                  Flood("550-no such user\r\n", 16 * 1024)})},
        {"DATA",
         Greeted("220 hi\r\n", ok,
                 {Expect("MAIL FROM:<t@example.jp>"), Send(ok), Expect("RCPT TO:<a@example.com>"), Send(ok),
                  Expect("DATA"), Send(Reply("354", 21)), ExpectEof()})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        ScriptedPop server(c.steps);
        ASSERT_NE(server.port(), 0u);
        DlgInfPrmClr();
        EXPECT_EQ(Envelope(server.port()), kErrReplyLong);
        EXPECT_EQ(PendingParam(), "127.0.0.1");
        EXPECT_EQ(server.Finish(), "");
    }
}

// The end of the data answered without end: the send stops there with the
// same alert.
TEST_F(SmtpReplies, AReplyWithoutEndToTheDataEndStopsTheSend)
{
    const ReplyLimit limit({20, 1000});
    ScriptedPop server(Greeted("220 hi\r\n", "250 ok\r\n",
                               {Expect("MAIL FROM:<t@example.jp>"), Send("250 ok\r\n"),
                                Expect("RCPT TO:<a@example.com>"), Send("250 ok\r\n"), Expect("DATA"),
                                Send("354 go\r\n"), Expect("Subject: endless"), Expect(""), Expect("Body."),
                                Expect("."), Flood("250-queued\r\n", 16 * 1024)}));
    ASSERT_NE(server.port(), 0u);
    account_->SetText(kAcoTxtSmt, LocalServer(server.port()));
    const AdsEnt *to = AdsParOne("a@example.com");
    SInt16 err = -1;
    NetJob job;
    job.mode = kPgsModSnd;
    job.body = [&](WindowRef w) {
        err = ThrCmdSndSmtInt(w, "t@example.jp", &to, 1, nullptr);
        const std::string data = "Subject: endless\r\n\r\nBody.\r\n";
        if (!err)
            err = OtpAsySnd(OtpAsyEptGet(w), data.data(), UInt32(data.size()), false);
        if (!err)
            err = SmtDatEnd(w);
    };
    ASSERT_TRUE(RunNetJob(job));
    EXPECT_EQ(err, kErrReplyLong);
    EXPECT_EQ(PendingParam(), "127.0.0.1");
    EXPECT_EQ(server.Finish(), "");
}
