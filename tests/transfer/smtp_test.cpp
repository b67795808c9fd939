// The SMTP envelope: reply analysis; whole dialogues against the tests'
// aiosmtpd server, which keeps what it receives; every refusal from the
// tests' scripted server, with its code and the server line kept for the
// error message; POP before SMTP against the private Dovecot.
#include "transfer/smtp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/password_scrambler.h"
#include "platform/system/date_time.h"
#include "store/store_reports.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/smtp_account.h"
#include "transfer/send_hook.h"

namespace wl = window_loop;
using namespace pop_script;

namespace {

// The parameter is a Pascal string: its first byte holds the length and the text follows, so "421
// busy" is stored as 8 and then eight characters. The length is passed on because no terminator is
// relied upon.
std::string PendingParam()
{
    ConstStr255Param p = DlgInfPrmGet();
    return std::string(reinterpret_cast<const char *>(p + 1), p[0]);
}

// Gives each test its own sending account and an empty alert parameter. The account object owns
// what aco_ points to, so aco_ must not be used once account_ is reset. Deliver runs a whole
// message inside a network job and answers the first error met.
class Smtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        account_ = std::make_unique<SmtpAccount>();
        aco_ = account_->aco();
        DlgInfPrmClr();
    }
    void TearDown() override
    {
        account_.reset();
        DlgInfPrmClr();
        // The stall limit is not part of the account, so it would carry over into the next test if
        // it were not put back here.
        OtpAsyStlSet(0);
        wl::clear();
    }
    // The account argument is ignored: the text goes to the fixture's own account whatever is
    // passed.
    void SetText(Aco *, int index, const std::string &text) { account_->SetText(index, text); }
    void UseAuth(const std::string &user, const std::string &password) { account_->UseAuth(user, password); }
    // Runs the envelope, then (when it succeeds) `data` and the end.
    SInt16 Deliver(unsigned port, const char *from, const std::vector<std::string> &to, const std::string &data)
    {
        SetText(aco_, kAcoTxtSmt, LocalServer(port));
        std::vector<const AdsEnt *> recipients;
        for (const std::string &a : to)
            recipients.push_back(AdsParOne(a.c_str()));
        // Starts as a failure, so a job whose body never ran cannot pass for a delivery, which
        // answers 0.
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        // The body captures locals by reference; they have to outlive the job, which is why
        // RunNetJob is waited for before err is returned.
        job.body = [&](WindowRef w) {
            err = ThrCmdSndSmtInt(w, from, recipients.data(), UInt32(recipients.size()), nullptr);
            // Each step runs only after the one before it answered 0. A refused envelope therefore
            // sends no data, and its code is the one returned.
            if (!err)
                err = OtpAsySnd(OtpAsyEptGet(w), data.data(), UInt32(data.size()), false);
            if (!err)
                err = SmtDatEnd(w);
        };
        EXPECT_TRUE(RunNetJob(job));
        return err;
    }
    std::unique_ptr<SmtpAccount> account_;
    Aco *aco_ = nullptr;
};

// The dot line is written already doubled, because the data goes out as given and the server
// removes one dot. The text ends with a line end so that the closing dot stands on a line of its
// own.
const std::string kBody = "Subject: hello\r\n\r\nline one\r\n..a dot line\r\n";

// The expected name comes from SmtHelNam itself, so the scripts fit whatever host the tests run
// on.
std::string HelloName()
{
    char name[256];
    SmtHelNam(name, sizeof name);
    return name;
}

}  // namespace

TEST_F(Smtp, ReplyLinesAreJudgedByCodeAndContinuation)
{
    // The result is 0 when the first three characters equal the code, and 1 otherwise; "2500"
    // therefore passes for 250. Only a hyphen after the code announces more lines. A line too
    // short to hold a code, such as "25", is a refusal and also the last line, so nobody waits for
    // a continuation.
    struct Case {
        const char *line;
        const char *code;
        SInt16 result;
        bool last;
    } cases[] = {
        {"250 OK", "250", 0, true},
        {"250-SIZE 100", "250", 0, false},
        {"554 no", "250", 1, true},
        {"554-no", "250", 1, false},
        {"25", "250", 1, true},
        {"", "250", 1, true},
        {"250", "250", 0, true},
        {"2500", "250", 0, true},
        {"220-greeting", "220", 0, false},
    };
    for (const Case &c : cases) {
        Boolean last = false;
        EXPECT_EQ(SmtAna(c.line, std::strlen(c.line), c.code, &last), c.result) << c.line;
        EXPECT_EQ(bool(last), c.last) << c.line;
    }
}

