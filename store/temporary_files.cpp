// Temporary files and their clean-up.
#include "store/temporary_files.h"

#include <cstring>
#include <string>
#include <string_view>

#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "platform/files/file_names.h"
#include "platform/files/owner_only.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/mime_parts.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

void FleTmpNamSaf(ConstStr255Param wanted, Str255 name)
{
    size_t n = 0;
    for (size_t i = 1; i <= wanted[0]; i++) {
        const UInt8 c = wanted[i];
        if (c < 0x20 || c == 0x7F)
            continue;
        name[++n] = c == ':' || c == '/' ? UInt8(kFleTmpSep) : c;
    }
    name[0] = UInt8(n);
    bool blank = true;
    for (size_t i = 1; i <= n && blank; i++)
        blank = name[i] == ' ';
    if (blank || (n == 1 && name[1] == '.') || (n == 2 && name[1] == '.' && name[2] == '.')) {
        name[0] = 0;
    } else if (n >= 2 && name[1] == '.' && name[2] == '_') {
        std::memmove(name + 1, name + 2, n - 1);
        name[0] = UInt8(n - 1);
    }
}

std::string FleTmpNamFit(const std::string &name, size_t cap, bool utf8)
{
    if (name.size() <= cap)
        return name;
    auto head = [utf8](const std::string &text, size_t limit) {
        if (utf8)
            return text.substr(0, files::Utf8CutLength(text, limit));
        return text.substr(0, FleNamCutLen(reinterpret_cast<const unsigned char *>(text.data()), limit));
    };
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 16 || name.size() - dot >= cap)
        return head(name, cap);
    const std::string extension = name.substr(dot);
    return head(name, cap - extension.size()) + extension;
}

