// Mailboxes dragged inside the mailbox window with posted mouse input, the
// tree read back from the mailbox file each time; messages dragged out of a
// folder window onto mailbox rows.  A screenshot is taken mid-drag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folder_windows/folder_drag.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_windows.h"
#include "mailbox_windows/mailbox_drag.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "platform/drag/drag.h"
#include "platform/host/headless_driver.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/toc_loading.h"
#include "store/mailbox_file.h"
#include "store/message_files.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/mailbox_windows/mailbox_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;

namespace {

// The name is a Pascal string: byte 0 holds the length and the text starts at byte 1. A null
// mailbox gives an empty name.
std::string Name(const Mbx *mbx)
{
    return mbx ? std::string(reinterpret_cast<const char *>(mbx->name + 1), mbx->name[0]) : "";
}

// The tree as text: names apart by blanks, sub-mailboxes in parentheses.
std::string Shape(const PavQdr *level)
{
    std::string out;
    for (const PavQdrEmt *e = level ? level->head : nullptr; e; e = e->next) {
        if (!out.empty())
            out += " ";
        out += Name(static_cast<const Mbx *>(e->data));
        // A child level can stay behind after its last mailbox has left, so an empty one is
        // written without parentheses: Home, not Home().
        if (e->child && e->child->head)
            out += "(" + Shape(e->child) + ")";
    }
    return out;
}

// A running total; tests take the difference between two readings.
long Beeps() { return HostHeadless()->beepCount(); }

// Shared with the drag loop callbacks, which are plain functions and can't carry state of their
// own. SetUp resets both for each test.
int g_steps = 0;
const char *g_shot = nullptr;

void ShotMidDrag(EventRecord *event)
{
    // Counts null events only and fires on exactly the fourth, when the drag is under way, so one
    // picture is taken. Without a file name the steps are still counted.
    if (event->what == nullEvent && ++g_steps == 4 && g_shot)
        window_loop::screenshot(g_shot);
}

}  // namespace

// Fixture for dragging rows in the mailbox window. It adds four mailboxes to the standard ones and
// sizes the window so that each row can be reached without scrolling; DragRow then posts a whole
// gesture, and Shape reads the outcome from the tree.
class MailboxDrag : public MailboxWindowTest {
protected:
    void SetUp() override
    {
        MailboxWindowTest::SetUp();
        window_loop::tables();
        // The order fixes the rows the tests rely on: In, Draft, Trash, Entire and Unread are 0 to
        // 4, Work is 5, Home 6, Inner 7 and Away 8.
        work_ = Add("Work");
        home_ = Add("Home");
        inner_ = Add("Inner", home_->id);
        away_ = Add("Away");
        w_ = Window();
        MoveWindow(w_, 40, 60, true);
        // Height for ten rows where nine are filled, which leaves space below the last one.
        SizeWindow(w_, 260, 26 + 10 * WinGetHgt(w_), true);
        WinMbxRsz(w_);
        Pump();
        g_steps = 0;
        g_shot = nullptr;
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion skips its own clean-up, so the callback is
        // removed here before it can run in the next test.
        SetDragLoopEventProc(nullptr);
        MailboxWindowTest::TearDown();
    }
    // The middle of a row off its icon and name, in its upper or lower half.
    Point Gap(SInt32 row, bool lower)
    {
        const SInt16 h = WinGetHgt(w_);
        // Taking off the scroll value turns the row number into a place on screen: with the list
        // scrolled by 2, row 5 is drawn fourth.
        const SInt16 top = SInt16(Rfc()->rfc.lst.rect.top + (row - WinGetSclVal(w_)) * h);
        return Global(Point{SInt16(lower ? top + h - 3 : top + 3), SInt16(Rfc()->rfc.lst.rect.right - 20)});
    }
    // Presses the row's icon and moves to `to` in steps, then lets go.
    void DragRow(SInt32 row, Point to)
    {
        const Point from = IconOf(row);
        // Cleared so that no time from the previous drag bears on this press.
        global_gen->mse_tick = 0;
        hs::down(from);
        // Multiplying before dividing makes the sixth step land exactly on the target: from 10 to
        // 40 the stops are 15, 20, 25, 30, 35 and 40.
        for (int i = 1; i <= 6; i++)
            hs::move(Point{SInt16(from.v + (to.v - from.v) * i / 6), SInt16(from.h + (to.h - from.h) * i / 6)});
        hs::up(to);
        Pump(4);
    }
    // Looked up at each call, since every move renumbers the rows.
    SInt32 RowOf(const Mbx *mbx) { return SInt32(FleMbxFndRowBid(mbx->id)); }

