// The remembered places of the read, compose, progress and remote windows,
// kept as window-state resources in the mailbox file's resource fork.
#include "shell/window_positions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/resources/resources.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/window_state_resources.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

// Gives each test a fresh screen and a resource file of its own in a new temporary directory, so
// nothing saved by one test is read by the next. The places themselves are held in memory outside
// the fixture, which is why the tests load or reset them before they rely on them.
class WindowPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        // mkdtemp writes the final name over the X's in this very buffer, so the string must be
        // writable and dir_ can be taken from it only after the call.
        std::string tmpl = std::string(::testing::TempDir()) + "/rsmw-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        OSErr made = PathToFSSpec((dir_ + "/Mbx").c_str(), &file_);
        // fnfErr is the normal answer here: the directory is new and Mbx does not exist until
        // FSpCreateResFile makes it from the same spec.
        ASSERT_TRUE(made == noErr || made == fnfErr) << made;
        FSpCreateResFile(&file_, FOUR_CHAR_CODE("TOVA"), FOUR_CHAR_CODE("Sett"), 0);
        ASSERT_EQ(ResError(), noErr);
    }
    void TearDown() override
    {
        // Windows go first, while the file their places may be saved to still exists. The error
        // code keeps remove_all from throwing out of the teardown.
        wl::clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string dir_;
    FSSpec file_{};
};

TEST_F(WindowPlaces, DefaultPlacesFromTheFonts)
{
    // Row heights and character widths are pinned so that the sizes below follow from known
    // numbers and not from the fonts loaded.
    global_win->row_hgt[kWinHgtCmp] = 13;
    global_win->row_hgt[kWinHgtRed] = 12;
    global_fnt[kFntCmp]->chr_width = 6;
    global_fnt[kFntRed]->chr_width = 7;
    WinPosLod(&file_);  // nothing stored yet
    Rect w, u;
    Boolean equal = false;
    WinPosGet(&w, &u, &equal, kWinPosCmp);
    EXPECT_EQ(w.left, 9);
    EXPECT_EQ(w.top, 47);
    // 80 characters of 6 pixels plus 23 make 503, the sum the read window repeats with its 7
    // pixels; the height 156 is 12 rows of 13.
    EXPECT_EQ(w.right - w.left, 503);
    EXPECT_EQ(w.bottom - w.top, 156);
    EXPECT_TRUE(equal);
    WinPosGet(&w, &u, &equal, kWinPosRed);
    EXPECT_EQ(w.right - w.left, 7 * 80 + 23);
    EXPECT_EQ(w.bottom - w.top, 12 * 16);
    WinPosGet(&w, &u, &equal, kWinPosPgs);
    EXPECT_EQ(w.right - w.left, 305);
    EXPECT_EQ(w.bottom - w.top, 65);
    // Centred across the 1280 pixel screen and a quarter of the way down the spare height: integer
    // division gives left 487 and top 183.
    EXPECT_EQ(w.left, (1280 - 305) / 2);
    EXPECT_EQ(w.top, (800 - 65) / 4);
    EXPECT_FALSE(equal);
    EXPECT_EQ(global_prf->rmt_widths[1], 14) << "the remote window's columns get their defaults";
    EXPECT_EQ(global_prf->rmt_sort, 5);
    // Id 131 must leave the caller's rectangle as it was. Rect lists top, left, bottom, right, so
    // the right edge is the 4.
    Rect untouched{1, 2, 3, 4};
    WinPosGet(&untouched, nullptr, nullptr, 131);
    EXPECT_EQ(untouched.right, 4);
}

TEST_F(WindowPlaces, PlacesAreSavedAndLoadedInTheMailboxFile)
{
    WinPosLod(nullptr);
    // A read window that moved: its place is remembered and saved.
    auto *rfc = static_cast<WinRfc *>(WinRfcNew(kWinKndRed, sizeof(WinRfc), 0));
    // Top 120, left 140, bottom 520, right 740: the numbers looked for after the save and again
    // after the reload.
    Rect r{120, 140, 520, 740};
    WindowRef w = WinNewWin(&r, reinterpret_cast<const unsigned char *>("\x04Note"), kWindowFullZoomGrowDocumentProc,
                            nullptr, true, rfc);
    ASSERT_NE(w, nullptr);
    WinPosSet(w);
    Rect win;
    WinPosGet(&win, nullptr, nullptr, kWinPosRed);
    EXPECT_EQ(win.top, 120);
    EXPECT_EQ(win.bottom, 520 - 8) << "the bars' height below the text is left out";
    ASSERT_EQ(WinPosSav(&file_), 0);
    // One resource for each kind of window with a place, although only the read window's was set
    // here.
    EXPECT_EQ(RscRsmCnt(&file_, kRscTypRsmW), 4);
    RsmW pgs;
    ASSERT_TRUE(RsmWLod(&file_, kWinPosPgs, &pgs));
    EXPECT_EQ(pgs.window.left, pgs.user.left) << "the progress place in both rectangles";
    WinClsWin(w);

    // Forgets the places in memory, so that the 120, 140 and 512 found below can only have come
    // from the file.
    WinPosRst();
    WinPosLod(&file_);
    WinPosGet(&win, nullptr, nullptr, kWinPosRed);
    EXPECT_EQ(win.top, 120);
    EXPECT_EQ(win.left, 140);
    EXPECT_EQ(win.bottom, 512);
}

