// The process-wide records made once for every test of the shell (GblInt may
// run only once in a process: its records live until the exit).
#pragma once

#include "shell/global_records.h"

// Runs GblInt the first time; answers its result every time.
SInt16 ShellGblOnce();
// Puts the records a test may change (general, window, preferences, colour,
// Gestalt and font records, the mouse region) back as GblInt made them.
// Every test of the shell program starts with this done, so no test sees
// what another left behind, whatever order they run in.
void ShellGblReset();
