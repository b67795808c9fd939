// The rows: a table of trees gives, row by row, the icon, its transform, the
// badge and its place in the drawing order, and the rectangles stored for
// the hit tests; then the window as a user sees it, active and inactive, in
// English and Japanese.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/window_stand_ins.h"
#include "store/toc_lookups.h"
#include "tests/mailbox_windows/mailbox_window_fixture.h"
#include "tests/shell/window_loop.h"

namespace {

// One row as drawn: "name icon/transform[+badge/transform] icon-left name-left".
std::string RowText(WindowRef w, SInt32 row)
{
    PavQdr *level = global_mbx->perm;
    PavQdrEmt *e = PavQdrGetHed(level);
    // The search starts at the head of the top level and moves both pointers, so level and e end
    // on the element shown at that row. A null e means there is no such row, and the text becomes
    // "none".
    PavQdrFndEmtBct(&level, &e, row);
    if (!e)
        return "none";
    const Mbx *mbx = static_cast<const Mbx *>(e->data);
    // There is room for two icons, the mailbox's own and the badge. Their order in the array is
    // the drawing order, so the text shows which one is painted over the other: an open mailbox
    // gives 307 before 306, a closed one with unread mail 306 before 307.
    MbxIcnStp steps[2];
    const int n = WinMbxIcnPln(mbx, e->flags, WinMbxLstIssMrk(w, mbx), steps);
    char buf[64];
    std::string s(reinterpret_cast<const char *>(mbx->name + 1), mbx->name[0]);
    for (int i = 0; i < n; i++) {
        // The icon id is printed in decimal and the transform in hex, so a selected row reads
        // "306/4000". A space goes before the first step and a plus before the second.
        std::snprintf(buf, sizeof buf, "%s%d/%x", i ? "+" : " ", steps[i].id, unsigned(steps[i].transform));
        s += buf;
    }
    // These left edges are the ones stored for the mailbox, not worked out here, so a test has to
    // let the window draw before it reads a row's text.
    const MbxRowRct r = WinMbxRctGet(mbx);
    s += " " + std::to_string(r.icon.left) + " " + std::to_string(r.name.left);
    return s;
}

std::vector<std::string> Rows(WindowRef w)
{
    // Goes by the window's own row count, so mailboxes under a collapsed parent must be absent
    // from the list.
    std::vector<std::string> out;
    for (SInt32 row = 0; row < WinMbxGet(w)->rfc.lst.rowCount; row++)
        out.push_back(RowText(w, row));
    return out;
}

}  // namespace

using MailboxRows = MailboxWindowTest;

