// The second stage of start-up, run by the first launch event: the store is
// found (or made) and read, the menus are built, the windows open at the
// last quit are opened again, and the program becomes ready.
#pragma once

#include "platform/toolbox_types.h"

// Does nothing once the program is ready.  Failures that leave the store
// unusable (its folders, the screen, the mailboxes, the menus, the standard
// templates) are shown and end the process; a damaged settings file is
// shown and start-up goes on without what could not be read.
void Rdy();