void FleTmpNamCut(ConstStr255Param wanted, Str63 name)
{
    size_t n = wanted[0];
    if (n <= kFleTmpNamCut) {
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

namespace {

constexpr OSType kUnknown = FOUR_CHAR_CODE("????");

// The longest head of a UTF-8 text within `cap` bytes that ends between
// characters.
std::string FleTmpUtfCut(const std::string &text, size_t cap) { return text.substr(0, files::Utf8CutLength(text, cap)); }

// Whether an item of the name is in the folder.
bool FleTmpTkn(SInt16 vRef, SInt32 dir, ConstStr63Param name)
{
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    Str63 probe;
    std::memcpy(probe, name, size_t(name[0]) + 1);
    pb.hFileInfo.ioNamePtr = probe;
    pb.hFileInfo.ioVRefNum = vRef;
    pb.hFileInfo.ioDirID = dir;
    return PBGetCatInfoSync(&pb) == noErr;
}

// A new folder of its own in "Attachments" for a forward's copy whose name
// a file there has: named from the clock, made unique.  Its id, 0 when it
// cannot be made.
SInt32 FleTmpAtaFdrNew(SInt16 vRef, FSSpec *made = nullptr)
{
    Str255 tmp;
    TxtTmpGet(tmp, "");
    if (tmp[0] > 31)
        tmp[0] = 31;
    FSSpec folder;
    const OSErr err = FSMakeFSSpec(vRef, global_fle->dirAttachments, tmp, &folder);
    if (err != noErr && err != fnfErr)
        return 0;
    FleRep(&folder);
    SInt32 id = 0;
    if (FSpDirCreate(&folder, smSystemScript, &id) != noErr)
        return 0;
    if (made)
        *made = folder;
    return id;
}

// A name from mail in UTF-8 made a name of one file: without control
// bytes, each ':' and '/' made kFleTmpSep; a leading "._" loses its '.';
// cut between characters within the 255 bytes a file name holds.  Empty
// for a name that names nothing.
std::string FleTmpUtfSaf(const char *real)
{
    std::string safe;
    for (const char ch : std::string_view(real)) {
        const UInt8 c = UInt8(ch);
        if (c >= 0x20 && c != 0x7F)
            safe += c == ':' || c == '/' ? kFleTmpSep : ch;
    }
    if (safe == "." || safe == ".." || safe.find_first_not_of(' ') == std::string::npos)
        return {};
    if (safe.compare(0, 2, "._") == 0)
        safe.erase(0, 1);
    return FleTmpNamFit(safe, 255, true);
}

// Gives a file just made its name as the file system holds it.  In
// "Attachments" a name taken there puts the file into a folder of its own,
// so that it is sent under that name; elsewhere ".1", ".2", ... are added.
// A file that cannot be renamed keeps the name it was made under.
void FleTmpUtfSet(FSSpec *spec, const std::string &real, UInt8 place)
{
    OSErr err = FSpRenameOnDisk(spec, real.c_str());
    if (err == dupFNErr && place == kTmpPlcAta) {
        FSSpec folder;
        const SInt32 own = FleTmpAtaFdrNew(spec->vRefNum, &folder);
        if (own == 0 || FSpCatMove(spec, &folder) != noErr)
            return;
        spec->parID = own;
        (void)FSpRenameOnDisk(spec, real.c_str());
        return;
    }
    for (int counter = 1; err == dupFNErr && counter < 1000; counter++) {
        const std::string suffix = "." + std::to_string(counter);
        err = FSpRenameOnDisk(spec, (FleTmpUtfCut(real, 255 - suffix.size()) + suffix).c_str());
    }
}

}  // namespace

bool FleTmpPlcUsr(UInt8 place) { return place == kTmpPlcDsk || place == kTmpPlcOut; }

void FleTmpAtaFdrDel(const FSSpec *copy)
{
    if (!global_fle || !copy || copy->vRefNum != global_fle->vRefNum || copy->parID == global_fle->dirAttachments)
        return;
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    Str63 name;
    name[0] = 0;
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioVRefNum = copy->vRefNum;
    pb.dirInfo.ioDrDirID = copy->parID;
    pb.dirInfo.ioFDirIndex = -1;
    if (PBGetCatInfoSync(&pb) != noErr || pb.dirInfo.ioDrParID != global_fle->dirAttachments ||
        pb.dirInfo.ioDrNmFls != 0)
        return;
    (void)HDelete(copy->vRefNum, global_fle->dirAttachments, name);  // an empty folder left only takes a name
}

namespace {

SInt16 FleTmpMak(FSSpec *spec, OSType creator, OSType type, ConstStr255Param wanted, const char *suffix,
                 UInt8 toDesktop)
{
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
    } else if (wanted && wanted[0] != 0) {
        // A name that names nothing ("..", "a/"): a plain one the file can
        // be opened and sent under, with the extension its type gives.
        Str255 plain;
        PavMscC2P(plain, (std::string("Attachment") + (suffix && std::strcmp(suffix, ".tmp") ? suffix : "")).c_str());
        FleTmpNamCut(plain, name);
    } else {
        Str255 tmp;
        TxtTmpGet(tmp, suffix ? suffix : "");
        if (tmp[0] > 31)
            tmp[0] = 31;
        std::memcpy(name, tmp, size_t(tmp[0]) + 1);
    }
    // A type or creator not known yet is asked of the extension mapping;
    // only the unknown ones are replaced.
    if (creator == kUnknown || type == kUnknown) {
        OSType mappedCreator, mappedType;
        if (FleShlIcfOst(name, &mappedCreator, &mappedType) == 0) {
            if (creator == kUnknown)
                creator = mappedCreator;
            if (type == kUnknown)
                type = mappedType;
        }
    }
    // A forward's copy is sent under its name, so it keeps it whole: a
    // name taken in "Attachments" puts the copy in a folder of its own.
    if (toDesktop == kTmpPlcAta && FleTmpTkn(vRef, dir, name)) {
        dir = FleTmpAtaFdrNew(vRef);
        if (dir == 0)
            return kErrCreate;
    }
    OSErr err = FSMakeFSSpec(vRef, dir, name, spec);
    if (err != noErr && err != fnfErr)
        return kErrCreate;
    FleRep(spec);
    // A file for other programs is the data alone: no Finder information,
    // which would only leave a sidecar beside it.
    if (FleTmpPlcUsr(toDesktop))
        return FSpCreate(spec, kUnknown, kUnknown, 0) == noErr ? 0 : kErrCreate;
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

}  // namespace

SInt16 FleTmpGen(FSSpec *spec, OSType creator, OSType type, ConstStr255Param wanted, const char *suffix,
                 Boolean toDesktop, Boolean customIcon, const char *real)
{
    // A wanted name longer than a short name holds is kept whole on disk,
    // as a real name in UTF-8 is.
    std::string longName;
    if (!real && wanted && wanted[0] > kFleTmpNamCut &&
        files::ScriptTextToUtf8(std::string(reinterpret_cast<const char *>(wanted + 1), wanted[0]), FileNameScript(),
                                longName))
        real = longName.c_str();
    const std::string realSafe = real ? FleTmpUtfSaf(real) : std::string();
    const SInt16 made = FleTmpMak(spec, creator, type, wanted, suffix, toDesktop);
    if (made == 0 && !realSafe.empty())
        FleTmpUtfSet(spec, realSafe, toDesktop);
    (void)customIcon;
    return made;
}

SInt16 FleTmpPut(FSSpec *spec, const void *data, long length, OSType creator, OSType type, ConstStr255Param wanted,
                 Boolean toDesktop, const char *suffix, const char *real)
{
    if (length < 0 || (!data && length > 0))
        return kErrCreate;
    SInt16 result = FleTmpGen(spec, creator, type, wanted, suffix ? suffix : ".tmp", toDesktop, 0, real);
    if (result)
        return result;
    SInt16 ref;
    if (FSpOpenDF(spec, fsWrPerm, &ref) != noErr)
        return kErrCreate;
    long count = length;
    OSErr err = length > 0 ? FSWrite(ref, &count, data) : OSErr(noErr);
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
