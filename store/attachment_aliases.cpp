// Attachment alias files.
#include "store/attachment_aliases.h"

#include <cstring>
#include <string>

#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/file_media.h"
#include "platform/files/files.h"
#include "platform/memory/byte_order.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"

bool FleHfsGet(Handle data, FleHfs *record)
{
    if (!data || GetHandleSize(data) < Size(kFleHfsSiz))
        return false;
    const auto *p = reinterpret_cast<const UInt8 *>(*data);
    if (p[16] > 63)
        return false;
    std::memset(record, 0, sizeof *record);
    record->fileType = GetU32BE(p);
    record->fileCreator = GetU32BE(p + 4);
    record->fdFlags = GetU16BE(p + 8);
    record->fileSpec.vRefNum = GetS16BE(p + 10);
    record->fileSpec.parID = GetS32BE(p + 12);
    std::memcpy(record->fileSpec.name, p + 16, size_t(p[16]) + 1);
    return true;
}

void FleHfsPut(const FleHfs *record, Handle data)
{
    auto *p = reinterpret_cast<UInt8 *>(*data);
    std::memset(p, 0, kFleHfsSiz);
    PutU32BE(p, record->fileType);
    PutU32BE(p + 4, record->fileCreator);
    PutU16BE(p + 8, record->fdFlags);
    PutS16BE(p + 10, record->fileSpec.vRefNum);
    PutU32BE(p + 12, UInt32(record->fileSpec.parID));
    const size_t n = record->fileSpec.name[0] > 63 ? 63 : record->fileSpec.name[0];
    p[16] = UInt8(n);
    std::memcpy(p + 17, record->fileSpec.name + 1, n);
}

SInt16 FleAliNew(FSSpec *spec, const FleHfs *dragged)
{
    AliasHandle alias = nullptr;
    if (NewAlias(&dragged->fileSpec, &dragged->fileSpec, &alias) != noErr || !alias)
        return kErrMemory;
    Str255 name;
    TxtTmpGet(name, ".atc");
    if (name[0] > 31)
        name[0] = 31;
    OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirAttachments, name, spec);
    if (err != noErr && err != fnfErr) {
        DisposeHandle(reinterpret_cast<Handle>(alias));
        return kErrCreate;
    }
    // An existing file of that name belongs to another draft: never reuse it.
    FleRep(spec);
    FSpCreateResFile(spec, dragged->fileCreator, dragged->fileType, 0);
    if (ResError() != noErr) {
        DisposeHandle(reinterpret_cast<Handle>(alias));
        return kErrCreate;
    }
    SInt16 saved = CurResFile();
    SInt16 ref = FSpOpenResFile(spec, fsRdWrPerm);
    if (ref < 0) {
        DisposeHandle(reinterpret_cast<Handle>(alias));
        UseResFile(saved);
        return kErrCreate;
    }
    AddResource(reinterpret_cast<Handle>(alias), kFleAliRscTyp, 0, dragged->fileSpec.name);
    SInt16 result = 0;
    if (ResError() != noErr) {
        DisposeHandle(reinterpret_cast<Handle>(alias));
        result = kErrCreate;
    } else {
        WriteResource(reinterpret_cast<Handle>(alias));
        if (ResError() != noErr)
            result = kErrCreate;
    }
    CloseResFile(ref);  // releases the resource handle too
    if (ResError() != noErr)
        result = kErrCreate;
    UseResFile(saved);
    if (result == 0)
        FleAliSetBit(spec);
    return result;
}

SInt16 FleAliRso(FSSpec *target, const FSSpec *aliasFile)
{
    SInt16 saved = CurResFile();
    SInt16 ref = FSpOpenResFile(aliasFile, fsRdPerm);
    if (ref < 0) {
        UseResFile(saved);
        return kErrRead;
    }
    SInt16 result = kErrRead;
    Handle h = Get1Resource(kFleAliRscTyp, 0);
    if (h) {
        Boolean changed = 0;
        SInt16 count = 1;
        if (MatchAlias(aliasFile, kARMNoUI | kARMSearch, reinterpret_cast<AliasHandle>(h), &count, target, &changed,
                       nullptr, nullptr) == noErr &&
            count == 1)
            result = 0;
    }
    CloseResFile(ref);
    UseResFile(saved);
    return result;
}

bool FleAliOwnCpy(const FSSpec *aliasFile, FSSpec *copy)
{
    if (!global_fle || FleAliRso(copy, aliasFile) != 0)
        return false;
    if (copy->vRefNum != global_fle->vRefNum)
        return false;
    if (copy->parID != global_fle->dirAttachments) {
        // Or in a folder of its own there (a name another copy held).
        CInfoPBRec pb;
        std::memset(&pb, 0, sizeof pb);
        pb.dirInfo.ioVRefNum = copy->vRefNum;
        pb.dirInfo.ioDrDirID = copy->parID;
        pb.dirInfo.ioFDirIndex = -1;
        if (PBGetCatInfoSync(&pb) != noErr || pb.dirInfo.ioDrParID != global_fle->dirAttachments)
            return false;
    }
    FInfo info;
    return FSpGetFInfo(copy, &info) == noErr && !(info.fdFlags & kIsAlias) && info.fdType != FOUR_CHAR_CODE("Attc");
}

