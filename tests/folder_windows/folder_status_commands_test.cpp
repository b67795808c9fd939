// The status and label commands over tables of flags, and the deletion of a
// summary from every table that lists it (open result windows included).
#include <gtest/gtest.h>

#include <vector>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_status_commands.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "platform/host/headless_driver.h"
#include "shell/menu_commands.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"

namespace {

// Walks with mode 1, which also enters closed threads, so a reply under a collapsed root is found.
// PavQdrGetNxtEmt moves both the level and the element, hence the local copy of the tree pointer.
// Gives null for a summary the table doesn't list; the callers below use the result unchecked, so
// theirs must be listed.
PavQdrEmt *ElementOf(Toc *toc, const TocSmr *smr)
{
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (e->data == smr)
            return e;
    return nullptr;
}

// Selects exactly these summaries of the table.
void Select(Toc *toc, const std::vector<TocSmr *> &smrs)
{
    PavQdr *level = toc->tree;
    // The count is rebuilt along with the flags, because the table keeps both and they must agree.
    // A summary passed twice would be counted twice.
    toc->selected = 0;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        e->flags &= ~kTocEmtSelected;
        for (TocSmr *s : smrs)
            if (e->data == s) {
                e->flags |= kTocEmtSelected;
                toc->selected++;
            }
    }
}

}  // namespace

TEST_F(FolderTest, StatusCommandsOverATableOfFlags)
{
    struct Case {
        UInt32 n;  // 'quit' + n
        bool draft;
        UInt32 before, after;
        bool beep;
    };
    // Set in several rows to show when a command drops them: clearing a status bit does, setting
    // one alone doesn't. Command 66 turns unread | high | 0x30000000 into 0x30000000, keeping
    // label 3, while 72 adds the queued bit and leaves high in place.
    const UInt32 high = 0x00F00000u;  // bits outside the label and the low word
    const Case cases[] = {
        {66, false, kSmrUnread | high | 0x30000000u, 0x30000000u, false},
        {66, false, kSmrReplied | high, kSmrReplied | high, false},  // already read: untouched
        {67, false, kSmrReplied, kSmrReplied | kSmrUnread, false},
        {68, false, kSmrRplPnd | high, kSmrReplied, false},
        {68, false, kSmrReplied, kSmrReplied, false},
        {69, false, kSmrReplied | kSmrRplPnd | high, 0, false},
        {69, false, kSmrRplPnd | kSmrForwarded, kSmrForwarded, false},
        {69, false, kSmrForwarded | high, kSmrForwarded | high, false},  // no test bit
        {70, false, kSmrFwdPnd | 0x70000000u, kSmrForwarded | 0x70000000u, false},
        {71, false, kSmrForwarded | kSmrFwdPnd | kSmrReplied, kSmrReplied, false},
        {72, true, kSmrDraft | high, kSmrDraft | kSmrQueued | high, false},
        {73, true, kSmrDraft | kSmrQueued | high, kSmrDraft, false},
        {67, true, kSmrDraft, kSmrDraft, true},
        {66, true, kSmrDraft | kSmrUnread, kSmrDraft | kSmrUnread, true},
        {72, false, 0, 0, true},
        {73, false, kSmrQueued, kSmrQueued, true},
        {74, false, kSmrUnread, kSmrUnread, false},  // not a status command
    };
    // Two windows, because the kind of mailbox decides which commands are accepted: Drafts beeps
    // at 66 and 67, the plain one at 72 and 73.
    Mbx *plain = AddMailbox("Plain");
    WindowRef wPlain = WinFolOpn(plain, true);
    WindowRef wDraft = WinFolOpn(Box(kMbxIdnDraft), true);
    ASSERT_NE(wPlain, nullptr);
    ASSERT_NE(wDraft, nullptr);
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case &c = cases[i];
        WindowRef w = c.draft ? wDraft : wPlain;
        WinFolRfc *fol = WinFolGet(w);
        Toc *toc = fol->toc;
        TocSmr *smr = AddSummary(toc, false);
        smr->owner = toc;
        smr->flags = c.before;
        // Starts with the same flags as the selected message, so a command that ignored the
        // selection would show up here.
        TocSmr *other = AddSummary(toc, false);
        other->owner = toc;
        other->flags = c.before;
        TocSmr *node = FleTocSmrNewMbx(plain);
        ASSERT_EQ(FleTocCat(toc, node, 0), 0);
        const UInt32 nodeFlags = node->flags;
        Select(toc, {smr, node});
        // An arbitrary start, not the real number of unread rows; 10 leaves room to see a step
        // down to 9 as well as one up to 11.
        toc->unread = 10;
        // Both windows serve many cases, so marks left by the previous one must go before the
        // command runs.
        toc->dirty = 0;
        fol->clcPnd = 0;
        const long beeps = HostHeadless()->beepCount();
        WinFolLstStt(w, MnuCmdQut(c.n));
        EXPECT_EQ(smr->flags, c.after) << i;
        EXPECT_EQ(other->flags, c.before) << i << ": not selected";
        EXPECT_EQ(node->flags, nodeFlags) << i << ": sub-mailbox rows stay";
        EXPECT_EQ(HostHeadless()->beepCount() - beeps, c.beep ? 1 : 0) << i;
        const bool changed = c.after != c.before;
        // Setting replied, forwarded or queued touches every selected message.
        const bool touched = !c.beep && (changed || c.n == 68 || c.n == 70 || c.n == 72);
        // Dirty doesn't simply follow the flags: 68 on an already replied message changes no bit
        // yet marks the table, while 66 on a read one leaves it unmarked.
        EXPECT_EQ(toc->dirty, touched ? 1 : 0) << i;
        const int delta = c.n == 66 && changed ? -1 : (c.n == 67 && changed ? 1 : 0);
        EXPECT_EQ(SInt32(toc->unread), 10 + delta) << i;
        // An accepted command asks for a recalculation even when nothing changed, as with 66 on a
        // read message; a refused one, or 74, doesn't.
        EXPECT_EQ(fol->clcPnd, c.beep || c.n > 73 ? 0 : 1) << i;
    }
}

