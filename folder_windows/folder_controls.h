// Making and releasing the controls of a folder window: the two scroll bars,
// the quick-filter switch, the ten toolbar buttons, the eight column header
// items, the two quick-filter buttons and the footer.  They are placed by
// folder_windows/folder_layout.h and made hidden; the window shows them.
#pragma once

#include "shell/mailbox_window_records.h"

// The steps of making a folder window, in order.  A test may make any one of
// them fail through WinFolFalPrc to check that nothing is left behind.
enum : int {
    kFolStpLod = 1,  // loading the summaries
    kFolStpRfc,      // the record
    kFolStpWin,      // the window
    kFolStpScl,      // the scroll bars
    kFolStpSws,      // the quick-filter switch
    kFolStpTol,      // the toolbar
    kFolStpItm,      // the column header
    kFolStpExt,      // the quick-filter buttons
    kFolStpTed,      // the quick-filter fields
    kFolStpDrg,      // the drag handlers
    kFolStpEnd,
};
// NULL in the program; a test's function answers true for the step to fail.
using WinFolFalFnc = bool (*)(int step);
extern WinFolFalFnc WinFolFalPrc;
bool WinFolFal(int step);

// Makes every control, stopping at the first group that fails: 0 or 48.
// Controls made before a failure stay with the window; WinFolCtlRls frees
// what they carry.
[[nodiscard]] SInt16 WinFolCtlInt(WindowRef window);
[[nodiscard]] SInt16 WinFolCtlInt_Scl(WindowRef window, ControlRef root);
[[nodiscard]] SInt16 WinFolCtlInt_Sws(WindowRef window, ControlRef root);
[[nodiscard]] SInt16 WinFolCtlInt_Tol(WindowRef window, ControlRef root);
[[nodiscard]] SInt16 WinFolCtlInt_Itm(WindowRef window, ControlRef root);
[[nodiscard]] SInt16 WinFolCtlInt_Ext(WindowRef window, ControlRef root);
[[nodiscard]] SInt16 WinFolCtlInt_Fot(WindowRef window, ControlRef root);

// Frees the quick-filter fields (WinFolTedFre), the extended records of the
// controls and the scroll bars' 32-bit values (the controls themselves go
// with the window).
void WinFolCtlRls(WindowRef window);
// Disposes of the quick-filter bar's text fields (folder_filter_bar.h makes
// them); no field is active afterwards.
void WinFolTedFre(WindowRef window);

// Icons of the display-mode button by mode (0, 1, 2, -1) and of the
// direction button.
SInt16 WinFolThrIcn(SInt8 mode);
constexpr SInt16 kFolIcnAsc = 228;
constexpr SInt16 kFolIcnDsc = 229;
