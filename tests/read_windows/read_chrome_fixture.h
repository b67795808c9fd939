// A read window ready for its buttons to be clicked: the compose and report
// hooks record what they are asked, the enable bytes on (63 to 65 off), the
// toolbar shown, and the hooks and preferences the tests change put back
// afterwards.
#pragma once

#include <string>
#include <vector>

#include "shell/window_hooks.h"
#include "store/store_reports.h"
#include "tests/read_windows/pane_fixture.h"

namespace pane_test {

// One call of the compose hook.
struct Composed {
    TocSmr *smr;
    SInt16 kind;
    std::string quote;
    const FSSpec *tpl;
    Mbx *mbx;
};

// What the compose and report hooks were asked, cleared before each test.
extern std::vector<Composed> gComposed;
extern std::vector<SInt16> gReports;

class ReadChromeTest : public ReadWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the stored message, sizes its window and lets it settle.
    WindowRef OpenSized(const Stored &m, SInt16 width, SInt16 height);
    static Rect Bounds(ControlRef c);
    // A control's centre in global coordinates, where a click lands on it.
    static Point CentreOf(WindowRef w, ControlRef c);
    // A point of the window's port in global coordinates.
    static Point Global(WindowRef w, SInt16 h, SInt16 v);

private:
    DlgInfHok savedInf_{};
    WinFolHok savedFol_{};
    UInt8 savedStyle_ = 0, savedHidden_ = 0, savedTrack_ = 0;
};

}  // namespace pane_test
