// Finder information, the 'hfs ' record and alias resolution.
#include "shell/finder_info.h"

#include <cstring>

#include "platform/drag/drag.h"

namespace {

// A catalogue block set up to name `file` (the item in its parent folder).
// `name` keeps the block's name pointer valid for as long as the block.
void FdrCatPrp(CInfoPBRec *pb, Str255 name, const FSSpec *file)
{
    std::memset(pb, 0, sizeof *pb);
    std::memcpy(name, file->name, size_t(file->name[0]) + 1);
    pb->hFileInfo.ioNamePtr = name;
    pb->hFileInfo.ioVRefNum = file->vRefNum;
    pb->hFileInfo.ioDirID = file->parID;
    pb->hFileInfo.ioFDirIndex = 0;
}

// Reads the catalogue entry of a file (not a folder).
[[nodiscard]] OSErr FdrCatRed(CInfoPBRec *pb, Str255 name, const FSSpec *file)
{
    if (!file)
        return paramErr;
    FdrCatPrp(pb, name, file);
    OSErr err = PBGetCatInfoSync(pb);
    if (err == noErr && (pb->hFileInfo.ioFlAttrib & kioFlAttribDirMask))
        err = fnfErr;
    return err;
}

// Writes back what FdrCatRed read: the read leaves the file's own id where
// the folder id was, so the item is named again first.
[[nodiscard]] OSErr FdrCatWrt(CInfoPBRec *pb, const FSSpec *file)
{
    pb->hFileInfo.ioDirID = file->parID;
    pb->hFileInfo.ioFDirIndex = 0;
    return PBSetCatInfoSync(pb);
}

// Sets or clears one flag of a file.
void FdrBitTgl(const FSSpec *file, UInt16 mask, UInt8 on)
{
    CInfoPBRec pb;
    Str255 name;
    if (FdrCatRed(&pb, name, file) != noErr)
        return;
    UInt16 &flags = pb.hFileInfo.ioFlFndrInfo.fdFlags;
    flags = on ? UInt16(flags | mask) : UInt16(flags & ~mask);
    (void)FdrCatWrt(&pb, file);  // Finder flags and dates only: the file's contents are untouched either way
}

}  // namespace

void FdrFlgSet(const FSSpec *file, UInt16 flags)
{
    CInfoPBRec pb;
    Str255 name;
    if (FdrCatRed(&pb, name, file) != noErr)
        return;
    UInt16 current = pb.hFileInfo.ioFlFndrInfo.fdFlags;
    if (flags & kFdrFlgColour)
        current = UInt16((current & ~kFdrFlgColour) | (flags & kFdrFlgColour));
    current &= UInt16(~(kFdrFlgOnDesk | kFdrFlgInvisible | kFdrFlgInited));
    pb.hFileInfo.ioFlFndrInfo.fdFlags = current;
    (void)FdrCatWrt(&pb, file);  // Finder flags and dates only: the file's contents are untouched either way
}

void FdrBitCusTgl(const FSSpec *file, UInt8 on) { FdrBitTgl(file, kFdrFlgCusIcn, on); }

void FdrBitIniTgl(const FSSpec *file, UInt8 on) { FdrBitTgl(file, kFdrFlgNoInits, on); }

void FdrDatSet(const FSSpec *file, UInt32 created, UInt32 modified, UInt32 backedUp)
{
    CInfoPBRec pb;
    Str255 name;
    if (FdrCatRed(&pb, name, file) != noErr)
        return;
    pb.hFileInfo.ioFlCrDat = created;
    pb.hFileInfo.ioFlMdDat = modified;
    pb.hFileInfo.ioFlBkDat = backedUp;
    (void)FdrCatWrt(&pb, file);  // Finder flags and dates only: the file's contents are untouched either way
}

OSType FdrCreGet(const FSSpec *file)
{
    CInfoPBRec pb;
    Str255 name;
    if (FdrCatRed(&pb, name, file) != noErr)
        return kUnknownType;
    return pb.hFileInfo.ioFlFndrInfo.fdCreator;
}

OSErr FdrSpcTooHfs(FdrHfs *hfs, const FSSpec *spec)
{
    if (!hfs || !spec)
        return noErr;
    std::memset(hfs, 0, sizeof *hfs);
    hfs->fileSpec = *spec;
    CInfoPBRec pb;
    Str255 name;
    OSErr err = FdrCatRed(&pb, name, spec);
    if (err)
        return err;
    hfs->fileType = pb.hFileInfo.ioFlFndrInfo.fdType;
    hfs->fileCreator = pb.hFileInfo.ioFlFndrInfo.fdCreator;
    hfs->fdFlags = pb.hFileInfo.ioFlFndrInfo.fdFlags;
    return noErr;
}

// The 'hfs ' record is the Drag Manager's file flavor, stored the same way.
static_assert(kFdrHfsSiz == UInt32(kHFSFlavorSize));

void FdrHfsPut(const FdrHfs *hfs, UInt8 out[kFdrHfsSiz])
{
    const HFSFlavor flavor{hfs->fileType, hfs->fileCreator, hfs->fdFlags, hfs->fileSpec};
    DragPackHFSFlavor(&flavor, out);
}

bool FdrHfsGet(FdrHfs *hfs, const void *bytes, long size)
{
    if (!hfs || !bytes || size < long(kFdrHfsSiz))
        return false;
    HFSFlavor flavor;
    if (DragUnpackHFSFlavor(bytes, kHFSFlavorSize, &flavor) != noErr)
        return false;
    std::memset(hfs, 0, sizeof *hfs);
    hfs->fileType = flavor.fileType;
    hfs->fileCreator = flavor.fileCreator;
    hfs->fdFlags = flavor.fdFlags;
    hfs->fileSpec = flavor.fileSpec;
    return true;
}

void FdrGetLoc(Point *where, const FSSpec *file)
{
    if (!where || !file)
        return;
    CInfoPBRec pb;
    Str255 name;
    if (FdrCatRed(&pb, name, file) == noErr)
        *where = pb.hFileInfo.ioFlFndrInfo.fdLocation;
}

OSErr FdrAliRso(FSSpec *target, const FSSpec *from, AliasHandle alias)
{
    if (!target || !alias)
        return paramErr;
    UInt32 rules = kARMMountVol | kARMNoUI | kARMSearch | kARMMultVols;
    if (from)
        rules |= kARMSearchRelFirst;
    SInt16 count = 1;
    Boolean needsUpdate = false;
    FSSpec found;
    OSErr err = MatchAlias(from, rules, alias, &count, &found, &needsUpdate, nullptr, nullptr);
    if (err)
        return err;
    if (count != 1)
        return fnfErr;
    *target = found;
    if (needsUpdate) {
        Boolean changed = false;
        err = UpdateAlias(from, target, alias, &changed);
    }
    return err;
}
