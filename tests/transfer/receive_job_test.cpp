// The receive job against the private Dovecot and the tests' scripted
// server: two accounts (APOP, USER and PASS) checked into the store and read
// back by python3's email package; what stays on the server by the account's
// options and the filters, judged by python3's poplib; the id of each message
// read with TOP from a server without UIDL; a connection reset in the middle
// of a message; refused and typed passwords.
#include "transfer/receive_job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "platform/host/key_codes.h"
#include "shell/information_dialogs.h"
#include "shell/modal_dialogs.h"
#include "shell/password_dialog.h"
#include "store/mailboxes.h"
#include "store/message_scripts.h"
#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/dialog_script.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "transfer/new_mail_notice.h"
#include "transfer/receive_messages.h"
#include "transfer/tcp_connection.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

using namespace pop_script;

namespace {

using test_common::Hex;

constexpr SInt16 kHdrSubj = 3, kHdrFrom = 4, kHdrRpl = 7;

std::string SubjectOf(const TocSmr *smr) { return smr->subj ? smr->subj : ""; }

class ReceiveJob : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    }
    PrivateDovecot &dovecot() { return PrivateDovecot::Get(); }
    std::string server() { return LocalServer(dovecot().port()); }
};

const std::string kPlain1 = "From: Alice <alice@example.org>\nTo: someone@example.org\nSubject: plain one\n"
                            "Date: Mon, 7 Dec 2026 10:00:00 +0900\nMessage-ID: <p1@example.org>\n\n"
                            "Hello.\n.\n..two dots\n.one dot\nlast line\n";
const std::string kJapanese = "From: =?ISO-2022-JP?B?GyRCJDMkcxsoQg==?= <b@example.jp>\n"
                              "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE4lYSE8JWsbKEI=?=\n"
                              "Message-ID: <jp@example.jp>\nContent-Type: text/plain; charset=ISO-2022-JP\n\n"
                              "\x1b$B$3$s$K$A$O\x1b(B\n";
const std::string kSpam = "From: spam@example.com\nSubject: buy now\nMessage-ID: <s@example.com>\n\nbuy\n";
const std::string kPlain2 = "From: Bob <bob@example.net>\nTo: a@example.org,\n  b@example.org\n"
                            "Subject: plain two, with a header\n folded once\nMessage-ID: <p2@example.net>\n\n"
                            "Body of two.\n";
const std::string kLater = "From: carol@example.net\nSubject: later\nMessage-ID: <l@example.net>\n\nlate\n";

}  // namespace

// UTF-8 Japanese inside multipart mail, fetched from Dovecot in the English
// set-up: the message is kept as Japanese, its subject and its text parts in
// Shift_JIS (python3's decoding of what the server holds), the attachment
// as it came.
TEST_F(ReceiveJob, Utf8JapaneseInsideMultipartMailIsKeptAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    const std::string program = R"(
import sys, email
from email import policy
from email.header import Header
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
alt = MIMEMultipart('alternative')
alt.attach(MIMEText('受信した本文です。\n二行目。\n', 'plain', 'utf-8'))
alt.attach(MIMEText('<p>受信した本文です。</p>', 'html', 'utf-8'))
m = MIMEMultipart('mixed')
m.attach(alt)
m.attach(MIMEApplication(b'\x00\x01\x02', Name='a.bin'))
m['From'] = 'd@example.org'
m['Subject'] = Header('日本語の件名', 'utf-8')
m['Message-ID'] = '<u8@example.org>'
raw = m.as_bytes()
parsed = email.message_from_bytes(raw, policy=policy.default)
texts = ''.join(p.get_content() for p in parsed.walk() if p.get_content_type() == 'text/plain')
sys.stdout.buffer.write(raw + b'\0' + texts.encode() + b'\0' + str(parsed['Subject']).encode())
)";
    std::string out;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({"-c", program}, "", &out, &status));
    ASSERT_EQ(status, 0);
    const size_t a = out.find('\0'), b = out.find('\0', a + 1);
    ASSERT_NE(b, std::string::npos);
    const std::string message = out.substr(0, a), texts = out.substr(a + 1, b - a - 1), subject = out.substr(b + 1);
    const std::string user = dovecot().NewUser("utf8", "pw");
    ASSERT_TRUE(dovecot().Deliver(user, {message}));
    Account("utf8", server(), user, "pw", false, false);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(LastReport(), 0);
    const std::vector<std::string> inbox = Stored(kMbxIdnInbox);
    const std::vector<TocSmr *> summaries = Summaries(kMbxIdnInbox);
    ASSERT_EQ(inbox.size(), 1u);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(FleTocSmrIssJpn(summaries[0]));
    EXPECT_EQ(SubjectOf(summaries[0]), test_common::Iconv(subject, "CP932", "UTF-8"));
    EXPECT_NE(inbox[0].find(CrLines(test_common::Iconv(texts, "CP932", "UTF-8"))), std::string::npos) << inbox[0];
    EXPECT_NE(inbox[0].find("\rContent-Type: text/plain; charset=Shift_JIS\r"), std::string::npos) << inbox[0];
    EXPECT_NE(inbox[0].find("\rAAEC\r"), std::string::npos) << "the attachment as it came";
}

