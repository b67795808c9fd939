// Mail that reached a message file is never lost from the lists: messages
// appended after the last saved table of contents are found again at the next
// start, a message cut inside a line by a crash does not swallow the next
// one, and summary ids stay unique when the mailbox file is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "receive_fixture.h"
#include "store/filters.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"

namespace {

class CrashRecoveryTest : public ReceiveTest {};

// The Message-ID of the summary whose id the summary of `msgId` names as its
// thread parent ("" for none, "?" when no summary of the table has that id).
std::string Parent(const Toc *toc, const char *msgId)
{
    const std::vector<TocSmr *> all = ReceiveTest::AllSummaries(toc);
    for (const TocSmr *smr : all) {
        if (!smr->msg_id || std::string(smr->msg_id) != msgId)
            continue;
        if (smr->part_smr_id == 0)
            return "";
        for (const TocSmr *p : all)
            if (p->smr_id == smr->part_smr_id)
                return p->msg_id ? p->msg_id : "";
        return "?";
    }
    return "no " + std::string(msgId);
}

std::string Message(int n, const std::string &inReplyTo = "")
{
    std::string m = "From: Sender " + std::to_string(n) + " <s" + std::to_string(n) +
                    "@example.org>\r\nTo: me@example.org\r\nSubject: message " + std::to_string(n) +
                    "\r\nDate: Tue, 1 Jul 2025 10:0" + std::to_string(n % 10) + ":00 +0200\r\nMessage-ID: <msg" +
                    std::to_string(n) + "@example.org>\r\n";
    if (!inReplyTo.empty())
        m += "In-Reply-To: <" + inReplyTo + ">\r\n";
    return m + "\r\nbody of " + std::to_string(n) + "\r\nsecond line\r\n";
}

// With the trailer the check is exact; a table of an older writer (no
// trailer) is checked against its last summary's end.
class PastTheTableTest : public CrashRecoveryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PastTheTableTest, MessagesPastTheSavedTableComeBack)
{
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2, "msg1@example.org")), 0);
    ASSERT_EQ(Save(), 0);
    if (!GetParam())
        CutTrailer("_Inbox.toc");
    // Received, never saved: the program dies here.
    ASSERT_EQ(Receive(Message(3)), 0);
    ASSERT_EQ(Receive(Message(4)), 0);

    Start();
    Toc *inbox = InboxTable();
    EXPECT_EQ(Subjects(inbox), "message 1|message 2|message 3|message 4");
    // The saved summaries keep their thread link.
    EXPECT_EQ(Parent(inbox, "msg2@example.org"), "msg1@example.org");
    EXPECT_EQ(Parent(inbox, "msg3@example.org"), "");
    EXPECT_EQ(inbox->dirty, 1);
    // Once saved, the next start reads them from the table, once each.
    ASSERT_EQ(Save(), 0);
    Start();
    EXPECT_EQ(Subjects(InboxTable()), "message 1|message 2|message 3|message 4");
    EXPECT_EQ(InboxTable()->dirty, 0);
    ExpectRebuildAgrees(InboxTable());
}

INSTANTIATE_TEST_SUITE_P(Trailer, PastTheTableTest, ::testing::Bool());

TEST_F(CrashRecoveryTest, MessagesMovedAwayAreNotBroughtBack)
{
    // The last message of the Inbox moved to the Trash leaves its bytes in
    // the Inbox's file; the table's recorded end keeps them from coming back.
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2)), 0);
    Toc *inbox = InboxTable();
    TocSmr *last = Summaries(inbox).back();
    FleTocSmrDelAll(last);
    inbox->dirty = 1;
    ASSERT_EQ(Save(), 0);
    Start();
    EXPECT_EQ(Subjects(InboxTable()), "message 1");
}

TEST_F(CrashRecoveryTest, ATableSavedWhileItsFileWasAwayBringsNothingTwice)
{
    // The message file cannot be measured when the table is written: the
    // recorded end is where the summaries reach, never 0.
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2)), 0);
    ASSERT_EQ(rename(MailboxPath("_Inbox").c_str(), MailboxPath("away").c_str()), 0);
    InboxTable()->dirty = 1;
    ASSERT_EQ(Save(), 0);
    ASSERT_EQ(rename(MailboxPath("away").c_str(), MailboxPath("_Inbox").c_str()), 0);
    Start();
    EXPECT_EQ(Subjects(InboxTable()), "message 1|message 2");
}

