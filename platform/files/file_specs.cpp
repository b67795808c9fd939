// Folder ids and names to paths on disk.
#include "platform/files/file_specs.h"

#include "platform/files/catalogue.h"
#include "platform/files/file_names.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace files {
namespace {

constexpr const char *kVolumeName = "Linux";

bool StatPath(const std::string &path, struct stat &st) { return stat(path.c_str(), &st) == 0; }

// One component of a name: its disk form in folder `dirId` (a short name
// "...#ID" leads to the item with that id when no item has the name itself).
// `st` holds the item's status when `found` is set; a missing item leaves
// errno as its stat left it.
[[nodiscard]] OSErr ComponentToDisk(SInt32 dirId, const std::string &dirPath, const std::string &mac, std::string &disk,
                      struct stat &st, bool &found)
{
    found = false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(mac.data());
    const OSErr err = NameToDisk(bytes, mac.size(), disk);
    if (err == noErr && StatPath(JoinPath(dirPath, disk), st)) {
        found = true;
        return noErr;
    }
    const int missing = errno;
    if (const SInt32 id = IdInShortName(bytes, mac.size())) {
        std::string known;
        if (CatalogueEntryIn(dirId, id, known) && CatalogueMacName(id) == mac) {
            disk = known;
            found = StatPath(JoinPath(dirPath, disk), st);
            return noErr;
        }
    }
    errno = missing;
    return err;
}

// The folder's path by its id, without looking at the disk.
bool DirPath(SInt32 dirID, std::string &path)
{
    return CataloguePath(dirID == 0 || dirID == fsRtParID ? fsRtDirID : dirID, path);
}

// Whether `path` is a folder on the disk (errno kept for the caller).
bool IsDirPath(const std::string &path)
{
    const int saved = errno;
    struct stat st;
    const bool dir = StatPath(path, st) && S_ISDIR(st.st_mode);
    errno = saved;
    return dir;
}

}  // namespace

OSErr ErrnoToOSErr(int e)
{
    switch (e) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case ENOMEM: return memFullErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case ENOTEMPTY:
    case EBUSY: return fBsyErr;
    default: return ioErr;
    }
}

std::string JoinPath(const std::string &dir, const std::string &leaf)
{
    if (dir.empty() || dir == "/")
        return "/" + leaf;
    return dir + "/" + leaf;
}

OSErr CheckVolume(SInt16 vRefNum)
{
    if (vRefNum == 0 || vRefNum == kRootVRefNum || vRefNum == kOnSystemDisk)
        return noErr;
    return nsvErr;
}

OSErr ResolveDir(SInt16 vRefNum, SInt32 dirID, Resolved &out)
{
    out = Resolved{};
    if (OSErr e = CheckVolume(vRefNum))
        return e;
    if (dirID == 0 || dirID == fsRtParID)
        dirID = fsRtDirID;
    std::string path;
    if (!CataloguePath(dirID, path) || !StatPath(path, out.st) || !S_ISDIR(out.st.st_mode))
        return dirNFErr;
    out.path = path;
    out.exists = true;
    out.isDir = true;
    out.id = dirID;
    out.disk = CatalogueDiskName(dirID);
    out.mac = CatalogueMacName(dirID);
    out.parentId = CatalogueParent(dirID);
    if (dirID != fsRtDirID)
        (void)CataloguePath(out.parentId, out.parentPath);  // a known folder's parent is known
    return noErr;
}

OSErr ResolveName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, Resolved &out)
{
    out = Resolved{};
    if (OSErr e = CheckVolume(vRefNum))
        return e;
    std::string text = name ? std::string(reinterpret_cast<const char *>(name + 1), name[0]) : std::string();
    if (text.empty())
        return ResolveDir(vRefNum, dirID, out);

    // Split into components: a leading ':' makes a partial path; a name with
    // a ':' elsewhere is a full path that begins with the volume's name.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t c = text.find(':', start);
        parts.push_back(text.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos)
            break;
        start = c + 1;
    }
    SInt32 cur = dirID == 0 || dirID == fsRtParID ? fsRtDirID : dirID;
    size_t first = 0;
    if (parts.size() > 1) {
        if (parts[0].empty()) {
            first = 1;  // partial path
        } else {
            if (strcasecmp(parts[0].c_str(), kVolumeName) != 0)
                return nsvErr;
            cur = fsRtDirID;
            first = 1;
        }
    }
    // The folder itself is looked at on the disk only when the item is not
    // found in it: an item found there proves its folder.
    std::string curPath;
    if (!DirPath(cur, curPath))
        return dirNFErr;
    bool curChecked = false;
    // A trailing ':' names the folder itself.
    const size_t last = parts.size() - 1;
    const bool trailingColon = parts.size() > 1 && parts[last].empty();
    // Walk the folders; an empty component after the first climbs one level.
    for (size_t i = first; i < last; i++) {
        if (parts[i].empty()) {
            if (!curChecked && !IsDirPath(curPath))
                return dirNFErr;
            cur = cur == fsRtDirID ? fsRtDirID : CatalogueParent(cur);
            if (!CataloguePath(cur, curPath))
                return dirNFErr;
            curChecked = false;
            continue;
        }
        std::string disk;
        struct stat st;
        bool found = false;
        if (OSErr e = ComponentToDisk(cur, curPath, parts[i], disk, st, found))
            return e == bdNamErr ? OSErr(bdNamErr) : OSErr(dirNFErr);
        if (!found || !S_ISDIR(st.st_mode))
            return dirNFErr;
        cur = CatalogueIdOf(cur, disk);
        curPath = JoinPath(curPath, disk);
        curChecked = true;
    }
    if (trailingColon)
        return ResolveDir(vRefNum, cur, out);

    out.parentId = cur;
    out.parentPath = curPath;
    out.mac = parts[last];
    bool found = false;
    const OSErr named = ComponentToDisk(cur, curPath, parts[last], out.disk, out.st, found);
    if (!found && !curChecked && !IsDirPath(curPath))
        return dirNFErr;
    if (named != noErr)
        return named;
    out.path = JoinPath(curPath, out.disk);
    if (!found)
        return errno == ENOENT ? OSErr(fnfErr) : ErrnoToOSErr(errno);
    out.exists = true;
    out.isDir = S_ISDIR(out.st.st_mode);
    out.id = CatalogueIdOf(cur, out.disk);
    return noErr;
}

OSErr ResolveSpec(const FSSpec *spec, Resolved &out)
{
    if (!spec)
        return paramErr;
    return ResolveName(spec->vRefNum, spec->parID, spec->name, out);
}

void FillSpec(const Resolved &r, FSSpec *spec)
{
    spec->vRefNum = kRootVRefNum;
    spec->parID = r.parentId;
    const size_t n = r.mac.size() > 63 ? 63 : r.mac.size();
    spec->name[0] = UInt8(n);
    std::memcpy(spec->name + 1, r.mac.data(), n);
}

std::string ReportPath(const Resolved &r, ConstStr255Param name)
{
    if (!r.path.empty())
        return r.path;
    return name ? std::string(reinterpret_cast<const char *>(name + 1), name[0]) : std::string();
}

}  // namespace files
