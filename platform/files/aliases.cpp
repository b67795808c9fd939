// Alias Manager over our own 'alis' record (layout in aliases.h).
#include "platform/files/aliases.h"

#include "platform/files/catalogue.h"
#include "platform/files/file_specs.h"
#include "platform/memory/memory.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace files;

namespace {

// Turns the location of a file or folder into one packed record in a handle, and a record back
// into a location. NewAlias and UpdateAlias gather the target's details with Fill and pack them
// with Encode; ResolveAlias and MatchAlias unpack with Decode and hand the result to Locate.
// AliasData is the form in between, so Encode and Decode must handle the same fields in the same
// order. Nothing is remembered here between calls; ids stored in a record are looked up in the
// catalogue.
constexpr UInt16 kFormatVersion = 1;
// 4 + 2 + 4 + 2 + 4 + 4 + 4 + 4 + 1 + 1 bytes; Decode turns down a handle smaller than this before
// it reads a field.
constexpr size_t kFixedSize = 30;  // up to the name's length byte
constexpr size_t kMaxPath = 4096;

struct AliasData {
    OSType userType = 0;
    SInt32 parentId = 0;
    OSType fileType = 0;
    OSType creator = 0;
    SInt32 targetId = 0;
    bool isFolder = false;
    std::string name;
    std::string absolutePath;
    std::string relativePath;
};

// The total is known only once the three strings are in, so the size field goes out as 0 and is
// patched at the end. A name of 3 bytes, an absolute path of 6 and a relative path of 3 give 30 +
// 3 + 2 + 6 + 2 + 3 = 46.
std::vector<std::uint8_t> Encode(const AliasData &a)
{
    ByteWriter w;
    w.u32(a.userType);
    w.u16(0);  // size, set below
    w.u32(kAliasRecordMagic);
    w.u16(kFormatVersion);
    w.s32(a.parentId);
    w.u32(a.fileType);
    w.u32(a.creator);
    w.s32(a.targetId);
    w.u8(a.isFolder ? 1 : 0);
    w.u8(UInt8(a.name.size()));
    w.bytes(a.name.data(), a.name.size());
    w.u16(UInt16(a.absolutePath.size()));
    w.bytes(a.absolutePath.data(), a.absolutePath.size());
    w.u16(UInt16(a.relativePath.size()));
    w.bytes(a.relativePath.data(), a.relativePath.size());
    w.patchU16(4, UInt16(w.size()));
    return std::move(w.buffer());
}

// Every length is checked against the record's size.
bool Decode(AliasHandle h, AliasData &a)
{
    if (!h || !*h)
        return false;
    const Size size = GetHandleSize(reinterpret_cast<Handle>(h));
    if (size < Size(kFixedSize))
        return false;
    ByteReader r(*h, size_t(size));
    a.userType = r.u32();
    r.skip(2);  // size
    // userType is already stored by now, so a false answer can leave the output partly filled;
    // callers must not use it then.
    if (r.u32() != kAliasRecordMagic || r.u16() != kFormatVersion)
        return false;
    a.parentId = r.s32();
    a.fileType = r.u32();
    a.creator = r.u32();
    a.targetId = r.s32();
    a.isFolder = r.u8() != 0;
    const size_t nameLen = r.u8();
    const UInt8 *name = nameLen > 63 ? nullptr : r.take(nameLen);
    if (!name)
        return false;
    a.name.assign(reinterpret_cast<const char *>(name), nameLen);
    for (std::string *s : {&a.absolutePath, &a.relativePath}) {
        const size_t n = r.u16();
        const UInt8 *text = n > kMaxPath ? nullptr : r.take(n);
        if (!text || !r.ok())
            return false;
        s->assign(reinterpret_cast<const char *>(text), n);
    }
    return r.ok();
}

// The path of `to` written relative to folder `from` ("../x/y").
std::string RelativePath(const std::string &from, const std::string &to)
{
    auto split = [](const std::string &p) {
        std::vector<std::string> parts;
        size_t i = 0;
        while (i < p.size()) {
            size_t j = p.find('/', i);
            if (j == std::string::npos)
                j = p.size();
            if (j > i)
                parts.push_back(p.substr(i, j - i));
            i = j + 1;
        }
        return parts;
    };
    const auto a = split(from), b = split(to);
    size_t common = 0;
    // From /home/u/docs to /home/u/pics/cat the first two parts agree; docs is left over and gives
    // one "../", then pics and cat follow, for "../pics/cat". Equal paths give an empty string.
    while (common < a.size() && common < b.size() && a[common] == b[common])
        common++;
    std::string rel;
    for (size_t i = common; i < a.size(); i++)
        rel += "../";
    for (size_t i = common; i < b.size(); i++)
        rel += b[i] + (i + 1 < b.size() ? "/" : "");
    return rel;
}

// /a/b gives /a; /a, whose only slash is at 0, gives the root instead of an empty string.
std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

[[nodiscard]] OSErr Fill(const FSSpec *fromFile, const FSSpec *target, UInt32 userType, AliasData &a)
{
    Resolved t;
    if (OSErr e = ResolveSpec(target, t))
        return e;
    a.userType = userType;
    a.parentId = t.parentId;
    a.targetId = t.id;
    a.isFolder = t.isDir;
    a.name = t.mac.size() > 63 ? t.mac.substr(0, 63) : t.mac;
    a.absolutePath = t.path;
    if (a.absolutePath.size() > kMaxPath)
        return bdNamErr;
    a.fileType = a.creator = 0;
    if (!t.isDir) {
        FInfo f;
        if (FSpGetFInfo(target, &f) == noErr) {
            a.fileType = f.fdType;
            a.creator = f.fdCreator;
        }
    }
    if (fromFile) {
        Resolved from;
        const OSErr e = ResolveSpec(fromFile, from);
        // fnfErr is accepted because only the starting file's folder matters, and the file may not
        // exist yet. Any other error leaves the relative path empty, which Locate takes as not
        // given.
        if (e == noErr || e == fnfErr)
            a.relativePath = RelativePath(from.isDir ? from.path : FolderOf(from.path), t.path);
    }
    return noErr;
}

[[nodiscard]] OSErr Store(const AliasData &a, AliasHandle alias)
{
    const std::vector<std::uint8_t> bytes = Encode(a);
    Handle h = reinterpret_cast<Handle>(alias);
    // Resizing may move the block, so *h is read only after this call; the handle itself stays the
    // same, and with it the caller's copy.
    SetHandleSize(h, Size(bytes.size()));
    if (MemError() != noErr)
        return memFullErr;
    std::memcpy(*h, bytes.data(), bytes.size());
    return noErr;
}

// The kind must match as well as the path: a folder that now stands where the aliased file was is
// no hit. An empty path, which Locate passes when it has no relative one, fails before the disk is
// asked.
bool TryPath(const std::string &path, bool isFolder, FSSpec *out)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || bool(S_ISDIR(st.st_mode)) != isFolder)
        return false;
    return PathToFSSpec(path.c_str(), out) == noErr;
}

