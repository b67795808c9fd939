// Moving messages between mailboxes through the transfer job, started the
// way a user starts it (menu command, toolbar buttons): each moved message's
// bytes in the destination's file equal its slice of the source's file, the
// source's file is left as it was, the counts of every table and open window
// follow, the order is kept; closed threads, Entire, the filters, drafts,
// sub-mailbox rows, Stop halfway and the deletion of an emptied mailbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_windows.h"
#include "platform/files/files.h"
#include "shell/menu_commands.h"
#include "shell/information_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_hooks.h"
#include "store/filters.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/shell/window_loop.h"

namespace {

using TransferTest = MovingTest;

TEST_F(TransferTest, TheMoveCommandMovesTheSelectionInItsOrder)
{
    // Both windows are open before the move, so that their row counts can be checked to follow
    // without being reopened.
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    WindowRef kept = WinFolOpn(kept_, false);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(kept, nullptr);
    SelectOnly(inbox_, {msgs_[1], msgs_[3]});
    // Taken before the move: messages that change owner must neither add rows to Entire nor take
    // any from it.
    const UInt32 entire = global_toc->entire->count;
    EXPECT_TRUE(WinFolMnuSel(in, MnuCmdQut(76), kept_->id));
    // The command only starts the job. The progress mode can be read here because no message has
    // moved until RunJobs.
    EXPECT_EQ(WinPgsModGetSys(), UInt32(kPgsModTra));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2, 4}, keptToc_);
    // Last row first, each to the head: the file holds 4 then 2, the list
    // shows 2 then 4.
    EXPECT_EQ(FileBytes(MessagePath(keptToc_)), slices_[3] + slices_[1]);
    EXPECT_EQ(Subjects(keptToc_), (std::vector<std::string>{"Message 2", "Message 4"}));
    EXPECT_EQ(Subjects(inbox_), (std::vector<std::string>{"Message 1", "Message 3", "Message 5"}));
    EXPECT_EQ(inbox_->count, 3u);
    // The selection travels with the rows. The source goes from 2 selected to 0, and the two rows
    // arrive selected in the destination, which makes 2 there.
    EXPECT_EQ(inbox_->selected, 0u);
    EXPECT_EQ(inbox_->unread, 3u);
    EXPECT_EQ(keptToc_->count, 2u);
    EXPECT_EQ(keptToc_->selected, 2u);
    EXPECT_EQ(keptToc_->unread, 2u);
    EXPECT_EQ(global_toc->entire->count, entire);
    EXPECT_TRUE(inbox_->mbx->dead);
    EXPECT_TRUE(inbox_->dirty && keptToc_->dirty);
    // 5 rows less 2 leave 3 in the source's window, and the destination's goes from 0 to 2.
    EXPECT_EQ(WinFolGet(in)->rfc.lst.rowCount, 3);
    EXPECT_EQ(WinFolGet(kept)->rfc.lst.rowCount, 2);
    // Moving to the mailbox it is in does nothing.
    EXPECT_TRUE(WinFolMnuSel(kept, MnuCmdQut(76), kept_->id));
    // No progress window is open straight after the command, so no job was started and RunJobs
    // isn't needed.
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

TEST_F(TransferTest, TheTrashButtonMovesAClosedThreadWhole)
{
    // Message 3 answers message 2; the thread is shown closed.
    PavQdrEmt *root = FleTocEmtHshFnd(inbox_, msgs_[1])->element;
    // Both elements are looked up while the hash still knows their old places. The entry of the
    // reply must go before its element changes level, and the new entry can only be added after
    // PavQdrInsChd, because root->child is the level it names.
    PavQdrEmt *reply = FleTocEmtHshFnd(inbox_, msgs_[2])->element;
    FleTocEmtHshDel(inbox_, msgs_[2]);
    PavQdrDel(inbox_->tree, reply, nullptr);
    PavQdrInsChd(inbox_->tree, root, reply);
    FleTocEmtHshCat(inbox_, root->child, reply);
    // The closed state is held in two places, the flag on the root's summary and the mark on the
    // child level. Both are cleared before the window opens and builds its rows.
    msgs_[1]->flags &= ~kSmrExpanded;
    root->child->expanded = 0;
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(in, nullptr);
    // The hidden reply is selected too, as the whole thread is to go: 5 messages less 2 leave 3 in
    // Inbox.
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
    // The first move puts message 1 into the kept mailbox, so that the later selection in Entire
    // mixes a message already at the destination with one still in Inbox.
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_EQ(msgs_[0]->owner, keptToc_);
    // Read between the two moves. The second may only append message 5 to these bytes; a second
    // copy of message 1 would make the file longer than keptFile + slices_[4].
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
    // Inbox lost message 1 to the first move and message 5 to the second, 5 - 1 - 1 = 3.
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
    // The stop comes after the job has been started and before RunJobs gives it any time.
    StopJobs();
    ASSERT_TRUE(RunJobs());
    ExpectMoved({5}, keptToc_);
    EXPECT_EQ(keptToc_->count, 1u);
    EXPECT_EQ(inbox_->count, 4u);
    // Of four selected rows one moved, so three stay selected among the four left in Inbox.
    EXPECT_EQ(inbox_->selected, 3u);
}