TEST_F(CrashRecoveryTest, CutOffMessageDoesNotSwallowTheNext)
{
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Save(), 0);
    // A crash in the middle of the next message's body, inside a line.
    AppendToFile("_Inbox", "From ???@??? Tue Jul 01 10:00:00 2025\rSubject: cut short\r\rhalf of a li");
    Start();
    EXPECT_EQ(Subjects(InboxTable()), "message 1|cut short");
    ASSERT_EQ(Receive(Message(3)), 0);
    EXPECT_EQ(Subjects(InboxTable()), "message 1|cut short|message 3");
    ExpectRebuildAgrees(InboxTable());
    // Never saved again: the next start finds the third message too.
    Start();
    EXPECT_EQ(Subjects(InboxTable()), "message 1|cut short|message 3");
    const std::string file = MailStoreTest::MessageFile("_Inbox");
    EXPECT_NE(file.find("half of a li\rFrom ???@???"), std::string::npos);
    ExpectRebuildAgrees(InboxTable());
}

// Received messages reach the disk when the receive job asks, batch by
// batch: the sync covers the files that incorporation appended to since the
// last one, and one that fails says which file it could not keep.
TEST_F(CrashRecoveryTest, ReceivedMessagesAreSyncedWhenTheReceiveJobAsks)
{
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2)), 0);
    EXPECT_EQ(FleMsgFioSyn(), 0);
    EXPECT_EQ(FleMsgFioSyn(), 0);  // nothing new since
    ASSERT_EQ(Receive(Message(3)), 0);
    const std::string inbox = MailboxPath("_Inbox");
    ASSERT_EQ(rename(inbox.c_str(), (inbox + ".away").c_str()), 0);
    ASSERT_EQ(mkdir(inbox.c_str(), 0700), 0);
    EXPECT_EQ(FleMsgFioSyn(), kErrWrite);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "_Inbox");
    DlgInfPrmClr();
    ASSERT_EQ(rmdir(inbox.c_str()), 0);
    ASSERT_EQ(rename((inbox + ".away").c_str(), inbox.c_str()), 0);
    EXPECT_EQ(FleMsgFioSyn(), 0);
    EXPECT_EQ(SeparatorCount(FileText(inbox)), 3u);
}

TEST_F(CrashRecoveryTest, CutOffMessageBeforeAnAppendWithoutALoad)
{
    // The append itself ends the file first, also for a table in memory.
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    AppendToFile("_Inbox", "stray bytes without a line end");
    ASSERT_EQ(Receive(Message(2)), 0);
    EXPECT_NE(MailStoreTest::MessageFile("_Inbox").find("line end\rFrom ???@???"), std::string::npos);
    Toc *rebuilt = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(rebuilt), 0);
    ASSERT_EQ(Summaries(rebuilt).size(), 2u);
    EXPECT_STREQ(Summaries(rebuilt)[1]->subj, "message 2");
}

TEST_F(CrashRecoveryTest, LostMailboxFileGivesNoDuplicateIdsNorWrongParents)
{
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2, "msg1@example.org")), 0);
    ASSERT_EQ(Save(), 0);
    // The mailbox file goes (or an older copy comes back) between two starts.
    ASSERT_EQ(unlink(MbxPath().c_str()), 0);
    Start();
    ASSERT_EQ(Receive(Message(3)), 0);
    ASSERT_EQ(Receive(Message(4, "msg3@example.org")), 0);
    Toc *inbox = InboxTable();
    std::set<UInt32> ids;
    for (TocSmr *smr : AllSummaries(inbox))
        EXPECT_TRUE(ids.insert(smr->smr_id).second) << smr->smr_id;
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(Parent(inbox, "msg2@example.org"), "msg1@example.org");
    EXPECT_EQ(Parent(inbox, "msg4@example.org"), "msg3@example.org");
    ASSERT_EQ(Save(), 0);
    Start();
    EXPECT_EQ(Parent(InboxTable(), "msg2@example.org"), "msg1@example.org");
    EXPECT_EQ(Parent(InboxTable(), "msg4@example.org"), "msg3@example.org");
}

