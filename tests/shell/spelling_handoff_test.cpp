// The spelling hand-off: choosing the application through the choose
// dialog, launching it once, the request's object specifier, and a stale
// alias that stops the hand-off instead of launching anything.
#include "shell/spelling_handoff.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/host/key_codes.h"
#include "platform/memory/memory.h"
#include "platform/system/processes.h"
#include "platform/windows/windows.h"
#include "shell/navigation_dialogs.h"
#include "shell/process_lookups.h"
#include "shell_fixture.h"
#include "store/preferences_file.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/services/desktop_sandbox.h"

namespace hs = host_script;

namespace {

int g_shown;
bool g_cancel;
// Runs when the choose dialog is shown and scripts the keys that answer it, either Escape or a
// letter and Return. The count in g_shown lets a test tell whether a dialog opened at all.
void Answer(DialogRef, int kind)
{
    EXPECT_EQ(kind, 0);
    g_shown++;
    if (g_cancel) {
        hs::key(kVK_Escape, 0x1B);
    } else {
        hs::key(kVK_ANSI_S, 's');  // "speller"
        hs::key(kVK_Return, 0x0D);
    }
}

std::string Name()
{
    Str63 n;
    SvcGetAppNam(n);
    // A Str63 carries its length in byte 0 and has no terminator to rely on, so the text is taken
    // from byte 1 with that length.
    return std::string(reinterpret_cast<char *>(n + 1), n[0]);
}

class SpellingHandoff : public ::testing::Test {
protected:
    // Sets up a choice the dialog can make: an executable script marked as an application, in the
    // folder where the dialog starts, with no earlier choice stored.
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        hs::fresh();
        g_shown = 0;
        g_cancel = false;
        NavSetDialogShownProc(Answer);
        log = desk.root + "/runs.log";
        // A stand-in spelling program: notes each start, then stays running
        // until the test ends it.
        std::string path = desk.Write("apps/speller", "#!/bin/sh\necho run >> '" + log + "'\nexec sleep 30\n");
        // The script needs the execute bit to be started as a program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        ASSERT_EQ(PathToFSSpec(path.c_str(), &app), noErr);
        FInfo info{};
        // TearDown and the launch test look the process up by this type and creator pair, so the
        // values must stay the same in all three places.
        info.fdType = FOUR_CHAR_CODE("APPL");
        info.fdCreator = FOUR_CHAR_CODE("SPLL");
        ASSERT_EQ(FSpSetFInfo(&app, &info), noErr);
        FSSpec start;
        ASSERT_EQ(PathToFSSpec((desk.root + "/apps").c_str(), &start), noErr);
        NavSetStartFolder(&start);
        if (global_prf_sck)
            DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
        // The handle is cleared after disposal because the hand-off and the next SetUp or TearDown
        // test this pointer; a stale one would be disposed twice.
        global_prf_sck = nullptr;
    }
    void TearDown() override
    {
        // End the stand-in this test started, by its own process id.
        ProcessSerialNumber psn;
        // Only a process whose high long is kPrcLauHigh is killed, as only then is the low long
        // used as a process id. The script ends in exec, so the sleep keeps the id of the shell
        // and the signal reaches it.
        while (PrcGet(FOUR_CHAR_CODE("APPL"), FOUR_CHAR_CODE("SPLL"), &psn) && psn.highLongOfPSN == kPrcLauHigh) {
            kill(pid_t(psn.lowLongOfPSN), SIGKILL);
            // Waits up to ten seconds for the launch count to fall to zero before looking again,
            // so the loop does not spin on a process that is still ending.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (PrcLauCnt() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        if (global_prf_sck)
            DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
        global_prf_sck = nullptr;
        WMResetForTesting();
    }
    // The script writes its line some time after the launch returns, so the log is polled until it
    // has atLeast lines or ten seconds have passed. The count found is returned either way, and
    // may be lower or higher than asked.
    int Runs(int atLeast) const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int n = 0;
        do {
            std::string s = DesktopSandbox::Read(log);
            n = int(std::count(s.begin(), s.end(), '\n'));
            if (n >= atLeast)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return n;
    }

    DesktopSandbox desk;
    FSSpec app{};
    std::string log;
};

TEST_F(SpellingHandoff, WithoutAChoiceTheDialogOpensAndCancelSendsNothing)
{
    EXPECT_EQ(Name(), "<None>");
    g_cancel = true;
    // Cancel comes back as -1, with no alias stored and no log file, so nothing was started.
    EXPECT_EQ(SvcDoo(), -1);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(global_prf_sck, nullptr);
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(SpellingHandoff, ChosenApplicationIsLaunchedOnceAndNobodyTakesTheRequest)
{
    EXPECT_EQ(SvcDoo(), connectionInvalid);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(Name(), "speller");
    EXPECT_EQ(Runs(1), 1);
    ProcessSerialNumber psn;
    EXPECT_EQ(FindProcessBySignature(FOUR_CHAR_CODE("APPL"), FOUR_CHAR_CODE("SPLL"), &psn), noErr);
    EXPECT_EQ(psn.highLongOfPSN, kPrcLauHigh);
    // Running already: no second launch, no second dialog.
    EXPECT_EQ(SvcDoo(), connectionInvalid);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(Runs(1), 1);  // SvcDoo returned without spawning anything
    EXPECT_EQ(FindProcessBySignature(FOUR_CHAR_CODE("APPL"), FOUR_CHAR_CODE("NONE"), &psn), procNotFound);
    // psn still held the speller's numbers from the lookup above, so the zeros show that a failed
    // lookup clears the record.
    EXPECT_EQ(psn.highLongOfPSN, 0u);
    EXPECT_EQ(psn.lowLongOfPSN, 0u);
}

TEST_F(SpellingHandoff, StaleAliasStopsTheHandOff)
{
    // Makes the choice through the same scripted dialog without launching, so that the file can be
    // removed between the choice and the hand-off.
    ASSERT_EQ(SvcSetApp(), noErr);
    ASSERT_EQ(Name(), "speller");
    std::filesystem::remove(desk.root + "/apps/speller");
    OSErr err = SvcDoo();
    EXPECT_NE(err, noErr);
    // connectionInvalid is what a launched but silent program gives, so a different error shows
    // that the hand-off stopped earlier. The name falls back to "<None>" as well.
    EXPECT_NE(err, connectionInvalid);
    EXPECT_EQ(Name(), "<None>");
    EXPECT_FALSE(std::filesystem::exists(log));
}

// A specifier is a record under the type 'obj '; a receiver reads it as
// the record it is.
AEDesc AsRecord(const AEDesc &spec)
{
    // The duplicate is a descriptor of its own: the caller still has to dispose the one passed in
    // as well as the result.
    AEDesc r{typeNull, nullptr};
    EXPECT_EQ(AEDuplicateDesc(&spec, &r), noErr);
    r.descriptorType = typeAERecord;
    return r;
}

TEST_F(SpellingHandoff, RequestNamesTextOneOfWindowOne)
{
    AEDesc spec{typeNull, nullptr};
    ASSERT_EQ(SvcTxtNew(1, 1, &spec), noErr);
    EXPECT_EQ(spec.descriptorType, FOUR_CHAR_CODE("obj "));
    AEDesc text = AsRecord(spec);
    EXPECT_EQ(AEDisposeDesc(&spec), noErr);
    // spec now holds the copy, its first descriptor having been disposed, so the single disposal
    // at the end is the right number.
    spec = text;
    DescType type;
    Size size;
    DescType want = 0, form = 0;
    SInt32 seld = 0;
    ASSERT_EQ(AEGetKeyPtr(&spec, FOUR_CHAR_CODE("want"), typeType, &type, &want, sizeof want, &size), noErr);
    ASSERT_EQ(AEGetKeyPtr(&spec, FOUR_CHAR_CODE("form"), typeEnumerated, &type, &form, sizeof form, &size), noErr);
    ASSERT_EQ(AEGetKeyPtr(&spec, FOUR_CHAR_CODE("seld"), typeSInt32, &type, &seld, sizeof seld, &size), noErr);
    // Together these fields read as text, chosen by index, number 1; the container under 'from'
    // says whose text it is.
    EXPECT_EQ(want, FOUR_CHAR_CODE("ctxt"));
    EXPECT_EQ(form, FOUR_CHAR_CODE("indx"));
    EXPECT_EQ(seld, 1);
    AEDesc window{typeNull, nullptr};
    ASSERT_EQ(AEGetKeyDesc(&spec, FOUR_CHAR_CODE("from"), typeWildCard, &window), noErr);
    EXPECT_EQ(window.descriptorType, FOUR_CHAR_CODE("obj "));
    AEDesc win = AsRecord(window);
    EXPECT_EQ(AEDisposeDesc(&window), noErr);
    window = win;
    ASSERT_EQ(AEGetKeyPtr(&window, FOUR_CHAR_CODE("want"), typeType, &type, &want, sizeof want, &size), noErr);
    EXPECT_EQ(want, FOUR_CHAR_CODE("cwin"));
    AEDesc outer{typeNull, nullptr};
    ASSERT_EQ(AEGetKeyDesc(&window, FOUR_CHAR_CODE("from"), typeWildCard, &outer), noErr);
    // A null descriptor as the container ends the chain: the window is counted from the
    // application itself, not from another object.
    EXPECT_EQ(outer.descriptorType, typeNull);
    EXPECT_EQ(AEDisposeDesc(&outer), noErr);
    EXPECT_EQ(AEDisposeDesc(&window), noErr);
    EXPECT_EQ(AEDisposeDesc(&spec), noErr);
}

}  // namespace
