// A setting that is not in force at once says when it will be, on its page:
// the real program under a private Xvfb, Preferences' Toolbars popup set to
// "Text".  The note under the pages then tells that the new toolbars show in
// windows opened from now on (read from the program's log of the text it
// draws, TOVANO_LOG_TEXT, and seen on the screen); after OK the compose
// window left open keeps its toolbar while one opened afterwards shows the
// new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/resources/resources.h"
#include "program_session.h"
#include "tests/common/required_tools.h"

namespace fs = std::filesystem;

namespace {

using Point = std::pair<int, int>;

// The preferences dialog (660 x 500, its content's top left at 310, 113):
// the General page's Toolbars popup and, one row above "Icons and text"
// that it shows, its item "Text"; the note's pane beside "Note:" under the
// pages.
constexpr Point kToolbars{557, 223}, kToolbarsText{540, 201};
constexpr int kNoteLeft = 380, kNoteTop = 579, kNoteWidth = 370, kNoteHeight = 24;
// A compose window's toolbar: the first of them at the top left, the next
// one 20 right of and 18 below it.
constexpr int kBarLeft = 12, kBarTop = 48, kBarWidth = 380, kBarHeight = 36;

size_t Differing(const std::string &a, const std::string &b)
{
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a.compare(i, 3, b, i, 3) != 0;
    return n;
}

std::string Pstr(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

TEST(PreferenceNotes, ToolbarsSayTheyShowInWindowsOpenedFromNowOn)
{
    const std::string log = fs::temp_directory_path().string() + "/tovano-notes-" + std::to_string(::getpid()) + ".txt";
    fs::remove(log);
    ProgramSession::Options options;
    ProgramSession s(options);
    s.addEnv("TOVANO_LOG_TEXT=" + log);
    REQUIRE_PRESENT(s.missing());
    WriteOfflineAccount(s);
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    const std::string openBar = s.pixels(kBarLeft, kBarTop, kBarWidth, kBarHeight);
    ASSERT_FALSE(openBar.empty());

    s.key("ctrl+comma");
    ASSERT_TRUE(s.settle(64));
    const std::string noNote = s.pixels(kNoteLeft, kNoteTop, kNoteWidth, kNoteHeight);
    const size_t drawnBefore = ReadAll(log).size();
    s.press({kToolbars, kToolbarsText});
    ASSERT_TRUE(s.settle(64));
    ASSERT_TRUE(s.screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/preference_notes_toolbars.png"));
    Str255 note;
    GetIndString(note, 214, 2);
    ASSERT_GT(note[0], 0) << "the resources hold the note";
    EXPECT_NE(ReadAll(log).find(Pstr(note), drawnBefore), std::string::npos)
        << "the note \"" << Pstr(note) << "\" was not drawn";
    EXPECT_GT(Differing(noNote, s.pixels(kNoteLeft, kNoteTop, kNoteWidth, kNoteHeight)), 200u)
        << "nothing shows under the pages";
    s.key("Return");  // OK
    ASSERT_TRUE(s.settle(64));

    // The open window as it was; a new one with the toolbar of text.
    EXPECT_EQ(Differing(openBar, s.pixels(kBarLeft, kBarTop, kBarWidth, kBarHeight)), 0u);
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    EXPECT_GT(Differing(openBar, s.pixels(kBarLeft + 20, kBarTop + 18, kBarWidth, kBarHeight)), 200u)
        << "the new window's toolbar is the old one";
    EXPECT_TRUE(s.alerts().empty());
    if (!HasFailure())
        fs::remove(log);
}

}  // namespace
