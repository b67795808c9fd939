// The read window's pointer: the button cursor over its buttons and over
// the clickable addresses, links and message ids of its pane (not while the
// message is being patched), the text cursor over text, the arrow elsewhere.
#pragma once

#include "shell/read_window_record.h"

// The cursor slot.
void WinRedCsr(WindowRef window);
// The visible button under `where` (local); its rectangle in *rect.
Boolean WinRedCsr_button(WindowRef window, Point where, Rect *rect);
// The first range of `ranges` (offsets from `base`) whose first line holds
// `where` (local); its rectangle in *rect.  Every range passed over is cut
// out of the mouse region.
Boolean WinRedCsr_Url(WindowRef window, Point where, Rect *rect, SInt32 base, const PavLst *ranges, WEReference we);
