// Drags over the read window: tracking and drops handed to its pane (which
// takes them only while the message is being patched), and the pane's click
// loop, which scrolls a line at a time while a selection is dragged past the
// top or bottom of the view.
#pragma once

#include "shell/read_window_record.h"

// Installs the window's tracking and receive handlers: 0, or 73.
[[nodiscard]] SInt16 WinRedDrgIns(WindowRef window);
// Removes them: 0, or 74.
[[nodiscard]] SInt16 WinRedDrgRmv(WindowRef window);
// The pane's click loop (the text engine calls it while the button is held);
// always true, so the engine goes on following the mouse.
Boolean WinRedDrgClkLop(WEReference we);
