// The quit flag: the user's quit closes the compose windows through their
// close slots, a cancelled save question stops it, and the fatal form closes
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "shell/event_dispatch.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

// The compose windows asked to close, in order, and the one whose save
// question is cancelled.
std::vector<WindowRef> asked;
// Null means that no save question is cancelled and every compose window asked closes.
WindowRef cancels = nullptr;

// Put into the close slot in place of the real one. It notes the window before deciding, so a
// cancelled one is listed too. A cancel is reported by clearing the quit flag and leaving the
// window open.
void CloseCompose(WindowRef window)
{
    asked.push_back(window);
    if (window == cancels) {
        EvtQutClr();  // the save question was cancelled
        return;
    }
    WinClsWin(window);
}

// Titles are Pascal strings with an octal length byte. An octal escape ends after three digits, so
// the text can follow in the same literal.
WindowRef Compose(const char *title)
{
    WindowRef w = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>(title));
    if (w)
        WinRfcGet(w)->close = CloseCompose;
    return w;
}

// Compares references while walking the window list and never looks inside w, so it may be asked
// about a window already closed.
bool IsOpen(WindowRef w)
{
    for (WindowRef v = FrontWindow(); v; v = GetNextWindow(v))
        if (v == w)
            return true;
    return false;
}

class QuitFlag : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        // These two are globals and would otherwise carry over from the test before.
        asked.clear();
        cancels = nullptr;
    }
    void TearDown() override { wl::clear(); }
};

TEST_F(QuitFlag, ClearAtStartAndSetClearRead)
{
    EXPECT_FALSE(EvtQutIss());
    EvtQutSet(false);
    EXPECT_TRUE(EvtQutIss());
    EXPECT_FALSE(EvtQutIssFtl());
    EXPECT_TRUE(WinBasQutIss()) << "the transfer layer reads the same flag";
    EvtQutClr();
    EXPECT_FALSE(EvtQutIss());
    EXPECT_FALSE(WinBasQutIss());
}

TEST_F(QuitFlag, UserQuitClosesEveryComposeWindowFrontToBack)
{
    // Each new window goes in front of the older ones, so the one made last is asked first.
    WindowRef back = Compose("\004Back");
    WindowRef folder = WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>("\003Box"));
    WindowRef front = Compose("\005Front");
    ASSERT_TRUE(back && folder && front);
    EvtQutSet(false);
    EXPECT_EQ(asked, (std::vector<WindowRef>{front, back}));
    EXPECT_FALSE(IsOpen(front));
    EXPECT_FALSE(IsOpen(back));
    EXPECT_TRUE(IsOpen(folder)) << "only compose windows are closed";
    EXPECT_TRUE(EvtQutIss());
}

TEST_F(QuitFlag, CancelledSaveQuestionStopsTheQuit)
{
    WindowRef back = Compose("\004Back");
    WindowRef middle = Compose("\006Middle");
    WindowRef front = Compose("\005Front");
    ASSERT_TRUE(back && middle && front);
    // The middle one cancels, which leaves one window closed before it and one not yet asked.
    cancels = middle;
    EvtQutSet(false);
    EXPECT_FALSE(EvtQutIss()) << "the program keeps running";
    EXPECT_EQ(asked, (std::vector<WindowRef>{front, middle})) << "nothing is asked after the cancel";
    EXPECT_FALSE(IsOpen(front));
    EXPECT_TRUE(IsOpen(middle));
    EXPECT_TRUE(IsOpen(back));
}

TEST_F(QuitFlag, FatalQuitClosesNothing)
{
    WindowRef w = Compose("\005Draft");
    ASSERT_NE(w, nullptr);
    // True asks for the fatal form, which sets both flags without calling a close slot.
    EvtQutSet(true);
    EXPECT_TRUE(EvtQutIss());
    EXPECT_TRUE(EvtQutIssFtl());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(IsOpen(w));
    EvtQutClr();
    EXPECT_FALSE(EvtQutIssFtl()) << "clearing ends the fatal form too";
}

}  // namespace