// A read or compose place read back from the mailbox file too small to show
// text (an empty record, a window grown down to its bars) gives way to the
// default place; a small place that still shows text is kept.
TEST_F(WindowPlaces, APlaceTooSmallForTextFallsBackToTheDefault)
{
    // These sizes set the limits the cases probe from both sides. Compose needs 6 rows of 13, so a
    // height of 65 falls back and 78 is kept, and 20 characters of 6, so a width of 119 falls back
    // and 120 is kept. Read needs 3 rows of 12: 24 falls back, 36 is kept.
    global_win->row_hgt[kWinHgtCmp] = 13;
    global_win->row_hgt[kWinHgtRed] = 12;
    global_fnt[kFntCmp]->chr_width = 6;
    global_fnt[kFntRed]->chr_width = 7;
    // The defaults are taken after a reset and before any case is stored, since a refused place
    // must equal them exactly.
    WinPosRst();
    Rect defCmp, defRed;
    WinPosGet(&defCmp, nullptr, nullptr, kWinPosCmp);
    WinPosGet(&defRed, nullptr, nullptr, kWinPosRed);
    const Rect good{100, 200, 400, 700};
    struct Case {
        const char *what;
        SInt16 id;
        Rect window, user;
        bool kept;
    } cases[] = {
        {"compose: an empty record", kWinPosCmp, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"compose: no lines (grown to its bars)", kWinPosCmp, {60, 30, 60, 533}, {60, 30, 60, 533}, false},
        {"compose: below the bars", kWinPosCmp, {60, 30, 20, 533}, {60, 30, 20, 533}, false},
        {"compose: five lines", kWinPosCmp, {60, 30, 60 + 5 * 13, 533}, {60, 30, 60 + 5 * 13, 533}, false},
        {"compose: good window, empty user state", kWinPosCmp, good, {0, 0, 0, 0}, false},
        {"compose: narrower than twenty characters", kWinPosCmp, {60, 30, 400, 30 + 119}, good, false},
        {"compose: six lines, twenty characters", kWinPosCmp, {60, 30, 60 + 6 * 13, 30 + 120}, good, true},
        {"read: an empty record", kWinPosRed, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"read: two lines", kWinPosRed, {60, 30, 60 + 2 * 12, 533}, good, false},
        {"read: three lines", kWinPosRed, {60, 30, 60 + 3 * 12, 533}, good, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RsmW state{c.window, c.user, 0};
        ASSERT_EQ(RsmWSav(&file_, c.id, state), 0);
        // The cases share one file and one set of places in memory; without the reset a place from
        // the case before could pass for the answer.
        WinPosRst();
        WinPosLod(&file_);
        Rect w, u;
        Boolean equal = false;
        WinPosGet(&w, &u, &equal, c.id);
        const Rect &def = c.id == kWinPosCmp ? defCmp : defRed;
        // Both rectangles stand or fall together: a good window with an empty user state loses its
        // window place too.
        const Rect wantWindow = c.kept ? c.window : def;
        const Rect wantUser = c.kept ? c.user : def;
        EXPECT_TRUE(EqualRect(&w, &wantWindow)) << w.top << "," << w.left << "," << w.bottom << "," << w.right;
        EXPECT_TRUE(EqualRect(&u, &wantUser)) << u.top << "," << u.left << "," << u.bottom << "," << u.right;
        // Every fallback expects true, as both rectangles are then the same default. The kept
        // compose case expects false: its window is 78 by 120, its user state 300 by 500.
        EXPECT_EQ(equal, EqualRect(&wantWindow, &wantUser));
        // What is answered is also what the file keeps at the next save.
        ASSERT_EQ(WinPosSav(&file_), 0);
        RsmW saved;
        ASSERT_TRUE(RsmWLod(&file_, c.id, &saved));
        EXPECT_TRUE(EqualRect(&saved.window, &wantWindow));
    }
}

TEST_F(WindowPlaces, ClosingOneOfTwoReadWindowsStepsThePlaceBack)
{
    WinPosLod(nullptr);
    Rect before;
    WinPosGet(&before, nullptr, nullptr, kWinPosRed);
    auto *rfc = static_cast<WinRfc *>(WinRfcNew(kWinKndRed, sizeof(WinRfc), 0));
    Rect r{100, 100, 200, 200};
    WindowRef w =
        WinNewWin(&r, reinterpret_cast<const unsigned char *>("\x01R"), kWindowDocumentProc, nullptr, false, rfc);
    WinPosOfs(w);
    Rect after, user;
    WinPosGet(&after, &user, nullptr, kWinPosRed);
    // The step of 20 left and 18 up counts from the remembered place, not from the window's own
    // rectangle at 100, 100. Comparing with the place read beforehand keeps the test free of font
    // sizes.
    EXPECT_EQ(after.left, before.left - 20);
    EXPECT_EQ(after.top, before.top - 18);
    EXPECT_EQ(user.left, before.left - 20);
    WinClsWin(w);
}

}  // namespace