    Mbx *work_ = nullptr, *home_ = nullptr, *inner_ = nullptr, *away_ = nullptr;
    WindowRef w_ = nullptr;
};

TEST_F(MailboxDrag, TableOfMailboxDrops)
{
    const std::string start = "In Draft Trash Entire Unread Work Home(Inner) Away";
    ASSERT_EQ(Shape(global_mbx->perm), start);
    struct Case {
        const char *label;
        std::function<void()> drag;
        std::string tree;
        long beeps;
    };
    // The cases run on one tree and build on each other, so their order matters. The closures work
    // out the row numbers when they run, after the earlier moves. A drop that leaves a mailbox
    // where it already is stays silent, while a refused target beeps. In the top level case the
    // lower half of Home's row is the gap above Inner, and a mailbox dropped there takes Home's
    // depth.
    const std::vector<Case> cases{
        {"its own row", [&] { DragRow(RowOf(work_), NameOf(RowOf(work_))); }, start, 0},
        {"below its predecessor", [&] { DragRow(RowOf(work_), Gap(RowOf(work_) - 1, true)); }, start, 0},
        {"onto Draft", [&] { DragRow(RowOf(work_), NameOf(1)); }, start, 1},
        {"into its own subtree", [&] { DragRow(RowOf(home_), NameOf(RowOf(inner_))); }, start, 1},
        {"onto the Inbox", [&] { DragRow(RowOf(away_), NameOf(0)); },
         "In(Away) Draft Trash Entire Unread Work Home(Inner)", 0},
        {"to the top level", [&] { DragRow(RowOf(inner_), Gap(RowOf(home_), true)); },
         "In(Away) Draft Trash Entire Unread Work Home Inner", 0},
        {"under a new parent", [&] { DragRow(RowOf(home_), IconOf(RowOf(work_))); },
         "In(Away) Draft Trash Entire Unread Work(Home) Inner", 0},
        {"the upper half of the first row", [&] { DragRow(RowOf(inner_), Gap(0, false)); },
         "In(Away) Inner Draft Trash Entire Unread Work(Home)", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, so the mark seen afterwards comes from this drag alone.
        global_mbx->dirty = 0;
        const long beeps = Beeps();
        c.drag();
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        EXPECT_EQ(Shape(global_mbx->perm), c.tree);
        EXPECT_EQ(Rfc()->rfc.lst.insertRow, kMbxInsNon) << "the line is forgotten";
        EXPECT_EQ(Rfc()->rfc.lst.rowCount, SInt32(PavQdrCnt(global_mbx->perm, 0)));
        // The cases that leave the tree as it began are not asked about the mark.
        if (c.tree != start) {
            EXPECT_EQ(global_mbx->dirty, 1);
        }
    }
    // Written and read back as after quitting.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    Reload();
    EXPECT_EQ(Shape(global_mbx->perm), cases.back().tree);
    // The mailboxes are looked up by name, because the fixture's pointers were set before the tree
    // was read again. The parent id kept in each one must agree with the level it hangs in: Away
    // names the Inbox, Home names Work, and Inner names the top level.
    for (const char *name : {"Away", "Home", "Inner"}) {
        PavQdr *level = global_mbx->perm;
        for (PavQdrEmt *e = PavQdrGetHed(level); e; PavQdrGetNxtEmt(&level, &e, 1)) {
            const Mbx *m = static_cast<const Mbx *>(e->data);
            if (Name(m) != name)
                continue;
            const UInt16 parent = level->parentElement ? static_cast<const Mbx *>(level->parentElement->data)->id
                                                       : UInt16(kMbxIdnTop);
            EXPECT_EQ(m->parent, parent) << name;
        }
    }
}

// The sub-mailbox rows of the tables follow the moves: moved to the top
// level the row leaves its old parent; moved under a mailbox it joins it.
TEST_F(MailboxDrag, SubMailboxRowsFollowTheirMailbox)
{
    Toc *home = FleTocFndBid(home_);
    // Both tables are fetched before the moves, so the counts below show that tables already
    // loaded are kept up to date.
    Toc *work = FleTocFndBid(work_);
    PavQdr *level = nullptr;
    PavQdrEmt *row = nullptr;
    // The store makes the parent's row when it reads the tree; make sure
    // there is one.
    FleTocSmrFndMbx(&level, &row, home, inner_);
    if (!row) {
        // Work's table gets no such help: its row for Away has to come from the move itself.
        ASSERT_EQ(FleTocCat(home, FleTocSmrNewMbx(inner_), 0), 0);
    }
    const UInt32 homeCount = home->count;
    // The lower half of Away's row is the gap at the end of the top level, so Inner leaves Home
    // and comes last.
    DragRow(RowOf(inner_), Gap(RowOf(away_), true));
    EXPECT_EQ(Shape(global_mbx->perm), "In Draft Trash Entire Unread Work Home Away Inner");
    FleTocSmrFndMbx(&level, &row, home, inner_);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(home->count, homeCount - 1);
    const UInt32 workCount = work->count;
    // A drop on the name, not in a gap, puts Away inside Work.
    DragRow(RowOf(away_), NameOf(RowOf(work_)));
    FleTocSmrFndMbx(&level, &row, work, away_);
    EXPECT_NE(row, nullptr);
    EXPECT_EQ(work->count, workCount + 1);
}

TEST_F(MailboxDrag, MessageTargetsByMailbox)
{
    struct Case {
        UInt16 target;
        UInt16 source;
        bool takes;
    };
    // Asks the rule directly, without a drag. The source matters as well as the target: mail from
    // Draft may go to the Trash, yet Work refuses it here.
    const std::vector<Case> cases{
        {kMbxIdnUnread, kMbxIdnInbox, false}, {kMbxIdnJustRcvd, kMbxIdnInbox, false},
        {kMbxIdnDraft, kMbxIdnInbox, false},  {kMbxIdnEntire, kMbxIdnInbox, false},
        {kMbxIdnTrash, kMbxIdnInbox, true},   {kMbxIdnTrash, kMbxIdnDraft, true},
        {kMbxIdnInbox, work_->id, true},      {work_->id, kMbxIdnInbox, true},
        {work_->id, kMbxIdnDraft, false},  // the Draft folder window is not open
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " from " + std::to_string(c.source));
        EXPECT_EQ(WinMbxDrgTakesSmr(FleMbxFndBid(c.target, nullptr, nullptr), c.source), c.takes);
    }
}

