// Memory running out at each allocation in turn while a received message is
// filed (into the Inbox, and by a filter into a mailbox of its own), and
// while a table of contents is loaded and saved.  After every failure the
// routine answered 0 or the memory code (a stream that could not be opened
// for want of memory included, never a file error), and a fresh start from
// the files lists every message that was there before, once, as python3
// counts the message file and as a rebuild reads it; a message whose filing
// succeeded is there, one that failed is not doubled; LeakSanitizer checks
// at the end that nothing leaked.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/allocation_failures.h"
#include "receive_fixture.h"
#include "reference_tool.h"
#include "store/filters.h"
#include "store/general_state.h"
#include "store/incorporation.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

namespace {

// Stops a loop that never meets its end.
constexpr UInt32 kMostAllocations = 20000;

class MemoryFailureTest : public ReceiveTest {
protected:
    void TearDown() override
    {
        MemFalSet(0, false);
        ReceiveTest::TearDown();
    }
    // Runs `call` with allocation `nth` from now failing and answers its
    // code; *hits tells whether that allocation was reached.
    template <typename Call>
    static SInt16 Failing(UInt32 nth, UInt32 *hits, Call call)
    {
        MemFalSet(nth, false);
        const SInt16 err = call();
        *hits = MemFalHit();
        MemFalSet(0, false);
        return err;
    }
    static void Note(UInt32 nth, SInt16 err)
    {
        EXPECT_TRUE(err == 0 || err == kErrMemory) << "allocation " << nth << " answered " << err;
    }
    // Writes "Inc.tmp" with memory to spare, then files it with allocation
    // `nth` failing; *hits tells whether that allocation was reached.
    SInt16 ReceiveFailing(const std::string &message, UInt32 nth, UInt32 *hits)
    {
        MsgPar par = {};  // the message's record: its temporary file, then its parse
        par.inc.tmp_fn = global_fn_tmp_inc;
        PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
        EXPECT_NE(tmp, nullptr);
        if (!tmp)
            return -1;
        UInt32 n = UInt32(message.size());
        EXPECT_EQ(PavFioWrt(tmp, &n, message.data()), noErr);
        EXPECT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
        return Failing(nth, hits, [&par] { return FleMsgIncCnv(&par); });
    }
    // How many times each Message-ID is listed in the mailbox's table.
    static std::map<std::string, int> Ids(const Toc *toc)
    {
        std::map<std::string, int> ids;
        for (const TocSmr *smr : AllSummaries(toc))
            ids[smr->msg_id ? smr->msg_id : ""]++;
        return ids;
    }
    // python3's mailbox module's count of the messages of a message file;
    // -1 when python3 cannot run.
    static long PythonCount(const std::string &path)
    {
        std::string out;
        if (!RunReferenceScript("tests/transfer/mbox_read.py", {path}, "", &out))
            return -1;
        long n = 0;
        for (const std::string &line : Split(out, '\n'))
            n += line == "message";
        return n;
    }
    // After a fresh start: every message of `ids` is listed exactly once in
    // the table, the table agrees with python3 and with a rebuild from the
    // message file, and any other message listed is listed once.
    void ExpectStore(const Toc *toc, const std::string &file, const std::vector<std::string> &ids, UInt32 nth)
    {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        ASSERT_NE(toc, nullptr);
        std::map<std::string, int> have = Ids(toc);
        for (const std::string &id : ids)
            EXPECT_EQ(have[id], 1) << id;
        for (const auto &[id, count] : have)
            EXPECT_EQ(count, 1) << id;
        const long python = PythonCount(MailboxPath(file));
        if (python >= 0) {
            EXPECT_EQ(size_t(python), AllSummaries(toc).size());
        }
        EXPECT_EQ(SeparatorCount(FileText(MailboxPath(file))), AllSummaries(toc).size());
    }
    // Receives messages 1 to 3 with memory to spare and saves the store.
    std::vector<std::string> ThreeMessages()
    {
        std::vector<std::string> ids;
        for (int i = 1; i <= 3; i++) {
            EXPECT_EQ(Receive(NumberedMessage(i)), 0);
            ids.push_back(NumberedId(i));
        }
        EXPECT_EQ(Save(), 0);
        return ids;
    }
};

TEST_F(MemoryFailureTest, FilingAReceivedMessage)
{
    FreshStore("inbox");
    std::vector<std::string> ids = ThreeMessages();
    UInt32 nth = 1;
    for (; nth < kMostAllocations; nth++) {
        ReportsClr();
        UInt32 hits = 0;
        const int n = 100 + int(nth);
        const SInt16 err = ReceiveFailing(NumberedMessage(n), nth, &hits);
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            ids.push_back(NumberedId(n));
            break;
        }
        Note(nth, err);
        if (err == 0)
            ids.push_back(NumberedId(n));
        ASSERT_EQ(Save(), 0) << nth;
        Start();
        ExpectStore(InboxTable(), "_Inbox", ids, nth);
        ExpectRebuildAgrees(InboxTable());
        if (HasFailure())
            break;
    }
    EXPECT_LT(nth, kMostAllocations);
    EXPECT_GT(nth, 10u);  // filing allocates: the loop must have failed some
    Start();
    ExpectStore(InboxTable(), "_Inbox", ids, 0);
}

