/*
 * Records what a read window asks of the compose and report hooks, so that tests can check clicks
 * by their effects. SetUp saves hooks and preferences before changing them and TearDown puts them
 * back, so a derived fixture calls this SetUp before its own changes. CentreOf and Global turn
 * window positions into screen points to click.
 */
#include "tests/read_windows/read_chrome_fixture.h"

#include "platform/quickdraw/quickdraw.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/window_globals.h"
#include "tests/shell/window_loop.h"

namespace pane_test {

std::vector<Composed> gComposed;
std::vector<SInt16> gReports;

namespace {

void RecordCompose(TocSmr *smr, SInt16 kind, const char *, const char *quote, const FSSpec *tpl, Mbx *mbx)
{
    // A null quote becomes empty text, since std::string cannot be built from null.
    gComposed.push_back({smr, kind, quote ? quote : "", tpl, mbx});
}

void RecordReport(UInt32, SInt16 code, ConstStr255Param) { gReports.push_back(code); }

}  // namespace

void ReadChromeTest::SetUp()
{
    ReadWindowTest::SetUp();
    gComposed.clear();
    gReports.clear();
    CmdCmpSet(RecordCompose);
    savedInf_ = global_dlg_inf_hok;
    global_dlg_inf_hok.show = RecordReport;
    // Unchanged here, but saved because tests put their own functions into it.
    savedFol_ = global_fol_hok;
    savedStyle_ = WinBasPrf().tbr_style;
    savedHidden_ = global_prf->red_tbr_hidden;
    savedTrack_ = global_prf->red_track_end;
    global_prf->red_tbr_hidden = 0;
    global_prf->red_track_end = 1;
    for (UInt32 i = 0; i < kEnaGblSiz; i++)
        global_ena[i] = 1;
    global_ena[63] = global_ena[64] = global_ena[65] = 0;
}

void ReadChromeTest::TearDown()
{
    ReadWindowTest::TearDown();
    CmdCmpSet(nullptr);
    global_dlg_inf_hok = savedInf_;
    global_fol_hok = savedFol_;
    WinBasPrf().tbr_style = savedStyle_;
    global_prf->red_tbr_hidden = savedHidden_;
    global_prf->red_track_end = savedTrack_;
}

WindowRef ReadChromeTest::OpenSized(const Stored &m, SInt16 width, SInt16 height)
{
    WindowRef w = Open(m);
    EXPECT_NE(w, nullptr);
    // EXPECT_NE records the failure without stopping, so null returns before the sizing calls.
    if (!w)
        return nullptr;
    SizeWindow(w, width, height, true);
    WinRedRsz(w);
    window_loop::run(4);
    return w;
}

Rect ReadChromeTest::Bounds(ControlRef c)
{
    Rect r{};
    GetControlBounds(c, &r);
    return r;
}

Point ReadChromeTest::CentreOf(WindowRef w, ControlRef c)
{
    const Rect r = Bounds(c);
    SetPortWindowPort(w);
    // Point holds v first: top 10, left 100, bottom 30, right 160 give v 20, h 130.
    Point p{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
    LocalToGlobal(&p);
    return p;
}

Point ReadChromeTest::Global(WindowRef w, SInt16 h, SInt16 v)
{
    // LocalToGlobal converts from the current port, so this window's must be set first.
    SetPortWindowPort(w);
    Point p{v, h};
    LocalToGlobal(&p);
    return p;
}

}  // namespace pane_test
