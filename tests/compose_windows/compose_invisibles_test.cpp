// The Composing page's "show invisible characters" box, checked as a user
// checks it (posted clicks in Preferences, OK): the text typed in a compose
// window opened afterwards shows grey marks for its returns and tabs.
#include <gtest/gtest.h>

#include <string>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "platform/host/key_codes.h"
#include "platform/text_engine/text_engine.h"
#include "settings_dialogs/preferences_dialog.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/settings_dialogs/preferences_by_hand.h"
#include "tests/shell/screen_probe.h"
#include "views/text_hooks.h"

namespace {

namespace pbh = prefs_by_hand;

constexpr SInt16 kComposingPage = 4, kShowInvisibles = 89;

class ComposeInvisibles : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        saved_ = global_prf->cmp_invisibles;
        global_prf->cmp_invisibles = 0;
    }
    void TearDown() override
    {
        if (DialogRef open = DlgPrrGet())
            pbh::click(open, kDlgPrrCnl);
        global_prf->cmp_invisibles = saved_;
        FleAcoQuoFre();  // the quote marks OK read
        ComposeTest::TearDown();
    }
    // A new message with two lines typed in its body, one with a tab; the
    // grey of the marks counted in the body on the screen.
    int TypedMarks(const char *snap)
    {
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        EXPECT_NE(w, nullptr);
        if (!w)
            return -1;
        WegEmt *body = WinWrtGet(w)->bdyFld;
        WinWrtWegClkClk(w, body);
        Type("First\tline");
        Key(kVK_Return, 13);
        Type("Second line");
        Key(kVK_Return, 13);
        Pump();
        WEReference we = static_cast<WEReference>(body->view);
        LongRect view;
        WEGetViewRect(&view, we);
        SetPortWindowPort(w);
        const Rect local{SInt16(view.top), SInt16(view.left), SInt16(view.top + 60), SInt16(view.left + 300)};
        const int grey = screen_probe::count_colour(screen_probe::on_screen(w, local), RGBColor{0xB800, 0xB800, 0xB800});
        Snap(w, snap);
        EXPECT_EQ(WEIsShowInvisibles(we), global_prf->cmp_invisibles != 0);
        // Closed without questions, the message given up.
        WinWrtCls_fre(w);
        WinWrtGet(w)->clsNoAsk = 1;
        WinWrtGet(w)->rfc.close(w);
        Pump();
        return grey;
    }
    UInt8 saved_ = 0;
};

TEST_F(ComposeInvisibles, TheComposingBoxMarksTypedReturnsAndTabs)
{
    const int plain = TypedMarks("invisibles_off");
    DialogRef d = pbh::open();
    ASSERT_NE(d, nullptr);
    pbh::tab(d, kComposingPage);
    pbh::click(d, kShowInvisibles, true);
    pbh::ok(d);
    ASSERT_EQ(global_prf->cmp_invisibles, 1);
    const int marked = TypedMarks("invisibles_on");
    // Two returns and a tab: a few grey pixels each.
    EXPECT_GT(marked, plain + 3 * 6) << "no marks drawn";
}

}  // namespace
