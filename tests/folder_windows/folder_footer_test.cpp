// The footer of a real folder window follows the selection as a user makes
// it: plain, Shift- and Command-clicks, a sweep over many rows, the arrow
// keys and Tab, each read back from the footer's control and from the
// screen, which must show what a whole redraw shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_windows.h"
#include "shell/window_globals.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace {

class FooterFollows : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        ProgramFonts();
        WinBasPrf().tbr_style = 0x83;
        inbox_ = FleTocFndBid(Box(kMbxIdnInbox));
        for (int i = 0; i < 40; i++)
            AddSummary(inbox_, false);
    }
    // The Inbox's window, tall enough for thirty rows, in front.
    WindowRef Open()
    {
        WindowRef w = Placed(WinFolOpn(Box(kMbxIdnInbox), true), 20, 50, 600, 720);
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_GE(WinFolGet(w)->rfc.lst.shownRows, 30);
        }
        return w;
    }
    // The middle of a page row, in global coordinates.
    static Point RowPoint(WindowRef w, SInt32 row)
    {
        const WinLst &lst = WinFolGet(w)->rfc.lst;
        Point p{SInt16(lst.rect.top + row * WinGetHgt(w) + WinGetHgt(w) / 2), 200};
        WinFolPot port(w);
        LocalToGlobal(&p);
        return p;
    }
    static Rect FooterRect(WindowRef w)
    {
        Rect r;
        GetControlBounds(WinFolGet(w)->ctl[kFolCtlFtrTxt], &r);
        return r;
    }
    // The selected rows of the table.
    UInt32 Selected() const
    {
        UInt32 n = 0;
        PavQdr *level = inbox_->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
            n += (e->flags & kTocEmtSelected) ? 1 : 0;
        return n;
    }
    // The footer counts `rows` selected, in its control and on the screen
    // (which a whole redraw leaves as it was).
    void ExpectFooter(WindowRef w, UInt32 rows)
    {
        EXPECT_EQ(Selected(), rows);
        EXPECT_EQ(inbox_->selected, rows);
        const std::string text = FooterText(w);
        EXPECT_NE(text.find("40"), std::string::npos) << text;
        if (rows) {
            EXPECT_NE(text.find(" <" + std::to_string(rows) + ">"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find('<'), std::string::npos) << text;
        }
        const std::vector<UInt32> shown = WindowPixels(w, FooterRect(w));
        RedrawWhole(w);
        EXPECT_EQ(WindowPixels(w, FooterRect(w)), shown) << "the footer on the screen lags: " << text;
    }

    Toc *inbox_ = nullptr;
};

}  // namespace

TEST_F(FooterFollows, ClicksSweepsAndKeys)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    ExpectFooter(w, 0);
    struct Step {
        const char *what;
        void (*act)(WindowRef w);
        UInt32 rows;
    };
    const Step steps[] = {
        {"a click on a row", [](WindowRef w) { host_script::click(RowPoint(w, 3)); }, 1},
        {"Shift-click two rows below", [](WindowRef w) { host_script::click(RowPoint(w, 5), kHostShiftKey); }, 3},
        {"Command-click one more", [](WindowRef w) { host_script::click(RowPoint(w, 9), kHostCmdKey); }, 4},
        {"a sweep over 25 rows", [](WindowRef w) { host_script::drag(RowPoint(w, 2), RowPoint(w, 26), 6); }, 25},
        {"the down arrow", [](WindowRef) { host_script::key(0, 31); }, 1},
        {"Shift-down arrow twice",
         [](WindowRef) {
             host_script::key(0, 31, kHostShiftKey);
             host_script::key(0, 31, kHostShiftKey);
         },
         3},
        {"Tab", [](WindowRef) { host_script::key(0, 9); }, 1},
        {"Escape", [](WindowRef) { host_script::key(0, 27); }, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act(w);
        window_loop::run(12);
        ExpectFooter(w, s.rows);
    }
}