// The table runs its cases inside one test, so the loop makes and clears the store itself for each
// case instead of leaving that to gtest.
TEST_F(MailboxRows, ATableOfTrees)
{
    struct Case {
        const char *name;
        std::function<void(MailboxRows &)> make;
        std::vector<std::string> rows;  // the user's rows, after the five system ones
    } cases[] = {
        {"three deep",
         [](MailboxRows &t) {
             // Each level moves icon and name right by 16: the icons start at 20, 36 and 52. The
             // name starts 19 after its icon, hence 39, 55 and 71.
             Mbx *a = t.Add("A");
             Mbx *b = t.Add("B", a->id);
             t.Add("C", b->id);
         },
         {"A 306/0 20 39", "B 306/0 36 55", "C 306/0 52 71"}},
        {"collapsed",
         [](MailboxRows &t) {
             Mbx *a = t.Add("A");
             t.Add("B", a->id);
             // B has to exist before this call, because Expand fails for a mailbox without a child
             // level. D is added afterwards to show that the next top-level mailbox takes the row
             // right after A.
             t.Expand(a, false);
             t.Add("D");
         },
         {"A 306/0 20 39", "D 306/0 20 39"}},
        {"unread only in a sub-mailbox",
         [](MailboxRows &t) {
             Mbx *a = t.Add("A");
             Mbx *b = t.Add("B", a->id);
             // The summary, the unread count and has_unread are set on B alone. A's expected badge
             // 307 therefore depends on FleMbxAdjFlg carrying the state up to the parent.
             TocSmr *smr = FleTocSmrNew(true);
             smr->flags = 0x1;
             EXPECT_EQ(FleTocCat(FleTocFndBid(b), smr, 0), 0);
             FleTocFndBid(b)->unread = 1;
             b->has_unread = 1;
             FleMbxAdjFlg();
         },
         {"A 306/0+307/0 20 39", "B 306/0+307/0 36 55"}},
        {"labels",
         [](MailboxRows &t) {
             // The label number sits in the top four bits and comes out in the third hex digit of
             // the transform: 0x20000000 >> 28 is 2, which gives 0x200.
             t.Add("Red")->set.label = 0x20000000u;   // label 2
             t.Add("Blue")->set.label = 0x70000000u;  // label 7
         },
         {"Red 306/200 20 39", "Blue 306/700 20 39"}},
        {"open and selected",
         [](MailboxRows &t) {
             // Label 1 gives 0x100 and the open window adds 3, so both steps carry 0x103. The
             // badge is expected first here, beneath the mailbox icon.
             Mbx *a = t.Add("Open");
             a->win_open = 1;
             a->set.label = 0x10000000u;
             Mbx *b = t.Add("Marked");
             b->selected = 1;
             TocSmr *smr = FleTocSmrNew(true);
             smr->flags = 0x1;
             EXPECT_EQ(FleTocCat(FleTocFndBid(a), smr, 0), 0);
             FleTocFndBid(a)->unread = 1;
             a->has_unread = 1;
             FleMbxAdjFlg();
         },
         {"Open 307/103+306/103 20 39", "Marked 306/4000 20 39"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the first pass gtest has already run SetUp; running it again is harmless because
        // MakeStore frees the old store before it builds a new one.
        SetUp();
        c.make(*this);
        WindowRef w = Window();
        SizeWindow(w, 260, 400, true);
        WinMbxRsz(w);
        Pump();
        std::vector<std::string> rows = Rows(w);
        // Stops the test before the range below, since rows.begin() + 5 would be invalid with
        // fewer than five rows.
        ASSERT_GE(rows.size(), 5u);
        // Compares from the first space on, so the system mailbox's name plays no part in the
        // check.
        EXPECT_EQ(rows[0].substr(rows[0].find(' ')), " 300/0 20 39") << rows[0];
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 5, rows.end()), c.rows);
        // Hit rectangles: the stored ones moved to the row; the triangle in
        // the leftmost column whatever the depth.
        Rect tri{}, icon{}, name{};
        WinMbxLstEmtRct(w, &tri, &icon, &name, 5);
        // Row 5 is the first user row, after system rows 0 to 4, in a list that is not scrolled.
        // With a row height of 18, for example, its top would be 26 + 90 = 116 and its icon would
        // start at 117.
        const SInt16 top = SInt16(26 + 5 * WinGetHgt(w));
        EXPECT_EQ(icon.top, top + 1);
        EXPECT_EQ(icon.left, 20);
        EXPECT_EQ(name.left, 39);
        // A mailbox without children, such as "Red" in the labels case, may have an empty
        // triangle, so the column is checked just for rows that have one.
        if (!EmptyRect(&tri)) {
            EXPECT_EQ(tri.left, 4);
        }
        // The region belongs to the caller and is disposed below. Its bounds may be smaller than
        // the icon rectangle, because it follows the icon's shape, but must not reach outside the
        // edges checked.
        RgnHandle shape = WinMbxLstEmtIcnRgn(w, 5);
        ASSERT_NE(shape, nullptr);
        Rect b;
        GetRegionBounds(shape, &b);
        EXPECT_FALSE(EmptyRgn(shape));
        EXPECT_GE(b.left, icon.left);
        EXPECT_LE(b.right, icon.right);
        EXPECT_GE(b.top, icon.top);
        DisposeRgn(shape);
        TearDown();
    }
    // The last pass ended with TearDown, so this gives gtest's own closing TearDown a store to
    // take down.
    SetUp();
}

TEST_F(MailboxRows, NeverDrawnMailboxesTakeNoHits)
{
    WindowRef w = Window();
    for (int i = 0; i < 10; i++)
        Add(("Box " + std::to_string(i)).c_str());
    WinMbxRsz(w);
    Pump();
    Rect icon{1, 1, 1, 1}, name{1, 1, 1, 1};
    // Five system mailboxes and ten added ones make rows 0 to 14. Row 14 exists but is out of
    // view, while 99 in the checks below is past the end.
    WinMbxLstEmtRct(w, nullptr, &icon, &name, 14);  // below the shown rows
    EXPECT_TRUE(EmptyRect(&icon));
    EXPECT_TRUE(EmptyRect(&name));
    EXPECT_EQ(WinMbxLstFndMbxBct(w, 99), nullptr);
    EXPECT_EQ(WinMbxLstEmtIcnRgn(w, 99), nullptr);
}

