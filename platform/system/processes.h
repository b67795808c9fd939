// Process Manager, as far as the program asks it about itself: the program
// is the only process this layer knows (other programs on Linux have no
// type and signature to be found by), so walking the processes gives the
// program alone, and bringing it to the front asks the host window for the
// user's attention.
#pragma once

#include "platform/toolbox_types.h"

enum : OSErr { procNotFound = -600 };

// The program's own serial number (never {0, kCurrentProcess}, which stands
// for "the current process" in the calls below).
[[nodiscard]] OSErr GetCurrentProcess(ProcessSerialNumber *psn);
[[nodiscard]] OSErr GetFrontProcess(ProcessSerialNumber *psn);
// From {0, kNoProcess}: the program; after it: procNotFound and {0, 0}.
[[nodiscard]] OSErr GetNextProcess(ProcessSerialNumber *psn);
[[nodiscard]] OSErr SameProcess(const ProcessSerialNumber *a, const ProcessSerialNumber *b, Boolean *result);
// The program: asks the host for attention; procNotFound for any other.
[[nodiscard]] OSErr SetFrontProcess(const ProcessSerialNumber *psn);

struct ProcessInfoRec {
    UInt32 processInfoLength;  // sizeof(ProcessInfoRec)
    StringPtr processName;     // filled when not NULL (Str31)
    ProcessSerialNumber processNumber;
    UInt32 processType;       // 'APPL'
    OSType processSignature;  // 'Qvut'
    UInt32 processMode;
    Ptr processLocation;
    UInt32 processSize;     // the memory the program may use, in bytes
    UInt32 processFreeMem;  // of which not in use
    ProcessSerialNumber processLauncher;
    UInt32 processLaunchDate;  // TickCount-based ticks since start-up of the program
    UInt32 processActiveTime;
    void *processAppSpec;  // not filled
};

// paramErr for a NULL record or a length that does not match; procNotFound
// for another process.
[[nodiscard]] OSErr GetProcessInformation(const ProcessSerialNumber *psn, ProcessInfoRec *info);
