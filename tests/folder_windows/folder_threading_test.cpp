// Thread links by hand, driven with posted input: an Option-click on a
// selected row, the mouse moved and a click on the new parent; a key that
// ends the tracking; disconnecting; the links saved and read back; and the
// Related window gathering a message's relatives from several mailboxes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_threading.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_windows.h"
#include "platform/host/headless_driver.h"
#include "platform/quickdraw/ports.h"
#include "platform/dialogs/dialogs.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/window_globals.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/thread_links.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace {

long Beeps() { return HostHeadless() ? HostHeadless()->beepCount() : 0; }

std::string Mail(const std::string &id, const std::string &subject, const std::string &extra = "")
{
    return "From: Someone <someone@example.org>\nSubject: " + subject + "\nMessage-ID: <" + id + ">\n" + extra +
           "\nA line of " + subject + ".\n";
}

// The shown row of a summary, -1 when it is not shown.
SInt32 RowOf(WindowRef w, const TocSmr *smr)
{
    auto *level = static_cast<PavQdr *>(WinFolGet(w)->rfc.lst.container);
    SInt32 row = 0;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 0)) {
        if (e->flags & kPavEmtHidden)
            continue;
        if (e->data == smr)
            return row;
        row++;
    }
    return -1;
}

Point RowPoint(WindowRef w, SInt32 row)
{
    const WinLst &lst = WinFolGet(w)->rfc.lst;
    Point p{SInt16(lst.rect.top + (row - WinGetSclVal(w)) * WinGetHgt(w) + WinGetHgt(w) / 2),
            SInt16(lst.rect.left + 80)};
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

bool TopLevel(const Toc *toc, const TocSmr *smr)
{
    for (const PavQdrEmt *e = toc->tree->head; e; e = e->next)
        if (e->data == smr)
            return true;
    return false;
}

std::set<std::string> Ids(const Toc *toc)
{
    std::set<std::string> ids;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        ids.insert(static_cast<const TocSmr *>(e->data)->msg_id);
    return ids;
}

class ThreadingTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        root_ = Incorporate(Mail("root.1@example.org", "Root"));
        reply_ = Incorporate(Mail("reply.1@example.org", "Re: Root", "In-Reply-To: <root.1@example.org>\n"));
        other_ = Incorporate(Mail("other.1@example.org", "Other"));
        another_ = Incorporate(Mail("another.1@example.org", "Another"));
        ASSERT_NE(another_, nullptr);
        ASSERT_EQ(reply_->part_smr_id, root_->smr_id);
        ProgramFonts();
        WinBasPrf().tbr_style = 0x83;
        w_ = Placed(WinFolOpn(Box(kMbxIdnInbox), true), 10, 60);
        ASSERT_NE(w_, nullptr);
        toc_ = WinFolGet(w_)->toc;
    }
    // Shows the rows flat (0) or under their parents (2).
    void Display(SInt8 mode)
    {
        WinFolGet(w_)->dspMod = mode;
        toc_->hsh_changed = 1;
        WinFolLstClc(w_);
        window_loop::run(2);
    }
    // Posts the mouse moving onto a row and a click there.
    void PickLater(const TocSmr *target)
    {
        const Point p = RowPoint(w_, RowOf(w_, target));
        host_script::move(Point{SInt16(p.v - 3), p.h});
        host_script::move(p);
        host_script::click(p);
    }

    TocSmr *root_ = nullptr, *reply_ = nullptr, *other_ = nullptr, *another_ = nullptr;
    WindowRef w_ = nullptr;
    Toc *toc_ = nullptr;
};

}  // namespace

TEST_F(ThreadingTest, AnOptionClickOnASelectedRowConnectsToTheRowClickedNext)
{
    Display(0);
    SelectOnly(toc_, {other_, another_});
    toc_->dirty = 0;
    const long beeps = Beeps();
    host_script::click(RowPoint(w_, RowOf(w_, other_)), kHostOptionKey);
    PickLater(root_);
    window_loop::run(20);
    EXPECT_EQ(Beeps(), beeps);
    EXPECT_EQ(other_->part_smr_id, root_->smr_id);
    EXPECT_EQ(another_->part_smr_id, root_->smr_id);
    EXPECT_TRUE(root_->flags & kSmrExpanded);
    EXPECT_EQ(toc_->dirty, 1);
    // Shown under the root once threaded.
    Display(2);
    EXPECT_FALSE(TopLevel(toc_, other_));
    EXPECT_TRUE(TopLevel(toc_, root_));
}

