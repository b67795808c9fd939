// The cursor over a compose window: the button cursor over the toolbar's
// buttons, the divider's cursors over the ruler's slider, the text engine's
// over editable fields, the arrow elsewhere.
#pragma once

#include "shell/message_window_records.h"

// Cursor slot.
void WinWrtCsr(WindowRef window);
// Whether `where` (window coordinates) is over one of the toolbar's buttons
// that act (0 and 2 to 11); that button's rectangle in *rect.
Boolean WinWrtCsr_button(WindowRef window, Point where, Rect *rect);
