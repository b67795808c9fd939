// Zooming a folder window: the size that shows every column and every row
// (as far as the screen allows, in whole rows), and the columns scrolled
// back to their start afterwards.
#pragma once

#include "shell/mailbox_window_records.h"

// The zoom-size slot.
void WinFolZomClc(WindowRef window, SInt16 *width, SInt16 *height);
// The after-zoom slot: the columns scrolled back to their start, the
// window laid out for its new size and its list drawn again whole.
void WinFolZomPst(WindowRef window);