TEST_F(Smtp, APlainDialogueDeliversEnvelopeAndData)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    ASSERT_EQ(Deliver(sink.port(), "Taro Yamada <taro@example.jp>",
                      {"a@example.com", "B <b@example.net>", "c@example.com"}, kBody),
              0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].helo, HelloName()) << "this host's name, not the server's";
    EXPECT_EQ(got[0].from, "taro@example.jp");
    // Display names are dropped, and the recipients arrive in the order they were given.
    EXPECT_EQ(got[0].to, (std::vector<std::string>{"a@example.com", "b@example.net", "c@example.com"}));
    EXPECT_EQ(got[0].data, "Subject: hello\r\n\r\nline one\r\n.a dot line\r\n") << "the server undid the doubled dot";
    EXPECT_EQ(got[0].login, "");
}

TEST_F(Smtp, SendersWithoutAFieldOrUnparsableGoOutEmpty)
{
    // The cast gives both list elements the type const char *; a bare nullptr beside a string
    // would leave the loop's type undeducible.
    for (const char *from : {static_cast<const char *>(nullptr), ""}) {
        // A new server for each round, so its message list holds that round's delivery alone.
        SmtpSink sink;
        ASSERT_EQ(Deliver(sink.port(), from, {"a@example.com"}, kBody), 0);
        std::vector<SinkMessage> got = sink.Messages();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].from, "<>") << (from ? from : "(no field)");
    }
    // The address is 300 + 12 = 312 characters long. A sender that long is replaced by the empty
    // one and the message still goes, whereas an overlong recipient ends the envelope with an
    // error.
    std::string longFrom = "x <" + std::string(300, 'a') + "@example.com>";
    SmtpSink sink;
    ASSERT_EQ(Deliver(sink.port(), longFrom.c_str(), {"a@example.com"}, kBody), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].from, "<>");
}

TEST_F(Smtp, ARefusedSenderIsRetriedOnceWithTheEmptySender)
{
    SmtpSink sink({"--refuse-sender", "taro@example.jp"});
    // The answer is 0 although the first MAIL FROM was refused: the outcome of the retry counts.
    ASSERT_EQ(Deliver(sink.port(), "taro@example.jp", {"a@example.com"}, kBody), 0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "<>");
}

TEST_F(Smtp, AuthLoginUsesTheAccountsAddressAndLogsIn)
{
    SmtpSink sink({"--auth", "mailer", "pass word", "--require-auth"});
    UseAuth("mailer", "pass word");
    ASSERT_EQ(Deliver(sink.port(), "Other <other@example.com>", {"a@example.com"}, kBody), 0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].login, "mailer");
    EXPECT_EQ(got[0].from, "owner@example.org");
    EXPECT_EQ(got[0].helo, HelloName());
}

TEST_F(Smtp, AuthFailuresAndMissingAuthAreRefused)
{
    {
        SmtpSink sink({"--auth", "mailer", "pass word", "--require-auth"});
        UseAuth("mailer", "wrong");
        // A failed login is reported under the EHLO step's code; the server's 535 line, kept as
        // the parameter, is what tells the two apart.
        EXPECT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), kErrSmtpEhlo);
        EXPECT_EQ(PendingParam().substr(0, 3), "535");
        EXPECT_TRUE(sink.Messages().empty());
    }
    {
        SmtpSink sink({"--auth", "mailer", "pass word", "--require-auth"});
        // Only the flag is cleared and the user and password texts stay, so the flag alone decides
        // whether a login is tried. Without one, the server's 530 comes at MAIL FROM.
        FleAcoFlgSet(aco_, kAcoFlgAut, false);
        EXPECT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), kErrSmtpFrom);
        EXPECT_EQ(PendingParam().substr(0, 3), "530");
        EXPECT_TRUE(sink.Messages().empty());
    }
}

