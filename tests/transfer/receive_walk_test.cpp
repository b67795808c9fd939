// The receive job's walk over the accounts and its ends: a failing account
// stops the walk, no usable account opens the accounts dialog, a Stop ends
// with 63 and puts the due interval checks off; and its memory across checks:
// a message a filter left on the server comes again only when the filters
// change, and a listing that ends early drops no status entry.
#include "folder_windows/folder_windows.h"
#include "transfer/receive_job.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/system/system.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "transfer/new_mail_notice.h"
#include "tests/common/required_tools.h"
#include "transfer/tcp_connection.h"

using namespace pop_script;

namespace {

constexpr SInt16 kHdrSubj = 3;

// The report's parameter is a Pascal string: byte 0 holds the length and the text starts at byte
// 1. The length is passed on explicitly, since no terminating zero is counted on.
std::string Param()
{
    const DlgInfRpt *r = DlgInfRptGet();
    return std::string(reinterpret_cast<const char *>(r->param + 1), r->param[0]);
}

// Copies the subjects in list order, so the tests below check order as well as content. A null
// subject becomes "", because a std::string must not be built from a null pointer.
std::vector<std::string> Subjects(const std::vector<TocSmr *> &summaries)
{
    std::vector<std::string> out;
    for (const TocSmr *s : summaries)
        out.push_back(s->subj ? s->subj : "");
    return out;
}

// Puts a login in front of the caller's steps and stops right after PASS, so the caller's first
// step is the answer to the password and can accept or refuse it. CAPA is answered with -ERR,
// after which the script expects the plain USER and PASS.
std::vector<PopStep> Greeted(std::vector<PopStep> more)
{
    std::vector<PopStep> steps = {Send("+OK ready\r\n"), Expect("CAPA"),  Send("-ERR unknown\r\n"),
                                  Expect("USER u"),      Send("+OK\r\n"), Expect("PASS p")};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// A server that greets and then never answers, until the client goes.
class MuteServer {
public:
    // If bind, listen or getsockname fails, the constructor returns with port_ still 0 and no
    // thread started; the destructor copes with that through its joinable() check.
    MuteServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves sin_port at 0, so the kernel picks a free port; getsockname
        // then reads back which one, for port() to hand out.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            // A bounded wait instead of a bare accept: if no client connects within 60 seconds the
            // thread ends, and the join in the destructor cannot hang for good.
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 60000) != 1)
                return;
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0)
                return;
            (void)!write(c, "+OK ready\r\n", 11);
            char buf[256];
            pollfd q{c, POLLIN, 0};
            // Reads and drops whatever the client sends without ever answering. The loop ends when
            // the client closes (read gives 0), on an error, or after 60 seconds of silence.
            while (poll(&q, 1, 60000) == 1 && read(c, buf, sizeof buf) > 0) {
            }
            close(c);
        });
    }
    ~MuteServer()
    {
        // Join before closing: the thread still uses listener_ until its accept is done. The join
        // lasts until the client has gone or one of the thread's waits has run out.
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }
    unsigned port() const { return port_; }

private:
    int listener_ = -1;
    unsigned port_ = 0;
    std::thread thread_;
};

// Receive tests that need a real POP3 server. SetUp passes REQUIRE_PRESENT an empty string when
// the private Dovecot runs, and otherwise the server's own error text as the reason.
class ReceiveWalk : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    }
    PrivateDovecot &dovecot() { return PrivateDovecot::Get(); }
};

}  // namespace

