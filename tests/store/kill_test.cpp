// The program killed at any moment while it receives: a child process runs
// the receive job (each message incorporated, the tables and the mailbox file
// saved at the end of every job of three) and is killed with SIGKILL the
// moment a write would take any file past a limit, which puts the kill at a
// byte anywhere in the message file, the temporary files or the tables.
// After each kill a fresh start lists every message that reached the message
// file exactly once, as python reads it, and receiving goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "receive_fixture.h"
#include "store/incorporation.h"
#include "tests/common/required_tools.h"

namespace {

class KillTest : public ReceiveTest {
protected:
    // Runs the receive job in a child killed at `limit` bytes (0: never),
    // its messages filed in one batch (the mark kept open) or each alone.
    // true when the child was killed or finished.
    bool RunChild(const std::vector<std::string> &messages, long limit, bool *killed, bool batch = true);
    // Every message in the message file is listed once; the whole ones as
    // python reads them.
    void ExpectEveryMessageOnce(const std::vector<std::string> &messages,
                                const std::vector<std::vector<std::string>> &rows);
};

void KillAtTheLimit(int) { kill(getpid(), SIGKILL); }

bool KillTest::RunChild(const std::vector<std::string> &messages, long limit, bool *killed, bool batch)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (limit > 0) {
            signal(SIGXFSZ, KillAtTheLimit);
            struct rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (batch)
            FleMsgIncBchBgn();
        for (size_t i = 0; i < messages.size(); i++) {
            if (Receive(messages[i]) != 0)
                _exit(2);
            if ((i + 1) % 3 == 0 || i + 1 == messages.size())
                if (Save() != 0)
                    _exit(3);
        }
        if (batch)
            FleMsgIncBchEnd();
        _exit(0);
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return *killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void KillTest::ExpectEveryMessageOnce(const std::vector<std::string> &messages,
                                      const std::vector<std::vector<std::string>> &rows)
{
    Toc *inbox = InboxTable();
    ASSERT_NE(inbox, nullptr);
    const std::string file = PathExists(MailboxPath("_Inbox")) ? FileText(MailboxPath("_Inbox")) : "";
    const std::vector<TocSmr *> all = AllSummaries(inbox);
    EXPECT_EQ(all.size(), SeparatorCount(file));
    std::multiset<std::string> ids;
    for (const TocSmr *smr : all)
        if (smr->msg_id && *smr->msg_id)
            ids.insert(smr->msg_id);
    for (size_t i = 0; i < messages.size(); i++) {
        const int n = int(i) + 1;
        SCOPED_TRACE("message " + std::to_string(n));
        if (file.find("Message-ID: <" + NumberedId(n) + ">\r") == std::string::npos)
            continue;
        EXPECT_EQ(ids.count(NumberedId(n)), 1u);
        if (file.find("end of " + std::to_string(n) + "\r") == std::string::npos || rows.empty())
            continue;
        for (const TocSmr *smr : all)
            if (smr->msg_id && NumberedId(n) == smr->msg_id)
                ExpectLikePython(smr, rows[i]);
    }
}

TEST_F(KillTest, NothingThatReachedTheMessageFileIsLost)
{
    std::vector<std::string> messages;
    for (int n = 1; n <= 9; n++)
        messages.push_back(NumberedMessage(n, size_t(200 + 350 * (n % 4))));
    REQUIRE_TOOL("/usr/bin/python3");
    const std::vector<std::vector<std::string>> rows = PythonSummaries(messages);
    ASSERT_EQ(rows.size(), messages.size());

    // A run to the end gives the sizes to sweep.
    FreshStore("whole");
    bool killed = false;
    ASSERT_TRUE(RunChild(messages, 0, &killed));
    ASSERT_FALSE(killed);
    Start();
    ExpectEveryMessageOnce(messages, rows);
    ASSERT_EQ(AllSummaries(InboxTable()).size(), messages.size());
    const long whole = long(FileText(MailboxPath("_Inbox")).size());

    int kills = 0;
    for (long limit = 40; limit < whole + 200; limit += whole / 37) {
        SCOPED_TRACE("killed at " + std::to_string(limit) + " bytes");
        FreshStore("at" + std::to_string(limit));
        ASSERT_TRUE(RunChild(messages, limit, &killed));
        kills += killed ? 1 : 0;
        Start();
        ExpectEveryMessageOnce(messages, rows);
        // Receiving goes on after the crash, and nothing is lost or doubled.
        std::vector<std::string> more = messages;
        more.push_back(NumberedMessage(10, 100));
        ASSERT_EQ(Receive(more.back()), 0);
        ASSERT_EQ(Save(), 0);
        Start();
        ExpectEveryMessageOnce(more, rows.empty() ? rows : std::vector<std::vector<std::string>>{});
        ExpectRebuildAgrees(InboxTable());
    }
    EXPECT_GT(kills, 30);
}

// A large message cut off by a kill while it is appended to the message
// file: the next start gives it no summary and takes its bytes back, since
// the server still has it; the message filed before it, whole on the disk
// but not yet in a saved table, is found again; the next check files the cut
// message whole, once.  The kill point sweeps the append of 1.5 MB.
TEST_F(KillTest, ALargeMessageCutWhileAppendedIsTakenBackAndFetchedAgain)
{
    const std::string first = NumberedMessage(1, 1600 * 1024);
    const std::string large = NumberedMessage(2, 1500 * 1024);
    int kills = 0;
    for (int step = 0; step < 24; step++) {
        // Every other step files alone, making and deleting the mark, as
        // filing outside a check of mail does.
        const bool batch = step % 2 == 0;
        SCOPED_TRACE("step " + std::to_string(step) + (batch ? ", in a batch" : ", alone"));
        FreshStore("large" + std::to_string(step));
        ASSERT_EQ(Receive(first), 0);  // filed, its table never saved
        const long before = long(FileText(MailboxPath("_Inbox")).size());
        // Inc.tmp is smaller than the message file already is, so only the
        // append can meet the limit.
        ASSERT_LT(long(large.size()) + 200, before);
        const long limit = before + 1 + long(large.size()) * (step / 2) / 12;
        bool killed = false;
        ASSERT_TRUE(RunChild({large}, limit, &killed, batch));
        ASSERT_TRUE(killed);
        kills++;
        Start();
        const std::vector<TocSmr *> listed = AllSummaries(InboxTable());
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_STREQ(listed[0]->msg_id, NumberedId(1).c_str());
        const std::string file = FileText(MailboxPath("_Inbox"));
        EXPECT_EQ(long(file.size()), before);
        EXPECT_EQ(file.find(NumberedId(2)), std::string::npos);
        EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
        // The next check fetches it again: whole, and listed once.
        ASSERT_EQ(Receive(large), 0);
        ASSERT_EQ(Save(), 0);
        Start();
        ExpectEveryMessageOnce({first, large}, {});
        ASSERT_EQ(AllSummaries(InboxTable()).size(), 2u);
        EXPECT_NE(FileText(MailboxPath("_Inbox")).find("end of 2\r"), std::string::npos);
        ExpectRebuildAgrees(InboxTable());
        if (HasFailure())
            break;
    }
    EXPECT_EQ(kills, 24);
}

// In a batch the mark is made once and emptied after each message; a start
// that finds it empty takes nothing back and removes it; the batch's end
// removes it too.
TEST_F(KillTest, ABatchKeepsOneMarkEmptiedBetweenMessages)
{
    FreshStore("batch");
    FleMsgIncBchBgn();
    ASSERT_EQ(Receive(NumberedMessage(1, 300)), 0);
    ASSERT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    EXPECT_EQ(FileText(MailboxPath("Inc.mrk")), "");
    ASSERT_EQ(Receive(NumberedMessage(2, 300)), 0);
    EXPECT_EQ(FileText(MailboxPath("Inc.mrk")), "");
    ASSERT_EQ(Receive(NumberedMessage(3, 300)), 0);
    EXPECT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    FleMsgIncBchEnd();
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    ASSERT_EQ(Save(), 0);
    // The empty mark a kill between two messages leaves behind.
    const std::string file = FileText(MailboxPath("_Inbox"));
    std::ofstream(MailboxPath("Inc.mrk")).flush();
    ASSERT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    FleMsgIncRcv();
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    EXPECT_EQ(FileText(MailboxPath("_Inbox")), file);
    Start();
    ExpectEveryMessageOnce({NumberedMessage(1, 300), NumberedMessage(2, 300), NumberedMessage(3, 300)}, {});
    EXPECT_EQ(AllSummaries(InboxTable()).size(), 3u);
    // Filing alone again leaves no mark behind.
    ASSERT_EQ(Receive(NumberedMessage(4, 300)), 0);
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
}

}  // namespace
