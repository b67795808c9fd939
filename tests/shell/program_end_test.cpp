// The shut-down's window handling: closing the windows of a kind through
// their close handlers (a progress window's job is cancelled instead), and
// the writing part of the shut-down: read windows are closed before the
// resume file is written, every other window is recorded and then closed,
// the temporary files are removed, and window places that cannot be saved
// are said.
#include "folder_windows/folder_windows.h"
#include "shell/program_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/files/write_failures.h"
#include "platform/menus/menus.h"
#include "shell/progress_window.h"
#include "shell/resume_file.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_positions.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/window_state_resources.h"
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
        wl::freshStore();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        FSSpec wnd;
        if (WinRsmSpc(&wnd)) {
            (void)FSpDelete(&wnd);  // a clean-up: the file may not be there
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

// The window places go into the mailbox list's file at quit: a file that
// cannot take them is said (a caution with the code), where it used to be
// passed over and the places lost without a word.
TEST_F(ProgramEnd, WindowPlacesThatCannotBeSavedAreSaid)
{
    global_fle->spool_ready = 1;
    static std::vector<SInt16> shown;
    shown.clear();
    const DlgInfHok saved = global_dlg_inf_hok;
    static std::string named;
    global_dlg_inf_hok.show = [](UInt32, SInt16 code, ConstStr255Param file) {
        shown.push_back(code);
        named = file ? std::string(reinterpret_cast<const char *>(file + 1), file[0]) : std::string();
    };
    FSSpec spool;
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, nullptr, &spool), noErr);
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&spool, path, sizeof path), noErr);
    const fs::path mbx = fs::path(path) / "Mbx";

    FinSav();
    EXPECT_TRUE(shown.empty()) << "no mailbox list file yet: nowhere to keep the places, nothing to say";

    // The list as its writer leaves it, a data fork alone: the places are
    // kept all the same, in a fork made for them.
    std::ofstream(mbx, std::ios::binary) << std::string("\0\0\0\7", 4);
    FinSav();
    EXPECT_TRUE(shown.empty()) << "a list file without a resource fork yet";
    FSSpec list;
    static const unsigned char kMbx[] = "\x03Mbx";
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kMbx, &list), noErr);
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosPgs, kWinPosRmt}) {
        RsmW back{};
        EXPECT_TRUE(RsmWLod(&list, id, &back)) << "place " << id;
    }

    // A folder where the file was: no fork opens on it.  An older failure
    // that was never told stands in the record: the caution gives this
    // one's reason, not that one's.
    fs::remove_all(mbx);
    fs::create_directory(mbx);
    FileWriteFailed(EFBIG, "/elsewhere/Big");
    FinSav();
    fs::remove_all(mbx);
    global_dlg_inf_hok = saved;
    EXPECT_EQ(shown, std::vector<SInt16>{kErrOpenWrite});
    EXPECT_EQ(named, "Mbx: Is a directory") << "the caution names the file that could not take the places and why";
}

}  // namespace