TEST_F(FolderTest, MarkReadCountsOnlyUnreadAndEntersClosedThreads)
{
    Mbx *mbx = AddMailbox("Threads");
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    Toc *toc = WinFolGet(w)->toc;
    TocSmr *a = AddSummary(toc, true), *b = AddSummary(toc, false), *root = AddSummary(toc, false);
    TocSmr *reply = FleTocSmrNew(true);
    for (TocSmr *s : {a, b, root, reply})
        s->owner = toc;
    reply->flags = kSmrUnread;
    // The reply is hung straight into the tree, so the table's count is raised by hand. The root
    // has a child level to close only after this insertion.
    PavQdrInsChd(toc->tree, ElementOf(toc, root), PavQdrEmtNew(reply, 0));
    toc->count++;
    ElementOf(toc, root)->child->expanded = 0;
    toc->unread = 2;
    // Three are selected but two are unread, so marking read must take off 2; taking off 3 would
    // wrap the unsigned count. Marking unread afterwards adds all 3. The closed root stays
    // unselected, and its reply must still be reached.
    Select(toc, {a, b, reply});
    WinFolLstStt(w, MnuCmdQut(66));
    EXPECT_EQ(toc->unread, 0u);
    EXPECT_EQ(reply->flags & kSmrUnread, 0u);
    WinFolLstStt(w, MnuCmdQut(67));
    EXPECT_EQ(toc->unread, 3u);
}

TEST_F(FolderTest, LabelCommandsOnMessagesAndSubMailboxRows)
{
    Mbx *mbx = AddMailbox("Labels");
    Mbx *sub = AddMailbox("Sub");
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    Toc *toc = WinFolGet(w)->toc;
    TocSmr *smr = AddSummary(toc, true);
    smr->owner = toc;
    TocSmr *node = FleTocSmrNewMbx(sub);
    ASSERT_EQ(FleTocCat(toc, node, 0), 0);
    Select(toc, {smr, node});
    struct Case {
        UInt32 command, before, after;  // labels
    };
    // Offset 8 steps the label down and wraps: 0 gives 7, 5 gives 4. Offsets 1 to 7 count from the
    // other end, 8 minus the offset, so 1 sets 7 and 7 sets 1. Offset 0 removes the label.
    const Case cases[] = {
        {kCmdLblBase + 8, 0, 7}, {kCmdLblBase + 8, 1, 0}, {kCmdLblBase + 8, 5, 4},
        {kCmdLblBase + 1, 3, 7}, {kCmdLblBase + 7, 0, 1}, {kCmdLblBase, 6, 0},
    };
    for (const Case &c : cases) {
        // The label sits in the top four bits, so 5 is stored as 0x50000000. A label command keeps
        // the status bits but drops 0x00F00000.
        smr->flags = kSmrUnread | kSmrReplied | 0x00F00000u | (c.before << 28);
        // A sub-mailbox row has its label in the mailbox's own settings, so the change marks
        // global_mbx dirty, whereas the message's marks the table.
        sub->set.label = c.before << 28;
        global_mbx->dirty = 0;
        toc->dirty = 0;
        WinFolLstLbl(w, c.command);
        EXPECT_EQ(smr->flags, kSmrUnread | kSmrReplied | (c.after << 28)) << c.command - kCmdLblBase;
        EXPECT_EQ(sub->set.label, c.after << 28);
        EXPECT_EQ(global_mbx->dirty, 1);
        EXPECT_EQ(toc->dirty, 1);
    }
}

