// Files and text dropped on the program from the desktop: each drop becomes
// one drag, delivered to the window under the drop point.
#pragma once

#include "platform/drag/drag.h"

// Registers with the Event Manager for the host's drop events.
void DDStart();
// Forgets a drop being collected (for tests).
void DDReset();