TEST_F(MailboxRows, AMarkedMailboxWithSelectedMessagesIsUnmarkedWhileInactive)
{
    Mbx *work = Add("Work");
    WindowRef w = Window();
    window_loop::tables();
    Toc *toc = FleTocFndBid(work);
    TocSmr *smr = FleTocSmrNew(true);
    EXPECT_EQ(FleTocCat(toc, smr, 0), 0);
    // The message is marked as selected on its tree element and counted in toc->selected, so the
    // table agrees with itself.
    PavQdrGetHed(toc->tree)->flags |= kTocEmtSelected;
    toc->selected = 1;
    MnuSelCmd(MnuCmdQut(75), work->id);  // its folder window, in front
    Pump();
    // The selected flag stays set throughout; what changes is whether the list shows the mark,
    // which WinMbxLstIssMrk decides from the window's active state as well.
    EXPECT_TRUE(work->selected);
    EXPECT_FALSE(WinMbxLstIssMrk(w, work)) << "inactive: the folder window's selection counts";
    SelectWindow(w);
    Pump();
    EXPECT_TRUE(WinMbxLstIssMrk(w, work));
}

TEST_F(MailboxRows, Screenshots)
{
    // The names are plain byte strings because Add copies them into the mailbox without any
    // conversion, so they must already suit the language of the shot.
    struct Shot {
        UInt16 base;
        const char *name;
        std::vector<const char *> boxes;
    } shots[] = {{0, "en", {"Work", "Projects", "Family", "Receipts"}},
                 {1000, "ja", {"\x8E\x64\x8E\x96", "\x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67",
                               "\x89\xC6\x91\xB0", "\x97\xCC\x8E\xFB\x8F\x91"}}};
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.name);
        // Runs before SetUp, the reverse of the table test, so that one set-up store is left at
        // the end for gtest to take down.
        TearDown();
        SetUp();
        // Has to follow SetUp, which puts the language back to English and the base to 0.
        Language(s.base);
        Mbx *work = Add(s.boxes[0]);
        Mbx *projects = Add(s.boxes[1], work->id);
        projects->set.label = 0x20000000u;
        Add(s.boxes[2]);
        Mbx *receipts = Add(s.boxes[3], work->id);
        receipts->set.label = 0x60000000u;
        TocSmr *smr = FleTocSmrNew(true);
        smr->flags = 0x1;
        EXPECT_EQ(FleTocCat(FleTocFndBid(projects), smr, 0), 0);
        FleTocFndBid(projects)->unread = 1;
        projects->has_unread = 1;
        FleMbxAdjFlg();
        // Set by hand to give the Inbox its open look without opening a folder window that would
        // take the front.
        Box(kMbxIdnInbox)->win_open = 1;
        WindowRef w = Window();
        SizeWindow(w, 230, 26 + 10 * WinGetHgt(w), true);
        WinMbxRsz(w);
        // Work is row 5, so row 6 is one of its two children. Neither has sub-mailboxes, which is
        // what lets Delete be enabled.
        WinMbxSel(w, 6);
        MnuAdj();  // the Delete button follows the menus' enable byte
        Pump();
        EXPECT_EQ(GetControlHilite(Rfc()->ctlDel), 0) << "a user mailbox without sub-mailboxes";
        WinMbxUpd(w);
        window_loop::screenshot((std::string("mailbox_window_active_") + s.name).c_str());
        // Behind another window: inactive.
        WindowRef other = WinStdNew(kWinKndFnd, reinterpret_cast<ConstStr255Param>("\005Other"));
        MoveWindow(other, 400, 300, true);
        Pump();
        WinMbxUpd(w);
        EXPECT_FALSE(IsWindowHilited(w));
        EXPECT_EQ(GetControlHilite(Rfc()->ctlDel), kControlInactivePart);
        EXPECT_EQ(GetControlHilite(Rfc()->ctlNew), kControlInactivePart);
        window_loop::screenshot((std::string("mailbox_window_inactive_") + s.name).c_str());
        // TearDown closes mailbox and folder windows but not this kind, so it must be closed here.
        WinClsWin(other);
        WinMbxCls(w);
    }
}