TEST_F(ThreadingTest, ARootOntoItsOwnReplyBeepsAlsoInTheFlatDisplay)
{
    Display(0);
    SelectOnly(toc_, {root_, other_});
    const long beeps = Beeps();
    PickLater(reply_);
    EXPECT_TRUE(WinFolMnuSel(w_, MnuCmdQut(58), 0));
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(root_->part_smr_id, 0u);
    EXPECT_EQ(reply_->part_smr_id, root_->smr_id);
    // The other selected row is still connected.
    EXPECT_EQ(other_->part_smr_id, reply_->smr_id);
    // Onto a row that is itself selected: refused too.
    SelectOnly(toc_, {another_});
    PickLater(another_);
    WinFolLstRelCon(w_);
    EXPECT_EQ(another_->part_smr_id, 0u);
    EXPECT_EQ(Beeps(), beeps + 2);
}

TEST_F(ThreadingTest, AKeyOrAClickOutsideTheRowsEndsTheTrackingWithoutChange)
{
    Display(2);
    SelectOnly(toc_, {other_});
    const long beeps = Beeps();
    host_script::move(RowPoint(w_, RowOf(w_, root_)));
    host_script::key(0x00, 'a');
    WinFolLstRelCon(w_);
    EXPECT_EQ(other_->part_smr_id, 0u);
    EXPECT_EQ(Beeps(), beeps + 1);
    // A click below the last row picks nothing either.
    Rect p;
    GetWindowPortBounds(w_, &p);
    const Point below = RowPoint(w_, 10);
    host_script::click(below);
    WinFolLstRelCon(w_);
    EXPECT_EQ(other_->part_smr_id, 0u);
    EXPECT_EQ(Beeps(), beeps + 2);
}

TEST_F(ThreadingTest, AnOptionClickOnAnUnselectedRowIsAnOrdinaryClick)
{
    Display(0);
    SelectOnly(toc_, {other_});
    host_script::click(RowPoint(w_, RowOf(w_, another_)), kHostOptionKey);
    host_script::key(0x00, 'a');  // would end a tracking started by mistake
    window_loop::run(10);
    EXPECT_EQ(another_->part_smr_id, 0u);
    EXPECT_EQ(other_->part_smr_id, 0u);
    EXPECT_EQ(toc_->selected, 1u);
}

