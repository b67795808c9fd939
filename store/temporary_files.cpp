// Temporary files and their clean-up.
#include "store/temporary_files.h"

#include <cstring>

#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "platform/files/owner_only.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

void FleTmpNamSaf(ConstStr255Param wanted, Str255 name)
{
    size_t n = 0;
    for (size_t i = 1; i <= wanted[0]; i++) {
        const UInt8 c = wanted[i];
        if (c < 0x20 || c == 0x7F || c == ':' || c == '/')
            continue;
        name[++n] = c;
    }
    name[0] = UInt8(n);
    if ((n == 1 && name[1] == '.') || (n == 2 && name[1] == '.' && name[2] == '.')) {
        name[0] = 0;
    } else if (n >= 2 && name[1] == '.' && name[2] == '_') {
        std::memmove(name + 1, name + 2, n - 1);
        name[0] = UInt8(n - 1);
    }
}

void FleTmpNamCut(ConstStr255Param wanted, Str63 name)
{
    size_t n = wanted[0];
    if (n <= 28) {
        std::memcpy(name, wanted, n + 1);
        return;
    }
    // Cut on character boundaries: a half character is no name at all.
    const size_t head = FleNamCutLen(wanted + 1, 18);
    size_t tail = n - 8;
    if (CharacterByteType(wanted + 1, long(tail), FileNameScript()) == smLastByte)
        tail++;
    std::memcpy(name + 1, wanted + 1, head);
    name[head + 1] = '.';
    name[head + 2] = '.';
    std::memcpy(name + head + 3, wanted + 1 + tail, n - tail);
    name[0] = UInt8(head + 2 + n - tail);
}

SInt16 FleTmpGen(FSSpec *spec, OSType creator, OSType type, ConstStr255Param wanted, const char *suffix,
                 Boolean toDesktop, Boolean customIcon)
{
    (void)customIcon;
    SInt16 vRef = global_fle->vRefNum;
    SInt32 dir = toDesktop == kTmpPlcAta ? global_fle->dirAttachments : global_fle->dirTemporary;
    if (toDesktop == kTmpPlcDsk) {
        if (FindFolder(kOnSystemDisk, kDesktopFolderType, kDontCreateFolder, &vRef, &dir) != noErr) {
            DlgInfSetPrmTxt("Desktop Folder");
            return kErrNoDesktop;
        }
    }
    Str63 name;
    Str255 safe;
    safe[0] = 0;
    if (wanted)
        FleTmpNamSaf(wanted, safe);
    if (safe[0] != 0) {
        FleTmpNamCut(safe, name);
    } else {
        Str255 tmp;
        TxtTmpGet(tmp, suffix ? suffix : "");
        if (tmp[0] > 31)
            tmp[0] = 31;
        std::memcpy(name, tmp, size_t(tmp[0]) + 1);
    }
    // A type or creator not known yet is asked of the extension mapping;
    // only the unknown ones are replaced.
    if (creator == kUnknownType || type == kUnknownType) {
        OSType mappedCreator, mappedType;
        if (FleShlIcfOst(name, &mappedCreator, &mappedType) == 0) {
            if (creator == kUnknownType)
                creator = mappedCreator;
            if (type == kUnknownType)
                type = mappedType;
        }
    }
    OSErr err = FSMakeFSSpec(vRef, dir, name, spec);
    if (err != noErr && err != fnfErr)
        return kErrCreate;
    FleRep(spec);
    // A file on the desktop is the user's: the data alone, no Finder
    // information beside it.
    if (toDesktop == kTmpPlcDsk)
        return FSpCreate(spec, kUnknownType, kUnknownType, 0) == noErr ? 0 : kErrCreate;
    // A forward's copy keeps its type and creator, but a resource fork only
    // when its part brings one: an empty one would still go out as
    // AppleDouble.
    if (toDesktop == kTmpPlcAta)
        return FSpCreate(spec, creator, type, 0) == noErr ? 0 : kErrCreate;
    FSpCreateResFile(spec, creator, type, 0);
    if (ResError() != noErr)
        return kErrCreate;
    return 0;
}

SInt16 FleTmpPut(FSSpec *spec, const void *data, long length, OSType creator, OSType type, ConstStr255Param wanted,
                 Boolean toDesktop, const char *suffix)
{
    if (!data || length <= 0)
        return 0;
    SInt16 result = FleTmpGen(spec, creator, type, wanted, suffix ? suffix : ".tmp", toDesktop, 0);
    if (result)
        return result;
    SInt16 ref;
    if (FSpOpenDF(spec, fsWrPerm, &ref) != noErr)
        return kErrCreate;
    long count = length;
    OSErr err = FSWrite(ref, &count, data);
    if (err == noErr && count != length)
        err = ioErr;
    OSErr cerr = FSClose(ref);
    if (err != noErr || cerr != noErr) {
        (void)FSpDelete(spec);  // a partial temporary file: the folder is emptied at start
        return kErrWrite;
    }
    return 0;
}

void FleTmpDelAll()
{
    if (!global_fle || !global_fle->spool_ready)
        return;
    // "Temporary" replaced by a link since start-up: its target's files are
    // not ours to delete.
    static const unsigned char kNamTemporary[] = "\x09Temporary";
    FSSpec folder;
    Boolean link = kTrue;
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kNamTemporary, &folder) != noErr ||
        FSpIsLink(&folder, &link) != noErr || link)
        return;
    for (SInt16 index = 1;;) {
        Str63 name;
        CInfoPBRec pb;
        std::memset(&pb, 0, sizeof pb);
        name[0] = 0;
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioVRefNum = global_fle->vRefNum;
        pb.hFileInfo.ioDirID = global_fle->dirTemporary;
        pb.hFileInfo.ioFDirIndex = index;
        if (PBGetCatInfoSync(&pb) != noErr)
            return;
        if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
            index++;
            continue;
        }
        if (HDelete(global_fle->vRefNum, global_fle->dirTemporary, name) != noErr)
            return;
    }
}