TEST_F(ReceiveJob, TwoAccountsFileTheirMailWhereTheFiltersSayAndNeverTwice)
{
    const std::string apopUser = dovecot().NewUser("apop", "apop word");
    const std::string plainUser = dovecot().NewUser("plain", "plain word");
    ASSERT_TRUE(dovecot().Deliver(apopUser, {kPlain1, kJapanese, kSpam}));
    ASSERT_TRUE(dovecot().Deliver(plainUser, {kPlain2}));
    Account("first", server(), apopUser, "apop word", true, true);
    Account("second", server(), plainUser, "plain word", false, true);
    Rule(kHdrFrom, "SPAM@", kFilKndHas, kFilActTrs);

    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(LastReport(), 0) << "no failure shown";
    std::vector<std::string> inbox = Stored(kMbxIdnInbox), trash = Stored(kMbxIdnTrash);
    ASSERT_EQ(inbox.size(), 3u);
    ASSERT_EQ(trash.size(), 1u);

    // Each stored message reads as the file the server keeps.
    std::vector<std::string> sent = {kPlain1, kJapanese, kPlain2, kSpam};
    std::vector<std::string> stored = {inbox[0], inbox[1], inbox[2], trash[0]};
    std::vector<std::string> want = PythonHeaders(sent, false), have = PythonHeaders(stored, true);
    ASSERT_EQ(want.size(), 4u);
    EXPECT_EQ(have, want);
    // Plain ASCII mail with no folded line is stored as it came, in CR lines.
    for (int i : {0, 3})
        EXPECT_EQ(stored[size_t(i)], CrLines(sent[size_t(i)])) << "message " << i << " byte for byte";
    // The summary of the Japanese message holds its subject in Shift_JIS.
    std::vector<TocSmr *> summaries = Summaries(kMbxIdnInbox);
    EXPECT_EQ(Hex(SubjectOf(summaries[1])), "93fa967b8cea82cc8381815b838b");
    EXPECT_EQ(SubjectOf(summaries[2]), "plain two, with a header folded once");

    // Nothing is fetched twice; a message added later is the only one.
    Notice(kNtcFlgNon, true);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), 3u);
    ASSERT_TRUE(dovecot().Deliver(plainUser, {kLater}));
    ASSERT_TRUE(Check(0, nullptr));
    inbox = Stored(kMbxIdnInbox);
    ASSERT_EQ(inbox.size(), 4u);
    EXPECT_EQ(inbox[3], CrLines(kLater));
    EXPECT_EQ(Stored(kMbxIdnTrash).size(), 1u);
    EXPECT_EQ(LastReport(), kNteNoNewMail) << "the second check said so";
}

namespace {

const std::string kKeeper = "From: keeper@example.org\nSubject: keep me\nMessage-ID: <k@x>\n\nk\n";
const std::string kJunk = "From: junk@example.org\nSubject: junk offer\nMessage-ID: <j@x>\n\nj\n";
const std::string kNoReply = "From: plain@example.org\nSubject: no reply-to\nMessage-ID: <n@x>\n\nn\n";

struct ServerCase {
    const char *name;
    bool keep;
    void (*rules)(ReceiveJobTest *);
    std::vector<std::string> onServer;  // subjects left on the server
    std::vector<std::string> fetched;   // subjects in the Inbox
};

const std::vector<std::string> kAll = {"keep me", "junk offer", "no reply-to"};

}  // namespace

class ReceiveServerSide : public ReceiveJob, public ::testing::WithParamInterface<ServerCase> {
public:
    using ReceiveJobTest::Rule;
};

