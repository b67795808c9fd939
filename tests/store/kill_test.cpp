// The program killed at any moment while it receives: a child process runs
// the receive job (each message incorporated, the tables and the mailbox file
// saved at the end of every job of three) and is killed with SIGKILL the
// moment a write would take any file past a limit, which puts the kill at a
// byte anywhere in the message file, the temporary files or the tables.
// After each kill a fresh start lists every message that reached the message
// file exactly once, as python reads it, and receiving goes on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/error_codes.h"
#include "receive_fixture.h"
#include "store/incorporation.h"
#include "store/pop_status.h"
#include "tests/common/required_tools.h"

// A file whose deletion the disk refuses (as a failing or read-only disk
// would): unlink of a path ending in this name fails with EIO.  NULL: none.
const char *refused_unlink = nullptr;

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
    REQUIRE_TOOL(test_common::kSystemPython);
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

// In a batch the mark is made once and grows by each message's entries
// until the batch is committed, which empties it; a start that finds it
// empty takes nothing back and removes it; the batch's end removes it too.
TEST_F(KillTest, ABatchKeepsOneMarkEmptiedByEachCommit)
{
    FreshStore("batch");
    FleMsgIncBchBgn();
    ASSERT_EQ(Receive(NumberedMessage(1, 300)), 0);
    ASSERT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    const size_t one = FileText(MailboxPath("Inc.mrk")).size();
    EXPECT_GT(one, 0u);
    ASSERT_EQ(Receive(NumberedMessage(2, 300)), 0);
    EXPECT_EQ(FileText(MailboxPath("Inc.mrk")).size(), 2 * one);
    EXPECT_EQ(FleMsgIncBchCnt(), 2u);
    ASSERT_EQ(FleMsgIncBchCmt(), 0);
    EXPECT_EQ(FleMsgIncBchCnt(), 0u);
    EXPECT_EQ(FileText(MailboxPath("Inc.mrk")), "");
    ASSERT_EQ(Receive(NumberedMessage(3, 300)), 0);
    ASSERT_EQ(FleMsgIncBchCmt(), 0);
    EXPECT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    FleMsgIncBchEnd();
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    ASSERT_EQ(Save(), 0);
    // The empty mark a kill between two batches leaves behind.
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

// ------------------------------------------------ batches with their status

// The receive job's batches: each message filed with its POP status record
// in the mark, a commit after every third (message files synced, the
// records appended to the status journal and synced, the mark emptied).
class BatchKillTest : public KillTest {
protected:
    void SetUp() override
    {
        KillTest::SetUp();
        saved_sts_ = global_sts;
        global_sts = static_cast<StsGbl *>(std::calloc(1, sizeof(StsGbl)));
        global_sts->list = PavLstNew(0);
    }
    void TearDown() override
    {
        PavLstFre(global_sts->list, FleStsFreEmt, 0);
        std::free(global_sts);
        global_sts = saved_sts_;
        KillTest::TearDown();
    }
    static std::string Uidl(int n) { return "uid-" + std::to_string(n); }
    // The record the receive job notes for message n once it is received.
    static std::string Record(int n)
    {
        Sts sts{};
        sts.host = const_cast<char *>("pop.example.org");
        sts.user = const_cast<char *>("me");
        const std::string uidl = Uidl(n);
        StsUdl udl{};
        udl.uidl = const_cast<char *>(uidl.c_str());
        udl.date = 3000000000u;
        udl.size = UInt32(n * 100);
        udl.flags = kStsUdlRcv;
        std::string out;
        FleStsJrnRec(&out, &sts, &udl);
        return out;
    }
    // Files the messages (numbered from 1) in one batch, committing
    // after every `every` and at the end, the tables saved with each commit;
    // through "Inc.tmp", or from memory as the receive job files them.
    bool FileBatch(const std::vector<std::string> &messages, size_t every, bool inMemory = false)
    {
        FleMsgIncBchBgn();
        for (size_t i = 0; i < messages.size(); i++) {
            const std::string status = Record(int(i) + 1);
            if ((inMemory ? ReceiveInMemory(messages[i], status) : Receive(messages[i], status)) != 0)
                return false;
            if (((i + 1) % every == 0 || i + 1 == messages.size()) && (FleMsgIncBchCmt() != 0 || Save() != 0))
                return false;
        }
        FleMsgIncBchEnd();
        return true;
    }
    // The received flags of messages 1..count as a fresh start reads the POP
    // status ("Sts" and its journal).
    std::vector<bool> ReceivedOnDisk(size_t count)
    {
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        global_sts->dirty = 0;
        EXPECT_EQ(FleStsFioRed(), 0);
        const Sts *sts = FleStsFnd("pop.example.org", "me");
        std::vector<bool> out;
        for (size_t i = 0; i < count; i++) {
            const StsUdl *udl = sts ? FleStsUdlFnd(sts, Uidl(int(i) + 1).c_str()) : nullptr;
            out.push_back(udl && (udl->flags & kStsUdlRcv));
        }
        return out;
    }
    // After a start: each message is in the Inbox (once, whole) exactly when
    // its status says received; then the next check fetches the others, and
    // every message is there once.
    void ExpectKeptWithStatusOrFetchedAgain(const std::vector<std::string> &messages)
    {
        Start();
        const std::vector<bool> received = ReceivedOnDisk(messages.size());
        std::string file = PathExists(MailboxPath("_Inbox")) ? FileText(MailboxPath("_Inbox")) : "";
        for (size_t i = 0; i < messages.size(); i++) {
            SCOPED_TRACE("message " + std::to_string(i + 1));
            const bool there = file.find("Message-ID: <" + NumberedId(int(i) + 1) + ">\r") != std::string::npos;
            EXPECT_EQ(there, bool(received[i])) << (there ? "in the store without its status: fetched twice"
                                                            : "marked received but not in the store: lost");
            if (there) {
                EXPECT_NE(file.find("end of " + std::to_string(i + 1) + "\r"), std::string::npos) << "cut short";
            }
        }
        ExpectEveryMessageOnce(messages, {});
        // The next check: what has no status is fetched, once.
        FleMsgIncBchBgn();
        for (size_t i = 0; i < messages.size(); i++)
            if (!received[i]) {
                ASSERT_EQ(Receive(messages[i], Record(int(i) + 1)), 0);
            }
        ASSERT_EQ(FleMsgIncBchCmt(), 0);
        FleMsgIncBchEnd();
        ASSERT_EQ(Save(), 0);
        Start();
        EXPECT_EQ(AllSummaries(InboxTable()).size(), messages.size());
        ExpectEveryMessageOnce(messages, {});
        for (bool r : ReceivedOnDisk(messages.size()))
            EXPECT_TRUE(r);
        ExpectRebuildAgrees(InboxTable());
    }

private:
    StsGbl *saved_sts_ = nullptr;
};

// A child killed at every size of every file a batch writes (the temporary
// file, the mark, the message file, the status journal, the tables): at
// every moment of a batch, a start keeps each message with its status or
// leaves it to be fetched again; none is lost, none is filed twice.  Both
// ways of filing: through "Inc.tmp", and from memory (no temporary file; a
// message file the batch left ended is appended to without reading its end
// again).
TEST_F(BatchKillTest, AKillAtAnyMomentOfABatchKeepsAMessageWithItsStatusOrFetchesItAgain)
{
    std::vector<std::string> messages;
    for (int n = 1; n <= 8; n++)
        messages.push_back(NumberedMessage(n, size_t(150 + 300 * (n % 3))));
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "from memory" : "through Inc.tmp");
        FreshStore(inMemory ? "whole-m" : "whole");
        ASSERT_TRUE(FileBatch(messages, 3, inMemory));
        Start();
        ExpectEveryMessageOnce(messages, {});
        const long whole = long(FileText(MailboxPath("_Inbox")).size());

        std::vector<long> limits;
        for (long limit = 8; limit < 1500; limit += 9)  // the mark, the journal, the tables byte by byte nearly
            limits.push_back(limit);
        for (long limit = 1500; limit < whole + 200; limit += whole / 40)
            limits.push_back(limit);
        int kills = 0;
        for (long limit : limits) {
            SCOPED_TRACE("killed at " + std::to_string(limit) + " bytes");
            FreshStore((inMemory ? "m" : "b") + std::to_string(limit));
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                signal(SIGXFSZ, KillAtTheLimit);
                struct rlimit rl;
                getrlimit(RLIMIT_FSIZE, &rl);
                rl.rlim_cur = rlim_t(limit);
                setrlimit(RLIMIT_FSIZE, &rl);
                _exit(FileBatch(messages, 3, inMemory) ? 0 : 2);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            kills += killed ? 1 : 0;
            ExpectKeptWithStatusOrFetchedAgain(messages);
            if (HasFailure())
                return;
        }
        EXPECT_GT(kills, 150);
    }
}