TEST_F(ThreadingTest, DisconnectedRowsBecomeTopLevelAndLinksSurviveSaving)
{
    Display(2);
    EXPECT_FALSE(TopLevel(toc_, reply_));
    SelectOnly(toc_, {other_});
    PickLater(another_);
    WinFolLstRelCon(w_);
    ASSERT_EQ(other_->part_smr_id, another_->smr_id);
    SelectOnly(toc_, {reply_});
    EXPECT_TRUE(WinFolMnuSel(w_, MnuCmdQut(59), 0));
    EXPECT_EQ(reply_->part_smr_id, 0u);
    EXPECT_TRUE(TopLevel(toc_, reply_));
    window_loop::run(2);
    window_loop::screenshot("folder_threading_after");
    // What quitting does: every changed table saved; then read back.
    const UInt32 anotherId = another_->smr_id;
    EXPECT_EQ(FleTocFioWrtAll(), 0);
    CloseAll();
    ASSERT_EQ(FleTocMemUnl(Box(kMbxIdnInbox)), 0);
    ASSERT_EQ(FleTocFioRed(Box(kMbxIdnInbox), nullptr, 1, 0), 0);
    const TocSmr *o = FleTocSmrHshFndMid("other.1@example.org");
    const TocSmr *r = FleTocSmrHshFndMid("reply.1@example.org");
    ASSERT_NE(o, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(o->part_smr_id, anotherId);
    EXPECT_EQ(r->part_smr_id, 0u);
}

TEST_F(ThreadingTest, TheConnectHighlightFollowsTheMouse)
{
    Display(0);
    SelectOnly(toc_, {other_});
    // The mouse rests on a row while the loop idles; then a key ends it.
    host_script::move(RowPoint(w_, RowOf(w_, root_)));
    for (int i = 0; i < 5; i++)
        host_script::move(RowPoint(w_, RowOf(w_, root_)));
    host_script::key(0x00, 'a');
    WinFolLstRelCon(w_);
    // The highlight is gone with the tracking: the row looks as before.
    window_loop::run(2);
    window_loop::screenshot("folder_connect_ended");
    // Drawn and drawn again restores the row's pixels.
    const Rect band{WinFolGet(w_)->rfc.lst.rect.top, WinFolGet(w_)->rfc.lst.rect.left,
                    SInt16(WinFolGet(w_)->rfc.lst.rect.top + WinGetHgt(w_) - 1), WinFolGet(w_)->rfc.lst.rect.right};
    Point tl{band.top, band.left}, br{band.bottom, band.right};
    {
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(w_);
        LocalToGlobal(&tl);
        LocalToGlobal(&br);
        SetPort(saved);
    }
    const Rect global{tl.v, tl.h, br.v, br.h};
    ASSERT_LT(global.top, global.bottom) << RectText(band) << " " << RectText(global);
    ASSERT_LT(global.left, global.right) << RectText(band) << " " << RectText(global);
    const std::vector<UInt32> before = window_loop::grab(global);
    WinFolLstRelCon_event_line_draw(w_, &band);
    const std::vector<UInt32> lit = window_loop::grab(global);
    window_loop::screenshot("folder_connect_highlight");
    EXPECT_NE(lit, before);
    WinFolLstRelCon_event_line_draw(w_, &band);
    EXPECT_EQ(window_loop::grab(global), before);
}

TEST_F(ThreadingTest, RelatedGathersRelativesFromEveryMailbox)
{
    // a <- b <- c, each in its own mailbox; d is unrelated; c also names a
    // message the store does not have.
    TocSmr *a = Incorporate(Mail("a.1@example.org", "A"));
    TocSmr *b = Incorporate(Mail("b.1@example.org", "B", "In-Reply-To: <a.1@example.org>\n"));
    TocSmr *c = Incorporate(Mail("c.1@example.org", "C",
                                 "References: <missing.9@example.org> <a.1@example.org>\n <b.1@example.org>\n"
                                 "In-Reply-To: <b.1@example.org>\n"));
    ASSERT_NE(c, nullptr);
    Mbx *one = AddMailbox("One"), *two = AddMailbox("Two");
    WinFolLstTra(0, toc_, FleTocFndBid(one), 1, nullptr, a);
    ASSERT_TRUE(RunJobs());
    WinFolLstTra(0, toc_, FleTocFndBid(two), 1, nullptr, b);
    ASSERT_TRUE(RunJobs());
    a = FleTocSmrHshFndMid("a.1@example.org");
    b = FleTocSmrHshFndMid("b.1@example.org");
    ASSERT_EQ(a->owner, FleTocFndBid(one));
    ASSERT_EQ(b->owner, FleTocFndBid(two));
    // From the middle one: its parent by header, its child by parent id.
    SelectOnly(toc_, {});
    WindowRef wb = Placed(WinFolOpn(two, true), 60, 120);
    ASSERT_NE(wb, nullptr);
    SelectOnly(FleTocFndBid(two), {b});
    EXPECT_TRUE(WinFolMnuSel(wb, MnuCmdQut(60), 0));
    WindowRef rel = FrontWindow();
    ASSERT_NE(WinFolGet(rel), nullptr);
    Toc *related = WinFolGet(rel)->toc;
    ASSERT_EQ(related->mbx, Box(kMbxIdnRelated));
    EXPECT_EQ(Ids(related), (std::set<std::string>{"a.1@example.org", "b.1@example.org", "c.1@example.org"}));
    EXPECT_EQ(related->selected, 1u);
    EXPECT_EQ(WinFolGet(rel)->rfc.lst.rowCount, 3);
    Placed(rel, 120, 180, 560, 260);
    window_loop::run(10);
    window_loop::screenshot("folder_related");
    // Nothing selected but an unrelated message: only itself.
    Toc *r = FleTocNew(kTocBktMbx);
    EXPECT_EQ(WinFolMnuSelRelRel(r, root_), 0);
    EXPECT_EQ(Ids(r), (std::set<std::string>{"root.1@example.org", "reply.1@example.org"}));
    FleTocSmrFreAll(r, true);
}

TEST_F(ThreadingTest, RelatedFollowsALongChainAndALongReferencesLine)
{
    // 300 messages, each answering the one before; the last names every
    // earlier one in a References line of more than 5,000 bytes.
    std::vector<std::string> ids;
    std::string refs;
    for (int i = 0; i < 300; i++) {
        ids.push_back("chain." + std::to_string(i) + "@example.org");
        std::string extra;
        if (i > 0)
            extra = "In-Reply-To: <" + ids[size_t(i - 1)] + ">\n";
        if (i == 299)
            extra += "References:" + refs + "\n";
        ASSERT_NE(Incorporate(Mail(ids.back(), "Chain " + std::to_string(i), extra)), nullptr);
        refs += " <" + ids.back() + ">";
    }
    ASSERT_GT(refs.size(), 5000u);
    TocSmr *middle = FleTocSmrHshFndMid("chain.150@example.org");
    ASSERT_NE(middle, nullptr);
    Toc *r = FleTocNew(kTocBktMbx);
    EXPECT_EQ(WinFolMnuSelRelRel(r, middle), 0);
    EXPECT_EQ(Ids(r).size(), 300u);
    FleTocSmrFreAll(r, true);
    // The References line alone reaches every one of them.
    TocSmr *last = FleTocSmrHshFndMid("chain.299@example.org");
    for (const std::string &id : ids)
        if (TocSmr *s = FleTocSmrHshFndMid(id.c_str()))
            s->part_smr_id = 0;
    r = FleTocNew(kTocBktMbx);
    EXPECT_EQ(WinFolMnuSelRelRel(r, last), 0);
    EXPECT_EQ(Ids(r).size(), 300u);
    FleTocSmrFreAll(r, true);
}

TEST_F(ThreadingTest, RelatedAsksFirstFromTenSelectedRows)
{
    std::vector<const TocSmr *> rows{root_, reply_, other_, another_};
    for (int i = 0; i < 6; i++)
        rows.push_back(Incorporate(Mail("more." + std::to_string(i) + "@example.org", "More")));
    int asked = 0;
    // Each question is answered with its second button (no).
    DlgShnSet([&asked](DialogRef dialog, SInt16) {
        asked++;
        DialogItemType type;
        Handle item;
        Rect r;
        GetDialogItem(dialog, 2, &type, &item, &r);
        Point p{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
        GrafPtr saved;
        GetPort(&saved);
        SetPortDialogPort(dialog);
        LocalToGlobal(&p);
        SetPort(saved);
        host_script::click(p);
    });
    SelectOnly(toc_, std::vector<const TocSmr *>(rows.begin(), rows.begin() + 9));
    const UInt16 before = WinBasWin().n_related;
    EXPECT_TRUE(WinFolMnuSel(w_, MnuCmdQut(60), 0));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(WinBasWin().n_related, UInt16(before + 1));
    SelectOnly(toc_, rows);
    EXPECT_TRUE(WinFolMnuSel(w_, MnuCmdQut(60), 0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(WinBasWin().n_related, UInt16(before + 1));  // declined: nothing opened
    DlgShnSet(nullptr);
}

// Nesting a table again counts the rows it shows along the way where it can:
// the count is always the one a walk of the tree makes.  Threads of replies
// to their first message (the count followed), chains of replies and loops
// of links (a walk), closed threads and rows hidden by a filter, in every
// display mode and from each one to the next; then the window's own count as
// its display button turns.
TEST_F(FolderTest, NestingAgainCountsTheRowsAWalkCounts)
{
    enum Shape { flat, repliesToRoots, chains, anyLinks };
    for (Shape shape : {flat, repliesToRoots, chains, anyLinks}) {
        Mbx *mbx = AddMailbox(("Threads " + std::to_string(int(shape))).c_str());
        Toc *toc = FleTocFndBid(mbx);
        ASSERT_NE(toc, nullptr);
        std::mt19937 rng(59 + UInt32(shape));
        std::vector<TocSmr *> smr;
        for (int i = 0; i < 200; i++) {
            TocSmr *s = FleTocSmrNew(true);
            s->flags = rng() % 3 ? UInt32(kSmrExpanded) : 0u;
            ASSERT_EQ(FleTocSmrLnkAll(toc, s, false), 0);
            smr.push_back(s);
        }
        for (size_t i = 0; i < smr.size(); i++) {
            switch (shape) {
            case flat: break;
            case repliesToRoots:
                if (i % 5)
                    smr[i]->part_smr_id = smr[i - i % 5]->smr_id;
                break;
            case chains:
                if (i % 7)
                    smr[i]->part_smr_id = smr[i - 1]->smr_id;
                break;
            case anyLinks:
                // Any summary, itself included, or an id that no summary has.
                smr[i]->part_smr_id = rng() % 4 ? smr[rng() % smr.size()]->smr_id : (rng() % 2 ? 0u : 0x7FFFFFF0u);
                break;
            }
        }
        toc->tree->filter = 1;
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            if (rng() % 6 == 0)
                e->flags |= kPavEmtHidden;
        for (SInt8 mode : {SInt8(1), SInt8(2), SInt8(0), SInt8(5), SInt8(-1), SInt8(2), SInt8(1), SInt8(1)}) {
            const UInt32 counted = FleTocHerAdjCnt(toc, mode);
            EXPECT_EQ(counted, PavQdrCnt(toc->tree, 0)) << "shape " << shape << " mode " << int(mode);
        }
        WindowRef w = WinFolOpn(mbx, true);
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        auto *shown = static_cast<PavQdr *>(fol->rfc.lst.container);
        EXPECT_EQ(fol->rfc.lst.rowCount, SInt32(PavQdrCnt(shown, 0))) << "opened, shape " << shape;
        for (int click = 0; click < 4; click++) {
            WinFolCon_Btn(fol->ctl[kFolCtlDsp], Point{0, 0}, true);
            EXPECT_EQ(fol->rfc.lst.rowCount, SInt32(PavQdrCnt(shown, 0)))
                << "shape " << shape << " mode " << int(fol->dspMod);
        }
        WinFolCls(w);
    }
}