// Adds two messages to Work and opens its folder window beside the mailbox window, so that a drag
// can go from one to the other.
class MessageDrop : public MailboxDrag {
protected:
    void SetUp() override
    {
        MailboxDrag::SetUp();
        Toc *toc = FleTocFndBid(work_);
        for (int i = 0; i < 2; i++) {
            TocSmr *smr = FleTocSmrNew(true);
            const std::string head = "Subject: Work " + std::to_string(i) + "\r";
            // The message text is stored before the summary is linked into the table, so the table
            // does not list a message without its text.
            ASSERT_EQ(FleMsgCat(toc, smr, head.data(), UInt32(head.size()), "body\r", 5), 0);
            ASSERT_EQ(FleTocSmrLnkAll(toc, smr, 0), 0);
        }
        folder_ = WinFolOpn(work_, true);
        ASSERT_NE(folder_, nullptr);
        MoveWindow(folder_, 360, 60, true);
        SizeWindow(folder_, 400, 300, true);
        window_loop::run(3);
        // Selects every message by hand; selected has to match the number of flags set, here 2.
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            e->flags |= kTocEmtSelected;
        toc->selected = toc->count;
        SelectWindow(folder_);
        window_loop::run(3);
    }
    // Drags the folder window's selection to a global point.
    void DropAt(Point to)
    {
        Rect content;
        EXPECT_EQ(GetWindowBounds(folder_, kWindowContentRgn, &content), noErr);
        // The press must fall inside the folder window's content.
        const Point from{SInt16(content.top + 120), SInt16(content.left + 100)};
        hs::down(from);
        for (int i = 1; i <= 6; i++)
            hs::move(Point{SInt16(from.v + (to.v - from.v) * i / 6), SInt16(from.h + (to.h - from.h) * i / 6)});
        hs::up(to);
        EventRecord e{};
        // Takes only the press from the queue. The moves and the release stay there for the drag
        // loop, which runs inside WinFolDrgBgn and would otherwise have nothing to follow.
        ASSERT_TRUE(hs::next(mDownMask, &e));
        EXPECT_EQ(WinFolDrgBgn(folder_, e.where), 0);
    }
    // Jobs advance as the event loop turns. The limit of 600 turns keeps a stuck job from hanging
    // the test; it gives false instead.
    bool RunJobs()
    {
        for (int i = 0; i < 600 && WinPgsOpnCnt() > 0; i++)
            window_loop::run(1);
        return WinPgsOpnCnt() == 0;
    }
    WindowRef folder_ = nullptr;
};