// Within a batch the end of a message file the batch left ended is not
// read again; a file that changed length since (here: half a line added
// by someone else) is ended first, so that the next message starts a line
// of its own and both are found again.
TEST_F(BatchKillTest, AMessageFileChangedBetweenTwoMessagesIsEndedBeforeTheNext)
{
    FreshStore("changed");
    FleMsgIncBchBgn();
    ASSERT_EQ(ReceiveInMemory(NumberedMessage(1, 300), Record(1)), 0);
    std::ofstream(MailboxPath("_Inbox"), std::ios::binary | std::ios::app) << "half a line";
    ASSERT_EQ(ReceiveInMemory(NumberedMessage(2, 300), Record(2)), 0);
    ASSERT_EQ(FleMsgIncBchCmt(), 0);
    FleMsgIncBchEnd();
    ASSERT_EQ(Save(), 0);
    const std::string file = FileText(MailboxPath("_Inbox"));
    EXPECT_NE(file.find("half a line\rFrom ???@???"), std::string::npos);
    Start();
    const std::vector<TocSmr *> all = AllSummaries(InboxTable());
    ASSERT_EQ(all.size(), 2u);
    for (const TocSmr *smr : all)
        EXPECT_EQ(file.compare(smr->off, 13, "From ???@??? "), 0) << smr->off;
}