TEST_F(TransferTest, TheFilterButtonMovesWhatAManualRuleMoves)
{
    AddRule("Message 2", kFilActMov, kept_->id);
    AddRule("Message 4", kFilActTrs, 0);
    Fil *label = AddRule("Message 5", kFilActLbl, 0);
    // The label number sits in the top four bits, 3 << 28, and the same value is read back from
    // the summary through kSmrLabel.
    label->label = 0x30000000;  // label 3
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    SelectOnly(inbox_, {msgs_[0], msgs_[1], msgs_[3], msgs_[4]});
    EXPECT_EQ(WinFolTol(in, kFolCtlFlt, nullptr), 0);
    // Filtering runs under its own progress mode, kPgsModTrf, not the kPgsModTra of a plain move.
    EXPECT_EQ(WinPgsModGetSys(), UInt32(kPgsModTrf));
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2}, keptToc_);
    ExpectMoved({4}, FleTocFndBid(Box(kMbxIdnTrash)));
    EXPECT_EQ(msgs_[0]->owner, inbox_);
    EXPECT_EQ(msgs_[4]->owner, inbox_);
    EXPECT_EQ(msgs_[4]->flags & kSmrLabel, 0x30000000u);
    // Message 1 matches no rule and message 5 is only labelled, so just two of the five leave: 5 -
    // 2 = 3.
    EXPECT_EQ(inbox_->count, 3u);
}

TEST_F(TransferTest, UnsentDraftsAreNeitherMovedNorCounted)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    TocSmr *draft = AddSummary(drafts, false);
    draft->owner = drafts;
    // The row is selected and has an owner like an ordinary message; this flag is what has to hold
    // it back.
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
    // Linked already selected, which brings Inbox to 6 rows: its five messages and the row that
    // stands for the mailbox.
    ASSERT_EQ(FleTocCat(inbox_, row, kTocEmtSelected), 0);
    // To a system mailbox: it stays.
    SelectOnly(inbox_, {row});
    WinFolLstTra(0, inbox_, FleTocFndBid(Box(kMbxIdnTrash)), 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(child->parent, kMbxIdnTop);
    // The row stays selected when the move is turned down, so the next transfer can start without
    // another SelectOnly.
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
    // The parent id alone would not prove the move. The mailbox tree must agree, so the level that
    // holds the child is looked up and its parent element has to be the kept mailbox.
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
    // The paths, and the id further down, are copied while the mailbox exists, since the job
    // deletes it and kept_ can't be asked afterwards.
    const std::string messages = MessagePath(keptToc_);
    const std::string table = TocPath(keptToc_);
    // Writes the table out, so that both files are known to exist and their absence later can only
    // come from the deletion.
    ASSERT_EQ(FleTocFioWrt(keptToc_), 0);
    ASSERT_TRUE(std::filesystem::exists(messages));
    ASSERT_TRUE(std::filesystem::exists(table));
    PavQdrEmt *element = nullptr;
    FleMbxFndBid(kept_->id, nullptr, &element);
    const UInt16 id = kept_->id;
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    // The 1 and the mailbox's tree element ask for the mailbox to be deleted once it is empty.
    // Nothing is selected here because the rows arrived selected from the first move.
    WinFolLstTra(0, keptToc_, trash, 1, element, nullptr);
    ASSERT_TRUE(RunJobs());
    ExpectMoved({1, 2}, trash);
    EXPECT_FALSE(std::filesystem::exists(messages));
    EXPECT_FALSE(std::filesystem::exists(table));
    EXPECT_EQ(FleMbxFndBid(id, nullptr, nullptr), nullptr);
    EXPECT_TRUE(global_mbx->dirty);
}

TEST_F(TransferTest, AReadWindowsMessageMovesAloneAndTheSelectionStays)
{
    SelectOnly(inbox_, {msgs_[0], msgs_[1]});
    // The single message is passed as the last argument and needn't be selected. Messages 1 and 2
    // stay selected in Inbox, and message 4 arrives unselected, unlike rows moved by selection.
    WinFolHokLstTra(0, inbox_, keptToc_, 0, nullptr, msgs_[3]);
    ASSERT_TRUE(RunJobs());
    ExpectMoved({4}, keptToc_);
    EXPECT_EQ(inbox_->count, 4u);
    EXPECT_EQ(inbox_->selected, 2u);
    EXPECT_EQ(keptToc_->selected, 0u);
}

TEST_F(TransferTest, AMailboxWhoseFilesCannotBeDeletedStaysEmptied)
{
    SelectOnly(inbox_, {msgs_[0]});
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    // Its table's file cannot go: a folder with something in it stands
    // under that name.
    const std::string table = TocPath(keptToc_);
    // The result is ignored, since the table may not have been written yet. Either way the name is
    // free for the folder.
    std::filesystem::remove(table);
    std::filesystem::create_directories(table + "/inside");
    PavQdrEmt *element = nullptr;
    FleMbxFndBid(kept_->id, nullptr, &element);
    // Clears earlier reports, so that the one found after the job must come from this failed
    // deletion.
    DlgInfRptClr();
    WinFolLstTra(0, keptToc_, FleTocFndBid(Box(kMbxIdnTrash)), 1, element, nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_NE(DlgInfRptGet(), nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, 11);
    // The failure undoes only the deletion: the mailbox can still be found by its id, while its
    // message has gone to Trash and its table is empty and marked dirty.
    EXPECT_EQ(FleMbxFndBid(kept_->id, nullptr, nullptr), kept_);
    EXPECT_EQ(keptToc_->count, 0u);
    EXPECT_TRUE(keptToc_->dirty);
    EXPECT_EQ(msgs_[0]->owner, FleTocFndBid(Box(kMbxIdnTrash)));
    // A plain remove would fail on a folder that isn't empty, so the obstacle is taken away with
    // its contents.
    std::filesystem::remove_all(table);
}

TEST_F(TransferTest, NothingSelectedStartsNothing)
{
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
}

}  // namespace
