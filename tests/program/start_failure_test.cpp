// A start that cannot make or use a folder of the mail store: the real
// program (headless host) ends at once with status 1 and names the folder's
// full path and the system's reason, on stderr and beside its alert's
// message.  The folder is made unwritable for the program (run as another
// user when the test runs as root, whom permissions do not stop), read-only
// (a read-only bind mount in a mount namespace of its own), or is a file or
// a symbolic link where a folder should be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"

namespace {

namespace fs = std::filesystem;

// The user the program runs as when the test runs as root.
constexpr uid_t kNobody = 65534;

// What the program says on stderr and in its alert about a folder it could
// not make or use.
struct Said {
    int status = -1;
    std::string line;   // its stderr line about the folder
    std::string alert;  // its alert's text
};

Said Start(ProgramSession &s)
{
    Said said;
    if (!s.launch())
        return said;
    said.status = s.waitEnd();
    const std::string errors = s.errors();
    if (const size_t at = errors.find("tovano: cannot "); at != std::string::npos)
        said.line = errors.substr(at, errors.find('\n', at) - at);
    for (const std::string &a : s.alerts())
        said.alert += a;
    return said;
}

// The alert of a folder of the store, with `detail` beside its message.
std::string FolderAlert(const std::string &detail)
{
    return "A folder of the mail store could not be created. [" + detail + "]";
}

TEST(StartFailure, AFolderTheProgramMayNotWriteIsNamedWithPermissionDenied)
{
    ProgramSession::Options options;
    options.headless = true;
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    // The configuration folder exists, and the program may enter it but not
    // write in it.
    ASSERT_EQ(::chmod(s.top().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(s.config().c_str(), 0555), 0);
    if (::geteuid() == 0) {
        REQUIRE_TOOL("/usr/bin/setpriv");
        // The one-instance socket's folder must be its own.
        ASSERT_EQ(::chown(s.runtime().c_str(), kNobody, kNobody), 0);
        // The build tree may be closed to that user (a clone in root's own
        // home is): a copy of the resource file it can read gives the alert
        // its words.
        const std::string resources = s.top() + "/tovano.rsrc";
        fs::copy_file(std::string(TOVANO_BINARY_DIR) + "/program/tovano.rsrc", resources,
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(::chmod(resources.c_str(), 0644), 0);
        s.runUnder({"/usr/bin/env", "TOVANO_RESOURCE_FILE=" + resources, "/usr/bin/setpriv",
                    "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups"});
    }
    const Said said = Start(s);
    const std::string folder = s.config() + "/TovanoSpool";
    EXPECT_EQ(said.status, 1) << s.errors();
    EXPECT_EQ(said.line, "tovano: cannot create the mail store folder " + folder + ": Permission denied") << s.errors();
    EXPECT_EQ(said.alert, FolderAlert(folder + ": Permission denied"));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(StartFailure, AFolderOnAReadOnlyFileSystemIsNamedWithTheReason)
{
    ProgramSession::Options options;
    options.headless = true;
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    REQUIRE_TOOL("/usr/bin/unshare", "/bin/mount");
    // The configuration folder mounted read-only over itself, in a user and
    // mount namespace that only the program sees.
    const std::vector<std::string> readOnly{
        "/usr/bin/unshare",
        "--user",
        "--map-root-user",
        "--mount",
        "/bin/sh",
        "-c",
        "/bin/mount --bind \"$0\" \"$0\" && /bin/mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"",
        s.config()};
    // Whether this machine lets the test make such a namespace at all.
    std::string out;
    std::vector<std::string> probe = readOnly;
    probe.push_back("/bin/true");
    if (s.run(probe, &out) != 0)
        GTEST_SKIP() << "no user and mount namespace for a read-only mount here: " << out;
    s.runUnder(readOnly);
    const Said said = Start(s);
    const std::string folder = s.config() + "/TovanoSpool";
    EXPECT_EQ(said.status, 1) << s.errors();
    EXPECT_EQ(said.line, "tovano: cannot create the mail store folder " + folder + ": Read-only file system")
        << s.errors();
    EXPECT_EQ(said.alert, FolderAlert(folder + ": Read-only file system"));
}

TEST(StartFailure, WhatStandsWhereAFolderShouldBeIsNamed)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &top)> plant;  // given the store's top folder
        std::string folder;                                 // below the top folder
        std::string said;                                   // what comes after "cannot "
    } const cases[] = {
        {"a file named as the top folder", [](const std::string &top) { test_common::WriteAll(top, "x"); }, "",
         "use the mail store folder @: it is a file, not a folder nor an alias of one"},
        {"a file named as a folder inside",
         [](const std::string &top) {
             fs::create_directories(top + "/Mail Spool");
             test_common::WriteAll(top + "/Mail Spool/Drafts", "x");
         },
         "/Mail Spool/Drafts", "use the mail store folder @: it is a file, not a folder"},
        {"a symbolic link inside",
         [](const std::string &top) {
             fs::create_directories(top + "/Mail Spool");
             fs::create_directories(top + "/elsewhere");
             fs::create_directory_symlink(top + "/elsewhere", top + "/Mail Spool/Mailbox");
         },
         "/Mail Spool/Mailbox", "use the mail store folder @: it is a symbolic link, not a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSession::Options options;
        options.headless = true;
        ProgramSession s(options);
        REQUIRE_PRESENT(s.missing());
        const std::string top = s.config() + "/TovanoSpool";
        c.plant(top);
        std::string said = c.said;
        said.replace(said.find('@'), 1, top + c.folder);
        const Said got = Start(s);
        EXPECT_EQ(got.status, 1) << s.errors();
        EXPECT_EQ(got.line, "tovano: cannot " + said) << s.errors();
        EXPECT_EQ(got.alert, FolderAlert(said.substr(said.find(top))));
    }
}

}  // namespace
