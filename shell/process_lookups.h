// Running applications found by process type and creator: the program
// itself (through the Process Manager) and the applications it launched
// (shell/external_apps.h), which on Linux have no type and creator of their
// own to be found by.
#pragma once

#include "platform/toolbox_types.h"

// Serial numbers of the applications the program launched are {kPrcLauHigh,
// process id}; the Process Manager's never have that high word.
constexpr UInt32 kPrcLauHigh = 0x4C415531;  // 'LAU1'

// Finds the first running process whose type and creator both match: 1 with
// its serial number, or 0 with {0, 0}.  Launched applications count as type
// 'APPL' while they run.
UInt8 PrcGet(OSType processType, OSType creator, ProcessSerialNumber *psn);

// Brings the matching process to the front: 0 when none runs, else the
// Process Manager's answer.  An application the program launched is left as
// it is (on Linux only its own window manager can raise it) and answers 0.
[[nodiscard]] OSErr PrcSetFrt(OSType processType, OSType creator);

// The program's memory: the size it may use and how much of it is free,
// both 0 when the Process Manager cannot tell.
void PrcMemGet(UInt32 *size, UInt32 *freeMem);

// Debug-log lines: PrcDmpCur writes "%5ld KB / %5ld KB" (free, then size,
// in KB) for the program; PrcDmp one line "%9ld / %9ld : %s" (free, size,
// name) per process the Process Manager knows.  Nothing while the log is off.
void PrcDmpCur();
void PrcDmp();

// Remembers an application the program launched, under its creator.
void PrcLauAdd(long pid, OSType creator);
// How many launched applications still run (the ended ones are reaped).
UInt32 PrcLauCnt();
