// What the View page and the background popup of Preferences change in a
// read window, set as a user sets them (posted clicks in the dialog, OK) and
// read back from the screen: the toolbar drawn on the chosen background, and
// returns and tabs marked when invisible characters are shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "read_windows/read_window.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/global_records.h"
#include "shell/read_patterns.h"
#include "shell/window_globals.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "tests/settings_dialogs/preferences_by_hand.h"
#include "tests/shell/window_loop.h"
#include "views/text_hooks.h"

using namespace pane_test;
namespace pbh = prefs_by_hand;

namespace {

constexpr SInt16 kPatternPopup = 10;     // General page
constexpr SInt16 kShowInvisibles = 74;  // View page
constexpr SInt16 kGeneralPage = 1, kViewPage = 3;

class ReadPreferencesShown : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        savedPattern_ = global_prf->pat_id;
        savedInvisibles_ = global_prf->red_invisibles;
        WinBasPrf().tbr_style = 0x83;
        // As at start-up: the chosen background loaded before any window.
        PatSetWinRed();
    }
    void TearDown() override
    {
        if (DialogRef open = DlgPrrGet())
            pbh::click(open, kDlgPrrCnl);
        global_prf->pat_id = savedPattern_;
        global_prf->red_invisibles = savedInvisibles_;
        PatSetWinRed();
        ReadChromeTest::TearDown();
    }
    // The toolbar of a window on the screen.
    static Rect Toolbar(WindowRef w)
    {
        const WinRedRfc *r = WinRedRfcGet(w);
        return screen_probe::on_screen(w, Rect{0, 0, SInt16(r->rfc.toolbarHeight), 480});
    }
    SInt32 savedPattern_ = 0;
    UInt8 savedInvisibles_ = 0;
};

const char kNote[] =
    "From: Alice Example <alice@example.org>\n"
    "To: bob@example.net\n"
    "Subject: Backgrounds\n"
    "Message-ID: <backgrounds.1@example.org>\n"
    "\n"
    "First\tline, with a tab.\n"
    "Second line.\n";

// Each background of the popup, chosen in Preferences, is what the open read
// window's toolbar is drawn on at once, and what a window opened later shows;
// the item that names no background is not offered.
TEST_F(ReadPreferencesShown, TheChosenBackgroundIsTheToolbars)
{
    Stored m = Incorporate(kNote);
    WindowRef w = OpenSized(m, 600, 300);
    ASSERT_NE(w, nullptr);
    const struct {
        SInt16 item;
        const char *name;
        std::vector<UInt32> colours;  // the pattern's pixels
    } cases[] = {
        {2, "paper", {0xFBF7EC}},
        {3, "pinstripes", {0xEEEEF4, 0xFFFFFF}},
        {4, "linen", {0xE8E2D6, 0xFAF8F2}},
        {1, "white", {0xFFFFFF}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DialogRef d = pbh::open();
        ASSERT_NE(d, nullptr);
        pbh::tab(d, kGeneralPage);
        MenuRef menu = GetControlPopupMenuHandle(SetTabCtl(d, kPatternPopup));
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(IsMenuItemEnabled(menu, 5)) << "\"Other\" names no background: it is not offered";
        for (SInt16 i = 1; i <= 4; i++)
            EXPECT_TRUE(IsMenuItemEnabled(menu, MenuItemIndex(i))) << i;
        pbh::choose(d, kPatternPopup, c.item);
        pbh::ok(d);
        ASSERT_EQ(DlgPrrGet(), nullptr);
        window_loop::run(6);
        const Rect bar = Toolbar(w);
        const int area = (bar.right - bar.left) * (bar.bottom - bar.top);
        // The faces between the icons and labels: most of the bar.
        const int shown = screen_probe::count_pixels(bar, [&](UInt32 px) {
            for (UInt32 colour : c.colours)
                if (px == colour)
                    return true;
            return false;
        });
        EXPECT_GT(shown, area / 2) << "the open window's toolbar shows the background";
        for (UInt32 colour : c.colours)
            EXPECT_GT(screen_probe::count_pixels(bar, [&](UInt32 px) { return px == colour; }), area / 20)
                << std::hex << colour;
        window_loop::screenshot((std::string("read_background_") + c.name).c_str());
        // A window opened afterwards is drawn on it too.
        WinRedCls(w);
        w = OpenSized(m, 600, 300);
        ASSERT_NE(w, nullptr);
        EXPECT_GT(screen_probe::count_pixels(Toolbar(w),
                                             [&](UInt32 px) {
                                                 for (UInt32 colour : c.colours)
                                                     if (px == colour)
                                                         return true;
                                                 return false;
                                             }),
                  area / 2);
    }
    WinRedCls(w);
}

// The View page's box marks returns and tabs in the windows opened after it
// is checked (grey marks where the text has none), and the window gives the
// text engine its drawing back when it closes.
TEST_F(ReadPreferencesShown, ShowInvisibleCharactersMarksReturnsAndTabs)
{
    Stored m = Incorporate(kNote);
    global_prf->red_invisibles = 0;
    auto marks = [&](WindowRef w) {
        Rect content;
        EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
        const WinRedRfc *r = WinRedRfcGet(w);
        const Rect text{SInt16(content.top + r->rfc.toolbarHeight + 4), SInt16(content.left + 4),
                        SInt16(content.top + r->rfc.toolbarHeight + 120), SInt16(content.left + 400)};
        // The marks' grey (the text is drawn in colours of its own).
        return screen_probe::count_colour(text, RGBColor{0xB800, 0xB800, 0xB800});
    };
    WindowRef plain = OpenSized(m, 600, 300);
    ASSERT_NE(plain, nullptr);
    const int before = marks(plain);
    WinRedCls(plain);

    DialogRef d = pbh::open();
    ASSERT_NE(d, nullptr);
    pbh::tab(d, kViewPage);
    pbh::click(d, kShowInvisibles, true);
    pbh::ok(d);
    ASSERT_EQ(global_prf->red_invisibles, 1);

    WindowRef w = OpenSized(m, 600, 300);
    ASSERT_NE(w, nullptr);
    WEReference we = WinRedRfcGet(w)->we;
    EXPECT_TRUE(WEIsShowInvisibles(we));
    window_loop::run(4);
    window_loop::screenshot("read_invisibles");
    // Three returns (the header's end, two lines) and a tab at least.
    EXPECT_GT(marks(w), before + 3 * 8) << "no marks drawn";
    WinRedCls(w);
}

}  // namespace
