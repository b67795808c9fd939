// Small drawing routines of the windows and dialogs: the two-colour
// separator line under a bar, the frame of a text field and the focus ring.
#pragma once

#include "platform/quickdraw/quickdraw.h"

// Two lines across the rectangle's bottom: grey over black when active,
// light grey over mid grey when not.  The foreground ends black.
void DrwLinBko(const Rect *rect, Boolean active);
// The theme's edit-text frame around the rectangle.
void DrwBblRctBko(const Rect *rect, Boolean active);
// The theme's focus ring in the highlight colour (its bottom one pixel higher
// under the Aqua layout); nothing for a NULL rectangle.
void DrwFcsRct(const Rect *rect, Boolean focused);
