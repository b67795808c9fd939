// The alert log (TOVANO_LOG_ALERTS) says what the screen says: the real
// program under a private Xvfb puts up the question whether to save an
// untitled draft being closed, and, saving that draft as text under the
// name of a file in the home folder, the question whether to replace it.
// Each is logged once, its texts as the alert draws them: the resources'
// wording (read here from the program's own resource file) with the name in
// place of its ^0, the explanation in brackets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resources.h"
#include "program_session.h"
#include "tests/common/required_tools.h"

namespace fs = std::filesystem;

namespace {

std::string ShotPath(const char *name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

// Item `index` of the string list `id` of the program's resources, in UTF-8
// (the English texts are Mac Roman; these hold only ASCII and the curly
// quotes and apostrophe).
std::string Text(SInt16 id, SInt16 index)
{
    Str255 s;
    GetIndString(s, id, index);
    std::string out;
    for (int i = 1; i <= s[0]; i++) {
        switch (s[i]) {
        case 0xD2: out += "\u201C"; break;
        case 0xD3: out += "\u201D"; break;
        case 0xD5: out += "\u2019"; break;
        default: out.push_back(char(s[i]));
        }
    }
    return out;
}

std::string WithName(std::string text, const std::string &name)
{
    const size_t at = text.find("^0");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The navigation dialogs' texts: 9 the save question, 10 its explanation,
// 6 the replace question, 7 its explanation.
constexpr SInt16 kNavTexts = 212;

// The File menu and its item "Save As Text…" (the menus drop below their
// titles, 22 pixels an item).
constexpr std::pair<int, int> kFileMenu{106, 9}, kSaveAsText{160, 141};

size_t Count(const std::vector<std::string> &all, const std::string &line)
{
    return size_t(std::count(all.begin(), all.end(), line));
}

TEST(AlertLog, TheSaveAndReplaceQuestionsAreLoggedOnceAsDrawn)
{
    ProgramSession s;
    REQUIRE_PRESENT(s.missing());
    WriteOfflineAccount(s);
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.press({{300, 220}});  // into the new message's body
    s.type("hello");
    s.key("ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return !s.alerts().empty(); }, 20)) << "no question logged";
    ASSERT_TRUE(s.screenshot(ShotPath("alert_log_save.png")));
    const std::string save =
        WithName(Text(kNavTexts, 9), "untitled") + " [" + Text(kNavTexts, 10) + "]";
    EXPECT_EQ(s.alerts(), std::vector<std::string>{save}) << "the screen says: " << save;
    s.key("Escape");  // Cancel: the draft stays open
    ASSERT_TRUE(s.settle(64));

    // Save As Text, the name typed being that of a file in the home folder
    // (where the dialog starts): the replace question names it.
    const std::string home = s.top() + "/home";
    WriteAll(home + "/Link table.txt", "an older file\n");
    s.press({kFileMenu, kSaveAsText});
    ASSERT_TRUE(s.settle(64));
    s.type("Link table.txt");  // over the proposed name, which is selected
    s.key("Return");
    ASSERT_TRUE(WaitFor([&] { return s.alerts().size() >= 2; }, 20)) << "no replace question logged";
    ASSERT_TRUE(s.screenshot(ShotPath("alert_log_replace.png")));
    const std::string replace =
        WithName(Text(kNavTexts, 6), "Link table.txt") + " [" + Text(kNavTexts, 7) + "]";
    EXPECT_EQ(Count(s.alerts(), replace), 1u) << "the screen says: " << replace;
    s.key("Escape");  // Cancel: nothing replaced
    ASSERT_TRUE(s.settle(64));
    s.key("Escape");  // and nothing saved
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(ReadAll(home + "/Link table.txt"), "an older file\n");
    EXPECT_EQ(s.alerts().size(), 2u);
    for (const std::string &a : s.alerts())
        EXPECT_EQ(a.find('^'), std::string::npos) << a;
}

}  // namespace