// The moment no size limit can reach: the status records are in the
// journal, the mark not yet emptied.  The start keeps every message and
// writes the same status again, which reads back the same.
TEST_F(BatchKillTest, AKillAfterTheJournalBeforeTheMarkIsEmptiedKeepsEveryMessageOnce)
{
    std::vector<std::string> messages;
    for (int n = 1; n <= 4; n++)
        messages.push_back(NumberedMessage(n, 400));
    FreshStore("late");
    FleMsgIncBchBgn();
    for (size_t i = 0; i < messages.size(); i++) {
        ASSERT_EQ(Receive(messages[i], Record(int(i) + 1)), 0);
    }
    const std::string mark = FileText(MailboxPath("Inc.mrk"));
    ASSERT_FALSE(mark.empty());
    ASSERT_EQ(FleMsgIncBchCmt(), 0);
    FleMsgIncBchEnd();
    ASSERT_EQ(Save(), 0);
    std::ofstream(MailboxPath("Inc.mrk"), std::ios::binary) << mark;
    ExpectKeptWithStatusOrFetchedAgain(messages);
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    for (bool r : ReceivedOnDisk(messages.size()))
        EXPECT_TRUE(r);
}

// A message that failed in the middle of a batch (its temporary file gone)
// is noted as taken back: the messages filed after it are not cut with it.
TEST_F(BatchKillTest, AFailedMessageInABatchTakesNothingElseBackAtTheNextStart)
{
    FreshStore("failed");
    FleMsgIncBchBgn();
    ASSERT_EQ(Receive(NumberedMessage(1, 300), Record(1)), 0);
    const std::string second = Record(2);
    MsgPar par = {};
    par.inc.tmp_fn = global_fn_tmp_inc;
    par.inc.status = &second;
    EXPECT_NE(FleMsgIncCnv(&par), 0);  // no Inc.tmp: nothing to file
    ASSERT_EQ(Receive(NumberedMessage(3, 300), Record(3)), 0);
    EXPECT_EQ(FleMsgIncBchCnt(), 2u);
    // Killed before the commit.
    const std::string mark = FileText(MailboxPath("Inc.mrk"));
    ASSERT_EQ(Save(), 0);
    FleMsgIncBchEnd();
    EXPECT_TRUE(PathExists(MailboxPath("Inc.mrk"))) << "uncommitted messages keep the mark";
    Start();
    const std::vector<bool> received = ReceivedOnDisk(3);
    EXPECT_EQ(received, (std::vector<bool>{true, false, true}));
    ExpectEveryMessageOnce({NumberedMessage(1, 300), NumberedMessage(2, 300), NumberedMessage(3, 300)}, {});
    EXPECT_EQ(AllSummaries(InboxTable()).size(), 2u);
}

