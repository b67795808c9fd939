// The shut-down: the settings written back, the resume file, every window
// closed, every changed list saved, the temporary files removed and the
// system services closed; then the process ends.
#pragma once

#include "platform/toolbox_types.h"

// Runs the shut-down and ends the process.  Settings and lists are written
// only when the store was opened; a failure to write one is shown (also
// while quitting) and the next is still written.
[[noreturn]] void Fin();
// The part of Fin that writes and closes (everything before the services
// close and the process ends).  Tests run it in place of Fin.
void FinSav();

// Closes every window of a kind, front to back, each through its close
// handler (windows without one stay open); a progress window's job is
// cancelled instead and the window stays until the job ends.
void FinWinCls(SInt16 kind);
