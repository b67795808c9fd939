// Other applications reached from the program: URLs through Internet Config
// or the helper (a recording stand-in for xdg-open first on PATH sees each
// argument whole), documents and applications launched by creator with
// nothing cut, launched applications found again, the home page.
#include "shell/external_apps.h"

#include "desktop_stand_in.h"
#include "platform/apple_events/apple_events.h"
#include "platform/memory/memory.h"
#include "shell/app_launch.h"
#include "shell/internet_config.h"
#include "shell/process_lookups.h"
#include "foundation/debug_log.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Every byte a shell would act on, in one URL without spaces.
const std::string kNastyURL = "https://example.org/a;b&c|d$(id)`uname`'q'\"r\"*?{1,2}!#~\\n>x<y%41";

class ExternalApps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(gbl, 0); }
    // This also follows tests that never called IcfInt, and one that has already called IcfEnd
    // itself.
    void TearDown() override { IcfEnd(); }
    void WithInternetConfig()
    {
        desk.WriteInternetConfig(
            ShellRead(std::string(TOVANO_SOURCE_DIR) + "/tests/fixtures/internet_config/two_profiles"));
        // The preferences are written before the start, so that the instance comes up with them in
        // place.
        IcfInt();
        ASSERT_NE(IcfInsGet(), nullptr);
    }
    // This relies on the desk starting without a preferences file. It has to come before
    // WithInternetConfig when one test uses both, because nothing here removes the file again.
    void WithoutInternetConfig()
    {
        IcfInt();
        ASSERT_EQ(IcfInsGet(), nullptr);
    }
    // A document with the given creator in the docs folder (or deeper).
    FSSpec Document(const std::string &relative, OSType creator)
    {
        // The file has to exist before FSpSetFInfo can attach a type and creator to it. The check
        // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        FSSpec spec = ShellDesk::Spec(desk.Write(relative, "document"));
        FInfo info{};
        info.fdType = FOUR_CHAR_CODE("TEXT");
        info.fdCreator = creator;
        EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
        return spec;
    }
    // Members are initialised in the order they are declared, so moving this line below the desk
    // would reverse the two steps.
    SInt16 gbl = ShellGblOnce();  // before the desk: it sets its own folders once
    ShellDesk desk;
};

TEST_F(ExternalApps, AUrlOpensThroughInternetConfigAsOneArgument)
{
    WithInternetConfig();
    EXPECT_EQ(ExtAppHtp(kNastyURL.data(), long(kNastyURL.size()), global_icf->hlp_web, 1), noErr);
    // The opener runs as a process of its own and may record its arguments after ExtAppHtp has
    // returned, hence the wait.
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    // Comparing the whole vector catches a URL split into several arguments as well as one changed
    // by a shell.
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", kNastyURL}));
}

TEST_F(ExternalApps, WithoutInternetConfigTheHelperGetsTheUrlAsOneArgument)
{
    WithoutInternetConfig();
    // With no instance IcfLau refuses even a good URL, so the success on the next line shows that
    // ExtAppHtp has another way to the opener.
    EXPECT_EQ(IcfLau(kNastyURL.data(), long(kNastyURL.size())), paramErr);
    EXPECT_EQ(ExtAppHtp(kNastyURL.data(), long(kNastyURL.size()), global_icf->hlp_web, 1), noErr);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", kNastyURL}));
}

TEST_F(ExternalApps, LongUrlsArriveWhole)
{
    // The URL is 28 + 5000 + 6 = 5034 characters, far more than a 255-character Pascal string
    // holds. The closing "&end=1" would be missing if the end were cut.
    std::string url = "http://example.org/search?q=" + std::string(5000, 'x') + "&end=1";
    WithoutInternetConfig();
    EXPECT_EQ(ExtAppHtp(url.data(), long(url.size()), kIcfHlpDef, 1), noErr);
    // The first start found no preferences. Ending it here lets the next IcfInt begin anew with
    // the file that WithInternetConfig writes.
    IcfEnd();
    WithInternetConfig();
    EXPECT_EQ(ExtAppHtp(url.data(), long(url.size()), kIcfHlpDef, 1), noErr);
    auto runs = desk.WaitForRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    // Both runs carry the same URL, so it does not matter which of the two processes recorded
    // first.
    for (const auto &run : runs) {
        ASSERT_EQ(run.size(), 2u);
        EXPECT_EQ(run[1].size(), url.size());
        EXPECT_EQ(run[1], url);
    }
}

