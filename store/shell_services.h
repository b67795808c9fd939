// The Finder and Internet Config services that the store's attachment and
// draft code needs from the shell, which owns them.  The shell installs them
// when it makes its global records; a tool or a test without the shell may
// install its own or leave them NULL.
#pragma once

#include "platform/files/files.h"

struct FleShlHok {
    // The creator and type that a file name's extension maps to (both '????'
    // unless it maps): 0, or 1 when it does not.  NULL: nothing maps.
    SInt16 (*icfOst)(ConstStr255Param fileName, OSType *creator, OSType *fileType);
    // Gives a decoded file the Finder flags that came with it (the shell keeps
    // only the safe ones).  NULL: the file keeps the flags it was made with.
    void (*fdrFlgSet)(const FSSpec *file, UInt16 flags);
    // Sets creation, modification and backup dates (seconds since 1904).
    // NULL: the file keeps the dates it was made with.
    void (*fdrDatSet)(const FSSpec *file, UInt32 created, UInt32 modified, UInt32 backedUp);
    // Asks the Finder to move the file to the Trash: 0 once taken, else the
    // request's error (the file then stays).  NULL: nothing is moved, fnfErr.
    SInt16 (*extFdrDel)(const FSSpec *file);
    // Shows a folder in a Finder window and brings the Finder to the front:
    // 0, or the File Manager's or the request's error.  NULL: fnfErr.
    SInt16 (*fdrOpn)(const FSSpec *folder);
};
extern FleShlHok global_shl_hok;

// The calls through the record, with the NULL behaviour above.
[[nodiscard]] SInt16 FleShlIcfOst(ConstStr255Param fileName, OSType *creator, OSType *fileType);
void FleShlFlgSet(const FSSpec *file, UInt16 flags);
void FleShlDatSet(const FSSpec *file, UInt32 created, UInt32 modified, UInt32 backedUp);
[[nodiscard]] SInt16 FleShlFdrDel(const FSSpec *file);
[[nodiscard]] SInt16 FleShlFdrOpn(const FSSpec *folder);
