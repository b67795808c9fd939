// Finder requests: items open with xdg-open, and go to the trash where the
// freedesktop.org trash standard puts them, as trash-cli's trash-list reads
// them back.
#include "platform/services/finder_requests.h"

#include "platform/services/desktop_open.h"
#include "tests/platform/services/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string &cmd)
{
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    char buf[512];
    // fgets keeps the newline and splits long lines, so joining the pieces gives back the output
    // as it was.
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

FSSpec SpecOf(const std::string &path)
{
    FSSpec spec{};
    // A nonfatal check, since the fatal ASSERT forms cannot be used in a function that returns a
    // value; on failure the spec is still returned.
    EXPECT_EQ(PathToFSSpec(path.c_str(), &spec), noErr) << path;
    return spec;
}

TEST(FinderRequests, MovingToTheTrashFollowsTheSpecification)
{
    DesktopSandbox desk;
    std::string doc = desk.Write("docs/My Report 100%.txt", "contents");
    // Give it a type and creator, so that it has a sidecar.
    FSSpec spec = SpecOf(doc);
    FInfo info;
    // The present info is read first so that setting the type and creator leaves its other fields
    // as they were.
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdType = FOUR_CHAR_CODE("TEXT");
    info.fdCreator = FOUR_CHAR_CODE("ttxt");
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    std::string sidecar = desk.root + "/docs/._My Report 100%.txt";
    ASSERT_TRUE(fs::exists(sidecar));

    // Taken before the move, to be compared with the deletion date written in the info file.
    time_t before = time(nullptr);
    ASSERT_EQ(FinderMoveToTrash(&spec), noErr);
    std::string trash = desk.root + "/data/Trash";
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_FALSE(fs::exists(sidecar));
    EXPECT_EQ(DesktopSandbox::Read(trash + "/files/My Report 100%.txt"), "contents");
    EXPECT_TRUE(fs::exists(trash + "/files/._My Report 100%.txt"));
    struct stat st;
    ASSERT_EQ(stat(trash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string infoText = DesktopSandbox::Read(trash + "/info/My Report 100%.txt.trashinfo");
    std::smatch m;
    // regex_match must match the whole text, so extra lines or a missing final newline fail. The
    // dot does not match a newline, which keeps the path on one line.
    ASSERT_TRUE(std::regex_match(infoText, m,
                                 std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:"
                                            "\\d\\d:\\d\\d)\n")))
        << infoText;
    // The path is percent-encoded but its slashes stay: a space becomes %20 and the percent sign
    // itself becomes %25.
    EXPECT_EQ(m[1].str(), desk.root + "/docs/My%20Report%20100%25.txt");
    struct tm when = {};
    strptime(m[2].str().c_str(), "%Y-%m-%dT%H:%M:%S", &when);
    // The date is local time without a zone; -1 makes mktime work out whether daylight saving
    // applies instead of assuming it does not.
    when.tm_isdst = -1;
    EXPECT_NEAR(double(mktime(&when)), double(before), 5.0);

    // A second item of the same name keeps both.
    std::string again = desk.Write("docs/My Report 100%.txt", "second");
    std::string trashedAs;
    ASSERT_EQ(TrashMovePath(again.c_str(), &trashedAs), noErr);
    // The number goes after the whole name, extension included, and the info file takes the same
    // numbered name before its own suffix.
    EXPECT_EQ(trashedAs, trash + "/files/My Report 100%.txt.2");
    EXPECT_TRUE(fs::exists(trash + "/info/My Report 100%.txt.2.trashinfo"));

    // trash-cli reads our trash back: both entries with their original path.
    std::string listed = RunCommand("XDG_DATA_HOME='" + desk.root + "/data' trash-list 2>&1");
    EXPECT_NE(listed.find(desk.root + "/docs/My Report 100%.txt"), std::string::npos) << listed;
    EXPECT_NE(listed.find(desk.root + "/docs/._My Report 100%.txt"), std::string::npos) << listed;
    size_t first = listed.find("My Report 100%.txt\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(listed.find("My Report 100%.txt\n", first + 1), std::string::npos) << listed;
}

TEST(FinderRequests, FoldersGoToTheTrashWhole)
{
    DesktopSandbox desk;
    desk.Write("docs/Folder/inner.txt", "x");
    std::string trashedAs;
    // The trailing slash must not become part of the name: the item still arrives in the trash as
    // "Folder".
    ASSERT_EQ(TrashMovePath((desk.root + "/docs/Folder/").c_str(), &trashedAs), noErr);
    EXPECT_EQ(trashedAs, desk.root + "/data/Trash/files/Folder");
    EXPECT_TRUE(fs::exists(trashedAs + "/inner.txt"));
    EXPECT_FALSE(fs::exists(desk.root + "/docs/Folder"));
}

TEST(FinderRequests, NothingIsLostWhenTheTrashCannotTakeIt)
{
    DesktopSandbox desk;
    std::string doc = desk.Write("docs/keep.txt", "keep");
    EXPECT_EQ(TrashMovePath((desk.root + "/docs/absent.txt").c_str(), nullptr), fnfErr);
    EXPECT_EQ(TrashMovePath("relative.txt", nullptr), paramErr);
    EXPECT_EQ(TrashMovePath("/", nullptr), paramErr);
    // A trash whose info folder is a file cannot reserve a name.
    fs::create_directories(desk.root + "/data/Trash/files");
    // With a plain file in the place of the info folder, no .trashinfo file can be created beneath
    // it.
    desk.Write("data/Trash/info", "not a folder");
    // Which error comes back is left open; what counts is that the move fails and the file keeps
    // its place and contents.
    EXPECT_NE(TrashMovePath(doc.c_str(), nullptr), noErr);
    EXPECT_EQ(DesktopSandbox::Read(doc), "keep");
}

TEST(FinderRequests, OpeningAnItemRunsXdgOpenOnItsPath)
{
    DesktopSandbox desk;
    // The semicolon, space and $( ) would split or run something if the path went through a shell
    // unquoted. The log must show the path as a single unchanged argument.
    std::string doc = desk.Write("docs/a;b $(c).txt", "x");
    FSSpec spec = SpecOf(doc);
    ASSERT_EQ(FinderOpenItem(&spec), noErr);
    // The opener may still be running when FinderOpenItem returns, so the log is polled and not
    // read once.
    auto opened = desk.WaitForOpened(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], doc);
    FSSpec missing;
    (void)PathToFSSpec((desk.root + "/docs/none.txt").c_str(), &missing);  // fnfErr still fills it
    EXPECT_EQ(FinderOpenItem(&missing), fnfErr);
    EXPECT_EQ(DesktopOpenPath("docs/relative"), paramErr);
}

TEST(FinderRequests, AMissingOpenerIsReported)
{
    DesktopSandbox desk;
    // Copied into a string because the pointer getenv returns may not survive the setenv below.
    std::string saved = getenv("PATH");
    setenv("PATH", (desk.root + "/nothing-here").c_str(), 1);
    std::string doc = desk.Write("docs/x.txt", "x");
    EXPECT_EQ(DesktopOpenPath(doc.c_str()), fnfErr);
    EXPECT_EQ(DesktopOpenURL("http://x/", 9), fnfErr);
    // Puts back the sandbox's own PATH; its destructor then restores the one from before the test.
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
