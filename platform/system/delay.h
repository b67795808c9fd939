// Delay: waiting a number of ticks (sixtieths of a second), as the program
// does to show a button pressed for a moment.
#pragma once

#include "platform/toolbox_types.h"

// Sleeps until TickCount has advanced by numTicks; *finalTicks (when given)
// gets TickCount at the end.
void Delay(unsigned long numTicks, unsigned long *finalTicks);