// Finds the target: the absolute path, the path relative to fromFile, then
// the parent id and name.  *byOther is set when it was not found by the first
// way tried.
[[nodiscard]] OSErr Locate(const FSSpec *fromFile, const AliasData &a, bool relativeFirst, FSSpec *out, bool *byOther)
{
    std::string relative;
    if (fromFile && !a.relativePath.empty()) {
        Resolved from;
        const OSErr e = ResolveSpec(fromFile, from);
        if (e == noErr || e == fnfErr)
            relative = (from.isDir ? from.path : FolderOf(from.path)) + "/" + a.relativePath;
    }
    std::vector<std::string> ways;
    if (relativeFirst && !relative.empty())
        ways = {relative, a.absolutePath};
    else
        ways = {a.absolutePath, relative};
    // Index 0 is the way tried first, so only a hit at index 1 reports a change. With
    // relativeFirst but no usable relative path, the absolute path is at index 0 and counts as the
    // first way.
    for (size_t i = 0; i < ways.size(); i++)
        if (TryPath(ways[i], a.isFolder, out)) {
            *byOther = i > 0;
            return noErr;
        }
    // The target's own id, then the folder it was in (ids survive renames
    // and moves made through the File Manager).
    std::string byId;
    if (a.targetId > fsRtDirID && CataloguePath(a.targetId, byId) && TryPath(byId, a.isFolder, out)) {
        *byOther = true;
        return noErr;
    }
    Str255 name;
    // Fill and Decode both hold the name to 63 bytes, so it fits here and, with its length byte,
    // in the spec's name below.
    name[0] = UInt8(a.name.size());
    std::memcpy(name + 1, a.name.data(), a.name.size());
    FSSpec spec;
    Resolved r;
    if (ResolveName(kRootVRefNum, a.parentId, name, r) == noErr && r.isDir == a.isFolder) {
        FillSpec(r, &spec);
        *out = spec;
        *byOther = true;
        return noErr;
    }
    // Gone: name where it was, as far as that can be said.
    out->vRefNum = kRootVRefNum;
    out->parID = a.parentId;
    std::memcpy(out->name, name, size_t(name[0]) + 1);
    return fnfErr;
}

}  // namespace