SInt16 FleAliOwnDup(FleHfs *record, const FSSpec *copy)
{
    FInfo info{};
    if (FSpGetFInfo(copy, &info) != noErr)
        return kErrOpenRead;
    FSSpec twin{};
    std::string real;  // the name on disk, when the copy's name is a stand-in for it
    (void)FSpRealName(copy, &real);
    if (FleTmpGen(&twin, info.fdCreator, info.fdType, copy->name, "", kTmpPlcAta, 0, real.empty() ? nullptr : real.c_str()))
        return kErrCreate;
    PavFio *in = PavFioOpn(copy, 32768, 0, 0, nullptr, nullptr);
    PavFio *out = in ? PavFioOpn(&twin, 32768, 1, 0, nullptr, nullptr) : nullptr;
    SInt16 result = in && out ? 0 : kErrCreate;
    for (UInt8 byte; !result;) {
        const OSErr err = PavFioGtc(in, &byte);
        if (err == eofErr)
            break;
        if (err != noErr || PavFioPtc(out, byte) != noErr)
            result = kErrCreate;
    }
    if (in)
        (void)PavFioCls(in);  // a read stream: nothing to lose
    if (out && PavFioCls(out) != noErr && !result)
        result = kErrCreate;
    if (!result) {
        // What the original said of its bytes goes with them.
        std::string media, charset;
        FSpGetMediaType(copy, &media, &charset);
        if (!media.empty() || !charset.empty())
            (void)FSpSetMediaType(&twin, media, charset);  // unkept, the type comes from the name as for any file
        (void)FSpSetContentId(&twin, FSpGetContentId(copy));  // unkept, a page's picture is then only a file
    }
    FleHfs target{info.fdType, info.fdCreator, 0, twin};
    FSSpec alias{};
    if (!result)
        result = FleAliNew(&alias, &target);
    if (result) {
        (void)FSpDelete(&twin);  // a stray copy only takes room; the error is answered
        return result;
    }
    record->fileSpec = alias;
    return 0;
}

void FleAliSetBit(const FSSpec *spec)
{
    FInfo info;
    if (FSpGetFInfo(spec, &info) != noErr)
        return;
    info.fdFlags |= kIsAlias;
    (void)FSpSetFInfo(spec, &info);  // only the Finder's alias flag: the alias itself is saved
}

SInt16 FleCpyAta(FleHfs *record, ConstStr63Param newName)
{
    FSSpec copy = record->fileSpec;
    std::memcpy(copy.name, newName, size_t(newName[0] > 63 ? 63 : newName[0]) + 1);
    if (newName[0] > 63)
        copy.name[0] = 63;
    // Names made from the clock can meet a file made in the same tick: the
    // copy never takes over another draft's alias file.
    FleRep(&copy);
    FSpCreateResFile(&copy, record->fileCreator, record->fileType, 0);
    if (ResError() != noErr)
        return kErrCreate;
    FleAliSetBit(&copy);
    PavFio *out = PavFioOpn(&copy, 32768, 1, 1, nullptr, nullptr);
    if (!out) {
        DlgInfSetPrmStr(copy.name);
        return PavFioOpnCod(kErrOpenWrite);
    }
    PavFio *in = PavFioOpn(&record->fileSpec, 32768, 0, 1, nullptr, nullptr);
    if (!in) {
        (void)PavFioCls(out);  // already failing: that error is answered
        DlgInfSetPrmStr(record->fileSpec.name);
        return PavFioOpnCod(kErrOpenRead);
    }
    SInt16 result = 0;
    for (;;) {
        UInt8 byte;
        OSErr err = PavFioGtc(in, &byte);
        if (err == eofErr)
            break;
        if (err != noErr || PavFioPtc(out, byte) != noErr) {
            result = kErrCreate;
            break;
        }
    }
    // The new fork was made with an empty resource map: cut what the copy
    // did not cover.
    if (result == 0 && (PavFioFrh(out) != noErr || SetEOF(out->refNum, long(out->transferred)) != noErr))
        result = kErrCreate;
    (void)PavFioCls(in);  // a read stream: nothing to lose
    // A resource fork reaches the disk when it is closed: a copy whose close
    // failed holds no alias the record could point at.
    if (PavFioCls(out) != noErr && result == 0)
        result = kErrCreate;
    if (result == 0)
        record->fileSpec = copy;
    return result;
}
