// Moving messages between mailboxes through the transfer job, started the
// way a user starts it (menu command, toolbar buttons): each moved message's
// bytes in the destination's file equal its slice of the source's file, the
// source's file is left as it was, the counts of every table and open window
// follow, the order is kept; closed threads, Entire, the filters, drafts,
// sub-mailbox rows, Stop halfway and the deletion of an emptied mailbox.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_windows.h"
#include "platform/files/files.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "store/filters.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/shell/window_loop.h"

namespace {

std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MessagePath(const Toc *toc)
{
    FSSpec spec;
    char path[1024] = "";
    if (FleMsgFioSpc(toc, &spec))
        FSSpecToPath(&spec, path, sizeof path);
    return path;
}

std::string TocPath(const Toc *toc)
{
    FSSpec spec;
    char path[1024] = "";
    if (FleTocFioSpc(toc, &spec))
        FSSpecToPath(&spec, path, sizeof path);
    return path;
}

// The stored bytes of a summary, read from its owner's file.
std::string Slice(const TocSmr *smr)
{
    return FileBytes(MessagePath(smr->owner)).substr(smr->off, smr->head + smr->bd);
}

// The subjects of a table's rows in display order, closed threads included.
std::vector<std::string> Subjects(Toc *toc)
{
    std::vector<std::string> out;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        out.push_back(smr && smr->subj ? smr->subj : "");
    }
    return out;
}

bool RunJobs()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    window_loop::run(1);
    while (WinPgsOpnCnt() > 0 && std::chrono::steady_clock::now() < deadline)
        window_loop::run(1);
    return WinPgsOpnCnt() == 0;
}

class TransferTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        inbox_ = FleTocFndBid(Box(kMbxIdnInbox));
        for (int i = 1; i <= 5; i++) {
            const std::string n = std::to_string(i);
            msgs_.push_back(Incorporate("From: Sender " + n + " <s" + n + "@example.org>\r\nSubject: Message " + n +
                                        "\r\nMessage-ID: <m" + n + "@example.org>\r\n\r\nBody of " + n +
                                        "\r\nsecond line\r\n"));
            ASSERT_NE(msgs_.back(), nullptr);
        }
        for (TocSmr *smr : msgs_)
            slices_.push_back(Slice(smr));
        inboxFile_ = FileBytes(MessagePath(inbox_));
        kept_ = AddMailbox("Kept");
        keptToc_ = FleTocFndBid(kept_);
    }
    void TearDown() override
    {
        if (global_fil && rules_) {
            PavLstFre(global_fil->list, FleFilFreLstEmt, 0);
            global_fil->list = savedRules_;
        }
        FolderTest::TearDown();
    }
    // Each moved message's bytes, where its summary now says they are, equal
    // its slice of the Inbox's file; the Inbox's file is unchanged.
    void ExpectMoved(const std::vector<int> &which, Toc *to)
    {
        for (int i : which) {
            TocSmr *smr = msgs_[size_t(i - 1)];
            EXPECT_EQ(smr->owner, to) << i;
            EXPECT_EQ(Slice(smr), slices_[size_t(i - 1)]) << i;
        }
        EXPECT_EQ(FileBytes(MessagePath(inbox_)), inboxFile_);
    }
    Fil *AddRule(const char *subject, UInt16 actions, UInt16 dest)
    {
        if (!rules_) {
            savedRules_ = global_fil->list;
            global_fil->list = PavLstNew(0);
            rules_ = true;
        }
        Fil *rule = FleFilNew();
        rule->hdr1 = 3;  // Subject
        rule->pat1[0] = UInt8(std::strlen(subject));
        std::memcpy(rule->pat1 + 1, subject, rule->pat1[0]);
        rule->actions = actions;
        rule->dest = dest;
        PavLstCat(global_fil->list, rule, 0);
        return rule;
    }

    Toc *inbox_ = nullptr;
    Mbx *kept_ = nullptr;
    Toc *keptToc_ = nullptr;
    std::vector<TocSmr *> msgs_;
    std::vector<std::string> slices_;
    std::string inboxFile_;
    bool rules_ = false;
    PavLst *savedRules_ = nullptr;
};

