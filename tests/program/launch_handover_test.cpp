// A second start of the program on the same store hands its URL to the
// running one and ends; here this test process is the running one, so the
// URL can be seen arriving at the compose command.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/apple_events/launch.h"
#include "shell/apple_event_handlers.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "tests/platform/host/child_process.h"

namespace fs = std::filesystem;

namespace {

TEST(LaunchHandover, ASecondStartsMailtoReachesTheRunningProgram)
{
    std::string top = (fs::temp_directory_path() / "tovano-handover-XXXXXX").string();
    ASSERT_NE(mkdtemp(top.data()), nullptr);
    // Whatever happens below: the store given up and the folder removed.
    struct Cleanup {
        std::string top;
        ~Cleanup()
        {
            AELaunchShutdown();
            AELaunchSetStoreProc(nullptr);
            CmdCalClr();
            std::error_code ec;
            fs::remove_all(top, ec);
        }
    } cleanup{top};
    fs::create_directories(top + "/config");
    fs::create_directories(top + "/runtime");
    fs::permissions(top + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + top + "/config", "XDG_RUNTIME_DIR=" + top + "/runtime",
                                       "TOVANO_HOST=headless"};
    for (const std::string &e : env)
        setenv(e.substr(0, e.find('=')).c_str(), e.substr(e.find('=') + 1).c_str(), 1);

    // This process is the program that runs: its records, its handlers, and
    // the store held by it (its store was read already).
    static const SInt16 made = GblInt();
    ASSERT_EQ(made, 0);
    global_gen->ready = 1;
    AevInt();
    CmdCalClr();
    const char *argv[] = {"tovano"};
    // Keyed on the store it opens, as the program's own start keys it.
    AELaunchSetStoreProc(AevStoPth);
    Boolean forwarded = true;
    ASSERT_EQ(AELaunchFromCommandLine(1, argv, &forwarded), noErr);
    EXPECT_FALSE(forwarded);

    // The second start waits for this one's answer, so the loop runs while
    // it does.
    Child second;
    ASSERT_TRUE(second.start(
        {std::string(TOVANO_BINARY_DIR) + "/program/tovano", "mailto:Joe@Example.org?subject=Hello"}, env, false));
    int status = -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((second.pid > 0 || CmdCalLog().empty()) && std::chrono::steady_clock::now() < until) {
        EvtLopOne();
        if (second.pid > 0 && ::waitpid(second.pid, &status, WNOHANG) == second.pid)
            second.pid = -1;
    }
    EXPECT_EQ(second.pid, -1) << "the second start ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(CmdCalLog().size(), 1u);
    EXPECT_EQ(CmdCalLog()[0].name, "CmdCmp");
    EXPECT_EQ(CmdCalLog()[0].text, "mailto:Joe@Example.org?subject=Hello");
    // The second start read nothing and made nothing in the store.
    EXPECT_FALSE(fs::exists(top + "/config/TovanoSpool"));
}

}  // namespace