TEST_F(ExternalApps, WhatCannotBeOpenedIsReported)
{
    WithoutInternetConfig();
    const char notAURL[] = "-rf /home";
    // sizeof counts the closing NUL, so one is taken off and the length is 9. The text starts with
    // a dash and would reach a program as an option, yet it is refused as a bad parameter.
    EXPECT_EQ(ExtAppHtp(notAURL, long(sizeof notAURL - 1), kIcfHlpDef, 1), paramErr);
    EXPECT_EQ(ExtAppHtp(nullptr, 10, kIcfHlpDef, 1), paramErr);
    EXPECT_EQ(ExtAppHtp("http://x/", 0, kIcfHlpDef, 1), paramErr);
    // From here no program can be found. A well-formed URL (19 characters) now gives fnfErr, which
    // callers can tell from the paramErr of bad input above.
    desk.EmptyPath();
    EXPECT_EQ(ExtAppHtp("http://example.org/", 19, kIcfHlpDef, 1), fnfErr);
    // Nothing can signal that a run did not happen, so a program started by mistake gets a moment
    // to record itself before the list is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(desk.Runs().empty());
}

TEST_F(ExternalApps, EventItemsBecomeWholeArguments)
{
    std::string longURL = "https://example.org/" + std::string(3000, 'p');
    std::string path = desk.Write("docs/a file; with $meta.txt", "x");
    FSSpec spec = ShellDesk::Spec(path);
    AEDescList list;
    ASSERT_EQ(AECreateList(nullptr, 0, kFalse, &list), noErr);
    // Index 0 appends to the list, so the items keep the order in which they are put: long URL,
    // file, Mac Roman URL.
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, longURL.data(), Size(longURL.size())), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeFSS, &spec, sizeof spec), noErr);
    const char roman[] = "http://example.org/caf\x8E";  // Mac Roman e-acute
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, roman, Size(sizeof roman - 1)), noErr);
    AppleEvent event;
    AEAddressDesc target;
    OSType sig = FOUR_CHAR_CODE("hbwr");
    ASSERT_EQ(AECreateDesc(typeApplSignature, &sig, sizeof sig, &target), noErr);
    ASSERT_EQ(
        AECreateAppleEvent(kInternetEventClass, kAEGetURL, &target, kAutoGenerateReturnID, kAnyTransactionID, &event),
        noErr);
    // The event takes a copy of the list, which is why the list is disposed of separately at the
    // end.
    ASSERT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);

    std::vector<std::string> args;
    EXPECT_EQ(ExtAppPrm(&event, &args), noErr);
    // The order of the list is kept and the file item becomes its full path. The byte 8E is
    // escaped as it stands: a conversion to UTF-8 first would have given %C3%A9.
    EXPECT_EQ(args, (std::vector<std::string>{longURL, path, "http://example.org/caf%8E"}));

    // Text that is not a URL could pass for an option of the program.
    const char option[] = "--new-instance";
    // Putting a parameter under a key already in use replaces it, so the event now holds this text
    // alone and the good items cannot hide the refusal.
    ASSERT_EQ(AEPutParamPtr(&event, keyDirectObject, typeChar, option, Size(sizeof option - 1)), noErr);
    EXPECT_EQ(ExtAppPrm(&event, &args), paramErr);
    EXPECT_EQ(AEDisposeDesc(&event), noErr);
    EXPECT_EQ(AEDisposeDesc(&target), noErr);
    EXPECT_EQ(AEDisposeDesc(&list), noErr);
}

TEST_F(ExternalApps, DocumentsOpenWithTheirCreatorsProgramAndLongPathsStayWhole)
{
    WithoutInternetConfig();
    std::string deep = "docs";
    // Each step adds 26 characters, so the loop stops after 16 steps at 4 + 416 = 420. Each single
    // name stays short and only the path as a whole grows long.
    while (deep.size() < 400)
        deep += "/a fairly long folder name";
    FSSpec doc = Document(deep + "/notes.txt", FOUR_CHAR_CODE("ttxt"));
    EXPECT_EQ(ExtAppOpn(&doc, 1), noErr);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", desk.root + "/" + deep + "/notes.txt"}));
    EXPECT_GT(runs[0][1].size(), 256u);
}