TEST_F(Smtp, ARefusedRecipientEndsTheEnvelope)
{
    // The third of four recipients is refused. The first two were accepted by then, yet no message
    // may reach them: the envelope goes through for all recipients or for none.
    SmtpSink sink({"--refuse-rcpt", "c@example.com"});
    EXPECT_EQ(Deliver(sink.port(), "t@example.jp", {"a@example.com", "b@example.com", "c@example.com", "d@example.com"},
                      kBody),
              kErrSmtpRcpt);
    EXPECT_EQ(PendingParam(), "550 recipient refused");
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(Smtp, NoSendingAccountSendsNothing)
{
    FleAcoFlgSet(aco_, kAcoFlgSmt, false);
    SInt16 err = -1;
    NetJob job;
    job.mode = kPgsModSnd;
    // No server is set and the recipient list is null with a count of 0, since the missing account
    // must be noticed before either is needed.
    job.body = [&](WindowRef w) { err = ThrCmdSndSmtInt(w, nullptr, nullptr, 0, nullptr); };
    ASSERT_TRUE(RunNetJob(job));
    EXPECT_EQ(err, kErrSmtpNoAccount);
}

namespace {

// The steps of a plain dialogue with one recipient, from the greeting on,
// with the reply to step `refused` replaced by `reply` (and nothing after
// it but QUIT).
std::vector<PopStep> Script(const std::string &helo, int refused, const std::string &reply)
{
    // The row number is the step number used by the cases and by the loop below: 0 greeting, 1
    // HELO, 2 sender, 3 empty sender, 4 to 6 recipients, 7 DATA, 8 the closing dot. A row added in
    // between shifts the tests on i and the steps in the case table.
    std::vector<std::pair<std::string, std::string>> dialogue = {
        {"", "220 ready\r\n"},
        {"HELO " + helo, "250 hi\r\n"},
        {"MAIL FROM:<t@example.jp>", "250 ok\r\n"},
        {"MAIL FROM:<>", "250 ok\r\n"},
        {"RCPT TO:<a@example.com>", "250 ok\r\n"},
        {"RCPT TO:<b@example.com>", "250 ok\r\n"},
        {"RCPT TO:<c@example.com>", "250 ok\r\n"},
        {"DATA", "354 go\r\n"},
        {".", "250 kept\r\n"},
    };
    std::vector<PopStep> steps;
    for (int i = 0; i < int(dialogue.size()); i++) {
        if (i == 1) {  // a server of old, that knows no EHLO
            // EHLO is turned down first, so the client falls back to HELO and a refusal at step 1
            // gives the HELO code.
            steps.push_back(Expect("EHLO " + helo));
            steps.push_back(Send("502 not known\r\n"));
        }
        if (i == 3 && refused != 2)
            continue;  // the empty sender only follows a refused one
        if (!dialogue[i].first.empty())
            steps.push_back(Expect(dialogue[i].first));
        // The closing dot was pushed just above, so the drain is inserted in front of it: the 42
        // bytes of kBody are taken before the dot is expected.
        if (i == 8)
            steps.insert(steps.end() - 1, Drain(int(kBody.size())));
        if (i == 2 && refused == 2) {
            steps.push_back(Send(reply));  // then the retry with the empty sender
            continue;
        }
        // With step 6 refused, rows 0 to 2, 4 and 5 get their normal replies, row 6 gets the
        // refusal and DATA is never expected. With step 2 refused, the same reply goes to both the
        // sender and the empty sender, and the script stops after the second.
        if (i == refused || (refused == 2 && i == 3)) {
            steps.push_back(Send(reply));
            break;
        }
        steps.push_back(Send(dialogue[i].second));
    }
    // A refusal at any step must still be followed by QUIT.
    steps.push_back(Expect("QUIT"));
    steps.push_back(Send("221 bye\r\n"));
    steps.push_back(WaitClose());
    return steps;
}

}  // namespace

TEST_F(Smtp, EachRefusalGivesItsStepsCodeAndLine)
{
    struct Case {
        int step;
        std::string reply;
        SInt16 code;
        // The server line kept for the alert, without its line end. For a reply of several lines
        // it is the last one: "220-first" followed by "421 then not" is judged by, and kept as,
        // the second line.
        std::string param;
    } cases[] = {
        {0, "421 busy\r\n", kErrSmtpGreeting, "421 busy"},
        {0, "220-first\r\n421 then not\r\n", kErrSmtpGreeting, "421 then not"},
        {1, "501 bad name\r\n", kErrSmtpHelo, "501 bad name"},
        {1, "250-fine\r\n554 but no\r\n", kErrSmtpHelo, "554 but no"},
        {2, "550 not you\r\n", kErrSmtpFrom, "550 not you"},
        {6, "550 no such user\r\n", kErrSmtpRcpt, "550 no such user"},
        {7, "554 no data\r\n", kErrSmtpData, "554 no data"},
        {8, "552 too big\r\n", kErrSmtpData, "552 too big"},
    };
    for (const Case &c : cases) {
        ScriptedPop server(Script(HelloName(), c.step, c.reply));
        ASSERT_NE(server.port(), 0u);
        DlgInfPrmClr();
        // Three recipients, because the script expects a RCPT TO for a, b and c; step 6 is the
        // refusal of the last.
        EXPECT_EQ(Deliver(server.port(), "t@example.jp", {"a@example.com", "b@example.com", "c@example.com"}, kBody),
                  c.code)
            << c.reply;
        EXPECT_EQ(PendingParam(), c.param);
        EXPECT_EQ(server.Finish(), "") << c.reply;
    }
}

// The end of the data sent whole, and then no whole reply: the server
// closes at once, or in the middle of a reply of several lines, or says
// nothing until the client gives up.  The message may have been delivered:
// that is told apart from a refusal.
TEST_F(Smtp, AnEndOfDataWithoutAReplyIsNoRefusal)
{
    struct Case {
        const char *name;
        // What the server does once it has read the closing dot. Only the refused case expects a
        // QUIT, since in the others the client has no whole reply to go on.
        std::vector<PopStep> after;
        SInt16 code;
    } const cases[] = {
        {"closed at once", {Close()}, kErrSmtpNoAnswer},
        {"closed inside its reply", {Send("250-queued as 12\r\n"), Close()}, kErrSmtpNoAnswer},
        {"silent", {WaitClose()}, kErrSmtpNoAnswer},
        {"refused", {Send("554 rejected\r\n"), Expect("QUIT"), Send("221 bye\r\n"), WaitClose()}, kErrSmtpData},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PopStep> steps = {Send("220 ready\r\n"), Expect("EHLO " + HelloName()), Send("250 hi\r\n"),
                                      Expect("MAIL FROM:<t@example.jp>"), Send("250 ok\r\n"),
                                      Expect("RCPT TO:<a@example.com>"), Send("250 ok\r\n"), Expect("DATA"),
                                      Send("354 go\r\n"), Drain(int(kBody.size())), Expect(".")};
        steps.insert(steps.end(), c.after.begin(), c.after.end());
        ScriptedPop server(steps);
        ASSERT_NE(server.port(), 0u);
        // The limit is in ticks, 60 to the second, so 2 * 60 is 120. The name is made a
        // std::string first because comparing two char pointers would compare addresses.
        OtpAsyStlSet(std::string(c.name) == "silent" ? 2 * 60 : 0);  // give up on the silence after 2 s
        EXPECT_EQ(Deliver(server.port(), "t@example.jp", {"a@example.com"}, kBody), c.code);
        OtpAsyStlSet(0);
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST_F(Smtp, MultiLineRepliesPassWhenTheirLastLineAgrees)
{
    // A client that took "220-one" for the whole greeting would read the lines left over as the
    // answer to its EHLO, and be out of step from there on. The null sender makes MAIL FROM:<> the
    // expected command.
    std::vector<PopStep> steps = {Send("220-one\r\n220-two\r\n220 three\r\n"),
                                  Expect("EHLO " + HelloName()),
                                  Send("250-a\r\n250-b\r\n250 c\r\n"),
                                  Expect("MAIL FROM:<>"),
                                  Send("250 ok\r\n"),
                                  Expect("RCPT TO:<a@example.com>"),
                                  Send("250 ok\r\n"),
                                  Expect("DATA"),
                                  Send("354 go\r\n"),
                                  Drain(int(kBody.size())),
                                  Expect("."),
                                  Send("250 kept\r\n"),
                                  Expect("QUIT"),
                                  Send("221 bye\r\n"),
                                  WaitClose()};
    ScriptedPop server(steps);
    EXPECT_EQ(Deliver(server.port(), nullptr, {"a@example.com"}, kBody), 0);
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(Smtp, ControlBytesAndOverlongCommandsAreRefusedBeforeSending)
{
    // 260 letters and 12 more make a recipient of 272 characters, too long for a command.
    std::string longAddress = std::string(260, 'a') + "@example.com";
    // Built by hand to carry a line end inside the address: sent as it stands, it would put RSET
    // on the wire as a command of its own. The texts are literals, so they must not be written to
    // or freed.
    AdsEnt crlf{nullptr, const_cast<char *>("x"), nullptr, const_cast<char *>("a@example.com\r\nRSET")};
    struct Case {
        const AdsEnt *recipient;
        SInt16 code;
    } cases[] = {{AdsParOne(longAddress.c_str()), kErrSmtpRcpt}, {&crlf, kErrSmtpRcpt}};
    for (const Case &c : cases) {
        // QUIT is expected straight after the reply to MAIL FROM, so a RCPT TO sent even in part
        // would break the script.
        std::vector<PopStep> steps = {Send("220 ready\r\n"), Expect("EHLO " + HelloName()),
                                      Send("250 hi\r\n"),    Expect("MAIL FROM:<t@example.jp>"),
                                      Send("250 ok\r\n"),    Expect("QUIT"),
                                      Send("221 bye\r\n"),   WaitClose()};
        ScriptedPop server(steps);
        SetText(aco_, kAcoTxtSmt, LocalServer(server.port()));
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        // Called directly and not through Deliver, which parses its recipients from text and could
        // not pass the hand-made entry on unchanged.
        job.body = [&](WindowRef w) { err = ThrCmdSndSmtInt(w, "t@example.jp", &c.recipient, 1, nullptr); };
        ASSERT_TRUE(RunNetJob(job));
        EXPECT_EQ(err, c.code);
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST_F(Smtp, PopBeforeSmtpLogsInUnlessFresh)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    ASSERT_TRUE(dovecot.running()) << dovecot.error();
    FleAcoFlgSet(aco_, kAcoFlgPopSmt, true);
    SetText(aco_, kAcoTxtPop, LocalServer(dovecot.port()));
    SetText(aco_, kAcoTxtUsr, "reader");
    std::string password = "pass word";
    FleAcoFlgSet(aco_, kAcoFlgSavPas, false);  // the password typed earlier in this run
    std::snprintf(aco_->pas_typed, sizeof aco_->pas_typed, "%s", password.c_str());
    // One server takes the messages of the whole test, so the counts add up: 1 after the first
    // login, still 1 after the refused one, 2 after the fresh one and 4 after the two
    // stored-password rounds.
    SmtpSink sink;
    // Taken before the delivery, so a pop_tick at or past it can only have been set by this login.
    UInt32 before = TickCount();
    ASSERT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), 0);
    EXPECT_GE(aco_->pop_tick, before) << "the login time was recorded";
    EXPECT_EQ(sink.Messages().size(), 1u);

    // A refused login ends the message before the SMTP server is reached.
    std::snprintf(aco_->pas_typed, sizeof aco_->pas_typed, "%s", "wrong");
    // A login 1000 ticks old, some 17 seconds, no longer counts as fresh, so the wrong password is
    // really tried.
    aco_->pop_tick = TickCount() - 1000;
    EXPECT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), kErrPopPass);
    EXPECT_EQ(sink.Messages().size(), 1u);

    // A login of a moment ago is fresh: no POP login (the wrong password
    // would refuse it), straight to SMTP.
    aco_->pop_tick = TickCount();
    EXPECT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), 0);
    EXPECT_EQ(sink.Messages().size(), 2u);

    // A stored password, held in the clear as the accounts file leaves it in
    // memory, logs in by USER and PASS and by APOP as the receive job does.
    std::memset(aco_->pas_typed, 0, sizeof aco_->pas_typed);
    // The typed password was wiped just before, so a login that succeeds now must have used the
    // stored one.
    FleAcoFlgSet(aco_, kAcoFlgSavPas, true);
    SetText(aco_, kAcoTxtPas, password);
    // Set by hand because SetText replaces the text and leaves the length alone.
    aco_->pas_len = UInt16(password.size());
    for (bool apop : {false, true}) {
        FleAcoFlgSet(aco_, kAcoFlgApop, apop);
        // Aged again in each round: otherwise the login by USER and PASS would still be fresh in
        // the second round, and APOP would never be tried.
        aco_->pop_tick = TickCount() - 1000;
        const UInt32 start = TickCount();
        EXPECT_EQ(Deliver(sink.port(), nullptr, {"a@example.com"}, kBody), 0) << "apop " << apop;
        EXPECT_GE(aco_->pop_tick, start) << "apop " << apop;
    }
    EXPECT_EQ(sink.Messages().size(), 4u);
}

