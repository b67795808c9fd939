// The program started as a user starts it (the real executable, the sdl2
// driver under Xvfb, a fresh configuration folder): the first run, the
// windows kept across a quit, quitting three ways, a second start handing
// its request over, and a damaged nickname file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>

#include "platform/files/files.h"
#include "program_session.h"
#include "tests/common/required_tools.h"

namespace {

std::string ShotPath(const char *name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

#define SKIP_WITHOUT_SESSION(s) REQUIRE_PRESENT((s).missing())

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string U32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string TextField(const std::string &text) { return U32(uint32_t(text.size() + 1)) + text + '\0'; }

// One nickname entry as the store writes it: the 256-byte name field, five
// text fields, the addresses and the 20-byte block.
std::string NicEntry(const std::string &name, const std::string &address)
{
    std::string field(256, '\0');
    field[0] = char(name.size());
    field.replace(1, name.size(), name);
    std::string e = field;
    for (int i = 0; i < 5; i++)
        e += TextField("");
    e += U32(1) + TextField(address);
    e += std::string(20, '\0');
    return e;
}

TEST(StartUp, FirstRunMakesTheStoreAndShowsTheInboxAndTheAccounts)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    for (const char *folder :
         {"", "/Mailbox", "/Drafts", "/Attachments", "/Temporary", "/Resources", "/Templates/System"})
        EXPECT_TRUE(std::filesystem::is_directory(s.spool() + folder)) << folder;
    ASSERT_TRUE(s.screenshot(ShotPath("first_run.png")));
    EXPECT_EQ(s.quitByCommandQ(), 0);
    // The Inbox's folder window is recorded; the accounts dialog is not.
    EXPECT_EQ(s.resumeRecords(), (std::vector<std::string>{"1 4104 fffb"}));
    // The settings were written and the temporary files removed.
    EXPECT_TRUE(std::filesystem::exists(s.spool() + "/Pfs"));
    EXPECT_TRUE(std::filesystem::exists(s.spool() + "/Aco"));
    EXPECT_TRUE(std::filesystem::is_empty(s.spool() + "/Temporary"));
}

TEST(StartUp, WindowsOpenAtQuitComeBackInTheSameOrderWhicheverWayTheProgramQuits)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    s.key("ctrl+l");        // the mailbox window
    s.key("ctrl+shift+f");  // the find window, now in front
    ASSERT_TRUE(s.settle(64));  // its field's caret blinks
    ASSERT_EQ(s.quitByCommandQ(), 0);
    const std::vector<std::string> order{"1 4122 0000", "2 4102 0000", "3 4104 fffb"};
    EXPECT_EQ(s.resumeRecords(), order);

    // Each later start opens them back to front, so the records come out the
    // same whether the program then quits by its close box or by a logout.
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.screenshot(ShotPath("reopened.png")));
    ASSERT_EQ(s.quitByCloseBox(), 0);
    EXPECT_EQ(s.resumeRecords(), order);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByLogout(), 0);
    EXPECT_EQ(s.resumeRecords(), order);
}

// A program killed before it could write which windows were open leaves
// nothing to reopen: the next start shows the In mailbox, as the first start
// did, and so does a start after a quit with every window closed.
TEST(StartUp, AStartWithNoWindowsToReopenShowsTheInbox)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    s.signal(SIGKILL);
    EXPECT_EQ(s.waitEnd(), -1);
    EXPECT_EQ(s.killedBy(), SIGKILL);
    EXPECT_FALSE(std::filesystem::exists(s.spool() + "/Wnd"));
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.screenshot(ShotPath("after_kill.png")));
    ASSERT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.resumeRecords(), (std::vector<std::string>{"1 4104 fffb"}));

    // Every window closed before the quit: the resume file holds none.
    ASSERT_TRUE(s.start());
    s.key("ctrl+w");
    ASSERT_TRUE(s.settle());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.resumeRecords(), std::vector<std::string>{});
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.resumeRecords(), (std::vector<std::string>{"1 4104 fffb"}));
}