OSErr NewAlias(const FSSpec *fromFile, const FSSpec *target, AliasHandle *alias)
{
    if (!target || !alias)
        return paramErr;
    *alias = nullptr;
    AliasData a;
    if (OSErr e = Fill(fromFile, target, 0, a))
        return e;
    const std::vector<std::uint8_t> bytes = Encode(a);
    Handle h = NewHandle(Size(bytes.size()));
    if (!h)
        return memFullErr;
    std::memcpy(*h, bytes.data(), bytes.size());
    *alias = reinterpret_cast<AliasHandle>(h);
    return noErr;
}

OSErr ResolveAlias(const FSSpec *fromFile, AliasHandle alias, FSSpec *target, Boolean *wasChanged)
{
    if (!alias || !target || !wasChanged)
        return paramErr;
    *wasChanged = kFalse;
    AliasData a;
    if (!Decode(alias, a))
        return paramErr;
    bool byOther = false;
    const OSErr e = Locate(fromFile, a, false, target, &byOther);
    if (e == noErr)
        *wasChanged = byOther ? kTrue : kFalse;
    return e;
}

OSErr MatchAlias(const FSSpec *fromFile, UInt32 rulesMask, AliasHandle alias, SInt16 *aliasCount, FSSpecPtr aliasList,
                 Boolean *needsUpdate, void *, void *)
{
    if (!alias || !aliasCount || !aliasList || !needsUpdate || *aliasCount < 1)
        return paramErr;
    *needsUpdate = kFalse;
    AliasData a;
    if (!Decode(alias, a)) {
        *aliasCount = 0;
        return paramErr;
    }
    bool byOther = false;
    // Locate writes straight into the first list entry, hence the demand above for room for one.
    // When the target is gone that entry names its old place although the count is 0.
    const OSErr e = Locate(fromFile, a, (rulesMask & kARMSearchRelFirst) != 0, aliasList, &byOther);
    if (e != noErr) {
        *aliasCount = 0;
        return e;
    }
    *aliasCount = 1;
    *needsUpdate = byOther ? kTrue : kFalse;
    return noErr;
}

OSErr UpdateAlias(const FSSpec *fromFile, const FSSpec *target, AliasHandle alias, Boolean *wasChanged)
{
    if (!target || !alias || !*alias)
        return paramErr;
    AliasData old;
    const bool hadOld = Decode(alias, old);
    AliasData a;
    // userType belongs to the caller, so the old record's value is carried into the new one.
    if (OSErr e = Fill(fromFile, target, hadOld ? old.userType : (*alias)->userType, a))
        return e;
    const std::vector<std::uint8_t> bytes = Encode(a);
    const Size oldSize = GetHandleSize(reinterpret_cast<Handle>(alias));
    // The sizes are compared first so that memcmp never reads past the end of the old record.
    const bool same = oldSize == Size(bytes.size()) && std::memcmp(*alias, bytes.data(), bytes.size()) == 0;
    if (wasChanged)
        *wasChanged = same ? kFalse : kTrue;
    if (same)
        return noErr;
    return Store(a, alias);
}
