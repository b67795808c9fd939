// The process-wide records made once for every test of the shell (GblInt may
// run only once in a process: its records live until the exit).
#pragma once

#include "shell/global_records.h"

// Runs GblInt the first time; answers its result every time.
SInt16 ShellGblOnce();