TEST(StartUp, ASecondStartOnTheSameStoreHandsOverAndEnds)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    const auto before = FolderFiles(s.spool(), {});
    EXPECT_EQ(s.second({"mailto:joe@example.org"}), 0);
    EXPECT_EQ(s.second({}), 0);
    EXPECT_TRUE(s.running());
    // The second start wrote nothing into the store.
    EXPECT_EQ(FolderFiles(s.spool(), {}), before);
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

// A damaged nickname file is told once: the start goes on, and the file is
// replaced at once by what could be read of it (the entry before the cut),
// so that the next start finds it whole and tells nothing.
TEST(StartUp, ACutNicknameFileIsReportedOnceAndReplacedByWhatCouldBeRead)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    // Mail in the Inbox's message file, and a nickname file whose second
    // entry ends in the middle of its name field.
    const std::string mail = "From ???@??? Mon Jan  1 10:20:30 2024\rSubject: one\r\rbody one\r"
                             "From ???@??? Mon Jan  1 10:20:31 2024\rSubject: two\r\rbody two\r";
    WriteFile(s.spool() + "/Mailbox/In", mail);
    const std::string first = NicEntry("ann", "ann@example.org");
    const std::string full = first + NicEntry("bob", "bob@example.org");
    const std::string nic = U32(1) + U32(2) + full.substr(0, first.size() + 100);
    WriteFile(s.spool() + "/Nic", nic);
    // What quitting writes every time (the window places included), and the
    // record of the process holding the store, are left out of the
    // comparison.
    const std::vector<std::string> written{"Wnd", "._Wnd", "Pfs", "._Pfs", "Aco", "._Aco",
                                           "Fnd", "._Fnd", "._Mbx", "Nic", "._Nic", ".lock"};
    const auto before = FolderFiles(s.spool(), written);

    const size_t alerts = s.alerts().size();
    ASSERT_TRUE(s.start());
    // The caution opened before the Inbox window came back over it: the
    // window is dragged aside by its title bar to show the caution whole.
    s.drag(250, 93, 250, 520);
    ASSERT_TRUE(s.settle());
    ASSERT_TRUE(s.screenshot(ShotPath("cut_nicknames.png")));
    EXPECT_EQ(s.resumeRecords(), (std::vector<std::string>{"1 4104 fffb"}));
    ASSERT_EQ(s.quitByCommandQ(), 0);
    ASSERT_EQ(s.alerts().size(), alerts + 1);
    EXPECT_NE(s.alerts().back().find("Nic"), std::string::npos) << s.alerts().back();
    EXPECT_EQ(FolderFiles(s.spool(), written), before);
    // The entry before the cut, in a file as the program writes it.
    const std::string now = ReadAll(s.spool() + "/Nic");
    EXPECT_NE(now, nic);
    EXPECT_NE(now.find("ann@example.org"), std::string::npos);
    EXPECT_EQ(now.find("bob"), std::string::npos);
    // The Inbox window came back although the nicknames could not be read.
    EXPECT_EQ(s.resumeRecords(), (std::vector<std::string>{"1 4104 fffb"}));

    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.alerts().size(), alerts + 1) << "told once";
}

// Every file of the store is whole whenever the program is killed: the find
// window opened and closed before "Fnd" was ever written (its place is kept
// in that file), opened again, the program killed, and started twice, shows
// no alert, and each file reads back.
TEST(StartUp, AKillWithTheFindWindowOpenLeavesNoFileToWarnAbout)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    std::filesystem::remove(s.spool() + "/Fnd");
    std::filesystem::remove(s.spool() + "/._Fnd");
    const size_t alerts = s.alerts().size();
    ASSERT_TRUE(s.start());
    s.key("ctrl+shift+f");  // the find window, closed again: its place is kept
    ASSERT_TRUE(s.settle(64));
    s.key("ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(s.spool() + "/._Fnd"); }, 10))
        << "the find window's place is kept";
    s.key("ctrl+shift+f");  // open again when the program is killed
    ASSERT_TRUE(s.settle(64));
    s.signal(SIGKILL);
    EXPECT_EQ(s.waitEnd(), -1);
    EXPECT_EQ(s.killedBy(), SIGKILL);
    // Whole: the version, the options and no sets.
    const std::string fnd = ReadAll(s.spool() + "/Fnd");
    EXPECT_EQ(fnd.size(), 12u);
    EXPECT_EQ(fnd.substr(0, 4), U32(1));
    for (int start = 0; start < 2; start++) {
        ASSERT_TRUE(s.start());
        ASSERT_EQ(s.quitByCommandQ(), 0);
    }
    EXPECT_EQ(s.alerts().size(), alerts) << (s.alerts().empty() ? "" : s.alerts().back());
    for (const auto &[name, bytes] : FolderFiles(s.spool(), {})) {
        const bool data = name.rfind("._", 0) != 0 && name.find("/") == std::string::npos && name != "Wnd";
        EXPECT_FALSE(data && bytes.empty()) << name;
    }
}

