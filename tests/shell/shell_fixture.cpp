#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "shell/event_dispatch.h"
#include "shell/lost_text.h"
#include "shell/read_patterns.h"
#include "store/preferences.h"

namespace {

std::string config_dir;

void RemoveConfigDir()
{
    std::error_code ec;
    if (!config_dir.empty())
        std::filesystem::remove_all(config_dir, ec);
}

// The records as GblInt left them.  They hold values and the addresses of
// records and lists that live as long as the process, so a copy puts them
// back whole.
struct Made {
    bool taken = false;
    GenGbl gen;
    WinGbl win;
    PrfGbl prf;
    Pf2Gbl pf2;
    ColGbl col;
    GesGbl ges;
    FntGbl fnt[kFntCnt];
};
Made made;

void TakeMade()
{
    made.gen = *global_gen;
    made.win = *global_win;
    made.prf = *global_prf;
    made.pf2 = *global_pf2;
    made.col = *global_col;
    made.ges = *global_ges;
    for (int i = 0; i < kFntCnt; i++)
        made.fnt[i] = *global_fnt[i];
    made.taken = true;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // A test that lent the configuration folder to a desktop stand-in
        // puts back what it found, which may be nothing when it ran before
        // the first start-up: every test starts in the tests' own folder.
        if (!config_dir.empty())
            setenv("XDG_CONFIG_HOME", config_dir.c_str(), 1);
        ShellGblReset();
    }
};

// Registered while the program starts, before any test runs.
const bool kResetRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

}  // namespace

SInt16 ShellGblOnce()
{
    static const SInt16 result = [] {
        // Start-up reads settings (Internet Config) from the preferences
        // folder: give the tests their own, removed at the exit.
        std::string dir = std::filesystem::temp_directory_path() / "tovano-shell-test-XXXXXX";
        if (char *madeDir = mkdtemp(dir.data())) {
            config_dir = madeDir;
            setenv("XDG_CONFIG_HOME", madeDir, 1);
            std::atexit(RemoveConfigDir);
        }
        SInt16 err = GblInt();
        if (err == 0)
            TakeMade();
        return err;
    }();
    return result;
}

void ShellGblReset()
{
    EvtQutClr();
    TxtLosClr();
    if (!made.taken)
        return;
    // What a test made into the window record goes with it.
    WinGbl &win = *global_win;
    if (win.offscreen && win.offscreen != made.win.offscreen)
        DisposeGWorld(win.offscreen);
    if (win.pat_red && win.pat_red != made.win.pat_red)
        DisposePixPat(win.pat_red);
    if (win.pat_bar && win.pat_bar != made.win.pat_bar && win.pat_bar != win.pat_red)
        DisposePixPat(win.pat_bar);
    *global_gen = made.gen;
    std::memset(global_ena, 0, kEnaGblSiz);
    *global_win = made.win;
    *global_prf = made.prf;
    *global_pf2 = made.pf2;
    *global_col = made.col;
    *global_ges = made.ges;
    for (int i = 0; i < kFntCnt; i++)
        *global_fnt[i] = made.fnt[i];
    // The background handle is kept from one choice to the next: its pattern
    // goes back to the preferences' own.
    if (global_win->pat_red)
        PatSetWinRed();
    SetRectRgn(global_csr->mse_rgn, -2048, -2048, 2048, 2048);
    global_csr->dirty = 0;
}
