// Packing and unpacking the file flavors, and making them for files.
#include "platform/drag/hfs_flavors.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "platform/services/internet_config.h"

namespace {

// Turns file flavor records into fixed big-endian byte layouts and back, builds an HFSFlavor for a
// file from its Finder information, and writes a path as a file URL. The fields are stored one by
// one at set offsets, so the bytes do not depend on the compiler's padding or the machine's byte
// order. Starting from a path, DragHFSFlavorForPath makes the spec and DragHFSFlavorForSpec does
// the rest, turning to the name's extension when the file has no useful type.
constexpr OSType kUnknownCode = FOUR_CHAR_CODE("????");

// Type and creator by the name's extension, through the same mapping that
// Internet Config answers.  Leaves them as they are when it knows none.
void typeByExtension(const FSSpec *spec, HFSFlavor *flavor)
{
    ICInstance inst = nullptr;
    if (ICStart(&inst, FOUR_CHAR_CODE("Tvno")) != noErr)
        return;
    ICMapEntry entry;
    if (ICMapFilename(inst, spec->name, &entry) == noErr) {
        flavor->fileType = entry.fileType;
        flavor->fileCreator = entry.fileCreator;
    }
    (void)ICStop(inst);  // stopping has nothing left to lose
}

}  // namespace

void DragPackHFSFlavor(const HFSFlavor *flavor, void *out)
{
    auto *p = static_cast<UInt8 *>(out);
    // Clears the bytes after a short name, which would otherwise carry whatever was in the
    // caller's buffer.
    std::memset(p, 0, kHFSFlavorSize);
    PutU32BE(p, flavor->fileType);
    PutU32BE(p + 4, flavor->fileCreator);
    PutU16BE(p + 8, flavor->fdFlags);
    PutU16BE(p + 10, UInt16(flavor->fileSpec.vRefNum));
    PutU32BE(p + 12, UInt32(flavor->fileSpec.parID));
    // The name is a Pascal string with its length in byte 0. A five-letter name puts 5 at offset
    // 16 and its letters at 17 to 21.
    const UInt8 n = std::min<UInt8>(flavor->fileSpec.name[0], 63);
    p[16] = n;
    std::memcpy(p + 17, flavor->fileSpec.name + 1, n);
}

OSErr DragUnpackHFSFlavor(const void *data, Size size, HFSFlavor *flavor)
{
    if (!data || !flavor || size != kHFSFlavorSize)
        return cantGetFlavorErr;
    const auto *p = static_cast<const UInt8 *>(data);
    // A length above 63 is refused here, whereas packing cuts it; the copy below trusts this byte
    // as its count.
    if (p[16] > 63)
        return cantGetFlavorErr;
    HFSFlavor f{};
    f.fileType = GetU32BE(p);
    f.fileCreator = GetU32BE(p + 4);
    f.fdFlags = GetU16BE(p + 8);
    f.fileSpec.vRefNum = SInt16(GetU16BE(p + 10));
    f.fileSpec.parID = SInt32(GetU32BE(p + 12));
    // One more than the length, to take the length byte along with the letters.
    std::memcpy(f.fileSpec.name, p + 16, std::size_t(p[16]) + 1);
    *flavor = f;
    return noErr;
}

void DragPackPromiseHFSFlavor(const PromiseHFSFlavor *promise, void *out)
{
    auto *p = static_cast<UInt8 *>(out);
    PutU32BE(p, promise->fileType);
    PutU32BE(p + 4, promise->fileCreator);
    // The flags take two bytes, so the next field starts at 10, which is not a multiple of four.
    PutU16BE(p + 8, promise->fdFlags);
    PutU32BE(p + 10, promise->promisedFlavor);
}

OSErr DragUnpackPromiseHFSFlavor(const void *data, Size size, PromiseHFSFlavor *promise)
{
    if (!data || !promise || size != kPromiseHFSFlavorSize)
        return cantGetFlavorErr;
    const auto *p = static_cast<const UInt8 *>(data);
    promise->fileType = GetU32BE(p);
    promise->fileCreator = GetU32BE(p + 4);
    promise->fdFlags = GetU16BE(p + 8);
    promise->promisedFlavor = GetU32BE(p + 10);
    return noErr;
}

OSErr DragHFSFlavorForSpec(const FSSpec *spec, HFSFlavor *flavor)
{
    if (!spec || !flavor)
        return paramErr;
    FInfo info{};
    if (OSErr err = FSpGetFInfo(spec, &info))
        return err;
    HFSFlavor f{};
    f.fileSpec = *spec;
    f.fileType = info.fdType;
    f.fileCreator = info.fdCreator;
    f.fdFlags = info.fdFlags;
    // The extension is tried only when the file's own type is missing or unknown. The creator is
    // then replaced too, but the Finder flags stay.
    if (f.fileType == kUnknownCode || f.fileType == 0)
        typeByExtension(spec, &f);
    *flavor = f;
    return noErr;
}

OSErr DragHFSFlavorForPath(const char *path, HFSFlavor *flavor)
{
    FSSpec spec{};
    if (OSErr err = PathToFSSpec(path, &spec))
        return err;
    return DragHFSFlavorForSpec(&spec, flavor);
}

std::string DragFileURL(const char *path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char *c = path; *c; ++c) {
        // Unsigned, because a plain char may be negative and would then index outside kHex. Byte
        // 0xC3 splits into 12 and 3, giving "%C3".
        const auto b = UInt8(*c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) {
            url += char(b);
        } else {
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 15];
        }
    }
    return url;
}