TEST_F(TransferTest, TheMoveCommandMovesTheSelectionInItsOrder)
{
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    WindowRef kept = WinFolOpn(kept_, false);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(kept, nullptr);
    SelectOnly(inbox_, {msgs_[1], msgs_[3]});
    const UInt32 entire = global_toc->entire->count;
    EXPECT_TRUE(WinFolMnuSel(in, MnuCmdQut(76), kept_->id));
    EXPECT_EQ(WinPgsModGetSys(), UInt32(kPgsModTra));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2, 4}, keptToc_);
    // Last row first, each to the head: the file holds 4 then 2, the list
    // shows 2 then 4.
    EXPECT_EQ(FileBytes(MessagePath(keptToc_)), slices_[3] + slices_[1]);
    EXPECT_EQ(Subjects(keptToc_), (std::vector<std::string>{"Message 2", "Message 4"}));
    EXPECT_EQ(Subjects(inbox_), (std::vector<std::string>{"Message 1", "Message 3", "Message 5"}));
    EXPECT_EQ(inbox_->count, 3u);
    EXPECT_EQ(inbox_->selected, 0u);
    EXPECT_EQ(inbox_->unread, 3u);
    EXPECT_EQ(keptToc_->count, 2u);
    EXPECT_EQ(keptToc_->selected, 2u);
    EXPECT_EQ(keptToc_->unread, 2u);
    EXPECT_EQ(global_toc->entire->count, entire);
    EXPECT_TRUE(inbox_->mbx->dead);
    EXPECT_TRUE(inbox_->dirty && keptToc_->dirty);
    EXPECT_EQ(WinFolGet(in)->rfc.lst.rowCount, 3);
    EXPECT_EQ(WinFolGet(kept)->rfc.lst.rowCount, 2);
    // Moving to the mailbox it is in does nothing.
    EXPECT_TRUE(WinFolMnuSel(kept, MnuCmdQut(76), kept_->id));
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

TEST_F(TransferTest, TheTrashButtonMovesAClosedThreadWhole)
{
    // Message 3 answers message 2; the thread is shown closed.
    PavQdrEmt *root = FleTocEmtHshFnd(inbox_, msgs_[1])->element;
    PavQdrEmt *reply = FleTocEmtHshFnd(inbox_, msgs_[2])->element;
    FleTocEmtHshDel(inbox_, msgs_[2]);
    PavQdrDel(inbox_->tree, reply, nullptr);
    PavQdrInsChd(inbox_->tree, root, reply);
    FleTocEmtHshCat(inbox_, root->child, reply);
    msgs_[1]->flags &= ~kSmrExpanded;
    root->child->expanded = 0;
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(in, nullptr);
    SelectOnly(inbox_, {msgs_[1], msgs_[2]});
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    EXPECT_TRUE(WinFolMnuSel(in, kMnuCmdDel, 0));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2, 3}, trash);
    EXPECT_EQ(Subjects(trash), (std::vector<std::string>{"Message 2", "Message 3"}));
    EXPECT_EQ(inbox_->count, 3u);
    EXPECT_EQ(trash->count, 2u);
}

TEST_F(TransferTest, FromEntireAMessageAlreadyThereStays)
{
    SelectOnly(inbox_, {msgs_[0]});
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_EQ(msgs_[0]->owner, keptToc_);
    const std::string keptFile = FileBytes(MessagePath(keptToc_));
    Toc *entire = global_toc->entire;
    WindowRef all = WinFolOpn(Box(kMbxIdnEntire), true);
    ASSERT_NE(all, nullptr);
    SelectOnly(entire, {msgs_[0], msgs_[4]});
    WindowRef w = all;
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(76), kept_->id));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({5}, keptToc_);
    EXPECT_EQ(FileBytes(MessagePath(keptToc_)), keptFile + slices_[4]);
    EXPECT_EQ(keptToc_->count, 2u);
    EXPECT_EQ(inbox_->count, 3u);
    // Entire keeps its rows; they now show the new owner.
    EXPECT_EQ(entire->count, 5u);
    EXPECT_EQ(entire->selected, 2u);
}