TEST_F(MemoryFailureTest, FilingByAFilterIntoAMailbox)
{
    FreshStore("filters");
    Mbx *work = FleMbxNew(0x100);
    work->name[0] = 4;
    std::memcpy(work->name + 1, "Work", 4);
    ASSERT_EQ(PavQdrCat(global_mbx->perm, work, 0), 0);
    ASSERT_EQ(FleTocFioRed(work, nullptr, 1, 0), 0);
    ASSERT_EQ(Save(), 0);
    AddRule(3, "message", kFilActMov, 0x100);  // Subject
    std::vector<std::string> ids = ThreeMessages();
    UInt32 nth = 1;
    for (; nth < kMostAllocations; nth++) {
        UInt32 hits = 0;
        const int n = 100 + int(nth);
        const SInt16 err = ReceiveFailing(NumberedMessage(n), nth, &hits);
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            ids.push_back(NumberedId(n));
            break;
        }
        Note(nth, err);
        if (err == 0)
            ids.push_back(NumberedId(n));
        ASSERT_EQ(Save(), 0) << nth;
        Start();
        Mbx *again = FleMbxFndBid(0x100, nullptr, nullptr);
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(FleTocMemLod(again, 1), 0);
        ExpectStore(FleTocFndBid(again), "Work", ids, nth);
        EXPECT_TRUE(AllSummaries(InboxTable()).empty()) << nth;
        if (HasFailure())
            break;
    }
    EXPECT_LT(nth, kMostAllocations);
    EXPECT_GT(nth, 10u);
}

TEST_F(MemoryFailureTest, LoadingAndSavingATableOfContents)
{
    FreshStore("tables");
    std::vector<std::string> ids = ThreeMessages();
    for (int i = 4; i <= 8; i++) {
        ASSERT_EQ(Receive(NumberedMessage(i)), 0);
        ids.push_back(NumberedId(i));
    }
    ASSERT_EQ(Save(), 0);
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);

    // Loading: a failed load keeps nothing half read, and the next one
    // lists everything.
    UInt32 nth = 1;
    for (; nth < kMostAllocations; nth++) {
        ASSERT_EQ(FleTocMemUnl(inbox), 0);
        UInt32 hits = 0;
        const SInt16 err = Failing(nth, &hits, [&] { return FleTocFioRed(inbox, nullptr, 1, 0); });
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            break;
        }
        Note(nth, err);
        if (err != 0) {
            ASSERT_EQ(FleTocFioRed(inbox, nullptr, 1, 0), 0) << nth;
        }
        ExpectStore(InboxTable(), "_Inbox", ids, nth);
        if (HasFailure())
            break;
    }
    EXPECT_LT(nth, kMostAllocations);
    EXPECT_GT(nth, 10u);

    // Saving: a failed save leaves the last good file, which a fresh start
    // reads whole.
    for (nth = 1; nth < kMostAllocations; nth++) {
        Toc *toc = InboxTable();
        toc->dirty = 1;
        UInt32 hits = 0;
        const SInt16 err = Failing(nth, &hits, [&] { return FleTocFioWrt(toc); });
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            break;
        }
        Note(nth, err);
        EXPECT_NE(err, kErrRename) << nth;  // the old file is never touched on a failure
        EXPECT_EQ(toc->dirty, err == 0 ? 0 : 1) << nth;
        Start();
        ExpectStore(InboxTable(), "_Inbox", ids, nth);
        ExpectRebuildAgrees(InboxTable());
        if (HasFailure())
            break;
    }
    EXPECT_LT(nth, kMostAllocations);
}

// Messages received after the table was last saved lie past it in the
// message file, and loading the table parses them.  When memory runs out at
// any allocation of that load, the load either lists them all or fails
// whole (nothing of it stays, and the table is not loaded): a load that
// answered 0 without them would let the next save cover them, and they
// would never be listed again.
TEST_F(MemoryFailureTest, LoadingATableWithMessagesPastIt)
{
    FreshStore("past");
    std::vector<std::string> ids = ThreeMessages();
    for (int i = 4; i <= 6; i++) {
        ASSERT_EQ(Receive(NumberedMessage(i)), 0);
        ids.push_back(NumberedId(i));
    }
    Start();  // the table in memory, and its file, hold messages 1 to 3
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    auto listsAll = [&](const char *when, UInt32 nth) {
        SCOPED_TRACE(std::string(when) + ", allocation " + std::to_string(nth));
        std::map<std::string, int> have = Ids(InboxTable());
        EXPECT_EQ(have.size(), ids.size());
        for (const std::string &id : ids)
            EXPECT_EQ(have[id], 1) << id;
    };
    const std::vector<unsigned char> table = ReadFileBytes(MailboxPath("_Inbox.toc"));
    UInt32 nth = 1, failed = 0;
    for (; nth < kMostAllocations; nth++) {
        if (Toc *toc = InboxTable())
            toc->dirty = 0;  // the messages past the table stay past it
        ASSERT_EQ(FleTocMemUnl(inbox), 0);
        ASSERT_EQ(ReadFileBytes(MailboxPath("_Inbox.toc")), table);
        UInt32 hits = 0;
        const SInt16 err = Failing(nth, &hits, [&] { return FleTocFioRed(inbox, nullptr, 1, 0); });
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            listsAll("loaded with memory to spare", nth);
            break;
        }
        if (err == 0) {
            listsAll("loaded", nth);
        } else {
            failed++;
            EXPECT_TRUE(err == kErrMemory || err == kErrTocLoad) << "allocation " << nth << " answered " << err;
            EXPECT_EQ(inbox->smr_loaded, 0) << nth;
            EXPECT_EQ(AllSummaries(InboxTable()).size(), 0u) << nth;
            ASSERT_EQ(FleTocFioRed(inbox, nullptr, 1, 0), 0) << nth;
            listsAll("loaded again", nth);
        }
        if (HasFailure())
            break;
    }
    EXPECT_LT(nth, kMostAllocations);
    EXPECT_GT(failed, 0u);
    // What a load that answered 0 holds is what a save writes: a fresh
    // start after it lists every message.
    ASSERT_EQ(Save(), 0);
    Start();
    ExpectStore(InboxTable(), "_Inbox", ids, nth);
}

}  // namespace
