// The tool windows' shared making and closing (tool_windows/tool_window_base.h)
// when memory runs out: every allocation of the C heap (the Memory Manager's
// blocks included) that a window's making asks for is made to fail in turn, and each window either opens whole or leaves nothing
// behind and says why; the sanitizer's leak check at exit sees what a
// failed making kept.  Also the nickname window's close when storing the
// panes fails: the edit is lost, and said to be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "find_fixture.h"
#include "nickname_fixture.h"
#include "platform/memory/allocation_failures.h"
#include "platform/menus/menus.h"
#include "platform/system/bits.h"
#include "platform/text_engine/text_engine.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/window_stand_ins.h"
#include "store/filters.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/find_window.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/signature_window.h"

namespace {

// What a sweep over one window's making found.
struct Sweep {
    UInt32 makings = 0;  // makings that met a failure
    UInt32 refused = 0;  // of those, makings that answered no window
    bool whole = false;  // a making without a failure gave a window
};

// Makes the window of `kind` with `make` while the nth allocation fails, for
// n = 1, 2, ... until a making meets no failure.  A refused making must
// leave no window of its kind and must have made a report; a window made
// in spite of a failure is closed again.
Sweep SweepMaking(SInt16 kind, WindowRef (*make)())
{
    Sweep s;
    for (UInt32 nth = 1; nth < 20000; nth++) {
        ReportsClr();
        MemFalSet(nth, false);
        WindowRef window = make();
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        if (hits == 0) {
            s.whole = window != nullptr;
            if (window)
                WinRfcGet(window)->close(window);
            return s;
        }
        s.makings++;
        if (window) {
            WinRfcGet(window)->close(window);
        } else {
            s.refused++;
            EXPECT_EQ(WinFnd(kind), nullptr) << "allocation " << nth;
            EXPECT_GE(Reports().count, 1u) << "allocation " << nth << ": a refused making said nothing";
        }
        if (::testing::Test::HasFailure())
            return s;
    }
    ADD_FAILURE() << "the making never got through";
    return s;
}

void ExpectSwept(const Sweep &s)
{
    EXPECT_TRUE(s.whole) << s.makings << " makings met a failure";
    EXPECT_GE(s.refused, 1u);  // the record at least
}

struct ListCase {
    const char *name;
    SInt16 kind;
    WindowRef (*make)();
};

class ListMaking : public NicknameTest, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override
    {
        NicknameTest::SetUp();
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        PavLstFre(global_sig->list, FleSigFre, 1);
        global_win->n_fil = global_win->n_sig = 0;
        global_win->tmr_sig_ren = kWinTmrNone;
        if (!GetMenuHandle(kMnuFilMbx))
            InsertMenu(GetMenu(kMnuFilMbx), kInsertHierarchicalMenu);
        if (!GetMenuHandle(kMnuSig))
            InsertMenu(NewMenu(kMnuSig, reinterpret_cast<ConstStr255Param>("\011Signature")), kInsertHierarchicalMenu);
        // Rows to draw and a selection to show in each window.
        Fil *rule = FleFilNew();
        rule->pat1[0] = 4;
        std::memcpy(rule->pat1 + 1, "spam", 4);
        EXPECT_EQ(PavLstCat(global_fil->list, rule, 0), 0);
        Sig *sig = FleSigNew();
        std::memcpy(sig->name, "\004Work", 5);
        EXPECT_EQ(PtrAndHand("Regards", sig->text, 7), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
        Add("Ann", {"ann@example.com"}, "a note");
    }
    void TearDown() override
    {
        MemFalSet(0, false);
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        PavLstFre(global_sig->list, FleSigFre, 1);
        MenusResetForTesting();
        NicknameTest::TearDown();
    }
};

TEST_P(ListMaking, EveryFailedMakingLeavesNothingAndSaysWhy)
{
    ExpectSwept(SweepMaking(GetParam().kind, GetParam().make));
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, ListMaking,
                         ::testing::Values(ListCase{"Filters", kWinKndFil, WinFilNew},
                                           ListCase{"Signatures", kWinKndSig, WinSigNew},
                                           ListCase{"Nicknames", kWinKndNic, WinNicNew}),
                         [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

class FindMaking : public FindTest {
protected:
    void TearDown() override
    {
        MemFalSet(0, false);
        FindTest::TearDown();
    }
};

TEST_F(FindMaking, EveryFailedMakingLeavesNothingAndSaysWhy) { ExpectSwept(SweepMaking(kWinKndFnd, WinFndNew)); }

// Closing stores the panes into the nickname first.  When that runs out of
// memory the typed note is lost, and a caution says so; whatever failed,
// the window goes.
TEST_F(NicknameTest, AClosingThatCannotKeepTheEditSaysSo)
{
    UInt32 lost = 0;
    for (UInt32 nth = 1; nth < 5000; nth++) {
        PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
        Nic *n = Add("Ann", {"ann@example.com"}, "old");
        Open();
        ASSERT_NE(window_, nullptr);
        Click(Pane(kNicPanNot));
        WEReference note = Rfc()->pane[kNicPanNot];
        WESetSelection(0, WEGetTextLength(note), note);
        EXPECT_EQ(WEInsert("new", 3, nullptr, nullptr, note), noErr);
        ReportsClr();
        MemFalSet(nth, false);
        WinRfcGet(window_)->close(window_);
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        window_ = nullptr;
        EXPECT_EQ(WinNicFnd(false), nullptr) << nth;
        if (hits == 0) {
            EXPECT_STREQ(n->note, "new");
            break;
        }
        if (!n->note || std::strcmp(n->note, "new") != 0) {
            lost++;
            EXPECT_GE(Reports().count, 1u) << "allocation " << nth << ": the note was lost silently";
        }
        if (HasFailure())
            break;
    }
    EXPECT_GE(lost, 1u) << "no failure reached the storing of the panes";
}

}  // namespace
