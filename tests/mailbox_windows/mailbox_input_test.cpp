// Clicks, pointer moves and keys posted to the host and taken by the shell's
// own dispatch, with the rename delay on the test clock.
#include <gtest/gtest.h>

#include <vector>

#include "folder_windows/folder_windows.h"
#include "mailbox_windows/mailbox_controls.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "shell/mailbox_tree_hooks.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/window_globals.h"
#include "store/toc_lookups.h"
#include "tests/mailbox_windows/mailbox_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "shell/scroll_values.h"

namespace {

const char *NameAt(WindowRef w, SInt32 row)
{
    static char buf[64];
    const Mbx *m = WinMbxLstFndMbxBct(w, row);
    if (!m)
        return "";
    std::snprintf(buf, sizeof buf, "%.*s", m->name[0], reinterpret_cast<const char *>(m->name + 1));
    return buf;
}

}  // namespace

class MailboxInput : public MailboxWindowTest {
protected:
    void SetUp() override
    {
        MailboxWindowTest::SetUp();
        window_loop::tables();
        Add("Work");
        Add("Home");
        w_ = Window();
        SizeWindow(w_, 220, 26 + 4 * WinGetHgt(w_), true);
        WinMbxRsz(w_);
        Pump();
    }
    WindowRef w_ = nullptr;
};

TEST_F(MailboxInput, ANameClickArmsARenameThatStartsAfterTheDelay)
{
    Click(NameOf(1));
    EXPECT_EQ(Rfc()->selRow, 1);
    EXPECT_TRUE(Box(kMbxIdnDraft)->selected);
    EXPECT_EQ(Rfc()->tedPnd, 1);
    EXPECT_EQ(WinBasWin().tmr_mbx_ren, 1000u);
    now += 60;
    Pump();
    EXPECT_EQ(Field(), "") << "not before sixty ticks have passed";
    now += 1;
    Pump();
    EXPECT_EQ(Field(), "Draft");
    EXPECT_EQ(Rfc()->tedPnd, 0);
    EXPECT_EQ(WinBasWin().tmr_mbx_ren, kWinTmrNone);
}

TEST_F(MailboxInput, LeavingTheNameStartsThePendingRenameAtOnce)
{
    Click(NameOf(2));
    ASSERT_EQ(Rfc()->tedPnd, 1);
    // A move inside the name changes nothing; out of it the rename starts.
    Point inside = NameOf(2);
    inside.h = SInt16(inside.h + 1);
    host_script::move(inside);
    Pump();
    EXPECT_EQ(Field(), "");
    Point outside = NameOf(2);
    outside.v = SInt16(outside.v + 40);
    host_script::move(outside);
    Pump();
    EXPECT_EQ(Field(), "Trash");
    EXPECT_EQ(WinBasWin().tmr_mbx_ren, kWinTmrNone);
}

TEST_F(MailboxInput, AnIconClickNeverRenames)
{
    Click(IconOf(0));
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(Rfc()->clkIcn, 1);
    EXPECT_EQ(Rfc()->tedPnd, 0);
    now += 200;
    Point away = IconOf(0);
    away.v = SInt16(away.v + 60);
    host_script::move(away);
    Pump();
    EXPECT_EQ(Field(), "");
    EXPECT_EQ(WinBasWin().tmr_mbx_ren, kWinTmrNone) << "the delay ran out with nothing to start";
}

TEST_F(MailboxInput, DoubleClicksOpenTheMailbox)
{
    for (bool onIcon : {true, false}) {
        SCOPED_TRACE(onIcon ? "icon" : "name");
        const Point p = onIcon ? IconOf(0) : NameOf(0);
        global_gen->mse_tick = 0;
        host_script::click(p);
        host_script::click(p);
        Pump();
        WindowRef front = WinFrtWin(true);
        ASSERT_EQ(WinGetKnd(front), kWinKndFol);
        EXPECT_EQ(reinterpret_cast<WinFolRfc *>(WinRfcGet(front))->toc->mbx->id, kMbxIdnInbox);
        EXPECT_EQ(Field(), "");
        EXPECT_EQ(Rfc()->tedPnd, 0);
        EXPECT_EQ(WinBasWin().tmr_mbx_ren, kWinTmrNone);
        SelectWindow(w_);
        Pump();
    }
}

TEST_F(MailboxInput, EmptyAreaAndEscapeDeselect)
{
    Click(IconOf(1));
    ASSERT_EQ(Rfc()->selRow, 1);
    Rect port;
    GetWindowPortBounds(w_, &port);
    // Right of the names, then below the last row.
    Click(Global(Point{SInt16(26 + WinGetHgt(w_) + 5), SInt16(port.right - 30)}));
    EXPECT_EQ(Rfc()->selRow, -1);
    Click(IconOf(1));
    SizeWindow(w_, 220, 26 + 9 * WinGetHgt(w_), true);
    WinMbxRsz(w_);
    Click(Global(Point{SInt16(port.top + 26 + 8 * WinGetHgt(w_) + 3), 40}));
    EXPECT_EQ(Rfc()->selRow, -1);
    EXPECT_EQ(FleMbxFndBsl(), nullptr);
    Click(IconOf(1));
    ASSERT_EQ(Rfc()->selRow, 1);
    Key(27);
    EXPECT_EQ(Rfc()->selRow, -1);
    EXPECT_EQ(FleMbxFndBsl(), nullptr);
}