TEST_F(ExternalApps, AHelperNamedInInternetConfigIsTheProgramOfItsCreator)
{
    WithInternetConfig();
    desk.AddStandIn("firefox");
    FSSpec doc = Document("docs/page.html", FOUR_CHAR_CODE("FFox"));
    EXPECT_EQ(ExtAppOpn(&doc, 1), noErr);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"firefox", desk.root + "/docs/page.html"}));
    Str255 name;
    EXPECT_EQ(FdrGetApp(name, FOUR_CHAR_CODE("FFox")), noErr);
    // The name comes back as a Pascal string: byte 0 is the length and the text starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "firefox");
}

TEST_F(ExternalApps, WhenTheDesktopCannotOpenAUrlTheNamedHelperGetsIt)
{
    WithInternetConfig();
    ASSERT_EQ(global_icf->hlp_web, FOUR_CHAR_CODE("FFox"));
    desk.AddStandIn("firefox");
    fs::remove(desk.root + "/bin/xdg-open");
    setenv("PATH", (desk.root + "/bin").c_str(), 1);  // no desktop opener anywhere
    EXPECT_EQ(ExtAppHtp(kNastyURL.data(), long(kNastyURL.size()), global_icf->hlp_web, 1), noErr);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"firefox", kNastyURL}));
}

TEST_F(ExternalApps, UnknownCreatorsLaunchNothing)
{
    WithoutInternetConfig();
    FSSpec doc = Document("docs/mystery.bin", FOUR_CHAR_CODE("ZZZZ"));
    EXPECT_EQ(ExtAppOpn(&doc, 1), fnfErr);
    FSSpec gone = doc;
    // The five bytes are the length 4 and the four letters, which turns the copy into the spec of
    // a missing file in the same folder.
    std::memcpy(gone.name, "\x04gone", 5);
    EXPECT_EQ(ExtAppOpn(&gone, 1), fnfErr);
    // The buffer starts with text in it, so that the check of name[0] shows a failed lookup
    // empties it and does not leave the old name behind.
    Str255 name = "\x03old";
    EXPECT_EQ(FdrGetApp(name, FOUR_CHAR_CODE("ZZZZ")), fnfErr);
    EXPECT_EQ(name[0], 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(desk.Runs().empty());
}

TEST_F(ExternalApps, TheCreatorTable)
{
    struct Case {
        OSType creator;
        const char *program, *name;
    } cases[] = {
        {FOUR_CHAR_CODE("hbwr"), "xdg-open", "Web Browser"},
        {FOUR_CHAR_CODE("ttxt"), "xdg-open", "Text Editor"},
        {FOUR_CHAR_CODE("MACS"), "xdg-open", "Finder"},
    };
    for (const Case &c : cases) {
        std::string program, name;
        ASSERT_TRUE(ExtAppFnd(c.creator, &program, &name)) << c.name;
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(name, c.name);
    }
    std::string self;
    // The name pointer may be null when only the program is wanted. Qvut is the creator under
    // which the running program finds itself, so the answer must be the executable behind
    // /proc/self/exe.
    ASSERT_TRUE(ExtAppFnd(FOUR_CHAR_CODE("Qvut"), &self, nullptr));
    EXPECT_EQ(fs::path(self), fs::canonical("/proc/self/exe"));
}

TEST_F(ExternalApps, LaunchedApplicationsAreFoundWhileTheyRun)
{
    const OSType sleeper = FOUR_CHAR_CODE("slep");
    // The odd starting values show that a search without a match sets both halves to zero.
    ProcessSerialNumber psn{7, 7};
    EXPECT_EQ(PrcGet(FOUR_CHAR_CODE("APPL"), sleeper, &psn), 0);
    EXPECT_EQ(psn.highLongOfPSN, 0u);
    EXPECT_EQ(psn.lowLongOfPSN, 0u);
    // Bringing an application to the front reports no error even when none with that creator is
    // running.
    EXPECT_EQ(PrcSetFrt(FOUR_CHAR_CODE("APPL"), sleeper), noErr);

    ASSERT_EQ(ExtAppSpn("sleep", {"30"}, sleeper), noErr);
    ASSERT_EQ(PrcGet(FOUR_CHAR_CODE("APPL"), sleeper, &psn), 1);
    // For launched programs the high half holds this marker and the low half the process id, which
    // is what lets the lines below pass it to getsid and kill.
    EXPECT_EQ(psn.highLongOfPSN, kPrcLauHigh);
    EXPECT_EQ(getsid(pid_t(psn.lowLongOfPSN)), pid_t(psn.lowLongOfPSN)) << "a session of its own";
    EXPECT_EQ(PrcGet(FOUR_CHAR_CODE("FNDR"), sleeper, nullptr), 0) << "launched programs are applications";
    EXPECT_EQ(PrcSetFrt(FOUR_CHAR_CODE("APPL"), sleeper), noErr);
    kill(pid_t(psn.lowLongOfPSN), SIGTERM);
    // The process ends some time after the signal, so the lookup is polled. The limit of 20
    // seconds is shorter than the 30 that sleep was given, so its natural end should not pass for
    // the effect of the signal.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (PrcGet(FOUR_CHAR_CODE("APPL"), sleeper, nullptr) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(PrcGet(FOUR_CHAR_CODE("APPL"), sleeper, nullptr), 0) << "an ended application is forgotten";

    EXPECT_EQ(ExtAppSpn("no-such-program-here", {}, sleeper), fnfErr);
}

TEST_F(ExternalApps, TheProgramFindsItself)
{
    ProcessSerialNumber psn{};
    ASSERT_EQ(PrcGet(FOUR_CHAR_CODE("APPL"), FOUR_CHAR_CODE("Qvut"), &psn), 1);
    // The program itself must not carry the marker of launched programs, or its low half would be
    // taken for a process id.
    EXPECT_NE(psn.highLongOfPSN, kPrcLauHigh);
    UInt32 size = 0, freeMem = 0;
    PrcMemGet(&size, &freeMem);
    EXPECT_GT(size, 0u);
    EXPECT_LE(freeMem, size);
}

TEST_F(ExternalApps, MemoryLinesInTheDebugLog)
{
    std::string log = desk.root + "/debug.txt";
    PavDbgSetPathForTesting(log.c_str());
    PrcDmpCur();  // off: nothing
    PrcDmp();
    // While the log is off the calls must not even create the file.
    EXPECT_FALSE(fs::exists(log));
    PavDbgPrtInt(1);
    PrcDmpCur();
    PrcDmp();
    // The log is finished and its path reset before the file is read, so the text is complete and
    // later tests do not write here.
    PavDbgPrtFin();
    PavDbgSetPathForTesting(nullptr);
    std::string text = ShellRead(log);
    UInt32 size = 0, freeMem = 0;
    PrcMemGet(&size, &freeMem);
    char current[64];
    // The width of 5 pads the number: a size of 8388608 bytes is looked for as " KB /  8192 KB}".
    // Only the total is matched in this line, not the figure before it.
    std::snprintf(current, sizeof current, " KB / %5ld KB}", long(size / 1024));
    EXPECT_NE(text.find(current), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(size) + " : "), std::string::npos) << text;
}

