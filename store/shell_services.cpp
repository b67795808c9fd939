// The shell's services as the store reaches them.
#include "store/shell_services.h"

// Static storage starts every hook as NULL, so calls made before anything is installed take the
// fallbacks below.
FleShlHok global_shl_hok;

SInt16 FleShlIcfOst(ConstStr255Param fileName, OSType *creator, OSType *fileType)
{
    // Without a hook the answer equals that for an unmapped extension, so callers need no separate
    // case. Either output may be NULL here.
    if (!global_shl_hok.icfOst) {
        if (creator)
            *creator = kUnknownType;
        if (fileType)
            *fileType = kUnknownType;
        return 1;
    }
    return global_shl_hok.icfOst(fileName, creator, fileType);
}

void FleShlFlgSet(const FSSpec *file, UInt16 flags)
{
    if (global_shl_hok.fdrFlgSet)
        global_shl_hok.fdrFlgSet(file, flags);
}

void FleShlDatSet(const FSSpec *file, UInt32 created, UInt32 modified, UInt32 backedUp)
{
    if (global_shl_hok.fdrDatSet)
        global_shl_hok.fdrDatSet(file, created, modified, backedUp);
}

SInt16 FleShlFdrDel(const FSSpec *file)
{
    // An error and not 0, so the caller does not take the file as moved.
    if (!global_shl_hok.extFdrDel)
        return fnfErr;
    return global_shl_hok.extFdrDel(file);
}

SInt16 FleShlFdrOpn(const FSSpec *folder)
{
    if (!global_shl_hok.fdrOpn)
        return fnfErr;
    return global_shl_hok.fdrOpn(folder);
}
