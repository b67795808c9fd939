// The optional debug log and the small timers beside it.
//
// The log is off at start-up (mode 0): every routine that tests bit 0 does
// nothing then.  With bit 0 the log appends to "/tmp/pavo_carbon.txt", opened
// without following a symbolic link, created with mode 0600, and refused when
// the file is not a plain file of the user's own with a single link (another
// user could otherwise prepare that name in the shared /tmp).
#pragma once

#include "platform/toolbox_types.h"

#include <cstdio>

struct PavDbgGbl {
    UInt32 mode;          // bit 0: write the log to its file
    char *text;           // 8192 bytes, only with bit 0
    std::FILE *file;      // NULL when off or when the file could not be opened
    UInt64 microStamp;    // the last log line, or PavDbgMicBgn
    UInt32 tickStamp;     // PavDbgTicBgn
    UInt32 messageCount;  // PavDbgTxt
};

extern PavDbgGbl *pav_global_dbg;

constexpr const char *kPavDbgLogPath = "/tmp/pavo_carbon.txt";
constexpr size_t kPavDbgTextSize = 8192;

void PavDbgPrtInt(UInt32 mode);
int PavDbgIssOnn();
void PavDbgPrt(const char *text, unsigned long value);
void PavDbgPrtSiz(const void *bytes, unsigned long value, size_t size);
void PavDbgDmp(const void *bytes, size_t count);
void PavDbgLog(char kind, UInt32 address, UInt16 a, UInt16 b, const char *text);
// Sends "TVO_%03ld<%ld><%lx>[%s]" to the low-level debugger: here a line on
// standard error.
void PavDbgTxt(const char *text, long value);
void PavDbgPrtFin();
void PavDbgMicBgn();
UInt64 PavDbgMicEnd();
void PavDbgTicBgn();
void PavDbgTicEnd();
void PavDbgSlp(UInt32 ticks);
// Placeholders kept for their callers; they do nothing.
void PavSstEnc();
void PavSstDec();

// Opens the log at another path (tests) and forgets the state; NULL restores
// the real path.  Frees what an earlier PavDbgPrtInt allocated.
void PavDbgSetPathForTesting(const char *path);