TEST_F(CrashRecoveryTest, DuplicateIdsGetFreshIdsAndLoseTheirLinks)
{
    // Two tables that share ids, as a lost mailbox file left them: the Trash
    // (read second) has a summary with the Inbox's id 1 and a reply to it.
    Start();
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(Message(2, "msg1@example.org")), 0);
    ASSERT_EQ(Save(), 0);
    const std::vector<unsigned char> inboxToc = ReadFileBytes(MailboxPath("_Inbox.toc"));
    const std::vector<unsigned char> inboxFile = ReadFileBytes(MailboxPath("_Inbox"));
    WriteFileBytes(MailboxPath("_Trash.toc"), inboxToc);
    WriteFileBytes(MailboxPath("_Trash"), inboxFile);
    ASSERT_EQ(unlink(MbxPath().c_str()), 0);
    Start();
    Toc *inbox = InboxTable();
    Toc *trash = FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr));
    ASSERT_NE(trash, nullptr);
    std::set<UInt32> ids;
    for (Toc *toc : {inbox, trash})
        for (TocSmr *smr : AllSummaries(toc))
            EXPECT_TRUE(ids.insert(smr->smr_id).second) << smr->smr_id;
    EXPECT_EQ(ids.size(), 4u);
    // The copies lost their link; none points into the Inbox.
    for (TocSmr *smr : AllSummaries(trash))
        EXPECT_EQ(smr->part_smr_id, 0u);
    EXPECT_EQ(Parent(inbox, "msg2@example.org"), "msg1@example.org");
    // New mail takes ids above all of them.
    ASSERT_EQ(Receive(Message(3)), 0);
    EXPECT_GT(Summaries(inbox).back()->smr_id, *ids.rbegin());
}

// A mailbox loaded on demand is first loaded while a parse holds the
// parser (the filters chose it for a message): its unsaved messages are found
// then, and the parse goes on unharmed.
TEST_F(CrashRecoveryTest, RecoveryWhileTheFiltersLoadAMailbox)
{
    Start();
    Mbx *work = FleMbxNew(0x100);
    work->name[0] = 4;
    std::memcpy(work->name + 1, "Work", 4);
    FleMbxFlgSet(work, kMbxFlgOnDemand, true);
    ASSERT_EQ(PavQdrCat(global_mbx->perm, work, 0), 0);
    ASSERT_EQ(FleTocFioRed(work, nullptr, 1, 0), 0);
    AddRule(3, "work", kFilActMov, 0x100);  // Subject
    const std::string work1 =
        "From: a@example.org\r\nSubject: work one\r\nMessage-ID: <work-1@example.org>\r\n\r\nx\r\n";
    const std::string work2 =
        "From: a@example.org\r\nSubject: work two\r\nMessage-ID: <work-2@example.org>\r\n\r\ny\r\n";
    const std::string work3 =
        "From: a@example.org\r\nSubject: work three\r\nMessage-ID: <work-3@example.org>\r\n\r\nz\r\n";
    ASSERT_EQ(Receive(work1), 0);
    ASSERT_EQ(Save(), 0);
    ASSERT_EQ(Receive(work2), 0);  // never saved
    Start();
    Mbx *again = FleMbxFndBid(0x100, nullptr, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->smr_loaded, 0);
    ASSERT_EQ(Receive(Message(1)), 0);
    ASSERT_EQ(Receive(work3), 0);  // loads Work in the middle of its parse
    Toc *toc = FleTocFndBid(again);
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(Subjects(toc), "work one|work two|work three");
    EXPECT_EQ(Subjects(InboxTable()), "message 1");
    std::set<UInt32> ids;
    for (Toc *t : {toc, InboxTable()})
        for (TocSmr *smr : AllSummaries(t))
            EXPECT_TRUE(ids.insert(smr->smr_id).second);
    ASSERT_EQ(Save(), 0);
    Start();
    ASSERT_EQ(FleTocMemLod(FleMbxFndBid(0x100, nullptr, nullptr), 1), 0);
    EXPECT_EQ(Subjects(FleTocFndBid(FleMbxFndBid(0x100, nullptr, nullptr))), "work one|work two|work three");
}

}  // namespace
