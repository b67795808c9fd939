// One program on one store, whatever the environment of a start: a second
// start on the store of a running program, from another runtime folder (a
// terminal of another session, another TMPDIR), hands its files over to
// the running one when it can reach it, and otherwise says which process
// holds the store and ends.  Either way it ends within seconds, the first
// runs on, and the store's files are the first's alone.  A program killed
// outright keeps no start out.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"

namespace fs = std::filesystem;

namespace {

// The store's files but the lock's, path to bytes.
std::vector<std::pair<std::string, std::string>> StoreFiles(const ProgramSession &s)
{
    return FolderFiles(s.spool(), {".lock"});
}

// A second start from a runtime folder of its own, on the first's store.
ProgramSession::Options Beside(const ProgramSession &first)
{
    ProgramSession::Options o;
    o.headless = true;
    o.config = first.config();
    return o;
}

// Starts `second` with `args` and waits for it to end: its status, and in
// *seconds how long it ran (-1 when it did not end).
int StartToEnd(ProgramSession &second, const std::vector<std::string> &args, double *seconds)
{
    const auto start = std::chrono::steady_clock::now();
    if (!second.launch(args))
        return -2;
    const int status = second.waitEnd();
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status;
}

class StoreLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramSession::Options o;
        o.headless = true;
        first_ = std::make_unique<ProgramSession>(o);
        REQUIRE_PRESENT(first_->missing());
        ASSERT_TRUE(first_->start());
    }
    std::unique_ptr<ProgramSession> first_;
};

}  // namespace

// Reachable through the socket the first recorded in the store: the
// second's link reaches the first, and the second ends at once with status
// 0.
TEST_F(StoreLock, ASecondStartFromAnotherRuntimeFolderHandsItsLinkToTheFirst)
{
    ProgramSession &first = *first_;
    const auto before = StoreFiles(first);
    ASSERT_TRUE(first.alerts().empty()) << first.errors();
    ProgramSession second(Beside(first));
    ASSERT_NE(second.runtime(), first.runtime());
    double seconds = 0;
    EXPECT_EQ(StartToEnd(second, {"mailto:handed@example.org?subject=Handed"}, &seconds), 0) << second.errors();
    EXPECT_LT(seconds, 10.0);
    EXPECT_TRUE(first.running()) << first.errors();
    EXPECT_EQ(StoreFiles(first), before) << "the second start wrote nothing in the store";
    EXPECT_TRUE(second.alerts().empty()) << second.errors();
    // The link reached the first: its new message asks for an account
    // (the store has none), which the first says.
    auto asked = [&] {
        for (const std::string &a : first.alerts())
            if (a.find("No account can be used") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(asked, 20)) << first.errors();
    EXPECT_EQ(first.quitByLogout(), 0) << first.errors();
}

// Unreachable (its socket gone, or its runtime folder out of reach): the
// second says on stderr and in an alert that the store is in use by the
// first's process, and ends with status 1 having read and written nothing;
// the first runs on, and a start after the first quit, or after it was
// killed outright, runs on the store.
TEST_F(StoreLock, ASecondStartThatCannotReachTheFirstSaysWhoHoldsTheStoreAndEnds)
{
    ProgramSession &first = *first_;
    const long pid = first.pid();
    ASSERT_GT(pid, 0);
    // The first's socket removed, as an ended session's cleaner would.
    for (const auto &f : fs::directory_iterator(first.runtime()))
        if (f.path().extension() == ".sock")
            fs::remove(f.path());
    const auto before = StoreFiles(first);
    ProgramSession second(Beside(first));
    double seconds = 0;
    EXPECT_EQ(StartToEnd(second, {}, &seconds), 1) << second.errors();
    EXPECT_LT(seconds, 10.0);
    const std::string said = "cannot use the mail store folder " + fs::canonical(first.spool()).string() +
                             ": it is in use by process " + std::to_string(pid) + " (tovano)";
    EXPECT_NE(second.errors().find("tovano: " + said), std::string::npos) << second.errors();
    ASSERT_FALSE(second.alerts().empty()) << second.errors();
    EXPECT_NE(second.alerts().back().find(fs::canonical(first.spool()).string() + ": it is in use by process " +
                                          std::to_string(pid)),
              std::string::npos)
        << second.alerts().back();
    EXPECT_TRUE(first.running()) << first.errors();
    EXPECT_EQ(StoreFiles(first), before) << "the second start wrote nothing in the store";

    // The same store by a path through a link is the same store.
    const std::string link = second.other() + "/config-link";
    fs::create_directories(second.other());
    fs::create_directory_symlink(first.config(), link);
    ProgramSession::Options o = Beside(first);
    o.config = link;
    ProgramSession third(o);
    EXPECT_EQ(StartToEnd(third, {}, &seconds), 1) << third.errors();
    EXPECT_TRUE(first.running());

    // Killed outright, the first keeps no start out.
    first.signal(SIGKILL);
    ASSERT_EQ(first.waitEnd(), -1);
    ASSERT_EQ(first.killedBy(), SIGKILL);
    ProgramSession after(Beside(first));
    ASSERT_TRUE(after.start()) << after.errors();
    EXPECT_EQ(after.quitByLogout(), 0) << after.errors();
}
