// The shut-down's window handling: closing the windows of a kind through
// their close handlers (a progress window's job is cancelled instead), and
// the writing part of the shut-down: read windows are closed before the
// resume file is written, every other window is recorded and then closed,
// and the temporary files are removed.
#include "folder_windows/folder_windows.h"
#include "shell/program_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/menus/menus.h"
#include "shell/progress_window.h"
#include "shell/resume_file.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

int Count(SInt16 kind)
{
    int n = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        n += WinGetKnd(w) == kind ? 1 : 0;
    return n;
}

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        ASSERT_EQ(FleDirInt(), 0);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleMbxGblNew(), 0);
        ASSERT_EQ(FleMbxSysNew(), 0);
        wl::tables();
    }
    void TearDown() override
    {
        FSSpec wnd;
        if (WinRsmSpc(&wnd)) {
            EXPECT_EQ(FSpDelete(&wnd), noErr);
        }
        wl::clear();
        MenusResetForTesting();  // the popup menus the filter window loaded
    }
};

TEST_F(ProgramEnd, ClosingAKindUsesEachWindowsCloseHandler)
{
    const unsigned char kTitle[] = "\x01x";
    WinStdNew(kWinKndRed, kTitle);
    WinStdNew(kWinKndRed, kTitle);
    WindowRef kept = WinStdNew(kWinKndRed, kTitle);
    WinRfcGet(kept)->close = nullptr;  // no handler: it stays
    WinNicHokOpn();
    FinWinCls(kWinKndRed);
    EXPECT_EQ(Count(kWinKndRed), 1);
    EXPECT_EQ(Count(kWinKndNic), 1);
    WinRfcGet(kept)->close = [](WindowRef w) { WinClsWin(w); };

    WindowRef job = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    ASSERT_NE(job, nullptr);
    FinWinCls(kWinKndPgs);
    EXPECT_EQ(Count(kWinKndPgs), 1) << "a progress window stays until its job ends";
    EXPECT_TRUE(WinPgsCanGet(job));
    WinPgsCls(job);
}

TEST_F(ProgramEnd, ReadWindowsAreNotRecordedAndEveryWindowIsClosed)
{
    global_fle->spool_ready = 1;
    WinFolOpn(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), true);
    WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\x04Read"));
    WinFilOpn();
    WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\x07"
                                                             "Compose"));
    // Something left in the temporary folder.
    FSSpec tmp;
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, nullptr, &tmp), noErr);
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&tmp, path, sizeof path), noErr);
    std::ofstream(std::string(path) + "/left over") << "x";

    FinSav();
    EXPECT_EQ(FrontWindow(), nullptr);
    EXPECT_TRUE(fs::is_empty(path));
    // Back from the resume file: the filter window in front of the Inbox.
    EXPECT_EQ(WinRsmRed(), 2);
    ASSERT_NE(FrontWindow(), nullptr);
    EXPECT_EQ(WinGetKnd(FrontWindow()), kWinKndFil);
    EXPECT_EQ(WinFolGetMbxIdd(GetNextWindow(FrontWindow())), kMbxIdnInbox);
}

}  // namespace