// A file of `type` made as the program's file layer makes it (the type in
// its sidecar), in folders made as needed.
void MakeTyped(const std::string &path, uint32_t type)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), type, 0), noErr);
}

TEST(StartUp, AMessageFileOfAnotherStoreOpensThatStore)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    const std::string other = s.other() + "/Mail Spool";
    MakeTyped(other + "/Mailbox/In", FOUR_CHAR_CODE("Msgs"));
    ASSERT_TRUE(s.start({other + "/Mailbox/In"}));
    ASSERT_EQ(s.quitByCommandQ(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(other + "/Temporary"));
    EXPECT_TRUE(std::filesystem::exists(other + "/Wnd"));
    EXPECT_FALSE(std::filesystem::exists(s.spool())) << "the default store was not touched";
}

TEST(StartUp, ADraftOpenedAtLaunchEndsTheProgramBeforeAnythingIsShownOrRead)
{
    ProgramSession s;
    SKIP_WITHOUT_SESSION(s);
    const std::string draft = s.other() + "/Mail Spool/Drafts/Note";
    MakeTyped(draft, FOUR_CHAR_CODE("Wegs"));
    EXPECT_EQ(s.startToEnd({draft}), 0);
    EXPECT_FALSE(std::filesystem::exists(s.spool()));
    EXPECT_FALSE(std::filesystem::exists(s.other() + "/Mail Spool/Temporary"));
}

