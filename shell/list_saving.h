// Saving the store's changed lists: the mailbox file, the signatures, the
// filters, every changed table of contents, the POP status and the
// nicknames.  Run at the end of every mail job, when a settings-list window
// closes, and at quit.
#pragma once

#include "platform/toolbox_types.h"

// Writes each list whose dirty mark is set, in the order above; a failure is
// shown with the stop alert and the next list is still written.  A call made
// while another save runs (a job ending while the first save's alert is up)
// returns at once.  Answers the first failure's code, or 0.
[[nodiscard]] SInt16 SafSav();