TEST_F(Smtp, TheEncodersSendThroughTheInstalledHook)
{
    // The hook lives in the global global_enc_hok, so it has to be emptied again before the test
    // ends.
    SmtEncHokIns();
    SmtpSink sink;
    SetText(aco_, kAcoTxtSmt, LocalServer(sink.port()));
    std::string bytes;
    // Since 37 is odd, each run of 256 steps gives every byte value once, and i / 256 shifts the
    // pattern from run to run, so a lost or repeated block would show. The 10000 bytes make 185
    // lines of 54 and leave 10 over for the tail.
    for (int i = 0; i < 10000; i++)
        bytes += char((i * 37 + i / 256) & 0xFF);
    const AdsEnt *to = AdsParOne("a@example.com");
    SInt16 err = -1;
    NetJob job;
    job.mode = kPgsModSnd;
    job.body = [&](WindowRef w) {
        err = ThrCmdSndSmtInt(w, "t@example.jp", &to, 1, nullptr);
        // An array and not a pointer, so that sizeof head - 1 gives the text's length without its
        // terminator.
        const char head[] = "Subject: data\r\n\r\n";
        if (!err)
            err = OtpAsySnd(OtpAsyEptGet(w), head, sizeof head - 1, false);
        Enc *enc = FleEncNew(nullptr, kEncB64Lin, global_b64);
        for (size_t i = 0; !err && i < bytes.size(); i++)
            err = FleEncB64Byt(w, enc, UInt8(bytes[i]));
        // Writes the last, short line: the 10 bytes that did not fill a line of 54. Without it the
        // message would end at byte 9990.
        if (!err)
            err = FleEncB64Tal(w, enc);
        // Freed whether or not the sending failed, as err only skips the steps around it.
        FleEncFre(enc);
        if (!err)
            err = SmtDatEnd(w);
    };
    ASSERT_TRUE(RunNetJob(job));
    // Emptied before the assertion on err, which would otherwise leave the test with the hook
    // still installed.
    global_enc_hok = FleEncHok{};
    ASSERT_EQ(err, 0);
    std::string expected = "Subject: data\r\n\r\n";
    // 54 bytes become 72 characters of base64, which fit the 80-byte buffer with their terminator;
    // the 10 left over become 16.
    for (size_t i = 0; i < bytes.size(); i += 54) {
        char line[80];
        size_t n = std::min<size_t>(54, bytes.size() - i);
        expected += std::string(FleEncB64Str(bytes.data() + i, SInt16(n), line)) + "\r\n";
    }
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    // The data can be compared whole, since base64 has no dot and so none of its lines needs one
    // doubled.
    EXPECT_EQ(got[0].data, expected);
}
