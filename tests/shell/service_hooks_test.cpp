// The shell's services behind the store's hooks: a folder shown through the
// desktop's opener, a file put in the Trash, the extension map, and what the
// accounts' idle check asks and starts.
#include "shell/service_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop_stand_in.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/progress_window.h"
#include "shell_fixture.h"
#include "store/accounts.h"
#include "store/shell_services.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

class ServiceHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        ShlHokIns();
        CmdCalClr();
    }
    void TearDown() override
    {
        global_shl_hok = FleShlHok{};
        global_aco_ivl.jobRunning = nullptr;
        global_aco_ivl.startCheck = nullptr;
        CmdCalClr();
        wl::clear();
    }
    SInt16 gbl = ShellGblOnce();  // before the desk: it sets its own folders once
    ShellDesk desk;
};

TEST_F(ServiceHooks, AFolderIsShownAndAFileTrashedThroughTheDesktop)
{
    fs::create_directories(desk.root + "/Templates");
    FSSpec folder = ShellDesk::Spec(desk.root + "/Templates");
    EXPECT_EQ(FleShlFdrOpn(&folder), 0);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", desk.root + "/Templates"}));

    const std::string path = desk.Write("Old.txt", "old");
    FSSpec file = ShellDesk::Spec(path);
    EXPECT_EQ(FleShlFdrDel(&file), 0);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ServiceHooks, TheIdleCheckSeesRunningJobsAndStartsTheIntervalCheck)
{
    EXPECT_FALSE(global_aco_ivl.jobRunning());
    WindowRef job = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(global_aco_ivl.jobRunning());
    WinPgsCls(job);
    EXPECT_FALSE(global_aco_ivl.jobRunning());

    global_aco_ivl.startCheck();
    ASSERT_EQ(CmdCalLog().size(), 1u);
    EXPECT_EQ(CmdCalLog()[0].name, "CmdAsyRcv");
    EXPECT_EQ(CmdCalLog()[0].mode, 1) << "the interval check";
    EXPECT_EQ(CmdCalLog()[0].object, 0u) << "of every account";
}

}  // namespace
