#include "store/settings_files.h"

#include <sys/stat.h>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "store/spool_folder.h"

bool FleSetSpc(ConstStr255Param name, FSSpec *spec)
{
    if (!global_fle || !global_fle->spool_ready)
        return false;
    OSErr e = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, name, spec);
    return e == noErr || e == fnfErr;
}

SInt16 FleSetOpnRed(ConstStr255Param name, PavFio **fio)
{
    *fio = nullptr;
    FSSpec spec;
    if (!FleSetSpc(name, &spec))
        return kErrOpenRead;
    FleSafRcv(&spec);
    FInfo info;
    if (FSpGetFInfo(&spec, &info) == fnfErr)
        return 0;
    *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    return *fio ? 0 : kErrOpenRead;
}

SInt16 FleSetOpnWrt(ConstStr255Param name, OSType creator, OSType type, bool ownerOnly, FleSaf *saf)
{
    FSSpec spec;
    if (!FleSetSpc(name, &spec))
        return kErrOpenWrite;
    SInt16 err = FleSafOpn(saf, &spec, creator, type);
    if (err || !ownerOnly)
        return err;
    char path[1024];
    if (FSSpecToPath(&saf->temp, path, sizeof path) != noErr || chmod(path, 0600) != 0)
        return FleSafCls(saf, kErrCreate);
    return 0;
}
