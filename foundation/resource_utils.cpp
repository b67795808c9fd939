// Resource, file and icon helpers of the foundation library.
#include "foundation/resource_utils.h"

#include <cstring>

SInt16 PavRscOpn(const FSSpec *file, SInt8 permission)
{
    const SInt16 ref = FSpOpenResFile(file, permission);
    return ResError() != noErr ? SInt16(-1) : ref;
}

OSErr PavRscCre(const FSSpec *file, OSType creator, OSType type, ScriptCode script)
{
    FSpCreateResFile(file, creator, type, script);
    return ResError();
}

void PavRscCls(SInt16 refNum) { CloseResFile(refNum); }

Handle PavRscGetRsc(ResType type, SInt16 id)
{
    Handle h = GetResource(type, id);
    return ResError() != noErr ? nullptr : h;
}

Handle PavRscGetOneRsc(ResType type, SInt16 id)
{
    Handle h = Get1Resource(type, id);
    return ResError() != noErr ? nullptr : h;
}

void PavFleFluVol(SInt16 vRefNum) { (void)FlushVol(nullptr, vRefNum); }  // a hint: each save flushes its own files

void PavFlePthGet(SInt16 vRefNum, SInt32 dirID, Str255 path)
{
    path[0] = 0;
    SInt32 cur = dirID;
    for (int depth = 0; depth < 1000; depth++) {
        Str255 name;
        CInfoPBRec pb{};
        pb.dirInfo.ioNamePtr = name;
        pb.dirInfo.ioVRefNum = vRefNum;
        pb.dirInfo.ioFDirIndex = -1;
        pb.dirInfo.ioDrDirID = cur;
        if (PBGetCatInfoSync(&pb) != noErr)
            return;
        const size_t add = size_t(name[0]) + 1;
        if (path[0] + add > 255)
            return;
        std::memmove(path + 1 + add, path + 1, path[0]);
        std::memcpy(path + 1, name + 1, name[0]);
        path[add] = ':';
        path[0] = UInt8(path[0] + add);
        if (cur == fsRtDirID)
            return;
        cur = pb.dirInfo.ioDrParID;
    }
}

IconSuiteRef PavIcnGetSut(SInt16 resID, UInt8 preferFamily)
{
    IconSuiteRef suite = nullptr;
    if (preferFamily) {
        if (Handle family = GetResource(FOUR_CHAR_CODE("icns"), resID)) {
            HNoPurge(family);
            if (IconFamilyToIconSuite(family, kSelectorAllAvailableData, &suite) == noErr)
                return suite;
        }
    }
    if (GetIconSuite(&suite, resID, kSelectorAllAvailableData) != noErr)
        return nullptr;
    return suite;
}

void PavIcnPlt(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID, IconSuiteRef suite,
               UInt8 useSuite)
{
    if (useSuite) {
        if (suite) {
            (void)PlotIconSuite(rect, align, transform, suite);  // an icon that cannot be drawn leaves its place blank
            return;
        }
        if (IconSuiteRef loaded = PavIcnGetSut(resID, 1)) {
            (void)PlotIconSuite(rect, align, transform, loaded);  // an icon that cannot be drawn leaves its place blank
            (void)DisposeIconSuite(loaded, kTrue);  // fails only for a null suite
            return;
        }
    }
    (void)PlotIconID(rect, align, transform, resID);  // an icon that cannot be drawn leaves its place blank
}