TEST_F(MailboxInput, TabAndArrowsWrapAndScroll)
{
    const SInt32 last = Rfc()->rfc.lst.rowCount - 1;  // seven rows, four shown
    ASSERT_EQ(last, 6);
    Key(31);  // down with nothing selected: the last row, scrolled to the end
    EXPECT_EQ(Rfc()->selRow, last);
    EXPECT_EQ(WinGetSclVal(w_), WinGetSclMax(w_));
    Key(9);  // Tab on the last row wraps to the first
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(WinGetSclVal(w_), 0);
    Key(9, 0x200);  // Shift-Tab on the first wraps to the last
    EXPECT_EQ(Rfc()->selRow, last);
    Key(30);
    Key(30);
    Key(30);
    Key(30);
    EXPECT_EQ(Rfc()->selRow, 2);
    EXPECT_EQ(WinGetSclVal(w_), 2) << "the list follows the selection up";
    Key(27);
    Key(30);  // up with nothing selected: the first row
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(WinGetSclVal(w_), 0);
    for (int i = 0; i < 4; i++)
        Key(31);
    EXPECT_EQ(Rfc()->selRow, 4);
    EXPECT_EQ(WinGetSclVal(w_), 1);
    Key(12);  // page down
    EXPECT_EQ(WinGetSclVal(w_), WinGetSclMax(w_));
}

TEST_F(MailboxInput, KeysAfterANameClickStartTheRenameInstead)
{
    Click(NameOf(1));
    Key(31);
    EXPECT_EQ(Field(), "Draft");
    EXPECT_EQ(Rfc()->selRow, 1) << "the arrow went to the name, not the selection";
}

TEST_F(MailboxInput, ReturnOpensAndCommandArrowsCollapseAndExpand)
{
    Mbx *work = Box(1);
    Add("Inner", work->id);
    SizeWindow(w_, 220, 26 + 9 * WinGetHgt(w_), true);
    WinMbxRsz(w_);
    Click(IconOf(5));
    ASSERT_EQ(std::string(NameAt(w_, 5)), "Work");
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 8);
    global_mbx->dirty = 0;
    Key(28, 0x100, 0x7B);  // left arrow's key code
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 7);
    EXPECT_EQ(global_mbx->dirty, 1);
    Key(29, 0x100, 0x7C);
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 8);
    Key(13, 0, 0x24);
    WindowRef front = WinFrtWin(true);
    ASSERT_EQ(WinGetKnd(front), kWinKndFol);
    EXPECT_EQ(reinterpret_cast<WinFolRfc *>(WinRfcGet(front))->toc->mbx, work);
}

TEST_F(MailboxInput, TheSpaceBarHeldDownOpensTheSelectedMailbox)
{
    Click(IconOf(2));
    host_script::key(0x31, ' ');
    Pump();
    host_script::keyUp(0x31, ' ');
    Pump();
    WindowRef front = WinFrtWin(true);
    ASSERT_EQ(WinGetKnd(front), kWinKndFol);
    EXPECT_EQ(reinterpret_cast<WinFolRfc *>(WinRfcGet(front))->toc->mbx->id, kMbxIdnTrash);
    // With a rename armed the Space bar starts it instead.
    SelectWindow(w_);
    Pump();
    Click(NameOf(1));
    host_script::key(0x31, ' ');
    Pump();
    host_script::keyUp(0x31, ' ');
    Pump();
    EXPECT_EQ(Field(), " ") << "the space went into the field";
    EXPECT_EQ(WinGetKnd(WinFrtWin(true)), kWinKndMbx) << "nothing opened";
}

TEST_F(MailboxInput, SelectionFollowsTheFrontFolderWindowButNotAFoundList)
{
    MnuSelCmd(MnuCmdQut(75), kMbxIdnTrash);
    Pump();
    MnuAdj();
    EXPECT_EQ(Rfc()->selRow, 2);
    EXPECT_TRUE(Box(kMbxIdnTrash)->selected);
    // A Found list in front: no row is its mailbox's.
    Toc *found = FleTocNew(kTocBktMbx);
    found->mbx = FleMbxFndBid(kMbxIdnFound, nullptr, nullptr);
    found->created = 77;
    // The summary belongs to Inbox; the Found list only shows it.
    TocSmr *smr = FleTocSmrNew(true);
    EXPECT_EQ(FleTocCat(FleTocFndBid(Box(kMbxIdnInbox)), smr, 0), 0);
    EXPECT_EQ(PavQdrCat(found->tree, smr, 0), 0);
    ASSERT_NE(WinFolOpnAlt(found), nullptr);
    MnuAdj();
    EXPECT_EQ(Rfc()->selRow, -1);
    EXPECT_EQ(FleMbxFndBsl(), nullptr);
    // The mailbox window in front keeps its own selection.
    SelectWindow(w_);
    Click(IconOf(3));
    MnuAdj();
    EXPECT_EQ(Rfc()->selRow, 3);
}

