// What the toolbar's popups offer: the header popup's remove and From items
// by the active field and the kind of window, the add-header submenu's
// missing headers, and the check marks of a user template's options, all
// set by the toolbar adjust the shell runs before the menus are used.
#include <gtest/gtest.h>

#include "compose_fixture.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_popup_menus.h"
#include "compose_windows/compose_template_tools.h"
#include "compose_windows/compose_window.h"
#include "platform/menus/menus.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "store/templates.h"
#include "views/custom_control.h"

namespace {

constexpr UInt32 Bits(std::initializer_list<int> items)
{
    UInt32 m = 0;
    for (int i : items)
        m |= 1u << i;
    return m;
}

}  // namespace

class ComposePopupMenus : public ComposeTest {
protected:
    WindowRef Draft()
    {
        AddAccount("bperson@dom.ain", "B. Person");
        return Compose(kTepNml, nullptr, "ann@example.org");
    }
    // The masks the header button's record holds after the shell's adjust.
    static const PavCtlErf &Header(WindowRef w)
    {
        MnuAdjTol();
        return *PavCtlErfGet(WinWrtGet(w)->ctl[kWrtBtnHed]);
    }
};

// Remove is offered for a header field other than From; From is offered
// outside the standard templates.
TEST_F(ComposePopupMenus, TheHeaderPopupFollowsTheActiveFieldAndTheWindowsKind)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    const struct {
        SInt16 kind;  // of the field made active (0: leave it as it is)
        bool remove;
    } cases[] = {{kWegBody, false}, {1, true}, {7, true}, {9, false}, {3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        WegEmt *e = FleWegFndBid(rfc->doc, c.kind);
        ASSERT_NE(e, nullptr);
        WinWrtWegClkClk(w, e);
        ASSERT_EQ(rfc->actFld, e);
        EXPECT_EQ(Header(w).masks[0], c.remove ? Bits({0, 1, 2, 4}) : Bits({0, 1, 4}));
    }
    FSSpec spec;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &spec));
    WindowRef std = Template(kWrtModTplRpl, kTepRpl, &spec);
    ASSERT_NE(std, nullptr);
    WinWrtWegClkClk(std, FleWegFndBid(WinWrtGet(std)->doc, 1));
    EXPECT_EQ(Header(std).masks[0], Bits({0, 1, 2})) << "no From in a standard template";
}

// The submenu offers the headers the document lacks; a header added leaves
// it, a header removed comes back.  The user's own header is always there.
TEST_F(ComposePopupMenus, TheAddHeaderSubmenuOffersTheMissingHeaders)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    const UInt32 fresh = Bits({0, 3, 6, 7, 8, 9, 11, 12, 14});  // To, Cc and Subject are there
    EXPECT_EQ(Header(w).masks[1], fresh);
    WinWrtTolHed(w, MnuCmdQut(37), 0);  // Bcc
    ASSERT_NE(FleWegFndBid(rfc->doc, 5), nullptr);
    EXPECT_EQ(Header(w).masks[1], fresh & ~Bits({3}));
    WinWrtTolHed(w, MnuCmdQut(43), 0);  // X-Priority
    EXPECT_EQ(Header(w).masks[1], fresh & ~Bits({3, 11}));
    WinWrtWegClkClk(w, FleWegFndBid(rfc->doc, 3));
    WinWrtTolHed(w, MnuCmdQut(kWrtHedDel), 0);  // Cc goes
    ASSERT_EQ(FleWegFndBid(rfc->doc, 3), nullptr);
    EXPECT_EQ(Header(w).masks[1], (fresh | Bits({2})) & ~Bits({3, 11}));
}

// The options a user template has on carry a check mark, and follow the
// option popup's choices.
TEST_F(ComposePopupMenus, AUserTemplatesOptionsCarryCheckMarks)
{
    WindowRef w = Template(kWrtModTpl, kTepNml, nullptr);
    ASSERT_NE(w, nullptr);
    auto marks = [&] {
        MnuAdjTol();
        MenuRef m = GetMenuHandle(14);  // the very menu the popup opens
        std::string s;
        for (MenuItemIndex i : {1, 2, 4}) {
            CharParameter c = 0;
            GetItemMark(m, i, &c);
            s += c == checkMark ? 'x' : '-';
        }
        return s;
    };
    EXPECT_EQ(marks(), "---");
    WinWrtConBtn_opt(w, 1);
    EXPECT_EQ(marks(), "x--");
    WinWrtConBtn_opt(w, 4);
    EXPECT_EQ(marks(), "x-x");
    WinWrtConBtn_opt(w, 2);
    EXPECT_EQ(marks(), "-xx");
    WinWrtConBtn_opt(w, 2);
    WinWrtConBtn_opt(w, 4);
    EXPECT_EQ(marks(), "---");
}
