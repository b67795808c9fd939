// Finding and making the spool tree.
#include "store/spool_folder.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/files/owner_only.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/attachment_aliases.h"
#include "store/general_state.h"
#include "store/store_reports.h"

FleGbl *global_fle;

namespace {

// Folder names, exactly as they are on disk.
const unsigned char kNamTop[] = "\x0BTovanoSpool";
const unsigned char kNamSpool[] = "\x0AMail Spool";
const unsigned char kNamMailbox[] = "\x07Mailbox";
const unsigned char kNamDrafts[] = "\x06"
                                   "Drafts";
const unsigned char kNamAttachments[] = "\x0B"
                                        "Attachments";
const unsigned char kNamTemporary[] = "\x09Temporary";
const unsigned char kNamResources[] = "\x09Resources";
const unsigned char kNamTemplates[] = "\x09Templates";
const unsigned char kNamSystem[] = "\x06System";
const unsigned char kNamPreferences[] = "\x0BPreferences";
const unsigned char kNamUserRsrc[] = "\x09user.rsrc";

// The index-th item of a folder: its name and catalogue record.  fnfErr past
// the end.
OSErr FleDirGetIdxItm(SInt32 dirID, SInt16 index, Str63 name, CInfoPBRec *pb)
{
    std::memset(pb, 0, sizeof *pb);
    name[0] = 0;
    pb->hFileInfo.ioNamePtr = name;
    pb->hFileInfo.ioVRefNum = global_fle->vRefNum;
    pb->hFileInfo.ioDirID = dirID;
    pb->hFileInfo.ioFDirIndex = index;
    return PBGetCatInfoSync(pb);
}

// Whether the folder holds an item whose name is `name` with letter case
// ignored, as the original case-blind volumes saw it.  Such an item stops the
// folder from being made, so that a "mailbox" is never joined by a "Mailbox".
bool FleDirHasCasNam(SInt32 dirID, ConstStr63Param name)
{
    Str63 found;
    CInfoPBRec pb;
    for (SInt16 i = 1; FleDirGetIdxItm(dirID, i, found, &pb) == noErr; i++)
        if (FleNamEquCas(found, name))
            return true;
    return false;
}

SInt16 FleDirErrPrm(ConstStr63Param name)
{
    DlgInfSetPrmStr(name);
    return kErrFolder;
}

// Finds or makes one folder of the tree in `parent`, storing its id.  With
// alias allowance an alias file of that name leads to the folder it points at
// (the spool volume becomes the target's).
SInt16 FleDirIntOne(bool aliasOk, SInt32 parent, ConstStr63Param name, SInt32 *id)
{
    if (!FleDirHasCasNam(parent, name)) {
        SInt32 made = 0;
        if (DirCreate(global_fle->vRefNum, parent, name, &made) != noErr)
            return FleDirErrPrm(name);
        global_fle_gen.first_run = 1;
    }
    Str63 found;
    CInfoPBRec pb;
    for (SInt16 i = 1;; i++) {
        if (FleDirGetIdxItm(parent, i, found, &pb) != noErr)
            return FleDirErrPrm(name);
        if (found[0] == name[0] && std::memcmp(found + 1, name + 1, name[0]) == 0)
            break;
    }
    // A folder inside the spool is never reached through a symbolic link:
    // one planted there would send the store's files, and the clean-up of
    // "Temporary", to a folder elsewhere.
    FSSpec item;
    Boolean link = kFalse;
    if (!aliasOk &&
        (FSMakeFSSpec(global_fle->vRefNum, parent, name, &item) != noErr || FSpIsLink(&item, &link) != noErr || link))
        return FleDirErrPrm(name);
    if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
        *id = pb.dirInfo.ioDrDirID;
        return 0;
    }
    if (!aliasOk)
        return FleDirErrPrm(name);
    FSSpec alias, target;
    if (FSMakeFSSpec(global_fle->vRefNum, parent, name, &alias) != noErr || FleAliRso(&target, &alias) != 0)
        return FleDirErrPrm(name);
    global_fle->vRefNum = target.vRefNum;
    // The target must be an existing folder; it is not made here.
    if (FSMakeFSSpec(target.vRefNum, target.parID, target.name, &alias) != noErr)
        return FleDirErrPrm(name);
    return FleDirIntOne(false, target.parID, target.name, id);
}

}  // namespace

