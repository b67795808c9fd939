// Temporary file, flush, rename into place, then flush the folder.
#include "store/safe_rewrite.h"

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"

#include <cstring>

namespace {

constexpr UInt32 kFleSafBuf = 32768;

// Copies the resource fork of `from` over that of `to`, so that the file that
// takes the old one's place keeps its resources.  An empty fork copies
// nothing.
OSErr FleSafCpyRscFrk(const FSSpec *from, const FSSpec *to)
{
    SInt16 in;
    OSErr err = FSpOpenRF(from, fsRdPerm, &in);
    if (err != noErr)
        return err == fnfErr ? OSErr(noErr) : err;
    long eof = 0;
    err = GetEOF(in, &eof);
    if (err != noErr || eof == 0) {
        (void)FSClose(in);  // opened for reading: nothing to write back
        return err;
    }
    SInt16 out;
    err = FSpOpenRF(to, fsWrPerm, &out);
    if (err != noErr) {
        (void)FSClose(in);  // opened for reading: nothing to write back
        return err;
    }
    char buf[4096];
    for (;;) {
        long n = sizeof buf;
        OSErr rerr = FSRead(in, &n, buf);
        if (n > 0) {
            long w = n;
            err = FSWrite(out, &w, buf);
            if (err != noErr)
                break;
        }
        if (rerr == eofErr)
            break;
        if (rerr != noErr) {
            err = rerr;
            break;
        }
    }
    if (err == noErr)
        err = SetEOF(out, eof);
    if (err == noErr)
        err = FlushFork(out);
    OSErr cerr = FSClose(out);
    (void)FSClose(in);  // opened for reading: nothing to write back
    return err != noErr ? err : cerr;
}

// A spec for the file `suffix` beside the target; whether it exists.
bool FleSafSpcBsd(const FSSpec *target, const char *suffix, FSSpec *spec)
{
    Str63 name;
    FleSafTmpNam(target->name, suffix, name);
    return FSMakeFSSpec(target->vRefNum, target->parID, name, spec) == noErr;
}

}  // namespace

void FleSafTmpNam(ConstStr63Param name, const char *suffix, Str63 temp)
{
    size_t n = name[0];
    if (n > 27)
        n = 27;
    std::memcpy(temp + 1, name + 1, n);
    temp[1 + n] = '/';
    std::memcpy(temp + 2 + n, suffix, 3);
    temp[0] = UInt8(n + 4);
}

void FleSafRcv(const FSSpec *target)
{
    FSSpec probe, fresh, old;
    const bool hasTarget = FSMakeFSSpec(target->vRefNum, target->parID, target->name, &probe) == noErr;
    const bool hasNew = FleSafSpcBsd(target, "new", &fresh);
    const bool hasOld = FleSafSpcBsd(target, "old", &old);
    if (!hasTarget && hasOld) {
        // Interrupted between the two renames: the new content was complete.
        if (hasNew && FSpRename(&fresh, target->name) == noErr) {
            (void)FSpDelete(&old);  // an old copy left is removed at the next recovery
            return;
        }
        (void)FSpRename(&old, target->name);  // the old content stays under its side name, tried again next time
        return;
    }
    if (hasNew)
        (void)FSpDelete(&fresh);  // never put in place: the old content stands
    if (hasOld)
        (void)FSpDelete(&old);  // already replaced; one left is removed next time
}

SInt16 FleSafOpn(FleSaf *saf, const FSSpec *target, OSType creator, OSType type)
{
    std::memset(saf, 0, sizeof *saf);
    saf->target = *target;
    saf->creator = creator;
    saf->type = type;
    FleSafRcv(target);
    if (FleSafSpcBsd(target, "new", &saf->temp))
        (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
    if (FSpCreate(&saf->temp, creator, type, 0) != noErr)
        return kErrCreate;
    saf->fio = PavFioOpn(&saf->temp, kFleSafBuf, 1, 0, nullptr, nullptr);
    if (!saf->fio) {
        (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
        return PavFioOpnCod(kErrOpenWrite);
    }
    return 0;
}

SInt16 FleSafCls(FleSaf *saf, SInt16 err)
{
    if (!saf->fio)
        return err ? err : kErrOpenWrite;
    if (err == 0) {
        if (PavFioFrh(saf->fio) != noErr || FlushFork(saf->fio->refNum) != noErr)
            err = kErrWrite;
    }
    if (PavFioCls(saf->fio) != noErr && err == 0)
        err = kErrWrite;
    saf->fio = nullptr;
    if (err != 0) {
        (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
        return err;
    }
    FSSpec probe, old;
    const bool hasTarget = FSMakeFSSpec(saf->target.vRefNum, saf->target.parID, saf->target.name, &probe) == noErr;
    if (hasTarget) {
        // The new file keeps the old one's resources and Finder flags.
        OSErr kept = FleSafCpyRscFrk(&saf->target, &saf->temp);
        FInfo info;
        if (kept == noErr && FSpGetFInfo(&saf->target, &info) == noErr) {
            info.fdType = saf->type;
            info.fdCreator = saf->creator;
            kept = FSpSetFInfo(&saf->temp, &info);
        }
        if (kept != noErr) {
            (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
            return kErrRename;
        }
        if (FleSafSpcBsd(&saf->target, "old", &old))
            (void)FSpDelete(&old);  // one left makes the rename below fail, which is answered
        Str63 oldName;
        FleSafTmpNam(saf->target.name, "old", oldName);
        if (FSpRename(&saf->target, oldName) != noErr) {
            (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
            return kErrRename;
        }
    }
    if (FSpRename(&saf->temp, saf->target.name) != noErr) {
        if (hasTarget)
            FleSafRcv(&saf->target);
        else
            (void)FSpDelete(&saf->temp);  // a temporary left is removed at the next recovery
        return kErrRename;
    }
    // The renames live in the folder: until it is on the disk, a crash may
    // bring back the old names.  Should that fail, the old content stays
    // beside the target, where FleSafRcv finds it after a crash.
    if (FlushFolder(saf->target.vRefNum, saf->target.parID) != noErr)
        return kErrRename;
    if (hasTarget)
        (void)FSpDelete(&old);  // an old copy left is removed at the next recovery
    return 0;
}