// --help and --version (-h, -V) print their text and end at once: no store is made
// or opened, no window shown.
TEST(StartUp, HelpAndVersionPrintTheirTextAndEnd)
{
    ProgramSession::Options options;
    options.headless = true;
    ProgramSession s(options);
    SKIP_WITHOUT_SESSION(s);
    const std::string program = std::string(TOVANO_BINARY_DIR) + "/program/tovano";
    const struct {
        const char *option;
        std::vector<std::string> lines;  // lines the output holds
    } cases[] = {
        {"--help",
         {"Usage: tovano [FILE | mailto:ADDRESS]...", "  -V, --version  print the version and end",
          "e.g. its preferences file \".../TovanoSpool/Mail Spool/Pfs\"; a mailto: link"}},
        {"-h", {"Usage: tovano [FILE | mailto:ADDRESS]...", "  -h, --help     print this and end"}},
        {"--version", {"tovano 0.1"}},
        {"-V", {"tovano 0.1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        // Bounded first: a start that takes the option for nothing runs on.
        ASSERT_EQ(s.startToEnd({c.option}), 0);
        std::string out;
        EXPECT_EQ(s.run({program, c.option}, &out), 0);
        for (const std::string &line : c.lines)
            EXPECT_NE(out.find(line + "\n"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(s.config() + "/TovanoSpool"));
    }
}

}  // namespace

namespace {

// Two starts of one user: each session has its own configuration folder,
// the second shares the first's folder of the one-instance socket.  Both
// run headless, as a start without a screen runs.
ProgramSession::Options Headless(const std::string &runtime = {}, const std::string &config = {})
{
    ProgramSession::Options o;
    o.headless = true;
    o.runtime = runtime;
    o.config = config;
    return o;
}

// Runs the program a second time, so that the store's files are there
// (the first run writes most of them only as it quits).
bool StartedAgain(ProgramSession &s) { return s.start() && s.quitByLogout() == 0 && s.start(); }

TEST(StartUp, AStartWithAnotherConfigurationOnARunningStoreHandsOverAndEnds)
{
    // The program runs on store B (its own configuration folder) ...
    ProgramSession b(Headless());
    SKIP_WITHOUT_SESSION(b);
    ASSERT_TRUE(StartedAgain(b));
    const auto before = FolderFiles(b.spool(), {});
    const size_t alerts = b.alerts().size();
    // ... and a start with configuration A is given B's mailbox list: the
    // store it would open is held, so it hands over and ends.
    ProgramSession a(Headless(b.runtime()));
    SKIP_WITHOUT_SESSION(a);
    EXPECT_EQ(a.startToEnd({b.spool() + "/Mbx"}), 0);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    EXPECT_FALSE(std::filesystem::exists(a.config() + "/TovanoSpool")) << "A's store was not made";
    EXPECT_EQ(FolderFiles(b.spool(), {}), before) << "the second start wrote nothing into B";
    // B's file is of B's own store: nothing to tell.
    EXPECT_EQ(b.alerts().size(), alerts) << b.errors();
    EXPECT_EQ(b.quitByLogout(), 0);
}

TEST(StartUp, AStoreFileOfAnotherStoreOpensThatStoreBesideTheRunningOne)
{
    ProgramSession a(Headless());
    SKIP_WITHOUT_SESSION(a);
    ASSERT_TRUE(a.start());
    const size_t alerts = a.alerts().size();
    const std::string other = a.other() + "/Mail Spool";
    MakeTyped(other + "/Mailbox/In", FOUR_CHAR_CODE("Msgs"));
    // A second start of the same set-up with the other store's file runs
    // on that store.
    ProgramSession b(Headless(a.runtime(), a.config()));
    SKIP_WITHOUT_SESSION(b);
    ASSERT_TRUE(b.start({other + "/Mailbox/In"})) << b.errors();
    EXPECT_TRUE(a.running());
    EXPECT_TRUE(b.running());
    EXPECT_TRUE(std::filesystem::is_directory(other + "/Temporary"));
    EXPECT_EQ(b.quitByLogout(), 0);
    EXPECT_TRUE(std::filesystem::exists(other + "/Wnd")) << "the other store was the one saved";
    EXPECT_EQ(a.alerts().size(), alerts) << a.errors();
    EXPECT_EQ(a.quitByLogout(), 0);
}

TEST(StartUp, AFileOfAnotherStoreHandedToTheRunningProgramIsNamedWithTheReason)
{
    ProgramSession a(Headless());
    SKIP_WITHOUT_SESSION(a);
    ASSERT_TRUE(StartedAgain(a));
    const std::string other = a.other() + "/Mail Spool";
    MakeTyped(other + "/Mailbox/In", FOUR_CHAR_CODE("Msgs"));
    const size_t earlier = a.alerts().size();
    // The first file is of the running store: the start hands both over.
    EXPECT_EQ(a.second({a.spool() + "/Mbx", other + "/Mailbox/In"}), 0);
    ASSERT_TRUE(WaitFor([&] { return a.alerts().size() > earlier; }, 10)) << a.errors();
    std::vector<std::string> alerts = a.alerts();
    alerts.erase(alerts.begin(), alerts.begin() + long(earlier));
    ASSERT_EQ(alerts.size(), 1u) << a.errors();
    EXPECT_NE(alerts[0].find("another mail store"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(other + "/Mailbox/In"), std::string::npos) << alerts[0];
    EXPECT_NE(a.errors().find("tovano: This file belongs to another mail store"), std::string::npos) << a.errors();
    EXPECT_FALSE(std::filesystem::exists(other + "/Temporary")) << "the other store was not opened";
    EXPECT_TRUE(a.running());
    EXPECT_EQ(a.quitByLogout(), 0);
}

}  // namespace