TEST_F(MessageDrop, RefusedOnVirtualAndDraftRowsTakenOnTheTrash)
{
    Toc *work = FleTocFndBid(work_);
    // The refused rows come first, while Work still holds both messages; the Trash drop then
    // empties it.
    for (SInt32 row : {1, 3, 4}) {  // Draft, Entire, Unread
        SCOPED_TRACE(row);
        DropAt(NameOf(row));
        EXPECT_TRUE(RunJobs());
        EXPECT_EQ(work->count, 2u);
        EXPECT_EQ(Rfc()->selRow, -1) << "nothing selected";
    }
    DropAt(NameOf(2));
    EXPECT_TRUE(RunJobs());
    EXPECT_EQ(work->count, 0u);
    EXPECT_EQ(FleTocFndBid(Box(kMbxIdnTrash))->count, 2u);
}

// A job that moves mail starts while the messages are being dragged (the
// folder window refuses to start a drag during one): the drop beeps.
TEST_F(MessageDrop, WhileATransferRunsADropBeeps)
{
    Toc *home = FleTocFndBid(home_);
    TocSmr *smr = FleTocSmrNew(true);
    ASSERT_EQ(FleMsgCat(home, smr, "Subject: h\r", 11, "b\r", 2), 0);
    ASSERT_EQ(FleTocSmrLnkAll(home, smr, 0), 0);
    // The job started later takes Home's selection, so the message needs both its flag and the
    // count.
    home->tree->head->flags |= kTocEmtSelected;
    home->selected = 1;
    // Static, so that the callback can reach them without a capture; a lambda with captures would
    // not convert to a plain function pointer.
    static Toc *g_from = nullptr, *g_to = nullptr;
    g_from = home;
    g_to = FleTocFndBid(away_);
    g_steps = 0;
    SetDragLoopEventProc([](EventRecord *event) {
        // Starts the job on the second null event, when the drag has begun but nothing has been
        // dropped yet.
        if (event->what == nullEvent && ++g_steps == 2)
            WinFolLstTra(0, g_from, g_to, 0, nullptr, nullptr);
    });
    const long beeps = Beeps();
    DropAt(NameOf(2));
    SetDragLoopEventProc(nullptr);
    // Proves that the callback got as far as starting the job, without which the beep would mean
    // nothing.
    ASSERT_GE(g_steps, 2);
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_TRUE(RunJobs());
    EXPECT_EQ(FleTocFndBid(work_)->count, 2u) << "refused while the job ran";
    EXPECT_EQ(home->count, 0u) << "the job itself ran";
}