TEST_F(FolderTest, DeletionLeavesEveryTableThatListsTheSummary)
{
    Mbx *inbox = Box(kMbxIdnInbox);
    Toc *toc = FleTocFndBid(inbox);
    // A thread root with a reply, both received now: in Inbox, Entire,
    // JustRcvd and Unread.
    TocSmr *root = FleTocSmrNew(true), *reply = FleTocSmrNew(true), *other = FleTocSmrNew(true);
    for (TocSmr *s : {root, reply, other}) {
        // Set before linking, so that the summary is already unread when it is filed in the
        // tables.
        s->flags = kSmrUnread;
        s->off = UInt32(s == root ? 0 : s == reply ? 100 : 200);
        ASSERT_EQ(FleTocSmrLnkAll(toc, s, true), 0);
    }
    PavQdrEmt *replyElement = ElementOf(toc, reply);
    PavQdrDel(toc->tree, replyElement, nullptr);
    // The element is reused under the root, so links to its former neighbours must not go with it.
    // The table still holds three summaries and its count stays right.
    replyElement->prev = replyElement->next = nullptr;
    PavQdrInsChd(toc->tree, ElementOf(toc, root), replyElement);
    Select(toc, {root});
    WindowRef inboxWindow = WinFolOpn(inbox, true);
    ASSERT_NE(inboxWindow, nullptr);
    // An open Found result listing the root.
    Toc *found = FleTocNew(kTocBktMbx);
    found->mbx = Box(kMbxIdnFound);
    found->created = 7;
    // Listed as selected, so the deletion has to lower this table's selected count as well as its
    // unread count.
    ASSERT_EQ(FleTocCat(found, root, kTocEmtSelected), 0);
    ASSERT_EQ(FleTocCat(found, other, 0), 0);
    found->unread = 2;
    WindowRef foundWindow = WinFolOpnAlt(found);
    ASSERT_NE(foundWindow, nullptr);
    WindowRef unreadWindow = WinFolOpn(Box(kMbxIdnUnread), false);
    ASSERT_NE(unreadWindow, nullptr);
    const UInt32 unr = global_toc->unr->count, ent = global_toc->entire->count, jst = global_toc->jst->count;
    inbox->dead = 0;

    // Frees the root, so the checks below go through the tables and the two surviving summaries
    // and don't touch it again.
    WinFolLstDel(root);
    EXPECT_EQ(inbox->dead, 1) << "a compaction will reclaim its bytes";
    EXPECT_EQ(toc->count, 2u);
    EXPECT_EQ(toc->unread, 2u);
    EXPECT_EQ(toc->selected, 0u);
    EXPECT_EQ(ElementOf(toc, reply)->prev, nullptr) << "the reply moved up, first in the list";
    // Mode 1 counts closed threads too; mode 0, used for the windows below, counts just the rows
    // shown.
    EXPECT_EQ(PavQdrCnt(toc->tree, 1), 2u);
    EXPECT_EQ(global_toc->entire->count, ent - 1);
    EXPECT_EQ(global_toc->jst->count, jst - 1);
    EXPECT_EQ(global_toc->unr->count, unr - 1);
    EXPECT_EQ(found->count, 1u);
    EXPECT_EQ(found->selected, 0u);
    EXPECT_EQ(found->unread, 1u);
    EXPECT_EQ(found->tree->head->data, other);
    for (WindowRef w : {inboxWindow, foundWindow, unreadWindow}) {
        // Drawn at once, before any idle: the rows are already rebuilt and
        // nothing of the freed summary is met.
        const Toc *shown = WinFolGet(w)->toc;
        EXPECT_EQ(WinFolGet(w)->rfc.lst.rowCount, SInt32(PavQdrCnt(shown->tree, 0)))
            << (w == foundWindow ? "Found" : w == inboxWindow ? "Inbox" : "Unread");
        WinFolUpd(w);
    }
}