TEST_F(ExternalApps, ApplicationsLaunchFromTheirAlias)
{
    std::string marker = desk.root + "/speller-ran";
    // The script writes the number of its arguments, so the marker proves both that it ran and
    // what it was given.
    std::string program = desk.Write("apps/Speller", "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
    chmod(program.c_str(), 0755);
    FSSpec spec = ShellDesk::Spec(program);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    EXPECT_EQ(ExtAppLau(alias), noErr);
    // The comparison covers the length byte and the name, hence name[0] + 1 bytes.
    EXPECT_EQ(0, std::memcmp(ExtAppLauSpc()->name, spec.name, spec.name[0] + 1u));
    // The shell may make the marker before it writes the line: wait for the
    // whole line.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string ran;
    while ((ran = ShellRead(marker)).find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ran, "0\n") << "started with no arguments";
    DisposeHandle(reinterpret_cast<Handle>(alias));

    // A file that is not a program is not run; a gone one answers the
    // Alias Manager's error.
    FSSpec text = ShellDesk::Spec(desk.Write("apps/readme.txt", "not a program"));
    // The alias is made while the file exists and is used for both failures, first with the file
    // present and then after its removal. ExtAppLau leaves the alias to its caller, who disposes
    // of it.
    ASSERT_EQ(NewAlias(nullptr, &text, &alias), noErr);
    EXPECT_EQ(ExtAppLau(alias), fnfErr);
    fs::remove(desk.root + "/apps/readme.txt");
    EXPECT_EQ(ExtAppLau(alias), fnfErr);
    DisposeHandle(reinterpret_cast<Handle>(alias));
    EXPECT_EQ(ExtAppLau(nullptr), paramErr);
}

}  // namespace
