// Compaction: the live messages of a mailbox move into a new file, byte for
// byte, and nothing is lost or doubled whatever stops it: a read or write
// failure, or the program killed at any moment.
#include "transfer/compaction.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/md5.h"
#include "store/mailbox_compaction.h"
#include "store/toc_files.h"
#include "tests/store/receive_fixture.h"

namespace {

struct Live {
    std::string md5;
    UInt32 flags;
};

std::string Md5Of(const std::string &bytes)
{
    Md5Ctx c;
    Md5Int(&c);
    Md5Upd(&c, bytes.data(), UInt32(bytes.size()));
    Md5Fin(&c);
    return std::string(reinterpret_cast<const char *>(c.digest), sizeof c.digest);
}

class CompactionTest : public ReceiveTest {
protected:
    // A store whose Inbox holds `count` messages of several sizes and flags,
    // every third one deleted (its bytes left in the file), saved.  Answers
    // the live messages by Message-ID.
    std::map<std::string, Live> Prepare(const std::string &name, int count)
    {
        FreshStore(name);
        for (int n = 1; n <= count; n++)
            EXPECT_EQ(Receive(NumberedMessage(n, size_t(300 + 4000 * (n % 5)))), 0);
        Toc *inbox = InboxTable();
        std::vector<TocSmr *> all = AllSummaries(inbox);
        for (size_t i = 0; i < all.size(); i++) {
            if (i % 3 == 1) {
                FleTocSmrDelAll(all[i]);
                continue;
            }
            all[i]->flags = (all[i]->flags & ~(kSmrLabel | kSmrUnread)) | (UInt32(i % 8) << 28) |
                            (i % 2 ? kSmrUnread : kSmrReplied);
        }
        inbox->mbx->dead = 1;
        inbox->dirty = 1;
        global_mbx->dirty = 1;
        EXPECT_EQ(Save(), 0);
        return Expected(inbox);
    }
    std::map<std::string, Live> Expected(const Toc *inbox)
    {
        const std::string file = FileText(MailboxPath("_Inbox"));
        std::map<std::string, Live> live;
        for (const TocSmr *smr : AllSummaries(inbox))
            live[smr->msg_id] = Live{Md5Of(file.substr(smr->off, smr->head + smr->bd)), smr->flags & kTocFioFlgKep};
        return live;
    }
    // Every live message is listed once, with its bytes and its flags.
    void ExpectLive(const Toc *inbox, const std::map<std::string, Live> &live)
    {
        const std::string file = FileText(MailboxPath("_Inbox"));
        std::map<std::string, int> seen;
        for (const TocSmr *smr : AllSummaries(inbox)) {
            ASSERT_NE(smr->msg_id, nullptr);
            SCOPED_TRACE(smr->msg_id);
            seen[smr->msg_id]++;
            auto it = live.find(smr->msg_id);
            ASSERT_NE(it, live.end());
            ASSERT_LE(UInt64(smr->off) + smr->head + smr->bd, file.size());
            EXPECT_EQ(Md5Of(file.substr(smr->off, smr->head + smr->bd)), it->second.md5);
            EXPECT_EQ(smr->flags & kTocFioFlgKep, it->second.flags);
        }
        EXPECT_EQ(seen.size(), live.size());
        for (const auto &[id, times] : seen)
            EXPECT_EQ(times, 1) << id;
    }
    // No file of a compaction is left in the folder.
    void ExpectNoLeftovers()
    {
        for (const char *name : {"Gar.tmp", "Gar.toc", "Gar.jnl", "Gar.jnn"})
            EXPECT_FALSE(PathExists(MailboxPath(name))) << name;
    }
};

TEST_F(CompactionTest, TheNewFileHoldsTheLiveMessagesBackToBack)
{
    const std::map<std::string, Live> live = Prepare("whole", 14);
    Toc *inbox = InboxTable();
    const size_t before = FileText(MailboxPath("_Inbox")).size();
    ASSERT_EQ(ThrCmdGar(nullptr, inbox), 0);
    EXPECT_EQ(inbox->mbx->dead, 0);
    EXPECT_FALSE(inbox->dirty);
    // Row order, from offset 0, each right after the one before.
    UInt64 sum = 0;
    for (const TocSmr *smr : AllSummaries(inbox)) {
        EXPECT_EQ(smr->off, sum);
        sum += UInt64(smr->head) + smr->bd;
    }
    EXPECT_EQ(FileText(MailboxPath("_Inbox")).size(), sum);
    EXPECT_LT(sum, before);
    ExpectLive(inbox, live);
    ExpectNoLeftovers();
    // The files alone give the same store, and a rebuild agrees with them.
    ASSERT_EQ(Save(), 0);
    Start();
    ExpectLive(InboxTable(), live);
    EXPECT_EQ(InboxTable()->mbx->dead, 0);
    ExpectRebuildAgrees(InboxTable());
    // A mailbox without the mark is left as it is.
    const std::string file = FileText(MailboxPath("_Inbox"));
    ASSERT_EQ(ThrCmdGar(nullptr, InboxTable()), 0);
    EXPECT_EQ(FileText(MailboxPath("_Inbox")), file);
}

TEST_F(CompactionTest, ReadAndWriteFailuresChangeNothing)
{
    struct Case {
        const char *name;
        SInt16 code;
    };
    for (const Case &c : {Case{"write", kErrWrite}, Case{"read", kErrRead}}) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, Live> live = Prepare(c.name, 9);
        Toc *inbox = InboxTable();
        if (c.code == kErrRead) {
            // The file loses the end of its last message.
            std::string file = FileText(MailboxPath("_Inbox"));
            file.resize(file.size() - 10);
            WriteFileBytes(MailboxPath("_Inbox"), std::vector<unsigned char>(file.begin(), file.end()));
        }
        const std::string file = FileText(MailboxPath("_Inbox"));
        const std::string table = FileText(MailboxPath("_Inbox.toc"));
        std::vector<UInt32> offsets;
        for (const TocSmr *smr : AllSummaries(inbox))
            offsets.push_back(smr->off);
        ReportsClr();
        {
            FileSizeLimit limit(c.code == kErrWrite ? 3000 : 1L << 30);
            EXPECT_EQ(ThrCmdGar(nullptr, inbox), c.code);
        }
        EXPECT_EQ(Reports().code, c.code);
        EXPECT_EQ(FileText(MailboxPath("_Inbox")), file);
        EXPECT_EQ(FileText(MailboxPath("_Inbox.toc")), table);
        std::vector<UInt32> after;
        for (const TocSmr *smr : AllSummaries(inbox))
            after.push_back(smr->off);
        EXPECT_EQ(after, offsets);
        EXPECT_EQ(inbox->mbx->dead, 1);
        ExpectNoLeftovers();
        if (c.code == kErrWrite) {
            Start();
            ExpectLive(InboxTable(), live);
        }
    }
}

