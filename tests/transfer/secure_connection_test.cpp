// Secure connections: the readers of CAPA and EHLO replies; the receive job
// against a private Dovecot that takes no login in the clear, over STLS and
// over TLS from the first byte, judged by python3's poplib and Dovecot's
// log; the SMTP dialogue against aiosmtpd with STARTTLS and with TLS from
// the first byte; and the certificates a job must refuse (unknown issuer,
// another name, expired), with a recorder between the program and the
// server showing that nothing of the login left the program; a handshake
// that hangs, cancelled and stalled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "platform/system/date_time.h"
#include "shell/information_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "tests/common/required_tools.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "tests/transfer/smtp_account.h"
#include "transfer/pop3.h"
#include "transfer/server_capabilities.h"
#include "transfer/smtp.h"
#include "transfer/tcp_connection.h"
#include "transfer/tls_session.h"

namespace wl = window_loop;

namespace {

std::string Text(ConstStr255Param p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

std::string Reason(TlsWhy why)
{
    Str255 text;
    WinBasStrGet(text, kTlsStrLst, why);
    return Text(text);
}

std::string Base64(const std::string &bytes)
{
    static const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        UInt32 v = UInt32(UInt8(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= UInt32(UInt8(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            v |= UInt8(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

}  // namespace

TEST(ServerCapabilities, CapaListingsNameStlsOnlyAsACapability)
{
    struct Case {
        const char *text;
        bool stls;
    } cases[] = {
        {"USER\rSTLS\rUIDL\r", true},
        {"USER\r\nstls\r\n", true},
        {"STLS", true},
        {"TOP\nSTLS extra\n", true},
        {"  STLS\r", false},  // not a capability's name at the line's start
        {"USER\rSTLSX\rXSTLS\r", false},
        {"IMPLEMENTATION STLS\r", false},
        {"", false},
        {"STL", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bool(CapPopStls(c.text, std::strlen(c.text))), c.stls) << c.text;
    // A NUL ends a line; the bytes after it are still read.
    const char withNul[] = "USER\0STLS\r";
    EXPECT_TRUE(CapPopStls(withNul, sizeof withNul - 1));
    // Only the given length is looked at.
    EXPECT_FALSE(CapPopStls("USER\rSTLS\r", 6));
}

TEST(ServerCapabilities, EhloLinesOfferStarttlsOnlyInPositiveLines)
{
    struct Case {
        const char *line;
        bool startTls;
    } cases[] = {
        {"250-STARTTLS", true},   {"250 STARTTLS", true},  {"250-starttls", true},       {"250 STARTTLS now", true},
        {"250-STARTTLSX", false}, {"250-8BITMIME", false}, {"550-STARTTLS", false},      {"250STARTTLS", false},
        {"250-", false},          {"25", false},           {"250-AUTH STARTTLS", false},
    };
    for (const Case &c : cases) {
        CapSmt cap{};
        CapSmtLin(&cap, c.line, std::strlen(c.line));
        EXPECT_EQ(bool(cap.startTls), c.startTls) << c.line;
    }
}

namespace {

const std::string kSecret1 = "From: one@example.org\nSubject: secure one\nMessage-ID: <s1@example.org>\n\nfirst\n";
const std::string kSecret2 = "From: two@example.org\nSubject: secure two\nMessage-ID: <s2@example.org>\n\n.dot\n";

class SecureReceive : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        REQUIRE_PRESENT(TestAuthority::Get().ready() ? "" : TestAuthority::Get().error());
        TestAuthority::Get().Trust();
        REQUIRE_PRESENT(dovecot().running() ? "" : dovecot().error());
    }
    void TearDown() override
    {
        OtpAsyTlsPrtSet(0, 0);
        ReceiveJobTest::TearDown();
    }
    PrivateDovecot &dovecot() { return PrivateDovecot::Secure(); }
    // The subjects python3's poplib finds, logging in after STLS.
    std::vector<std::string> Subjects(const std::string &user, const std::string &password)
    {
        return ServerSubjects(dovecot().port(), user, password, "stls");
    }
    // The lines of Dovecot's log that record a login of the user.
    std::vector<std::string> Logins(const std::string &user)
    {
        std::vector<std::string> found;
        std::ifstream f(dovecot().log());
        for (std::string line; std::getline(f, line);)
            if (line.find("Login: user=<" + user + ">") != std::string::npos)
                found.push_back(line);
        return found;
    }
    std::string ReportParam() const { return Text(DlgInfRptGet()->param); }
};

std::vector<std::string> SubjectsOf(const std::vector<TocSmr *> &summaries)
{
    std::vector<std::string> out;
    for (const TocSmr *s : summaries)
        out.push_back(s->subj ? s->subj : "");
    return out;
}

}  // namespace

namespace {

class SecureFetch : public SecureReceive, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(SecureFetch, FetchesWhatPoplibSeesAndDovecotLogsTls)
{
    const std::vector<std::string> onServer = Subjects("reader", "pass word");
    ASSERT_EQ(onServer.size(), PrivateDovecot::ReaderMessages().size());
    const bool implicit = GetParam();
    unsigned port = implicit ? dovecot().tlsPort() : dovecot().port();
    if (implicit)
        OtpAsyTlsPrtSet(UInt16(port), 0);
    const size_t loginsBefore = Logins("reader").size();
    Account("secure", dovecot().host() + ":" + std::to_string(port), "reader", "pass word", false, true);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(LastReport(), 0) << ReportParam();
    EXPECT_EQ(SubjectsOf(Summaries(kMbxIdnInbox)), onServer);
    // The plain ASCII ones (the long one spans many reads) as python3's
    // email reads them, and byte for byte.
    const std::vector<std::string> stored = Stored(kMbxIdnInbox);
    const std::vector<std::string> &sent = PrivateDovecot::ReaderMessages();
    ASSERT_EQ(stored.size(), sent.size());
    for (size_t i : {0, 2, 4}) {
        EXPECT_EQ(PythonHeaders({stored[i]}, true), PythonHeaders({sent[i]}, false)) << "message " << i;
        EXPECT_EQ(stored[i], CrLines(sent[i])) << "message " << i;
    }
    // Dovecot marks a login made inside TLS.
    std::vector<std::string> logins;
    for (int i = 0; i < 50 && (logins = Logins("reader")).size() <= loginsBefore; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(logins.size(), loginsBefore);
    EXPECT_NE(logins.back().find(", TLS"), std::string::npos) << logins.back();
}

INSTANTIATE_TEST_SUITE_P(Dovecot, SecureFetch, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "TlsFromTheFirstByte" : "Stls"; });

TEST_F(SecureReceive, AServerThatRefusesPlainLoginsStillTakesTheProgram)
{
    std::string output;
    int status =
        TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/poplib_dump.py",
                 dovecot().host(), std::to_string(dovecot().port()), "reader", "pass word", "user", "subjects"},
                &output);
    EXPECT_NE(status, 0) << "a login in the clear is refused: " << output;
    EXPECT_NE(output.find("-ERR"), std::string::npos) << output;

    // APOP too goes inside TLS; the greeting's stamp is the first one.
    Account("apop", dovecot().host() + ":" + std::to_string(dovecot().port()), "reader", "pass word", true, true);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(LastReport(), 0) << ReportParam();
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), PrivateDovecot::ReaderMessages().size());
}

namespace {

// Whether the account as the accounts file now holds it has the flag.
bool StoredFlag(const Aco *aco, long bit)
{
    AcoGbl read{};
    read.cmn = FleAcoCmnNew();
    read.accounts = PavLstNew(0);
    AcoGbl *kept = global_aco;
    global_aco = &read;
    const SInt16 err = FleAcoFioRed();
    const Aco *found = FleAcoFndBid(FleAcoIdn(aco));
    const bool on = err == 0 && found && FleAcoFlgTst(found, bit);
    FleAcoQuoFre();
    FleAcoFreAll(read.accounts);
    std::free(read.accounts);
    FleAcoFreCmn(read.cmn);
    global_aco = kept;
    return on;
}

}  // namespace

// An account whose POP server has given it TLS remembers it, in the
// accounts file at once.  When that server (or someone on the path) later
// stops offering STLS, whether its CAPA says nothing of it or fails, the
// check sends nothing of the login (neither USER and PASS nor APOP) and the
// alert names the server and says why.  An account whose server never
// offered TLS logs in at the same server in the clear as before.
TEST_F(SecureReceive, AServerThatGaveTlsAndNoLongerOffersItGetsNoPassword)
{
    using namespace pop_script;
    const std::string secure = dovecot().host() + ":" + std::to_string(dovecot().port());
    for (const bool apop : {false, true}) {
        SCOPED_TRACE(apop ? "APOP" : "USER and PASS");
        Aco *aco = Account(apop ? "downgraded apop" : "downgraded", secure, "reader", "pass word", apop, true);
        EXPECT_FALSE(FleAcoFlgTst(aco, kAcoFlgPopTls));
        const UInt32 reports = DlgInfRptGet()->count;
        ASSERT_TRUE(Check(0, aco));
        if (DlgInfRptGet()->count != reports) {
            EXPECT_EQ(DlgInfRptGet()->code, kNteNoNewMail) << ReportParam();
        }
        EXPECT_TRUE(FleAcoFlgTst(aco, kAcoFlgPopTls)) << "the account remembers its server's TLS";
        EXPECT_TRUE(StoredFlag(aco, kAcoFlgPopTls)) << "and the accounts file holds it";

        const std::vector<std::vector<PopStep>> downgrades = {
            {Send("+OK ready <1896.697170952@dbc.mtview.ca.us>\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"),
             ExpectEof()},
            {Send("+OK ready <1896.697170952@dbc.mtview.ca.us>\r\n"), Expect("CAPA"),
             Send("+OK\r\nUSER\r\nUIDL\r\n.\r\n"), ExpectEof()},
        };
        for (const auto &steps : downgrades) {
            ScriptedPop plain(steps);
            ASSERT_NE(plain.port(), 0u);
            std::free(aco->txt[kAcoTxtPop]);
            aco->txt[kAcoTxtPop] = strdup(LocalServer(plain.port()).c_str());
            ASSERT_TRUE(Check(0, aco));
            EXPECT_EQ(plain.Finish(), "") << "nothing was sent after CAPA";
            EXPECT_EQ(LastReport(), kErrConnect);
            EXPECT_EQ(ReportParam(), "127.0.0.1: " + Reason(kTlsWhyGone));
            EXPECT_TRUE(FleAcoFlgTst(aco, kAcoFlgPopTls)) << "still remembered";
        }
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
    // Never given TLS: the same plain server takes the login as before.
    ScriptedPop plain({Send("+OK ready\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"), Expect("USER reader"),
                       Send("+OK\r\n"), Expect("PASS pass word"), Send("+OK\r\n"), Expect("STAT"),
                       Send("+OK 0 0\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()});
    ASSERT_NE(plain.port(), 0u);
    Aco *fresh = Account("never secure", LocalServer(plain.port()), "reader", "pass word", false, true);
    ASSERT_TRUE(Check(0, fresh));
    EXPECT_EQ(plain.Finish(), "");
    EXPECT_FALSE(FleAcoFlgTst(fresh, kAcoFlgPopTls));
}

namespace {

struct RefusedCase {
    const char *name;
    TlsWhy why;
};

class SecureReceiveRefused : public SecureReceive, public ::testing::WithParamInterface<RefusedCase> {};

}  // namespace

TEST_P(SecureReceiveRefused, StopsBeforeTheLoginAndFetchesNothing)
{
    const TestAuthority &ca = TestAuthority::Get();
    dovecot().Empty("deleter");
    ASSERT_TRUE(dovecot().Deliver("deleter", {kSecret1, kSecret2}));
    ASSERT_EQ(Subjects("deleter", "secret").size(), 2u);
    // The server the program is given, and what is between them.
    std::unique_ptr<TlsTrap> trap;
    std::string host = "localhost";
    switch (GetParam().why) {
    case kTlsWhyIssuer:
        trap = std::make_unique<TlsTrap>(std::vector<std::string>{"pop3-stls", ca.untrusted(), ca.key()});
        break;
    case kTlsWhyExpired:
        trap = std::make_unique<TlsTrap>(std::vector<std::string>{"pop3-tls", ca.expired(), ca.key()});
        break;
    default:
        // Dovecot's own certificate, reached at an address it does not name.
        trap = std::make_unique<TlsTrap>(
            std::vector<std::string>{"relay", dovecot().host(), std::to_string(dovecot().port())});
        host = "127.0.0.1";
        break;
    }
    if (host == "localhost")
        REQUIRE_LOCALHOST();
    ASSERT_NE(trap->port(), 0u);
    if (GetParam().why == kTlsWhyExpired)
        OtpAsyTlsPrtSet(UInt16(trap->port()), 0);
    // Not kept on the server: a login would delete the mail.
    Account("refused", host + ":" + std::to_string(trap->port()), "deleter", "secret", false, false);
    ASSERT_TRUE(Check(0, nullptr));

    EXPECT_EQ(LastReport(), kErrConnect);
    EXPECT_EQ(ReportParam(), host + ": " + Reason(GetParam().why));
    EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
    const std::string sent = trap->Record();
    EXPECT_FALSE(sent.empty()) << "the program reached the recorder";
    EXPECT_EQ(sent.find("secret"), std::string::npos);
    EXPECT_EQ(sent.find("USER"), std::string::npos);
    EXPECT_EQ(sent.find("deleter"), std::string::npos);
    EXPECT_EQ(Subjects("deleter", "secret"), (std::vector<std::string>{"secure one", "secure two"}));
}

INSTANTIATE_TEST_SUITE_P(Certificates, SecureReceiveRefused,
                         ::testing::Values(RefusedCase{"UnknownIssuer", kTlsWhyIssuer},
                                           RefusedCase{"AnotherName", kTlsWhyName},
                                           RefusedCase{"Expired", kTlsWhyExpired}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

const std::string kBody = "Subject: over TLS\r\nFrom: taro@example.jp\r\n\r\nline one\r\n..a dot line\r\n";

class SecureSmtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        account_ = std::make_unique<SmtpAccount>();
        DlgInfPrmClr();
        // The servers are reached by the name their certificates give.
        REQUIRE_LOCALHOST();
        REQUIRE_PRESENT(TestAuthority::Get().ready() ? "" : TestAuthority::Get().error());
        TestAuthority::Get().Trust();
    }
    void TearDown() override
    {
        OtpAsyTlsPrtSet(0, 0);
        account_.reset();
        DlgInfPrmClr();
        wl::clear();
    }
    // The envelope, the data and its end against `server`; the error code,
    // and the pending message parameter in *param.
    SInt16 Deliver(const std::string &server, std::string *param = nullptr)
    {
        account_->SetText(kAcoTxtSmt, server);
        const AdsEnt *to = AdsParOne("a@example.com");
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        job.body = [&](WindowRef w) {
            err = ThrCmdSndSmtInt(w, "taro@example.jp", &to, 1, nullptr);
            if (!err)
                err = OtpAsySnd(OtpAsyEptGet(w), kBody.data(), UInt32(kBody.size()), false);
            if (!err)
                err = SmtDatEnd(w);
            if (param)
                *param = Text(DlgInfPrmGet());
        };
        EXPECT_TRUE(RunNetJob(job));
        return err;
    }
    std::unique_ptr<SmtpAccount> account_;
};

}  // namespace

TEST_F(SecureSmtp, StarttlsAndTlsFromTheFirstByteCarryTheLoginAndTheMessage)
{
    const TestAuthority &ca = TestAuthority::Get();
    for (const char *mode : {"--starttls", "--implicit-tls"}) {
        SCOPED_TRACE(mode);
        SmtpSink sink({"--auth", "sender", "pass word", "--require-auth", mode, ca.good(), ca.key()});
        ASSERT_NE(sink.port(), 0u);
        if (std::string(mode) == "--implicit-tls")
            OtpAsyTlsPrtSet(0, UInt16(sink.port()));
        account_->UseAuth("sender", "pass word");
        std::string param;
        ASSERT_EQ(Deliver("localhost:" + std::to_string(sink.port()), &param), 0) << param;
        std::vector<SinkMessage> got = sink.Messages();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].tls, "yes");
        EXPECT_EQ(got[0].authTls, "yes") << "AUTH came after TLS";
        EXPECT_EQ(got[0].login, "sender");
        EXPECT_EQ(got[0].data, "Subject: over TLS\r\nFrom: taro@example.jp\r\n\r\nline one\r\n.a dot line\r\n");
        OtpAsyTlsPrtSet(0, 0);
    }
}

TEST_F(SecureSmtp, AnAccountWithoutAuthSendsItsMailInsideTlsToo)
{
    const TestAuthority &ca = TestAuthority::Get();
    SmtpSink sink({"--starttls", ca.good(), ca.key()});
    ASSERT_NE(sink.port(), 0u);
    ASSERT_EQ(Deliver("localhost:" + std::to_string(sink.port())), 0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tls, "yes");
    EXPECT_EQ(got[0].authTls, "");
}

TEST_F(SecureSmtp, RefusedCertificatesStopBeforeTheLoginAndTheMessage)
{
    const TestAuthority &ca = TestAuthority::Get();
    struct Case {
        std::string certificate;
        const char *host;
        TlsWhy why;
    } cases[] = {
        {ca.untrusted(), "localhost", kTlsWhyIssuer},
        {ca.good(), "127.0.0.1", kTlsWhyName},
        {ca.expired(), "localhost", kTlsWhyExpired},
    };
    account_->UseAuth("sender", "pass word");
    for (const Case &c : cases) {
        SCOPED_TRACE(Reason(c.why));
        TlsTrap trap({"smtp-starttls", c.certificate, ca.key()});
        ASSERT_NE(trap.port(), 0u);
        std::string param;
        EXPECT_EQ(Deliver(std::string(c.host) + ":" + std::to_string(trap.port()), &param), kErrConnect);
        EXPECT_EQ(param, std::string(c.host) + ": " + Reason(c.why));
        const std::string sent = trap.Record();
        EXPECT_NE(sent.find("STARTTLS"), std::string::npos) << sent;
        for (const std::string &secret : {std::string("AUTH"), Base64("sender"), Base64("pass word"),
                                          std::string("MAIL FROM"), std::string("line one")})
            EXPECT_EQ(sent.find(secret), std::string::npos) << secret;
    }
}

TEST_F(SecureSmtp, AServerWithoutTlsIsStillSpokenToInTheClear)
{
    SmtpSink sink({"--auth", "sender", "pass word"});
    ASSERT_NE(sink.port(), 0u);
    account_->UseAuth("sender", "pass word");
    ASSERT_EQ(Deliver(LocalServer(sink.port())), 0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tls, "no");
    EXPECT_EQ(got[0].authTls, "no");
    EXPECT_EQ(got[0].login, "sender");
}

// The same for the SMTP server: once it has given the account TLS
// (STARTTLS, or its TLS port), a session where it offers no STARTTLS goes
// no further than EHLO: neither AUTH nor the message is sent, the alert
// names the server.  Without AUTH too: the server that secured the mail
// before is not given it in the clear.
TEST_F(SecureSmtp, AServerThatGaveTlsAndNoLongerOffersItGetsNoLoginAndNoMessage)
{
    using namespace pop_script;
    const TestAuthority &ca = TestAuthority::Get();
    Aco *aco = account_->aco();
    for (const bool auth : {true, false}) {
        SCOPED_TRACE(auth ? "AUTH" : "no AUTH");
        FleAcoFlgSet(aco, kAcoFlgSmtTls, false);
        FleAcoFlgSet(aco, kAcoFlgAut, false);
        if (auth)
            account_->UseAuth("sender", "pass word");
        {
            SmtpSink sink({"--auth", "sender", "pass word", "--starttls", ca.good(), ca.key()});
            ASSERT_NE(sink.port(), 0u);
            std::string param;
            ASSERT_EQ(Deliver("localhost:" + std::to_string(sink.port()), &param), 0) << param;
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_EQ(sink.Messages()[0].tls, "yes");
        }
        EXPECT_TRUE(FleAcoFlgTst(aco, kAcoFlgSmtTls));
        const struct {
            const char *name;
            std::vector<PopStep> steps;
        } downgrades[] = {
            {"EHLO without STARTTLS",
             {Send("220 ready\r\n"), ExpectAny(), Send("250-hi\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n"), ExpectEof()}},
            {"no EHLO at all", {Send("220 ready\r\n"), ExpectAny(), Send("502 not known\r\n"), ExpectEof()}},
        };
        for (const auto &d : downgrades) {
            SCOPED_TRACE(d.name);
            ScriptedPop plain(d.steps);
            ASSERT_NE(plain.port(), 0u);
            std::string param;
            EXPECT_EQ(Deliver(LocalServer(plain.port()), &param), kErrConnect);
            EXPECT_EQ(param, "127.0.0.1: " + Reason(kTlsWhyGone));
            EXPECT_EQ(plain.Finish(), "") << "nothing after EHLO";
        }
    }
}

TEST_F(SecureSmtp, PopBeforeSmtpLogsInAsTheReceiveJobDoes)
{
    PrivateDovecot &dovecot = PrivateDovecot::Secure();
    REQUIRE_PRESENT(dovecot.running() ? "" : dovecot.error());
    const TestAuthority &ca = TestAuthority::Get();
    SmtpSink sink({"--starttls", ca.good(), ca.key()});
    ASSERT_NE(sink.port(), 0u);
    Aco *aco = account_->aco();
    FleAcoFlgSet(aco, kAcoFlgPopSmt, true);
    FleAcoFlgSet(aco, kAcoFlgSavPas, true);
    account_->SetText(kAcoTxtUsr, "reader");
    account_->SetText(kAcoTxtPas, "pass word");
    aco->pas_len = 9;

    // The server takes no login before STLS: the login went inside TLS.
    account_->SetText(kAcoTxtPop, dovecot.host() + ":" + std::to_string(dovecot.port()));
    aco->pop_tick = TickCount() - 1000;
    const UInt32 start = TickCount();
    std::string param;
    ASSERT_EQ(Deliver("localhost:" + std::to_string(sink.port()), &param), 0) << param;
    EXPECT_GE(aco->pop_tick, start) << "the POP login was made";
    ASSERT_EQ(sink.Messages().size(), 1u);

    // A POP server whose certificate fails ends the message before SMTP.
    TlsTrap trap({"pop3-stls", ca.untrusted(), ca.key()});
    ASSERT_NE(trap.port(), 0u);
    account_->SetText(kAcoTxtPop, "localhost:" + std::to_string(trap.port()));
    aco->pop_tick = TickCount() - 1000;
    EXPECT_EQ(Deliver("localhost:" + std::to_string(sink.port()), &param), kErrConnect);
    EXPECT_EQ(param, "localhost: " + Reason(kTlsWhyIssuer));
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(trap.Record().find("pass word"), std::string::npos);
}

TEST(SecureWait, AHandshakeThatHangsStaysCancellableAndStalls)
{
    using namespace pop_script;
    wl::fresh();
    struct Case {
        bool cancel;
        SInt16 code;
    } cases[] = {{true, kErrCancelled}, {false, kErrConnect}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cancel ? "cancelled" : "stalled");
        // STLS accepted, then not a byte of the handshake.
        ScriptedPop server({Send("+OK ready\r\n"), Expect("CAPA"), Send("+OK\r\nSTLS\r\n.\r\n"), Expect("STLS"),
                            Send("+OK go\r\n"), WaitClose()});
        ASSERT_NE(server.port(), 0u);
        OtpAsyStlSet(c.cancel ? 0 : 60);
        SInt16 err = -1;
        std::string param;
        bool inStls = false;
        std::chrono::steady_clock::time_point stlsAt;
        NetJob job;
        job.body = [&](WindowRef w) {
            char greeting[kOtpAsyRplMax + 1];
            err = OtpAsyOpn(w, LocalServer(server.port()).c_str(), kOtpAsyPrtPop);
            if (!err)
                err = OtpAsyResGet(OtpAsyEptGet(w), greeting);
            if (!err) {
                // The cancel below waits for this moment, so a slow machine
                // cannot cancel the connection before the handshake began.
                stlsAt = std::chrono::steady_clock::now();
                inStls = true;
                err = PopAsySTLS(w);
            }
            param = Text(DlgInfPrmGet());
        };
        // Cancel once a second has passed in the handshake and the program
        // has gone round its loop meanwhile (a loaded machine goes round
        // fewer times a second; a blocked one never, and the job times out).
        int passesInStls = 0;
        if (c.cancel)
            job.onPass = [&](WindowRef w) {
                if (inStls && ++passesInStls > 10 &&
                    std::chrono::steady_clock::now() - stlsAt > std::chrono::milliseconds(1000))
                    WinPgsCanSet(w);
            };
        ASSERT_TRUE(RunNetJob(job, 30));
        EXPECT_EQ(err, c.code);
        EXPECT_GT(job.mainPasses, 10) << "the program went on meanwhile";
        if (!c.cancel) {
            EXPECT_EQ(param, "127.0.0.1: " + Reason(kTlsWhyHandshake));
        }
        EXPECT_EQ(server.Finish(), "");
    }
    OtpAsyStlSet(0);
    wl::clear();
}
