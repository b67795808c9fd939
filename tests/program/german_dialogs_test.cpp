// The settings dialogs of a new store in the German set-up, as a German
// user meets them: the first start opens the accounts dialog (no account is
// known yet), its four pages are shown by their tabs, an account typed there
// is kept in "Aco" (read back by the settings tests' own python3 reader),
// and the File menu opens the dialog again; the Special menu opens the In
// mailbox's properties, the application menu Preferences (the German
// dialog).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

using Point = std::pair<int, int>;


// The dialog as the first start places it (centred, its content's top left
// at 330, 135): the address field of the first page, the four tabs, and the
// inside of the tab control, where the pages are drawn.
constexpr Point kAddress{800, 213};
constexpr Point kTabs[] = {{625, 157}, {695, 157}, {772, 157}, {848, 157}};
constexpr int kPageLeft = 548, kPageTop = 172, kPageWidth = 384, kPageHeight = 350;
// The File menu ("Ablage") and its item "Konten…"; the Special menu
// ("Spezial") and its item "Postfach-Einstellungen…".
constexpr Point kFileMenu{117, 9}, kAccountsItem{90, 328};
constexpr Point kSpecialMenu{410, 9}, kPropertiesItem{420, 78};
// The application menu and its item "Einstellungen…".
constexpr Point kAppMenu{48, 9}, kPreferencesItem{80, 66};
// The mailbox properties dialog, centred.
constexpr int kMbpLeft = 400, kMbpTop = 150, kMbpWidth = 480, kMbpHeight = 340;

size_t Differing(const std::string &a, const std::string &b)
{
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a.compare(i, 3, b, i, 3) != 0;
    return n;
}

std::string ShotPath(const std::string &name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

TEST(GermanSetUp, TheAccountsDialogOpensWithItsPagesAndKeepsTheAccountTyped)
{
    ProgramSession::Options options;
    options.lang = "de_DE.UTF-8";
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.screenshot(ShotPath("german_accounts_first_start.png")));
    EXPECT_TRUE(s.alerts().empty()) << "the first start opens the dialog and tells nothing; it told: "
                                    << (s.alerts().empty() ? "" : s.alerts().front());

    s.press({kAddress});
    s.type("leser@example.org");
    for (const char *field : {"Leser", "pop.example.org", "leser", "geheim 7", "smtp.example.org"}) {
        s.key("Tab");
        s.type(field);
    }
    // Each tab shows a page of its own.
    std::vector<std::string> pages;
    for (int page = 3; page >= 0; page--) {
        s.press({kTabs[page]});
        ASSERT_TRUE(s.settle(64));
        ASSERT_TRUE(s.screenshot(ShotPath("german_accounts_page" + std::to_string(page + 1) + ".png")));
        pages.push_back(s.pixels(kPageLeft, kPageTop, kPageWidth, kPageHeight));
        ASSERT_FALSE(pages.back().empty());
    }
    for (size_t i = 0; i < pages.size(); i++)
        for (size_t j = 0; j < i; j++)
            EXPECT_GT(Differing(pages[i], pages[j]), 500u) << "pages " << 4 - i << " and " << 4 - j;

    s.key("Return");
    const std::string aco = s.spool() + "/Aco";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(aco); }, 10)) << "OK wrote no Aco";
    std::string out;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({std::string(TOVANO_SOURCE_DIR) + "/tests/settings_dialogs/aco_reader.py", aco},
                                       "", &out, &status));
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> fields;
    std::istringstream line(out.substr(0, out.find('\n')));
    for (std::string f; std::getline(line, f, '\t');)
        fields.push_back(f);
    ASSERT_GE(fields.size(), 14u) << out;
    EXPECT_EQ(fields[0], test_common::Hex("unbenannt")) << "the new account's German name";
    EXPECT_EQ(fields[8], test_common::Hex("leser@example.org"));
    EXPECT_EQ(fields[9], test_common::Hex("Leser"));
    EXPECT_EQ(fields[10], test_common::Hex("pop.example.org"));
    EXPECT_EQ(fields[11], test_common::Hex("leser"));
    EXPECT_EQ(fields[12], test_common::Hex("geheim 7"));
    EXPECT_EQ(fields[13], test_common::Hex("smtp.example.org"));
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one account: " << out;

    // Opened again from the File menu, on the page last shown.
    ASSERT_TRUE(s.settle(64));
    const std::string closed = s.pixels(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    s.press({kFileMenu, kAccountsItem});
    ASSERT_TRUE(s.settle(64));
    ASSERT_TRUE(s.screenshot(ShotPath("german_accounts_again.png")));
    EXPECT_EQ(Differing(s.pixels(kPageLeft, kPageTop, kPageWidth, kPageHeight), pages.back()), 0u)
        << "the first page as it was left";
    EXPECT_GT(Differing(closed, pages.back()), 500u) << "the dialog was closed before";
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(s.quitByCommandQ(), 0);
    EXPECT_TRUE(s.alerts().empty());
}

// The In mailbox's window in front: Special, Mailbox Properties opens the
// dialog (the German one: nothing is told) and Escape closes it again; so
// does the application menu's Preferences.
TEST(GermanSetUp, TheMailboxPropertiesAndPreferencesOpenFromTheirMenus)
{
    ProgramSession::Options options;
    options.lang = "de_DE.UTF-8";
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    // An account from the desktop's settings, so that no accounts dialog
    // comes first; its servers are never reached.
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = leser@example.org\nRealName = Leser\nMailAccount = leser@127.0.0.1:9\n"
             "SMTPHost = 127.0.0.1:9\n");
    ASSERT_TRUE(s.start());
    const std::string before = s.pixels(kMbpLeft, kMbpTop, kMbpWidth, kMbpHeight);
    s.press({kSpecialMenu, kPropertiesItem});
    ASSERT_TRUE(s.settle(64));
    ASSERT_TRUE(s.screenshot(ShotPath("german_mailbox_properties.png")));
    const std::string open = s.pixels(kMbpLeft, kMbpTop, kMbpWidth, kMbpHeight);
    EXPECT_TRUE(s.alerts().empty()) << "it told: " << (s.alerts().empty() ? "" : s.alerts().front());
    EXPECT_GT(Differing(before, open), 20000u) << "the dialog over the desktop";
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(Differing(before, s.pixels(kMbpLeft, kMbpTop, kMbpWidth, kMbpHeight)), 0u) << "closed by Escape";

    s.press({kAppMenu, kPreferencesItem});
    ASSERT_TRUE(s.settle(64));
    ASSERT_TRUE(s.screenshot(ShotPath("german_preferences.png")));
    EXPECT_TRUE(s.alerts().empty()) << "it told: " << (s.alerts().empty() ? "" : s.alerts().front());
    EXPECT_GT(Differing(before, s.pixels(kMbpLeft, kMbpTop, kMbpWidth, kMbpHeight)), 20000u) << "Preferences";
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(Differing(before, s.pixels(kMbpLeft, kMbpTop, kMbpWidth, kMbpHeight)), 0u) << "closed by Escape";
    EXPECT_EQ(s.quitByCommandQ(), 0);
    EXPECT_TRUE(s.alerts().empty());
}

}  // namespace