TEST_P(ReceiveServerSide, LeavesOnTheServerWhatTheOptionsAndFiltersSay)
{
    const ServerCase &c = GetParam();
    const std::string user = dovecot().NewUser("server", "pw");
    ASSERT_TRUE(dovecot().Deliver(user, {kKeeper, kJunk, kNoReply}));
    Aco *aco = Account("acc", server(), user, "pw", false, c.keep);
    if (c.rules)
        c.rules(this);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(LastReport(), 0);
    std::vector<std::string> subjects;
    for (const TocSmr *smr : Summaries(kMbxIdnInbox))
        subjects.push_back(SubjectOf(smr));
    EXPECT_EQ(subjects, c.fetched);
    EXPECT_EQ(ServerSubjects(dovecot().port(), user, "pw"), c.onServer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveServerSide,
    ::testing::Values(ServerCase{"KeepOnServer", true, nullptr, kAll, kAll},
                      ServerCase{"DeleteAfterReceiving", false, nullptr, {}, kAll},
                      // Not fetched, deleted on the server.
                      ServerCase{"FilterDeletesOnServer",
                                 true,
                                 [](ReceiveJobTest *t) {
                                     static_cast<ReceiveServerSide *>(t)->Rule(kHdrSubj, "JUNK", kFilKndHas,
                                                                               kFilActSrv | kFilActDel);
                                 },
                                 {"keep me", "no reply-to"},
                                 {"keep me", "no reply-to"}},
                      // Not fetched, left alone although the account keeps nothing.
                      ServerCase{"FilterLeavesUnfetched",
                                 false,
                                 [](ReceiveJobTest *t) {
                                     static_cast<ReceiveServerSide *>(t)->Rule(kHdrSubj, "junk", kFilKndBgn,
                                                                               kFilActSrv);
                                 },
                                 {"junk offer"},
                                 {"keep me", "no reply-to"}},
                      // Fetched and kept although the account keeps nothing.
                      ServerCase{"FilterKeepsAfterReceiving",
                                 false,
                                 [](ReceiveJobTest *t) {
                                     static_cast<ReceiveServerSide *>(t)->Rule(kHdrFrom, "keeper@", kFilKndHas,
                                                                               kFilActSrv | kFilActDwn | kFilActKep);
                                 },
                                 {"keep me"},
                                 kAll},
                      // A header the message lacks holds no condition, whatever the kind.
                      ServerCase{"MissingHeaderHoldsNoCondition", true,
                                 [](ReceiveJobTest *t) {
                                     auto *s = static_cast<ReceiveServerSide *>(t);
                                     s->Rule(kHdrRpl, "x@example.org", kFilKndIss, kFilActSrv | kFilActDel);
                                     s->Rule(kHdrRpl, "x", kFilKndBgn, kFilActSrv | kFilActDel);
                                     s->Rule(kHdrRpl, "x", kFilKndNot, kFilActSrv | kFilActDel);
                                 },
                                 kAll, kAll}),
    [](const ::testing::TestParamInfo<ServerCase> &info) { return std::string(info.param.name); });

TEST_F(ReceiveJob, DeletionByAgeTakesOnlyReceivedMailFirstSeenLongEnoughAgo)
{
    const std::string user = dovecot().NewUser("age", "pw");
    ASSERT_TRUE(dovecot().Deliver(user, {kKeeper, kJunk, kNoReply}));
    Aco *aco = Account("acc", server(), user, "pw", false, true);
    FleAcoFlgSet(aco, kAcoFlgDelDays, true);
    FleAcoBlkSet(aco->blk, kAcoBlkDays, 3);
    Rule(kHdrSubj, "junk", kFilKndHas, kFilActSrv);  // left on the server unfetched
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(ServerSubjects(dovecot().port(), user, "pw"), kAll);
    Sts *sts = Status(aco);
    ASSERT_NE(sts, nullptr);
    ASSERT_EQ(PavLstCnt(sts->entries), 3u);
    // First seen four days ago for the first two, two days for the third.
    int i = 0;
    for (PavLstEmt *e = sts->entries->head; e; e = e->next, i++)
        static_cast<StsUdl *>(e->data)->date -= UInt32((i < 2 ? 4 : 2) * 86400);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(LastReport(), 0);
    // The old received one goes; the old one never fetched and the young one stay.
    EXPECT_EQ(ServerSubjects(dovecot().port(), user, "pw"), (std::vector<std::string>{"junk offer", "no reply-to"}));
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(PavLstCnt(Status(aco)->entries), 2u) << "the deleted message's status entry goes at the next check";
}

TEST_F(ReceiveJob, PasswordsRefusedTypedAndRemembered)
{
    const std::string user = dovecot().NewUser("login", "right one");
    ASSERT_TRUE(dovecot().Deliver(user, {kKeeper}));
    for (bool apop : {false, true}) {
        SCOPED_TRACE(apop ? "APOP" : "USER/PASS");
        Aco *aco = Account(apop ? "by apop" : "by pass", server(), user, "wrong one", apop, true);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(LastReport(), apop ? kErrPopApop : kErrPopPass);
        const DlgInfRpt *r = DlgInfRptGet();
        EXPECT_NE(
            std::string(reinterpret_cast<const char *>(r->param + 1), r->param[0]).find(apop ? "by apop" : "by pass"),
            std::string::npos)
            << "the account is named";
        EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
        EXPECT_EQ(aco->pop_tick, UInt32(-30)) << "no login recorded";
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
    // Without a stored password the question is asked, and asked once in the run.
    int asked = 0;
    bool cancel = true;
    DlgShnSet([&](DialogRef, SInt16 id) {
        EXPECT_EQ(id, kDlgPasDlg);
        asked++;
        if (cancel) {
            host_script::key(kVK_Escape, 0x1B);
            return;
        }
        dialog_script::type("right one");
        host_script::key(kVK_Return, 0x0D);
    });
    Aco *aco = Account("typed", server(), user, "", false, true);
    FleAcoFlgSet(aco, kAcoFlgSavPas, false);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(LastReport(), kErrCancelled);
    EXPECT_EQ(asked, 1);
    cancel = false;
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), 1u);
    EXPECT_STREQ(aco->pas_typed, "right one");
    EXPECT_NE(aco->pop_tick, UInt32(-30));
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(asked, 2) << "remembered for the run";
}

// ------------------------------------------------------------ scripted server

namespace {

std::vector<PopStep> Login(std::vector<PopStep> more)
{
    std::vector<PopStep> steps = {Send("+OK ready\r\n"), Expect("CAPA"),   Send("-ERR unknown\r\n"), Expect("USER u"),
                                  Send("+OK\r\n"),       Expect("PASS p"), Send("+OK\r\n")};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}


}  // namespace

using ReceiveScripted = ReceiveJobTest;