size_t FleNamCutLen(const unsigned char *text, size_t length)
{
    if (length > 0 && CharacterByteType(text, long(length) - 1, FileNameScript()) == smFirstByte)
        length--;
    return length;
}

bool FleNamEquCas(ConstStr63Param a, ConstStr63Param b)
{
    if (a[0] != b[0])
        return false;
    for (int i = 1; i <= a[0]; i++) {
        UInt8 x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = UInt8(x - 32);
        if (y >= 'a' && y <= 'z')
            y = UInt8(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

SInt16 FleGblNew()
{
    FleGblFre();
    global_fle = static_cast<FleGbl *>(std::calloc(1, sizeof(FleGbl)));
    return global_fle ? 0 : kErrMemory;
}

void FleGblFre()
{
    std::free(global_fle);
    global_fle = nullptr;
}

SInt16 FleDirInt()
{
    SInt16 vRef;
    SInt32 prefs;
    if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &prefs) != noErr)
        return FleDirErrPrm(kNamPreferences);
    global_fle->vRefNum = vRef;
    SInt32 top;
    SInt16 err = FleDirIntOne(true, prefs, kNamTop, &top);
    if (err == 0)
        err = FleDirIntOne(true, top, kNamSpool, &global_fle->dirSpool);
    // The mail is the user's alone: the spool and everything in it are
    // made owner-only, what an older run left readable included.
    if (err == 0 && (FilesOwnerOnly(global_fle->vRefNum, top) != noErr ||
                     FilesOwnerOnly(global_fle->vRefNum, global_fle->dirSpool) != noErr))
        err = FleDirErrPrm(kNamSpool);
    if (err == 0)
        err = FleDirIntSdr();
    if (err == 0)
        global_fle->spool_ready = 1;
    return err;
}

SInt16 FleDirIntSdr()
{
    struct {
        const unsigned char *name;
        SInt32 *id;
    } const steps[] = {
        {kNamMailbox, &global_fle->dirMailbox},         {kNamDrafts, &global_fle->dirDrafts},
        {kNamAttachments, &global_fle->dirAttachments}, {kNamTemporary, &global_fle->dirTemporary},
        {kNamResources, &global_fle->dirResources},     {kNamTemplates, &global_fle->dirTemplates},
    };
    for (const auto &s : steps) {
        SInt16 err = FleDirIntOne(false, global_fle->dirSpool, s.name, s.id);
        if (err)
            return err;
    }
    return FleDirIntOne(false, global_fle->dirTemplates, kNamSystem, &global_fle->dirSystem);
}

SInt16 FleRscInt()
{
    FSSpec spec;
    OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirResources, kNamUserRsrc, &spec);
    if (err != noErr)
        return err;
    SInt16 ref = FSpOpenResFile(&spec, fsRdWrShPerm);
    return ref < 0 ? -1 : ref;
}

void FleFlsVol()
{
    if (global_fle && global_fle->spool_ready)
        FlushVol(nullptr, global_fle->vRefNum);
}

void FleRep(FSSpec *spec)
{
    Str63 first;
    std::memcpy(first, spec->name, size_t(spec->name[0]) + 1);
    for (int counter = 1;; counter++) {
        CInfoPBRec pb;
        std::memset(&pb, 0, sizeof pb);
        Str63 probe;
        std::memcpy(probe, spec->name, size_t(spec->name[0]) + 1);
        pb.hFileInfo.ioNamePtr = probe;
        pb.hFileInfo.ioVRefNum = spec->vRefNum;
        pb.hFileInfo.ioDirID = spec->parID;
        if (PBGetCatInfoSync(&pb) != noErr)
            return;
        char suffix[12];
        int slen = 0;
        suffix[slen++] = '.';
        char digits[10];
        int nd = 0;
        for (int v = counter; v > 0; v /= 10)
            digits[nd++] = char('0' + v % 10);
        while (nd > 0)
            suffix[slen++] = digits[--nd];
        size_t base = first[0];
        if (base + size_t(slen) > 31)
            base = FleNamCutLen(first + 1, 31 - size_t(slen));
        std::memcpy(spec->name + 1, first + 1, base);
        std::memcpy(spec->name + 1 + base, suffix, size_t(slen));
        spec->name[0] = UInt8(base + size_t(slen));
    }
}
