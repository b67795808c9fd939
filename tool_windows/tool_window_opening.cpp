/*
 * Finds the one window of a kind or makes it under the busy cursor, shows it if hidden and selects
 * it.
 */
#include "tool_windows/tool_window_opening.h"

#include "platform/quickdraw/cursors.h"
#include "platform/windows/windows.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/window_base.h"

WindowRef TolWinFnd(SInt16 kind, Boolean front)
{
    WindowRef w = WinFnd(kind);
    if (w && front)
        SelectWindow(w);
    return w;
}

void TolWinOpn(SInt16 kind, WindowRef (*make)())
{
    WindowRef w = TolWinFnd(kind, false);
    if (!w) {
        CsrSetAlt(kCsrBsy);
        w = make();
        // Runs before the null test, so a failed make restores the cursor too.
        InitCursor();
    }
    if (!w)
        return;
    if (!WinAccIssVis(w))
        WinShw(w);
    SelectWindow(w);
}