TEST_F(TransferTest, StopAfterTheFirstMessageLeavesTheRestInPlace)
{
    // Stopped before it starts, the walk still finishes the row it is on:
    // the last.
    SelectOnly(inbox_, {msgs_[1], msgs_[2], msgs_[3], msgs_[4]});
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinPgsRfcGet(w))
            WinPgsCanSet(w);
    ASSERT_TRUE(RunJobs());
    ExpectMoved({5}, keptToc_);
    EXPECT_EQ(keptToc_->count, 1u);
    EXPECT_EQ(inbox_->count, 4u);
    EXPECT_EQ(inbox_->selected, 3u);
}

TEST_F(TransferTest, TheFilterButtonMovesWhatAManualRuleMoves)
{
    AddRule("Message 2", kFilActMov, kept_->id);
    AddRule("Message 4", kFilActTrs, 0);
    Fil *label = AddRule("Message 5", kFilActLbl, 0);
    label->label = 0x30000000;  // label 3
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    SelectOnly(inbox_, {msgs_[0], msgs_[1], msgs_[3], msgs_[4]});
    WinFolTol(in, kFolCtlFlt, nullptr);
    EXPECT_EQ(WinPgsModGetSys(), UInt32(kPgsModTrf));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2}, keptToc_);
    ExpectMoved({4}, FleTocFndBid(Box(kMbxIdnTrash)));
    EXPECT_EQ(msgs_[0]->owner, inbox_);
    EXPECT_EQ(msgs_[4]->owner, inbox_);
    EXPECT_EQ(msgs_[4]->flags & kSmrLabel, 0x30000000u);
    EXPECT_EQ(inbox_->count, 3u);
}

TEST_F(TransferTest, UnsentDraftsAreNeitherMovedNorCounted)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    TocSmr *draft = AddSummary(drafts, false);
    draft->owner = drafts;
    draft->flags |= kSmrDraft;
    SelectOnly(drafts, {draft});
    WinFolLstTra(0, drafts, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(draft->owner, drafts);
    EXPECT_EQ(drafts->count, 1u);
    EXPECT_EQ(keptToc_->count, 0u);
}

TEST_F(TransferTest, ASubMailboxRowMovesItsMailboxUnderAUserMailbox)
{
    Mbx *child = AddMailbox("Child");
    TocSmr *row = FleTocSmrNewMbx(child);
    ASSERT_EQ(FleTocCat(inbox_, row, kTocEmtSelected), 0);
    // To a system mailbox: it stays.
    SelectOnly(inbox_, {row});
    WinFolLstTra(0, inbox_, FleTocFndBid(Box(kMbxIdnTrash)), 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(child->parent, kMbxIdnTop);
    EXPECT_EQ(inbox_->count, 6u);
    // To a user mailbox: it becomes its first sub-mailbox.
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(child->parent, kept_->id);
    EXPECT_EQ(inbox_->count, 5u);
    EXPECT_EQ(keptToc_->count, 1u);
    EXPECT_EQ(keptToc_->tree->head->data, row);
    PavQdr *level;
    PavQdrEmt *element;
    FleMbxFnd(&level, &element, child, 1);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->parentElement, nullptr);
    EXPECT_EQ(level->parentElement->data, kept_);
    EXPECT_TRUE(global_mbx->dirty);
}

TEST_F(TransferTest, AnEmptiedMailboxIsDeletedWithItsFiles)
{
    SelectOnly(inbox_, {msgs_[0], msgs_[1]});
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    const std::string messages = MessagePath(keptToc_);
    const std::string table = TocPath(keptToc_);
    ASSERT_EQ(FleTocFioWrt(keptToc_), 0);
    ASSERT_TRUE(std::filesystem::exists(messages));
    ASSERT_TRUE(std::filesystem::exists(table));
    PavQdrEmt *element = nullptr;
    FleMbxFndBid(kept_->id, nullptr, &element);
    const UInt16 id = kept_->id;
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    WinFolLstTra(0, keptToc_, trash, 1, element, nullptr);
    ASSERT_TRUE(RunJobs());
    ExpectMoved({1, 2}, trash);
    EXPECT_FALSE(std::filesystem::exists(messages));
    EXPECT_FALSE(std::filesystem::exists(table));
    EXPECT_EQ(FleMbxFndBid(id, nullptr, nullptr), nullptr);
    EXPECT_TRUE(global_mbx->dirty);
}

TEST_F(TransferTest, NothingSelectedStartsNothing)
{
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

}  // namespace