TEST_F(ReceiveWalk, AFailingAccountStopsTheWalkAndIsNamed)
{
    const std::string first = dovecot().NewUser("walk-first", "pw"), third = dovecot().NewUser("walk-third", "pw"),
                      skipped = dovecot().NewUser("walk-skipped", "pw");
    ASSERT_TRUE(dovecot().Deliver(first, {"Subject: from the first\n\n1\n"}));
    ASSERT_TRUE(dovecot().Deliver(third, {"Subject: from the third\n\n3\n"}));
    ASSERT_TRUE(dovecot().Deliver(skipped, {"Subject: not included\n\nx\n"}));
    // The answer to PASS is -ERR, yet the script still expects a QUIT: a refused login has to end
    // the session in order, or Finish() below reports the difference.
    ScriptedPop refusing(Greeted({Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
    Aco *excluded = Account("excluded", LocalServer(dovecot().port()), skipped, "pw", false, true);
    // With kAcoFlgAll cleared the account is passed over when the check names no account. It is
    // created ahead of the others, so its message would show up in the Inbox if the flag were
    // ignored.
    FleAcoFlgSet(excluded, kAcoFlgAll, false);
    Account("first", LocalServer(dovecot().port()), first, "pw", false, true);
    Account("second", LocalServer(refusing.port()), "u", "p", false, true);
    Account("third", LocalServer(dovecot().port()), third, "pw", false, true);
    Notice(kNtcFlgJst, true);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(refusing.Finish(), "");
    EXPECT_EQ(LastReport(), kErrPopPass);
    EXPECT_EQ(Param(), "second");
    // One message proves two things: mail fetched before the failure is kept, and the walk never
    // got to "third", whose message waits on a working server.
    EXPECT_EQ(Subjects(Summaries(kMbxIdnInbox)), std::vector<std::string>{"from the first"});
    EXPECT_NE(WinFolFnd(FleMbxFndBid(kMbxIdnJustRcvd, nullptr, nullptr)), nullptr)
        << "the just-received mailbox opened with the first message, failure or not";
    // The one account named is checked even when it is not included.
    ASSERT_TRUE(Check(0, excluded));
    EXPECT_EQ(Subjects(Summaries(kMbxIdnInbox)), (std::vector<std::string>{"from the first", "not included"}));
}

TEST_F(ReceiveWalk, NoUsableAccountOpensTheAccountsDialog)
{
    Aco *aco = Account("no server", "", "u", "p", false, true);
    aco->pop_ok = 0;
    // Called directly and not through Check, because here no job may start: the command itself has
    // to report the error and open the dialog.
    CmdAsyRcv(0, nullptr, 0, 0);
    EXPECT_EQ(WinPgsOpnCnt(), 0) << "nothing started";
    EXPECT_EQ(LastReport(), kErrNoAccount);
    EXPECT_NE(WinBasWin().dlg_aco, nullptr);
    // With accounts that are all excluded the job runs, finds nothing, and
    // says so.
    aco->pop_ok = 1;
    FleAcoFlgSet(aco, kAcoFlgAll, false);
    Notice(3, true);
    ASSERT_TRUE(Check(0, nullptr));
    EXPECT_EQ(LastReport(), kNteNoNewMail);
}

TEST_F(ReceiveWalk, AStopEndsWith63AndPutsOffTheDueIntervalChecks)
{
    MuteServer stalled;
    Aco *slow = Account("slow", LocalServer(stalled.port()), "u", "p", false, true);
    Aco *later = Account("later", LocalServer(dovecot().port()), "nobody-here", "p", false, true);
    for (Aco *a : {slow, later}) {
        FleAcoFlgSet(a, kAcoFlgIvl, true);
        FleAcoBlkSet(a->blk, kAcoBlkIvl, 1);
        // TickCount runs at 60 ticks a second, so 2 * 3600 ticks is two minutes back. With an
        // interval of 1 minute both accounts are one minute overdue when the check starts.
        a->ivl_tick = TickCount() - 2 * 3600;  // due a minute ago
    }
    // Stop while the job waits for the answer to CAPA, its first command.
    ASSERT_TRUE(Check(1, nullptr, [] {
        // Looks through the open windows for the progress window of a job that is connected and at
        // the wanted status, then sets its cancel flag. Until such a window is found the hook does
        // nothing, so the Stop cannot come before the connection stands.
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (WinGetKnd(w) == kWinKndPgs && WinPgsRfcGet(w)->statusIndex == 1 && OtpAsyEptGet(w) &&
                (OtpAsyEptGet(w)->bits.state & kOtpAsyCon))
                WinPgsCanSet(w);
    }));
    EXPECT_FALSE(FleAcoIvlIss(later)) << "its check was put off, not started at once";
    EXPECT_FALSE(FleAcoIvlIss(slow));
    // The report must name the stopped account. Had the walk gone on to "later", its user unknown
    // to the server would have failed the login and left a different report.
    EXPECT_EQ(LastReport(), kErrCancelled);
    EXPECT_EQ(Param(), "slow");
}

TEST_F(ReceiveWalk, MailAFilterLeftOnTheServerComesOnlyWhenTheFiltersChange)
{
    const std::string user = dovecot().NewUser("held", "pw");
    ASSERT_TRUE(dovecot().Deliver(
        user, {"Subject: junk first\nMessage-ID: <h1@x>\n\n1\n", "Subject: normal\nMessage-ID: <h2@x>\n\n2\n"}));
    Aco *aco = Account("held", LocalServer(dovecot().port()), user, "pw", false, true);
    // The rule matches "junk" in the subject and leaves the message on the server, so of the two
    // delivered messages the first is held back and the second is filed.
    Rule(kHdrSubj, "junk", kFilKndHas, kFilActSrv);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(Subjects(Summaries(kMbxIdnInbox)), std::vector<std::string>{"normal"});
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(Summaries(kMbxIdnInbox).size(), 1u) << "filters unchanged: still left there";
    // Emptying the filter list is the change that makes the next check reconsider the held
    // message. It arrives after "normal" was filed, which is why the expected order is the reverse
    // of the delivery order.
    PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(Subjects(Summaries(kMbxIdnInbox)), (std::vector<std::string>{"normal", "junk first"}));
    EXPECT_EQ(LastReport(), 0);
}

using ReceiveListingEnds = ReceiveJobTest;

TEST_F(ReceiveListingEnds, AListingThatEndsEarlyDropsNoStatusEntry)
{
    // STAT announces three messages, but the second UIDL line carries no number, so the listing
    // cannot be read to its end. The script then expects QUIT at once: a request for any message
    // would be a mismatch.
    ScriptedPop pop({Send("+OK ready\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"), Expect("USER u"), Send("+OK\r\n"),
                     Expect("PASS p"), Send("+OK\r\n"), Expect("STAT"), Send("+OK 3 30\r\n"), Expect("UIDL"),
                     Send("+OK\r\n1 kept-a\r\nthis line has no number\r\n3 kept-c\r\n.\r\n"), Expect("QUIT"),
                     Send("+OK\r\n"), WaitClose()});
    Aco *aco = Account("early end", LocalServer(pop.port()), "u", "p", false, true);
    Sts *sts = FleStsGet(aco);
    ASSERT_NE(sts, nullptr);
    // The entries are marked as received, so there is nothing to fetch, and as not seen. "kept-b"
    // is the telling one: it is absent from the listing, and after a listing read in full that
    // would be a reason to drop it.
    for (const char *id : {"kept-a", "kept-b", "kept-c"}) {
        StsUdl *e = FleStsUdlCat(sts, id, 10);
        e->flags = kStsUdlRcv;
        e->seen = 0;
    }
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    for (const char *id : {"kept-a", "kept-b", "kept-c"})
        EXPECT_NE(StatusEntry(aco, id), nullptr) << id << " may still be on the server";
}

TEST_F(ReceiveListingEnds, AnEmptyMaildropLeavesTheStatusAsItWas)
{
    // After "+OK 0 0" the script expects QUIT with no UIDL between: an empty maildrop is not
    // listed, so the check has no listing to compare the status entries with.
    ScriptedPop pop({Send("+OK ready\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"), Expect("USER u"), Send("+OK\r\n"),
                     Expect("PASS p"), Send("+OK\r\n"), Expect("STAT"), Send("+OK 0 0\r\n"), Expect("QUIT"),
                     Send("+OK\r\n"), WaitClose()});
    Aco *aco = Account("empty", LocalServer(pop.port()), "u", "p", false, false);
    Sts *sts = FleStsGet(aco);
    ASSERT_NE(sts, nullptr);
    FleStsUdlCat(sts, "seen-before", 10)->seen = 0;
    global_sts->dirty = 0;
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    EXPECT_NE(StatusEntry(aco, "seen-before"), nullptr);
    EXPECT_EQ(PavLstCnt(sts->entries), 1u);
    EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
}

TEST_F(ReceiveWalk, TheIdleCheckStartsAnIntervalCheckOfTheDueAccounts)
{
    const std::string due = dovecot().NewUser("due", "pw"), notDue = dovecot().NewUser("not-due", "pw");
    ASSERT_TRUE(dovecot().Deliver(due, {"Subject: due now\n\n1\n"}));
    ASSERT_TRUE(dovecot().Deliver(notDue, {"Subject: not yet\n\n2\n"}));
    Aco *a = Account("due", LocalServer(dovecot().port()), due, "pw", false, true);
    Aco *b = Account("not due", LocalServer(dovecot().port()), notDue, "pw", false, true);
    for (Aco *aco : {a, b}) {
        FleAcoFlgSet(aco, kAcoFlgIvl, true);
        // An interval of 10 minutes is 36000 ticks. The account "not due" has just been stamped,
        // while "due" is moved back 11 * 3600 = 39600 ticks and so is one minute past its time.
        FleAcoBlkSet(aco->blk, kAcoBlkIvl, 10);
        aco->ivl_tick = TickCount();
    }
    a->ivl_tick -= 11 * 3600;  // due a minute ago
    // The idle check's hooks as the shell installs them.
    const FleAcoIvlHok saved = global_aco_ivl;
    global_aco_ivl.jobRunning = [] { return WinPgsOpnCnt() > 0; };
    global_aco_ivl.startCheck = [] { CmdAsyRcv(1, nullptr, 0, 0); };
    FleAcoIvlChk();
    ASSERT_EQ(WinPgsOpnCnt(), 1) << "one interval check started";
    // Both accounts' jobs wait for RunJobs further down, so the first check's progress window is
    // still open here and jobRunning answers true.
    FleAcoIvlChk();
    EXPECT_EQ(WinPgsOpnCnt(), 1) << "none while a job runs";
    global_aco_ivl = saved;
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Subjects(Summaries(kMbxIdnInbox)), std::vector<std::string>{"due now"});
    EXPECT_FALSE(FleAcoIvlIss(a)) << "its timer restarted";
    EXPECT_EQ(LastReport(), 0);
}