// A status record cut short at the journal's end by a kill: the start cuts
// it off before it appends the batch's records, which all read back.
TEST_F(BatchKillTest, AJournalCutShortIsMendedBeforeTheBatchsStatusIsAdded)
{
    FreshStore("torn");
    FleMsgIncBchBgn();
    ASSERT_EQ(Receive(NumberedMessage(1, 300), Record(1)), 0);
    ASSERT_EQ(FleMsgIncBchCmt(), 0);
    ASSERT_EQ(Receive(NumberedMessage(2, 300), Record(2)), 0);
    ASSERT_EQ(Save(), 0);
    // What a kill in the middle of the journal's last write leaves.
    ASSERT_EQ(FleStsJrnAdd(Record(9).substr(0, 11), false), 0);
    FleMsgIncBchEnd();
    Start();
    EXPECT_EQ(ReceivedOnDisk(2), (std::vector<bool>{true, true}));
    ExpectEveryMessageOnce({NumberedMessage(1, 300), NumberedMessage(2, 300)}, {});
    EXPECT_EQ(AllSummaries(InboxTable()).size(), 2u);
}

// A mark that cannot be deleted after a message filed alone would take the
// message back at the next start: the filing answers kErrWrite, so that the
// message counts as not received (the server keeps it, and the next check
// fetches it again), instead of 0 and a message that the next start loses.
TEST_F(KillTest, AMarkThatCannotBeDeletedLeavesTheMessageNotReceived)
{
    FreshStore("undeletable");
    ASSERT_EQ(Receive(NumberedMessage(1, 300)), 0);
    ASSERT_EQ(Save(), 0);
    const std::string before = FileText(MailboxPath("_Inbox"));
    refused_unlink = "/Inc.mrk";
    const SInt16 err = Receive(NumberedMessage(2, 300));
    refused_unlink = nullptr;
    EXPECT_EQ(err, kErrWrite);
    ASSERT_TRUE(PathExists(MailboxPath("Inc.mrk")));
    // The program dies before anything else is saved: the next start takes
    // the message back and removes the mark.
    Start();
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    EXPECT_EQ(FileText(MailboxPath("_Inbox")), before);
    ExpectEveryMessageOnce({NumberedMessage(1, 300)}, {});
    // The next check fetches it again, and it stays.
    ASSERT_EQ(Receive(NumberedMessage(2, 300)), 0);
    EXPECT_FALSE(PathExists(MailboxPath("Inc.mrk")));
    ASSERT_EQ(Save(), 0);
    Start();
    ExpectEveryMessageOnce({NumberedMessage(1, 300), NumberedMessage(2, 300)}, {});
    EXPECT_EQ(AllSummaries(InboxTable()).size(), 2u);
}

}  // namespace

// The test program's unlink: the C library's, unless the path is refused.
extern "C" int unlink(const char *path) noexcept
{
    using Unlink = int (*)(const char *);
    static const Unlink real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    if (refused_unlink) {
        const size_t n = std::strlen(path), m = std::strlen(refused_unlink);
        if (n >= m && std::strcmp(path + n - m, refused_unlink) == 0) {
            errno = EIO;
            return -1;
        }
    }
    return real(path);
}
