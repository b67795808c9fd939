// Finding and making the spool tree.
#include "store/spool_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/files/owner_only.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "platform/files/folder_paths.h"
#include "store/attachment_aliases.h"
#include "store/general_state.h"
#include "store/spool_path.h"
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

FleDirErr fle_dir_err;

// What could not be done to a folder of the tree, for FleDirErr::action.
const char kFleDirMak[] = "create the mail store folder";
const char kFleDirUse[] = "use the mail store folder";
const char kFleDirPrv[] = "keep other users out of the mail store folder";

// The errno value behind the file layer's answer `e`: `seen` (errno as the
// call left it) when it is one that answer stands for, so that a stale value
// from an earlier call is never shown; otherwise the usual one for `e`.
int FleDirErrNo(OSErr e, int seen)
{
    switch (e) {
    case permErr: return seen == EACCES || seen == EPERM ? seen : EACCES;
    case wPrErr: return EROFS;
    case dskFulErr: return seen == EDQUOT ? seen : ENOSPC;
    case fnfErr: return ENOENT;
    case dirNFErr: return seen == ENOENT ? seen : ENOTDIR;
    case dupFNErr: return EEXIST;
    case memFullErr: return ENOMEM;
    case bdNamErr: return ENAMETOOLONG;
    default:
        // ioErr and the like: every errno without a File Manager code of its own.
        for (int known : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENOENT, ENOTDIR, EEXIST, ENOMEM})
            if (seen == known)
                return EIO;
        return seen ? seen : EIO;
    }
}

// Keeps the whole failure for FleDirErrGet and the folder's name for the
// alert; answers kErrFolder.  `parent` 0: the Preferences folder, whose path
// is left empty.  `reason`: the system's reason when NULL.
SInt16 FleDirErrSet(SInt32 parent, ConstStr63Param name, const char *action, OSErr e, int seen,
                    const char *reason = nullptr)
{
    fle_dir_err.path.clear();
    FSSpec spec;
    char path[4096];
    if (parent != 0) {
        const OSErr made = FSMakeFSSpec(global_fle->vRefNum, parent, name, &spec);
        if ((made == noErr || made == fnfErr) && FSSpecToPath(&spec, path, sizeof path) == noErr)
            fle_dir_err.path = path;
        else
            fle_dir_err.path.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    }
    fle_dir_err.action = action;
    fle_dir_err.reason = reason ? reason : std::strerror(FleDirErrNo(e, seen));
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
        errno = 0;
        if (const OSErr e = DirCreate(global_fle->vRefNum, parent, name, &made))
            return FleDirErrSet(parent, name, kFleDirMak, e, errno);
        global_fle_gen.first_run = 1;
    }
    Str63 found;
    CInfoPBRec pb;
    for (SInt16 i = 1;; i++) {
        errno = 0;
        if (const OSErr e = FleDirGetIdxItm(parent, i, found, &pb))
            return FleDirErrSet(parent, name, kFleDirUse, e, errno);
        if (found[0] == name[0] && std::memcmp(found + 1, name + 1, name[0]) == 0)
            break;
    }
    // A folder inside the spool is never reached through a symbolic link:
    // one planted there would send the store's files, and the clean-up of
    // "Temporary", to a folder elsewhere.
    FSSpec item;
    Boolean link = kFalse;
    if (!aliasOk) {
        errno = 0;
        OSErr e = FSMakeFSSpec(global_fle->vRefNum, parent, name, &item);
        if (e == noErr)
            e = FSpIsLink(&item, &link);
        if (e != noErr)
            return FleDirErrSet(parent, name, kFleDirUse, e, errno);
        if (link)
            return FleDirErrSet(parent, name, kFleDirUse, noErr, 0, "it is a symbolic link, not a folder");
    }
    if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
        *id = pb.dirInfo.ioDrDirID;
        return 0;
    }
    if (!aliasOk)
        return FleDirErrSet(parent, name, kFleDirUse, noErr, 0, "it is a file, not a folder");
    FSSpec alias, target;
    if (FSMakeFSSpec(global_fle->vRefNum, parent, name, &alias) != noErr || FleAliRso(&target, &alias) != 0)
        return FleDirErrSet(parent, name, kFleDirUse, noErr, 0, "it is a file, not a folder nor an alias of one");
    global_fle->vRefNum = target.vRefNum;
    // The target must be an existing folder; it is not made here.
    if (FSMakeFSSpec(target.vRefNum, target.parID, target.name, &alias) != noErr)
        return FleDirErrSet(parent, name, kFleDirUse, noErr, 0, "the folder its alias points to is gone");
    return FleDirIntOne(false, target.parID, target.name, id);
}

