// A folder window's idle time: the caret of the quick-filter field, the
// re-sort and recomputation left pending (a re-sort waits while a job runs
// that may be changing the table), and the sending animation of the Draft
// mailbox.
#pragma once

#include "shell/mailbox_window_records.h"

// The idle slot.
void WinFolIdl(WindowRef window);
// One step of the sending animation while a send job runs, at most every
// 5 ticks.
void WinFolUpdPgs(WindowRef window);
