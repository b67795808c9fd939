// The debug log: off at start-up, and opened only when that is safe.
#include "foundation/debug_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/scratch_folder.h"
#include "tests/common/required_tools.h"

namespace {

// Drives the debug log through its C-style calls against a scratch folder and judges it by what
// ends up on disk and in pav_global_dbg. SetUp points the log at a path where no file exists yet,
// and each test then calls PavDbgPrtInt with 0 for off or 1 for on before it logs. Tests of a
// refused open first put something at that path, then check that the file pointer stays null and
// the old content is unchanged.
class DebugLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.made());
        root_ = folder_.path();
        log_ = root_ + "/pavo_carbon.txt";
        PavDbgSetPathForTesting(log_.c_str());
    }
    void TearDown() override { PavDbgSetPathForTesting(nullptr); }
    ScratchFolder folder_{"tovano-dbg"};
    std::string Slurp(const std::string &p)
    {
        // Binary mode keeps the bytes as written; a file that cannot be opened reads as an empty
        // string.
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    std::string root_, log_;
};

TEST_F(DebugLog, OffAtStartUpWritesNothing)
{
    PavDbgPrtInt(0);
    ASSERT_NE(pav_global_dbg, nullptr);
    EXPECT_EQ(PavDbgIssOnn(), 0);
    PavDbgPrt("hello", 1);
    PavDbgLog('R', 0x7F000001, 1, 2, "x");
    PavDbgDmp("abc", 3);
    struct stat st;
    EXPECT_NE(stat(log_.c_str(), &st), 0) << "no file is made while the log is off";
    EXPECT_EQ(pav_global_dbg->text, nullptr);
}

TEST_F(DebugLog, OnWritesItsLinesIntoAPrivateFile)
{
    PavDbgPrtInt(1);
    EXPECT_EQ(PavDbgIssOnn(), 1);
    PavDbgPrt("first", 42);
    // The limit of 10 keeps "sized text"; the number 7 is padded to ten columns.
    PavDbgPrtSiz("sized text that is cut", 7, 10);
    // 0xC0A80102 is printed byte by byte, three digits each: C0 gives 192, A8 168, 01 001 and 02
    // 002.
    PavDbgLog('S', 0xC0A80102, 25, 7, "MAIL FROM");
    PavDbgDmp("raw\n", 4);
    PavDbgPrtFin();
    struct stat st;
    ASSERT_EQ(stat(log_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = Slurp(log_);
    EXPECT_TRUE(std::regex_search(text, std::regex("^// [0-2][0-9]:[0-5][0-9]\n"))) << text;
    EXPECT_NE(text.find("<        42> {first}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<         7> {sized text}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("S 192.168.001.002   25    7 [MAIL FROM]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("raw\n"), std::string::npos) << text;
}

TEST_F(DebugLog, RefusesALinkPreparedByAnotherUser)
{
    const std::string target = root_ + "/victim";
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), log_.c_str()), 0);
    PavDbgPrtInt(1);
    EXPECT_EQ(pav_global_dbg->file, nullptr);
    PavDbgPrt("attack", 1);
    EXPECT_EQ(Slurp(target), "keep");
}

TEST_F(DebugLog, RefusesAHardLinkAndAFileOfAnotherUser)
{
    const std::string other = root_ + "/other";
    std::ofstream(other) << "keep";
    // A hard link is a regular file, so only its link count of two gives it away.
    ASSERT_EQ(link(other.c_str(), log_.c_str()), 0);
    PavDbgPrtInt(1);
    EXPECT_EQ(pav_global_dbg->file, nullptr) << "a file with a second link";
    PavDbgPrt("attack", 1);
    EXPECT_EQ(Slurp(other), "keep");

    REQUIRE_PRESENT(geteuid() == 0 ? "" : "root, to change a file's owner");
    PavDbgSetPathForTesting(log_.c_str());
    // Without this, the next write would go through the shared link and change "other".
    ASSERT_EQ(unlink(log_.c_str()), 0);
    std::ofstream(log_) << "theirs";
    ASSERT_EQ(chown(log_.c_str(), 65534, 65534), 0);
    PavDbgPrtInt(1);
    EXPECT_EQ(pav_global_dbg->file, nullptr) << "a file that is not the user's";
    EXPECT_EQ(Slurp(log_), "theirs");
}

TEST_F(DebugLog, TimersMeasure)
{
    PavDbgPrtInt(0);
    PavDbgMicBgn();
    // The first tick change may come almost at once, hence a bound of two ticks, 33332
    // microseconds.
    PavDbgSlp(3);
    // Three tick changes take at least two whole ticks (1/60 s each).
    EXPECT_GE(PavDbgMicEnd(), 2u * 16666u);
}

}  // namespace