TEST_F(ReceiveScripted, AServerWithoutUidlIsReadByMessageId)
{
    const std::string head1 = "From: a@example.org\r\nMessage-ID: <one@x>\r\nSubject: one\r\n";
    const std::string head2 = "From: b@example.org\r\nSubject: no id\r\n";
    ScriptedPop pop(
        Login({Expect("STAT"), Send("+OK 2 300\r\n"), Expect("UIDL"), Send("-ERR not here\r\n"), Expect("TOP 1 0"),
               Send("+OK\r\n" + head1 + "\r\n.\r\n"), Expect("TOP 2 0"), Send("+OK\r\n" + head2 + "\r\n.\r\n"),
               Expect("LIST"), Send("+OK\r\n1 100\r\n2 200\r\n.\r\n"), Expect("RETR 1"),
               Send("+OK\r\n" + head1 + "\r\nbody\r\n..dot\r\n.\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("old server", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    std::vector<std::string> inbox = Stored(kMbxIdnInbox);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0], CrLines("From: a@example.org\nMessage-ID: <one@x>\nSubject: one\n\nbody\n.dot\n"));
    StsUdl *entry = StatusEntry(aco, " <one@x>");
    ASSERT_NE(entry, nullptr) << "the id is the header's text after the colon";
    EXPECT_EQ(entry->flags & kStsUdlRcv, kStsUdlRcv);
    EXPECT_EQ(entry->size, 100u);
    EXPECT_EQ(PavLstCnt(Status(aco)->entries), 1u);
}

// A server that lists a message somewhat smaller than what it sends: the
// part kept in memory moves to the temporary file once it passes what memory
// is given (16 MB), and the whole message is filed once.
TEST_F(ReceiveScripted, AMessageLargerThanItsListedSizeIsFiledWhole)
{
    const std::string head = "From: a@example.org\r\nMessage-ID: <big@x>\r\nSubject: big\r\n";
    std::string body, stored;
    const std::string line(76, 'x');
    for (int i = 0; body.size() < 17u * 1024 * 1024; i++) {
        body += line + std::to_string(i) + "\r\n";
        stored += line + std::to_string(i) + "\n";
    }
    const std::string listed = std::to_string(16 * 1024 * 1024);  // the most memory takes
    ScriptedPop pop(Login({Expect("STAT"), Send("+OK 1 " + listed + "\r\n"), Expect("UIDL"),
                           Send("-ERR not here\r\n"), Expect("TOP 1 0"), Send("+OK\r\n" + head + "\r\n.\r\n"),
                           Expect("LIST"), Send("+OK\r\n1 " + listed + "\r\n.\r\n"), Expect("RETR 1"),
                           Send("+OK\r\n" + head + "\r\n" + body + ".\r\n"), Expect("QUIT"), Send("+OK\r\n"),
                           WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("lying server", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    std::vector<std::string> inbox = Stored(kMbxIdnInbox);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_TRUE(inbox[0] == CrLines("From: a@example.org\nMessage-ID: <big@x>\nSubject: big\n\n" + stored))
        << "stored " << inbox[0].size() << " bytes";
}

// On the wire only CR LF ends a line.  A CR alone inside a header line is
// kept as a blank: it cannot add a second From line under the real one, nor
// end the header early (a CR before the line end) and show the rest as body.
// (The read window on such a message: read_windows_test.)
TEST_F(ReceiveScripted, ABareCrInAHeaderLineEndsNoLine)
{
    const std::string forged = "From: Liar <liar@x.example>\r\nSubject: hello\rFrom: The Bank <ceo@bank.example>\r\n"
                               "Message-ID: <forged@x.example>\r\n\r\nbody\r\n";
    const std::string cut = "From: b@x.example\r\nSubject: cut\r\r\nMessage-ID: <cut@x.example>\r\n\r\ntext\r\n";
    ScriptedPop pop(Login({Expect("STAT"), Send("+OK 2 300\r\n"), Expect("UIDL"),
                           Send("+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n"), Expect("LIST"),
                           Send("+OK\r\n1 150\r\n2 150\r\n.\r\n"), Expect("RETR 1"), Send("+OK\r\n" + forged + ".\r\n"),
                           Expect("RETR 2"), Send("+OK\r\n" + cut + ".\r\n"), Expect("QUIT"), Send("+OK\r\n"),
                           WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("bare cr", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    EXPECT_EQ(Stored(kMbxIdnInbox),
              (std::vector<std::string>{
                  CrLines("From: Liar <liar@x.example>\nSubject: hello From: The Bank <ceo@bank.example>\n"
                          "Message-ID: <forged@x.example>\n\nbody\n"),
                  CrLines("From: b@x.example\nSubject: cut \nMessage-ID: <cut@x.example>\n\ntext\n")}));
    // The table: the list shows the real sender, the whole subject, and the
    // second message's id (read from its header, not taken for body text).
    const std::vector<TocSmr *> got = Summaries(kMbxIdnInbox);
    ASSERT_EQ(got.size(), 2u);
    const auto *sender = static_cast<const AdsEnt *>(got[0]->addr);
    ASSERT_NE(sender, nullptr);
    EXPECT_STREQ(sender->address, "liar@x.example");
    EXPECT_STREQ(sender->name, "Liar");
    EXPECT_EQ(SubjectOf(got[0]), "hello From: The Bank <ceo@bank.example>");
    EXPECT_STREQ(got[1]->msg_id, "cut@x.example");
}

// A server that lists a message and then never ends it: the reply is cut
// off once it has run far past the size listed, with an alert naming the
// server and the message; nothing of that message is filed, "Inc.tmp" stops
// growing and is removed, the message before it stays filed and marked, and
// the check goes on over a new connection, where the endless one is passed
// by.
TEST_F(ReceiveScripted, AMessageWithoutEndIsCutOffAndKeepsWhatCameBefore)
{
    const std::string m1 = "From: a@x\r\nSubject: first\r\n\r\none\r\n";
    const std::string head2 = "From: b@x\r\nSubject: endless\r\n\r\n";
    const std::string line = std::string(78, 'y') + "\r\n";
    // Listed small, the message is kept in memory; listed over 16 MB, it
    // goes to "Inc.tmp".
    std::vector<std::string> filed;
    for (UInt32 listed : {200u, 17u * 1024 * 1024}) {
        SCOPED_TRACE(listed);
        filed.push_back(CrLines("From: a@x\nSubject: first\n\none\n"));
        ScriptedPop pop(Login({Expect("STAT"), Send("+OK 2 " + std::to_string(listed + 40) + "\r\n"), Expect("UIDL"),
                               Send("+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n"), Expect("LIST"),
                               Send("+OK\r\n1 40\r\n2 " + std::to_string(listed) + "\r\n.\r\n"), Expect("RETR 1"),
                               Send("+OK\r\n" + m1 + ".\r\n"), Expect("RETR 2"), Send("+OK\r\n" + head2),
                               Flood(line, 256 * 1024), Accept(), Send("+OK again\r\n"), Expect("CAPA"),
                               Send("-ERR unknown\r\n"), Expect("USER u"), Send("+OK\r\n"), Expect("PASS p"),
                               Send("+OK\r\n"), Expect("STAT"), Send("+OK 2 " + std::to_string(listed + 40) + "\r\n"),
                               Expect("UIDL"), Send("+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n"), Expect("QUIT"),
                               Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        const std::string server = LocalServer(pop.port());
        Aco *aco = Account("endless " + std::to_string(listed), server, "u", "p", false, true);
        const std::string tmp = SpoolPath("Mailbox/Inc.tmp");
        std::uintmax_t largest = 0;
        ASSERT_TRUE(Check(0, aco, [&] {
            std::error_code ec;
            const std::uintmax_t n = std::filesystem::file_size(tmp, ec);
            if (!ec)
                largest = std::max(largest, n);
        }));
        EXPECT_EQ(pop.Finish(), "");
        EXPECT_EQ(LastReport(), kErrPopTooLong);
        const DlgInfRpt *report = DlgInfRptGet();
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]),
                  server + ", message 2");
        EXPECT_EQ(Stored(kMbxIdnInbox), filed);
        ASSERT_NE(StatusEntry(aco, "uid-1"), nullptr);
        ASSERT_NE(StatusEntry(aco, "uid-2"), nullptr);
        EXPECT_EQ(StatusEntry(aco, "uid-1")->flags & kStsUdlRcv, kStsUdlRcv);
        EXPECT_EQ(StatusEntry(aco, "uid-2")->flags & (kStsUdlRcv | kStsUdlBig), kStsUdlBig)
            << "the endless message is left on the server, and passed by";
        EXPECT_LE(largest, ThrCmdAsyRcvMsgLim(listed) + 64 * 1024);
        if (listed > 16u * 1024 * 1024) {
            EXPECT_GT(largest, 16u * 1024 * 1024) << "the reply went to Inc.tmp";
        }
        EXPECT_FALSE(std::filesystem::exists(tmp)) << "nothing of the message stays";
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
    }
}

TEST_F(ReceiveScripted, AResetInTheMiddleOfAMessageLosesNothingAndFetchesNothingTwice)
{
    const std::string m1 = "From: a@x\nSubject: first\n\none\n";
    const std::string m2 = "From: b@x\nSubject: second\n\n" + std::string(3000, 'z') + "\ntwo\n";
    auto wire = [](const std::string &m) {
        std::string out;
        for (char c : m)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const std::string uidl = "+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n";
    Aco *aco = nullptr;
    {
        ScriptedPop pop(Login({Expect("STAT"), Send("+OK 2 3100\r\n"), Expect("UIDL"), Send(uidl), Expect("LIST"),
                               Send("+OK\r\n1 40\r\n2 3060\r\n.\r\n"), Expect("RETR 1"),
                               Send("+OK\r\n" + wire(m1) + ".\r\n"), Expect("RETR 2"),
                               Send("+OK\r\n" + wire(m2).substr(0, 1500)), Reset()}));
        aco = Account("dropped", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        // The message cut off (38), or the reply line itself lost to the
        // reset (27): either way a failure is shown.
        EXPECT_TRUE(LastReport() == kErrPopRetr || LastReport() == kErrPeerClosed) << LastReport();
        EXPECT_EQ(Stored(kMbxIdnInbox), std::vector<std::string>{CrLines(m1)});
        ASSERT_NE(StatusEntry(aco, "uid-1"), nullptr);
        ASSERT_NE(StatusEntry(aco, "uid-2"), nullptr);
        EXPECT_EQ(StatusEntry(aco, "uid-1")->flags & kStsUdlRcv, kStsUdlRcv);
        EXPECT_EQ(StatusEntry(aco, "uid-2")->flags & kStsUdlRcv, 0u) << "the cut message is still to come";
    }
    // The next check fetches only the second one, and deletes both: the
    // first one's deletion was cut short by the reset.
    ScriptedPop pop(
        Login({Expect("STAT"), Send("+OK 2 3100\r\n"), Expect("UIDL"), Send(uidl), Expect("RETR 2"), Send("+OK\r\n" + wire(m2) + ".\r\n"), Expect("DELE 1"), Send("+OK\r\n"),
               Expect("DELE 2"), Send("+OK\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
    MoveStatus(aco, LocalServer(pop.port()));
    const UInt32 reports = DlgInfRptGet()->count;
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(DlgInfRptGet()->count, reports) << "nothing failed";
    EXPECT_EQ(Stored(kMbxIdnInbox), (std::vector<std::string>{CrLines(m1), CrLines(m2)}));
}

namespace {

// What the server is asked for each message, by the rules in force.
struct TopCase {
    const char *name;
    void (*rules)(ReceiveJobTest *);
    std::vector<PopStep> steps;    // after the listing, before QUIT
    std::vector<std::string> got;  // the Inbox's messages
};

const std::string kFirst = "From: a@x\nSubject: first\n\none\n";
const std::string kSecond = "From: b@x\nSubject: second\n\n" + std::string(3000, 'z') + "\n";

std::string Wire(const std::string &m)
{
    std::string out;
    for (char c : m)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out + ".\r\n";
}

std::string Top(const std::string &m) { return "+OK\r\n" + Wire(m.substr(0, m.find("\n\n") + 2)); }

// The check after one that broke off: STAT and UIDL as the server answered
// them before, RETR of the messages from `first` on (numbered from 1), DELE
// of every message, QUIT.
std::vector<PopStep> RefetchSteps(const std::string &stat, const std::string &uidl,
                                  const std::vector<std::string> &messages, size_t first)
{
    std::vector<PopStep> steps = {Expect("STAT"), Send(stat), Expect("UIDL"), Send(uidl)};
    for (size_t i = first; i <= messages.size(); i++) {
        steps.push_back(Expect("RETR " + std::to_string(i)));
        steps.push_back(Send("+OK\r\n" + Wire(messages[i - 1])));
    }
    for (size_t i = 1; i <= messages.size(); i++) {
        steps.push_back(Expect("DELE " + std::to_string(i)));
        steps.push_back(Send("+OK\r\n"));
    }
    for (const PopStep &st : {Expect("QUIT"), Send("+OK\r\n"), WaitClose()})
        steps.push_back(st);
    return steps;
}

class ReceiveTop : public ReceiveJobTest, public ::testing::WithParamInterface<TopCase> {
public:
    using ReceiveJobTest::Rule;
};

}  // namespace

TEST_P(ReceiveTop, TheHeaderComesFirstOnlyWhenARuleMustReadIt)
{
    const TopCase &c = GetParam();
    std::vector<PopStep> steps = {Expect("STAT"), Send("+OK 2 3100\r\n"), Expect("UIDL"),
                                  Send("+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n"), Expect("LIST"),
                                  Send("+OK\r\n1 40\r\n2 3060\r\n.\r\n")};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    for (const PopStep &s : {Expect("QUIT"), Send("+OK\r\n"), WaitClose()})
        steps.push_back(s);
    ScriptedPop pop(Login(steps));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("top", LocalServer(pop.port()), "u", "p", false, true);
    if (c.rules)
        c.rules(this);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    EXPECT_EQ(Stored(kMbxIdnInbox), c.got);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveTop,
    ::testing::Values(
        TopCase{"NoRule",
                nullptr,
                {Expect("RETR 1"), Send("+OK\r\n" + Wire(kFirst)), Expect("RETR 2"), Send("+OK\r\n" + Wire(kSecond))},
                {CrLines(kFirst), CrLines(kSecond)}},
        // A rule for incoming mail only, not acting on the server.
        TopCase{"RuleNotOnTheServer",
                [](ReceiveJobTest *t) {
                    static_cast<ReceiveTop *>(t)->Rule(kHdrSubj, "second", kFilKndHas, kFilActTrs);
                },
                {Expect("RETR 1"), Send("+OK\r\n" + Wire(kFirst)), Expect("RETR 2"), Send("+OK\r\n" + Wire(kSecond))},
                {CrLines(kFirst)}},
        // The listing's size decides: the big one stays on the server unfetched.
        TopCase{"SizeAlone",
                [](ReceiveJobTest *t) {
                    Fil *rule = static_cast<ReceiveTop *>(t)->Rule(0, "", kFilKndSiz, kFilActSrv);
                    rule->size = 2;
                },
                {Expect("RETR 1"), Send("+OK\r\n" + Wire(kFirst))},
                {CrLines(kFirst)}},
        // A size with a header condition beside it needs the header.
        TopCase{"SizeAndSubject",
                [](ReceiveJobTest *t) {
                    Fil *rule = static_cast<ReceiveTop *>(t)->Rule(0, "", kFilKndSiz, kFilActSrv);
                    rule->size = 2;
                    rule->hdr2 = kHdrSubj;
                    rule->pat2[0] = 5;
                    std::memcpy(rule->pat2 + 1, "first", 5);
                    rule->kind2 = kFilKndHas | kFilCmbOr;
                },
                {Expect("TOP 1 0"), Send(Top(kFirst)), Expect("TOP 2 0"), Send(Top(kSecond))},
                {}},
        TopCase{"SubjectRule",
                [](ReceiveJobTest *t) {
                    static_cast<ReceiveTop *>(t)->Rule(kHdrSubj, "second", kFilKndHas, kFilActSrv);
                },
                {Expect("TOP 1 0"), Send(Top(kFirst)), Expect("RETR 1"), Send("+OK\r\n" + Wire(kFirst)),
                 Expect("TOP 2 0"), Send(Top(kSecond))},
                {CrLines(kFirst)}}),
    [](const ::testing::TestParamInfo<TopCase> &info) { return std::string(info.param.name); });

// A batch that is due is committed once the next RETR is sent, while the
// server answers it.  The server gone right then (the RETR never answered):
// the batch is on the disk with its status, the mark gone, and the next
// check fetches the rest once.  More messages than a batch holds, so that
// a commit falls under a RETR whatever the clock does.
TEST_F(ReceiveScripted, AServerGoneWhileABatchIsCommittedUnderTheNextRetrKeepsTheBatch)
{
    constexpr int kCount = 66, kCut = 65;
    std::vector<std::string> messages, all;
    std::string uidl = "+OK\r\n", list = "+OK\r\n";
    for (int i = 1; i <= kCount; i++) {
        messages.push_back("From: a@x\nSubject: message " + std::to_string(i) + "\n\n" + std::string(300, 'z') +
                           "\nend\n");
        uidl += std::to_string(i) + " uid-" + std::to_string(i) + "\r\n";
        list += std::to_string(i) + " " + std::to_string(messages.back().size() + 8) + "\r\n";
    }
    std::vector<PopStep> steps = {Expect("STAT"), Send("+OK 66 30000\r\n"), Expect("UIDL"), Send(uidl + ".\r\n"),
                                  Expect("LIST"), Send(list + ".\r\n")};
    for (int i = 1; i < kCut; i++) {
        steps.push_back(Expect("RETR " + std::to_string(i)));
        steps.push_back(Send("+OK\r\n" + Wire(messages[size_t(i) - 1])));
        all.push_back(CrLines(messages[size_t(i) - 1]));
    }
    steps.push_back(Expect("RETR " + std::to_string(kCut)));
    steps.push_back(Reset());
    Aco *aco = nullptr;
    {
        ScriptedPop pop(Login(steps));
        ASSERT_NE(pop.port(), 0u);
        aco = Account("under", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
    }
    EXPECT_EQ(Stored(kMbxIdnInbox), all);
    EXPECT_FALSE(std::ifstream(SpoolPath("Mailbox/Inc.mrk")).good());
    PavLst *kept = global_sts->list;
    global_sts->list = PavLstNew(0);
    ASSERT_EQ(FleStsFioRed(), 0);
    for (int i = 1; i <= kCount; i++) {
        const StsUdl *entry = StatusEntry(aco, "uid-" + std::to_string(i));
        EXPECT_EQ(entry && (entry->flags & kStsUdlRcv), i < kCut) << i;
    }
    PavLstFre(global_sts->list, FleStsFreEmt, 0);
    global_sts->list = kept;
    for (int i = kCut; i <= kCount; i++)
        all.push_back(CrLines(messages[size_t(i) - 1]));
    ScriptedPop pop(Login(RefetchSteps("+OK 66 30000\r\n", uidl + ".\r\n", messages, kCut)));
    MoveStatus(aco, LocalServer(pop.port()));
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(Stored(kMbxIdnInbox), all);
}

// A batch falls due by the clock (the server is silent for 400 ms before the
// second message); the next RETR goes out before the batch is committed, so
// that the server answers it while the disk syncs.  The commit fails here
// (a folder stands where the status journal goes), which shows when it ran:
// the third RETR has been sent all the same.  The failure is shown.
TEST_F(ReceiveScripted, ADueBatchIsCommittedAfterTheNextRetrIsSent)
{
    std::vector<std::string> messages;
    std::string uidl = "+OK\r\n", list = "+OK\r\n";
    for (int i = 1; i <= 3; i++) {
        messages.push_back("From: a@x\nSubject: due " + std::to_string(i) + "\n\nbody\n");
        uidl += std::to_string(i) + " due-" + std::to_string(i) + "\r\n";
        list += std::to_string(i) + " " + std::to_string(messages.back().size() + 4) + "\r\n";
    }
    ASSERT_TRUE(std::filesystem::create_directory(SpoolPath("Sts:add")));
    ScriptedPop pop(Login({Expect("STAT"), Send("+OK 3 300\r\n"), Expect("UIDL"), Send(uidl + ".\r\n"),
                           Expect("LIST"), Send(list + ".\r\n"), Expect("RETR 1"), Send("+OK\r\n" + Wire(messages[0])),
                           Expect("RETR 2"), Silence(400), Send("+OK\r\n" + Wire(messages[1])),
                           Expect("RETR 3"), Close()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("due", LocalServer(pop.port()), "u", "p", false, false);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_NE(LastReport(), 0);
}

// The next message's RETR goes out as soon as one message has come and
// before it is filed, so that the server sends the next while the store
// files this one.  Filing fails here (a folder stands where the Inbox's
// message file goes), which shows the order: the second RETR has been sent,
// then the session ends without filing or marking anything, and the next
// check fetches both messages, once.
TEST_F(ReceiveScripted, TheNextRetrGoesOutBeforeAMessageIsFiled)
{
    const std::vector<std::string> messages = {"From: a@x\nSubject: ahead 1\n\none\n",
                                               "From: a@x\nSubject: ahead 2\n\ntwo\n"};
    const std::string uidl = "+OK\r\n1 ahead-1\r\n2 ahead-2\r\n.\r\n", list = "+OK\r\n1 40\r\n2 40\r\n.\r\n";
    const std::string inbox = SpoolPath("Mailbox/_Inbox");
    std::filesystem::rename(inbox, inbox + ".kept");
    ASSERT_TRUE(std::filesystem::create_directory(inbox));
    Aco *aco = nullptr;
    {
        ScriptedPop pop(Login({Expect("STAT"), Send("+OK 2 80\r\n"), Expect("UIDL"), Send(uidl), Expect("LIST"),
                               Send(list), Expect("RETR 1"), Send("+OK\r\n" + Wire(messages[0])), Expect("RETR 2"),
                               Close()}));
        ASSERT_NE(pop.port(), 0u);
        aco = Account("ahead", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        EXPECT_NE(LastReport(), 0) << "the failure is shown";
    }
    for (const char *uid : {"ahead-1", "ahead-2"}) {
        const StsUdl *entry = StatusEntry(aco, uid);
        EXPECT_TRUE(!entry || !(entry->flags & kStsUdlRcv)) << uid;
    }
    std::filesystem::remove(inbox);
    std::filesystem::rename(inbox + ".kept", inbox);
    ScriptedPop pop(Login(RefetchSteps("+OK 2 80\r\n", uidl, messages, 1)));
    MoveStatus(aco, LocalServer(pop.port()));
    const UInt32 reports = DlgInfRptGet()->count;
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(DlgInfRptGet()->count, reports) << "nothing failed";
    EXPECT_EQ(Stored(kMbxIdnInbox), (std::vector<std::string>{CrLines(messages[0]), CrLines(messages[1])}));
}

// The server goes away at every message of a batch: what came whole before
// is in the Inbox once with its status on the disk (the mark gone), what
// did not is fetched by the next check, and nothing is fetched twice.
TEST_F(ReceiveScripted, AServerGoneInTheMiddleOfABatchLeavesEachMessageOnceWithItsStatus)
{
    constexpr int kCount = 4;
    std::vector<std::string> all;
    Aco *aco = nullptr;
    for (int cut = 1; cut <= kCount; cut++) {
        SCOPED_TRACE("the server gone during message " + std::to_string(cut));
        const std::string round = std::to_string(cut);
        std::vector<std::string> messages;
        std::string uidl = "+OK\r\n", list = "+OK\r\n";
        for (int i = 1; i <= kCount; i++) {
            messages.push_back("From: a@x\nSubject: round " + round + " message " + std::to_string(i) + "\n\n" +
                               std::string(size_t(200 * i), 'y') + "\nend\n");
            uidl += std::to_string(i) + " uid-" + round + "-" + std::to_string(i) + "\r\n";
            list += std::to_string(i) + " " + std::to_string(messages.back().size() + 8) + "\r\n";
        }
        std::vector<PopStep> steps = {Expect("STAT"), Send("+OK 4 3000\r\n"), Expect("UIDL"), Send(uidl + ".\r\n"),
                                      Expect("LIST"), Send(list + ".\r\n")};
        for (int i = 1; i < cut; i++) {
            steps.push_back(Expect("RETR " + std::to_string(i)));
            steps.push_back(Send("+OK\r\n" + Wire(messages[size_t(i) - 1])));
        }
        steps.push_back(Expect("RETR " + round));
        steps.push_back(Send("+OK\r\n" + Wire(messages[size_t(cut) - 1]).substr(0, 120)));
        steps.push_back(Reset());
        {
            ScriptedPop pop(Login(steps));
            ASSERT_NE(pop.port(), 0u);
            if (!aco)
                aco = Account("gone", LocalServer(pop.port()), "u", "p", false, false);
            else
                MoveStatus(aco, LocalServer(pop.port()));
            const UInt32 reports = DlgInfRptGet()->count;
            ASSERT_TRUE(Check(0, aco));
            EXPECT_EQ(pop.Finish(), "");
            EXPECT_GT(DlgInfRptGet()->count, reports) << "the failure is shown";
        }
        for (int i = 1; i < cut; i++)
            all.push_back(CrLines(messages[size_t(i) - 1]));
        EXPECT_EQ(Stored(kMbxIdnInbox), all);
        EXPECT_FALSE(std::ifstream(SpoolPath("Mailbox/Inc.mrk")).good());
        // The status as the next start reads it from the disk.
        PavLst *kept = global_sts->list;
        global_sts->list = PavLstNew(0);
        ASSERT_EQ(FleStsFioRed(), 0);
        for (int i = 1; i <= kCount; i++) {
            const StsUdl *entry = StatusEntry(aco, "uid-" + round + "-" + std::to_string(i));
            EXPECT_TRUE(entry ? ((entry->flags & kStsUdlRcv) != 0) == (i < cut) : i >= cut) << i;
        }
        PavLstFre(global_sts->list, FleStsFreEmt, 0);
        global_sts->list = kept;
        // The next check fetches the rest, once, and deletes everything.
        for (int i = cut; i <= kCount; i++)
            all.push_back(CrLines(messages[size_t(i) - 1]));
        ScriptedPop pop(Login(RefetchSteps("+OK 4 3000\r\n", uidl + ".\r\n", messages, size_t(cut))));
        MoveStatus(aco, LocalServer(pop.port()));
        const UInt32 reports = DlgInfRptGet()->count;
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        EXPECT_EQ(DlgInfRptGet()->count, reports) << "nothing failed";
        EXPECT_EQ(Stored(kMbxIdnInbox), all);
        if (HasFailure())
            break;
    }
}