TEST_F(MailboxDrag, ScreenshotOfTheInsertionLine)
{
    g_shot = "mailbox_window_insertion_line";
    SetDragLoopEventProc(ShotMidDrag);
    DragRow(RowOf(away_), Gap(RowOf(work_), true));
    SetDragLoopEventProc(nullptr);
    // Fewer than four null events would mean that no picture was taken.
    EXPECT_GE(g_steps, 4);
}

// Dropped on the insertion line (off the names), the mailbox lands where the
// line was drawn: in the gap above the row under the mouse when the mouse is
// in the row's upper half, under the row before's mailbox and at its depth.
TEST_F(MailboxDrag, AMailboxLandsWhereTheLineWasDrawn)
{
    ASSERT_EQ(Shape(global_mbx->perm), "In Draft Trash Entire Unread Work Home(Inner) Away");
    struct Case {
        const char *label;
        std::function<void()> drag;
        SInt32 line;  // the row the line is drawn below while over the gap
        std::string tree;
    };
    // These cases build on each other too. At first Away is row 8, so its upper half draws the
    // line below row 7, Inner, and Work becomes Home's second child. That leaves Home at row 5 and
    // the line for the next case at 4. With Away moved up between Draft and Trash, Home is row 6
    // again and the line is at 5. In the last case the line is below Away itself, so the tree
    // stays as it is.
    const std::vector<Case> cases{
        {"into Home's level, below Inner", [&] { DragRow(RowOf(work_), Gap(RowOf(away_), false)); }, 7,
         "In Draft Trash Entire Unread Home(Inner Work) Away"},
        {"up, between Unread and Home", [&] { DragRow(RowOf(away_), Gap(RowOf(home_), false)); }, 4,
         "In Draft Trash Entire Unread Away Home(Inner Work)"},
        {"up, between Draft and Trash", [&] { DragRow(RowOf(away_), Gap(2, false)); }, 1,
         "In Draft Away Trash Entire Unread Home(Inner Work)"},
        {"down, between Unread and Home", [&] { DragRow(RowOf(away_), Gap(RowOf(home_), false)); }, 5,
         "In Draft Trash Entire Unread Away Home(Inner Work)"},
        {"the gap right under itself", [&] { DragRow(RowOf(away_), Gap(RowOf(away_) + 1, false)); }, 5,
         "In Draft Trash Entire Unread Away Home(Inner Work)"},
    };
    static SInt32 g_line;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        g_line = kMbxInsNon;
        // Keeps the last row seen during the drag, because the list goes back to kMbxInsNon once
        // the drop is done. A drag that drew no line leaves g_line at kMbxInsNon and fails the
        // check.
        SetDragLoopEventProc([](EventRecord *) {
            if (const WinMbxRfc *rfc = WinMbxGet(WinMbxFnd(false)); rfc && rfc->rfc.lst.insertRow != kMbxInsNon)
                g_line = rfc->rfc.lst.insertRow;
        });
        c.drag();
        SetDragLoopEventProc(nullptr);
        EXPECT_EQ(g_line, c.line) << "the line drawn";
        EXPECT_EQ(Shape(global_mbx->perm), c.tree);
    }
    // The file as a new run reads it: Work is Home's.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    std::string stored;
    // Each stored mailbox becomes its name and a blank, with <Home in between when its parent is
    // Home, so one search checks both the order and the parents.
    for (const auto &[name, parent] : Stored())
        stored += name + (parent == home_->id ? "<Home " : " ");
    EXPECT_NE(stored.find("Unread Away Home Inner<Home Work<Home "), std::string::npos) << stored;
}