void KillNow(int) { kill(getpid(), SIGKILL); }

// Compacts and saves in a child killed after `micros` (0: never); answers
// whether it was killed, or -1 when it failed.
int CompactInChild(Toc *inbox, long micros, const std::function<SInt16()> &save)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (micros > 0) {
            signal(SIGALRM, KillNow);
            itimerval t = {};
            t.it_value.tv_sec = micros / 1000000;
            t.it_value.tv_usec = micros % 1000000;
            setitimer(ITIMER_REAL, &t, nullptr);
        }
        if (ThrCmdGar(nullptr, inbox) != 0 || save() != 0)
            _exit(2);
        if (micros > 0)
            pause();  // the kill comes after the end too: the end is a point as well
        _exit(0);
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return 1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

TEST_F(CompactionTest, KilledAtAnyMomentThenStartedAgainEveryLiveMessageIsThereOnce)
{
    // A whole run gives the time to spread the kills over.
    std::map<std::string, Live> live = Prepare("timing", 24);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(CompactInChild(InboxTable(), 0, [this] { return Save(); }), 0);
    const long whole =
        long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    Start();
    ExpectLive(InboxTable(), live);
    const size_t compacted = FileText(MailboxPath("_Inbox")).size();

    int oldPairs = 0, newPairs = 0;
    const int runs = 40;
    for (int k = 0; k < runs; k++) {
        const long micros = 1 + whole * (k + 1) / runs;
        SCOPED_TRACE("killed after " + std::to_string(micros) + " us");
        live = Prepare("run" + std::to_string(k), 24);
        const size_t original = FileText(MailboxPath("_Inbox")).size();
        ASSERT_GE(CompactInChild(InboxTable(), micros, [this] { return Save(); }), 0);
        Start();
        ExpectLive(InboxTable(), live);
        ExpectNoLeftovers();
        const size_t now = FileText(MailboxPath("_Inbox")).size();
        EXPECT_TRUE(now == original || now == compacted) << now;
        oldPairs += now == original;
        newPairs += now == compacted;
        // A compaction after the crash completes.
        InboxTable()->mbx->dead = 1;
        ASSERT_EQ(ThrCmdGar(nullptr, InboxTable()), 0);
        EXPECT_EQ(FileText(MailboxPath("_Inbox")).size(), compacted);
        ExpectLive(InboxTable(), live);
    }
    EXPECT_GT(oldPairs, 0);
    EXPECT_GT(newPairs, 0);
}

}  // namespace
