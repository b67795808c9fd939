/*
 * Turns a settings file's name into a spec in the spool folder and reads, replaces or adds
 * resources to that file. FleSetOpnRed and FleSetRscSav run FleSafRcv before they test for the
 * file, because an interrupted replacement can leave the target missing while its content sits
 * under a side name. A replacement opened by FleSetOpnWrt stays in the temporary file until the
 * caller ends it with FleSafCls. Window places go through the resource fork, apart from the list
 * content.
 */
#include "store/settings_files.h"

#include <sys/stat.h>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "store/spool_folder.h"

bool FleSetSpc(ConstStr255Param name, FSSpec *spec)
{
    if (!global_fle || !global_fle->spool_ready)
        return false;
    // fnfErr still leaves a usable spec for a file that does not exist yet, which the writers need
    // in order to make it.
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
    // Only fnfErr means "no file". Another error falls through to the open, so its failure is
    // reported and not taken for a first start.
    if (FSpGetFInfo(&spec, &info) == fnfErr)
        return 0;
    *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    return *fio ? 0 : PavFioOpnCod(kErrOpenRead);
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
    // FleSafCls closes the stream and deletes the temporary file, so on this return the caller has
    // nothing left to end.
    if (FSSpecToPath(&saf->temp, path, sizeof path) != noErr || chmod(path, 0600) != 0)
        return FleSafCls(saf, kErrCreate);
    return 0;
}

bool FleSetRsmLod(ConstStr255Param name, SInt16 id, RsmW *state)
{
    FSSpec spec;
    return FleSetSpc(name, &spec) && RsmWLod(&spec, id, state);
}

bool FleSetRsmGet(ConstStr255Param name, Rect *window, Rect *user, SInt32 *scroll)
{
    RsmW state;
    if (!FleSetRsmLod(name, 128, &state))
        return false;
    *window = state.window;
    *user = state.user;
    *scroll = state.scroll;
    return true;
}

SInt16 FleSetRscSav(ConstStr255Param name, OSType creator, OSType type, Handle data, ResType resType, SInt16 id,
                    ConstStr255Param resName, SInt16 (*whole)())
{
    FSSpec spec;
    if (!FleSetSpc(name, &spec))
        return kErrCreate;
    // A missing file is first written whole, never made empty: a file with
    // its resources but no content would be a damaged one at the next start.
    FleSafRcv(&spec);
    FInfo info;
    if (FSpGetFInfo(&spec, &info) == fnfErr) {
        if (!whole)
            return kErrCreate;
        if (const SInt16 err = whole())
            return err;
        // A writer can answer 0 and make no file, as FleSigFioWrt does without a list, so the file
        // is looked up again.
        if (FSpGetFInfo(&spec, &info) != noErr)
            return kErrCreate;
    }
    return RscRsmSavMak(&spec, data, resType, id, resName, creator, type);
}

SInt16 FleSetRsmSav(ConstStr255Param name, OSType creator, OSType type, SInt16 id, ConstStr255Param resName,
                    const RsmW *state, SInt16 (*whole)())
{
    Handle h = NewHandle(kRsmWSiz);
    if (!h)
        return kErrMemory;
    RsmWPut(*state, reinterpret_cast<UInt8 *>(*h));
    // The resource gets a copy of the data, so the handle is disposed of here whether the save
    // worked or not.
    const SInt16 err = FleSetRscSav(name, creator, type, h, kRscTypRsmW, id, resName, whole);
    DisposeHandle(h);
    return err;
}