TEST_F(MailboxInput, TheTriangleColumnIsSharedByEveryDepth)
{
    Mbx *work = Box(1);
    Mbx *inner = Add("Inner", work->id);
    Add("Deep", inner->id);
    WinMbxRsz(w_);
    SizeWindow(w_, 220, 26 + 10 * WinGetHgt(w_), true);
    WinMbxRsz(w_);
    Pump();
    Rect t5{}, t6{};
    WinMbxLstEmtRct(w_, &t5, nullptr, nullptr, 5);
    WinMbxLstEmtRct(w_, &t6, nullptr, nullptr, 6);
    EXPECT_EQ(t5.left, t6.left);
    EXPECT_EQ(t5.left, 4);
    // A click on it collapses, and the tree is marked for saving.
    global_mbx->dirty = 0;
    Click(Global(Point{SInt16((t5.top + t5.bottom) / 2), SInt16((t5.left + t5.right) / 2)}));
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 7);
    EXPECT_EQ(global_mbx->dirty, 1);
}

// A job that changes the tree (a mailbox moved, emptied or removed) tells the
// window through the shell's hook: the rows are counted again, the selected
// mailbox keeps its selection at its new row, and after a removal the row
// left behind (or the last one) is selected.
TEST_F(MailboxInput, AJobsTreeChangeIsRecountedAndKeepsTheSelection)
{
    Mbx *work = Box(1);
    SizeWindow(w_, 220, 26 + 9 * WinGetHgt(w_), true);
    WinMbxRsz(w_);
    Click(IconOf(5));
    ASSERT_EQ(std::string(NameAt(w_, 5)), "Work");
    Mbx *inbox = Box(kMbxIdnInbox);
    Add("Sub", inbox->id);
    Expand(inbox, true);
    Rfc()->rfc.lst.rowCount = 0;  // what the job leaves behind
    WinMbxTreHokChg();
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, SInt32(PavQdrCnt(global_mbx->perm, 0)));
    EXPECT_EQ(Rfc()->selRow, 6);
    ASSERT_NE(Rfc()->selEmt, nullptr);
    EXPECT_EQ(static_cast<Mbx *>(Rfc()->selEmt->data), work);
    EXPECT_EQ(std::string(NameAt(w_, 6)), "Work");

    WinMbxTreHokDel(100);
    EXPECT_EQ(Rfc()->selRow, Rfc()->rfc.lst.rowCount - 1);
    ASSERT_NE(Rfc()->selEmt, nullptr);
    EXPECT_TRUE(static_cast<Mbx *>(Rfc()->selEmt->data)->selected);
}

// A press on the empty strip of the toolbar, or on Delete while it is dimmed
// (the Inbox, or a mailbox that holds another, selected), leaves the toolbar
// as it was drawn: New and Delete stay on the screen, and New still works.
TEST_F(MailboxInput, PressesOnTheToolbarStripLeaveItsButtonsDrawn)
{
    Add("Inner", Box(2)->id);  // Home holds a mailbox
    SizeWindow(w_, 260, 26 + 8 * WinGetHgt(w_), true);
    WinMbxRsz(w_);
    Pump();
    Rect del;
    GetControlBounds(Rfc()->ctlDel, &del);
    const Point corner = Global(Point{0, 0});
    const Rect strip{corner.v, corner.h, SInt16(corner.v + kMbxHdrHgt), SInt16(corner.h + 260)};
    struct Case {
        const char *label;
        SInt32 row;   // the row selected first
        Point press;  // local
    };
    const std::vector<Case> cases{
        {"the strip, the Inbox selected", 0, Point{12, SInt16(del.right + 30)}},
        {"the dimmed Delete, the Inbox selected", 0, Point{12, SInt16((del.left + del.right) / 2)}},
        {"the strip, a parent selected", 6, Point{12, SInt16(del.right + 8)}},
        {"the dimmed Delete, a parent selected", 6, Point{12, SInt16(del.left + 6)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Click(IconOf(c.row));
        ASSERT_EQ(Rfc()->selRow, c.row);
        ASSERT_EQ(GetControlHilite(Rfc()->ctlDel), kControlInactivePart) << "Delete is dimmed";
        const std::vector<UInt32> before = window_loop::grab(strip);
        Click(Global(c.press));
        EXPECT_TRUE(window_loop::grab(strip) == before) << "the toolbar looks as it did";
        EXPECT_EQ(Rfc()->selRow, c.row) << "the selection stays";
    }
    window_loop::screenshot("mailbox_window_toolbar_after_presses");
    Rect made;
    GetControlBounds(Rfc()->ctlNew, &made);
    const SInt32 rows = Rfc()->rfc.lst.rowCount;
    Click(Global(Point{SInt16((made.top + made.bottom) / 2), SInt16((made.left + made.right) / 2)}));
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, rows + 1) << "New makes a mailbox";
}
