// Read windows over a real folder window's table, driven with posted clicks
// and keys: the Trash button of a read window steps on without offering the
// trashed message as the step back, before and after the move; rows the
// folder window moves away stop being offered once moved; and a
// mailbox whose summaries leave memory when its folder window closes takes
// the read windows showing them along, so that no window keeps a freed
// summary (run under the sanitizers, a stale one is a use after free).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_windows.h"
#include "foundation/latin1_text.h"
#include "platform/system/bits.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/menu_commands.h"
#include "shell/read_window_record.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/preferences.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "views/object_hooks.h"

namespace {

class ReadOverFolder : public MovingTest {
protected:
    void SetUp() override
    {
        MovingTest::SetUp();
        ProgramFonts();
        // What the program's start gives the read window's pane.
        WeeHokIns();
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
        WinBasPrf().tbr_style = 0x83;
        global_prf->red_tbr_hidden = 0;
        for (UInt32 i = 0; i < kEnaGblSiz; i++)
            global_ena[i] = 1;
        global_ena[63] = global_ena[64] = global_ena[65] = 0;
    }
    void TearDown() override
    {
        BitClr(WinBasPrf().bits_b, kPrfB_TocRelease);
        while (WindowRef w = WinFnd(kWinKndRed))
            WinRedCls(w);
        MovingTest::TearDown();
    }
    // A read window on the message, opened from the table as a double click
    // in its folder window opens it.
    static WindowRef Read(Toc *toc, const TocSmr *smr)
    {
        PavQdr *level = toc->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
            if (e->data == smr) {
                WinRedHokOpn(toc, level, e, nullptr);
                break;
            }
        window_loop::run(6);
        if (!WinRedFnd(smr) && DlgInfRptGet())
            ADD_FAILURE() << "report " << DlgInfRptGet()->code;
        return WinRedFnd(smr);
    }
    static Point Centre(WindowRef w, ControlRef c)
    {
        Rect r;
        GetControlBounds(c, &r);
        SetPortWindowPort(w);
        Point p{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
        LocalToGlobal(&p);
        return p;
    }
    static const TocSmr *Prev(const WinRedRfc *r) { return r->prv_emt ? static_cast<TocSmr *>(r->prv_emt->data) : nullptr; }
    static UInt16 ReadWindows() { return global_win->n_red; }
};

}  // namespace

TEST_F(ReadOverFolder, TrashStepsOnWithoutOfferingTheTrashedMessage)
{
    ASSERT_NE(WinFolOpn(Box(kMbxIdnInbox), true), nullptr);
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    ASSERT_EQ(Subjects(inbox_).front(), "Message 1");
    struct Case {
        const char *what;
        int shown, after;  // message indexes
        const TocSmr *previous;
    } cases[] = {
        {"the first message of the list", 0, 1, nullptr},
        {"a message in the middle", 2, 3, msgs_[1]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WindowRef w = Read(inbox_, msgs_[size_t(c.shown)]);
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        SelectWindow(w);
        window_loop::run(4);
        host_script::click(Centre(w, r->ctl[kRedBtnTrs]));
        window_loop::run(4);
        ASSERT_EQ(r->smr, msgs_[size_t(c.after)]);
        EXPECT_EQ(Prev(r), c.previous) << "the queued message is offered as the step back";
        ASSERT_TRUE(RunJobs());
        window_loop::run(4);
        EXPECT_EQ(msgs_[size_t(c.shown)]->owner, trash);
        EXPECT_EQ(Prev(r), c.previous);
        EXPECT_EQ(r->ctl_stt[kRedBtnPrv], c.previous ? kRedHilOn : kRedHilOff);
        EXPECT_EQ(r->ctl_stt[kRedBtnNxt], kRedHilOn);
        // Previous (the key): back to the message before the trashed one, or
        // nowhere.
        host_script::key(0, 'p');
        window_loop::run(6);
        EXPECT_EQ(r->smr, c.previous ? c.previous : msgs_[size_t(c.after)]);
        WinRedCls(w);
    }
}

// A row that the folder window moves away behind a read window: once the
// move is done the read window's step back leads past it, and its buttons
// say so.
TEST_F(ReadOverFolder, ARowMovedByTheFolderWindowIsNoLongerTheStepBack)
{
    WindowRef in = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(in, nullptr);
    WindowRef w = Read(inbox_, msgs_[2]);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_EQ(Prev(r), msgs_[1]);
    SelectOnly(inbox_, {msgs_[1]});
    EXPECT_TRUE(WinFolMnuSel(in, MnuCmdQut(76), kept_->id));
    ASSERT_TRUE(RunJobs());
    window_loop::run(4);
    ASSERT_EQ(msgs_[1]->owner, keptToc_);
    EXPECT_EQ(Prev(r), msgs_[0]);
    EXPECT_EQ(r->ctl_stt[kRedBtnPrv], kRedHilOn);
    // The last row moves too: no step forward is left.
    SelectOnly(inbox_, {msgs_[3], msgs_[4]});
    EXPECT_TRUE(WinFolMnuSel(in, MnuCmdQut(76), kept_->id));
    ASSERT_TRUE(RunJobs());
    window_loop::run(4);
    EXPECT_EQ(r->nxt_emt, nullptr);
    EXPECT_EQ(r->ctl_stt[kRedBtnNxt], kRedHilOff);
}

TEST_F(ReadOverFolder, UnloadingAMailboxClosesTheReadWindowsOfItsMessages)
{
    // Messages 2 and 4 go to "Kept", a user mailbox.
    SelectOnly(inbox_, {msgs_[1], msgs_[3]});
    WinFolLstTra(0, inbox_, keptToc_, 0, nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_EQ(msgs_[1]->owner, keptToc_);
    BitSet(WinBasPrf().bits_b, kPrfB_TocRelease);
    WindowRef kept = WinFolOpn(kept_, true);
    ASSERT_NE(kept, nullptr);
    // One read window from Kept's list, one from Entire's list on Kept's
    // other message, one from the Inbox's list.
    WindowRef fromKept = Read(keptToc_, msgs_[1]);
    ASSERT_NE(fromKept, nullptr);
    ASSERT_EQ(FleTocMemLod(Box(kMbxIdnEntire), true), 0);
    WindowRef entire = WinFolOpn(Box(kMbxIdnEntire), true);
    ASSERT_NE(entire, nullptr);
    WindowRef fromEntire = Read(global_toc->entire, msgs_[3]);
    ASSERT_NE(fromEntire, nullptr);
    WindowRef fromInbox = Read(inbox_, msgs_[0]);
    ASSERT_NE(fromInbox, nullptr);
    ASSERT_EQ(ReadWindows(), 3);
    // Entire's window closes first: only the read window stepping through
    // Entire's list loses its links (tables made in the same tick are told
    // apart).
    ASSERT_NE(WinRedRfcGet(fromInbox)->nxt_emt, nullptr);
    WinFolCls(entire);
    EXPECT_NE(WinRedRfcGet(fromInbox)->nxt_emt, nullptr);
    EXPECT_EQ(WinRedRfcGet(fromEntire)->nxt_emt, nullptr);
    ASSERT_TRUE(kept_->smr_loaded);
    // Kept's window closes by its close box: the summaries leave memory.
    SelectWindow(kept);
    window_loop::run(4);
    Rect box;
    ASSERT_EQ(GetWindowBounds(kept, kWindowCloseBoxRgn, &box), noErr);
    host_script::click(Point{SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2)});
    window_loop::run(6);
    ASSERT_EQ(WinFolFnd(kept_), nullptr);
    EXPECT_FALSE(kept_->smr_loaded);
    EXPECT_EQ(ReadWindows(), 1);
    EXPECT_EQ(WinFnd(kWinKndRed), fromInbox);
    // What stays open still works: each remaining window is drawn, stepped
    // and closed.
    for (WindowRef w = WinFnd(kWinKndRed); w; w = WinFnd(kWinKndRed)) {
        SelectWindow(w);
        {
            SetPortWindowPort(w);
            Rect all;
            GetWindowPortBounds(w, &all);
            EXPECT_EQ(InvalWindowRect(w, &all), noErr);
        }
        window_loop::run(6);
        host_script::key(0, 'n');
        window_loop::run(6);
        EXPECT_EQ(WinRedRfcGet(w)->smr, msgs_[2]) << "the Inbox's next message";
        WinRedCls(w);
    }
    EXPECT_EQ(ReadWindows(), 0);
}