// The path of one folder of the way to the spool: `name` in `parent`,
// followed when it is an alias file (or a link) of a folder.  False when it
// is missing or neither; *path then names it as it stands.
bool FleDirSplPthOne(SInt32 parent, ConstStr63Param name, SInt32 *id, std::string *path)
{
    char text[1024];
    FSSpec item;
    const OSErr made = FSMakeFSSpec(kOnSystemDisk, parent, name, &item);
    if ((made != noErr && made != fnfErr) || FSSpecToPath(&item, text, sizeof text) != noErr)
        return false;
    *path = text;
    if (made != noErr)
        return false;
    CInfoPBRec pb{};
    Str63 probe;
    std::memcpy(probe, name, size_t(name[0]) + 1);
    pb.hFileInfo.ioNamePtr = probe;
    pb.hFileInfo.ioVRefNum = item.vRefNum;
    pb.hFileInfo.ioDirID = parent;
    if (PBGetCatInfoSync(&pb) != noErr)
        return false;
    if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
        *id = pb.dirInfo.ioDrDirID;
        return true;
    }
    FSSpec target;
    if (FleAliRso(&target, &item) != 0 || FSSpecToPath(&target, text, sizeof text) != noErr)
        return false;
    *path = text;
    *id = PathToDirID(text);
    return *id != 0;
}

}  // namespace

std::string FleDirSplPth()
{
    SInt16 vRef;
    SInt32 prefs;
    std::string path;
    // Not made yet: where FleDirInt would make it.
    if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, &vRef, &prefs) != noErr)
        return PathCanonical(FindFolderPath(kPreferencesFolderType) + "/TovanoSpool/Mail Spool");
    SInt32 top = 0, spool = 0;
    if (!FleDirSplPthOne(prefs, kNamTop, &top, &path)) {
        if (path.empty())
            return {};
        return PathCanonical(path + "/Mail Spool");
    }
    (void)FleDirSplPthOne(top, kNamSpool, &spool, &path);  // a missing one is named all the same
    return PathCanonical(path);
}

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
    fle_dir_err = {};
    SInt16 vRef;
    SInt32 prefs;
    errno = 0;
    if (const OSErr e = FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &prefs))
        return FleDirErrSet(0, kNamPreferences, "create the configuration folder", e, errno);
    global_fle->vRefNum = vRef;
    SInt32 top;
    SInt16 err = FleDirIntOne(true, prefs, kNamTop, &top);
    if (err == 0)
        err = FleDirIntOne(true, top, kNamSpool, &global_fle->dirSpool);
    // The mail is the user's alone: the spool and everything in it are
    // made owner-only, what an older run left readable included.
    if (err == 0) {
        errno = 0;
        if (const OSErr e = FilesOwnerOnly(global_fle->vRefNum, top))
            err = FleDirErrSet(prefs, kNamTop, kFleDirPrv, e, errno);
    }
    if (err == 0) {
        errno = 0;
        if (const OSErr e = FilesOwnerOnly(global_fle->vRefNum, global_fle->dirSpool))
            err = FleDirErrSet(top, kNamSpool, kFleDirPrv, e, errno);
    }
    if (err == 0)
        err = FleDirIntSdr();
    if (err == 0)
        global_fle->spool_ready = 1;
    return err;
}

const FleDirErr &FleDirErrGet() { return fle_dir_err; }

SInt16 FleDirOwnErr(const std::string &path, const std::string &holder)
{
    fle_dir_err = {};
    fle_dir_err.path = path;
    fle_dir_err.action = kFleDirUse;
    fle_dir_err.reason = "it is in use by " + holder;
    DlgInfSetPrmStr(kNamSpool);
    return kErrFolder;
}

SInt16 FleDirIntSdr()
{
    fle_dir_err = {};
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
        (void)FlushVol(nullptr, global_fle->vRefNum);  // a hint: each save flushes and reports its own files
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
