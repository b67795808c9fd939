// The in-memory catalogue of ids.
#include "platform/files/catalogue.h"

#include "platform/files/file_names.h"
#include "platform/files/files.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unordered_map>

namespace files {
namespace {

// Hands out numeric ids for files and folders and turns them back into paths. An entry knows just
// its parent's id and its own name, so a path is built by climbing to the root, and moving a
// folder changes the paths of all below it through one entry. byId and byName are two views of the
// same entries and must change together. Folder listings are cached beside them and dropped when
// an item is moved or forgotten, so code that changes the disk has to call CatalogueMove or
// CatalogueForget afterwards.
struct Entry {
    SInt32 parent = 0;
    std::string disk;
};

// A listing is used again only while both the folder's modification time and its inode match; the
// inode tells apart another folder that has taken over the same path.
struct Listing {
    struct timespec mtime {};
    ino_t ino = 0;
    std::vector<CatalogueItem> items;
};

struct Catalogue {
    std::unordered_map<SInt32, Entry> byId;
    std::map<std::pair<SInt32, std::string>, SInt32> byName;
    std::unordered_map<SInt32, Listing> listings;
    SInt32 next = 16;
};

Catalogue &Cat()
{
    static Catalogue *c = [] {
        auto *cat = new Catalogue;
        cat->byId[fsRtDirID] = Entry{fsRtParID, ""};
        return cat;
    }();
    return *c;
}

// Ends the climb in CataloguePath should the parents ever form a loop.
constexpr int kMaxDepth = 4096;

}  // namespace

// With 16 = "a" in the root and 17 = "b" in 16, id 17 collects b then a, and reading them
// backwards gives /a/b. An unknown id anywhere on the way fails and leaves the output path
// untouched.
bool CataloguePath(SInt32 id, std::string &path)
{
    Catalogue &c = Cat();
    std::vector<const std::string *> parts;
    SInt32 cur = id;
    for (int depth = 0; cur != fsRtDirID; depth++) {
        auto it = c.byId.find(cur);
        if (it == c.byId.end() || depth > kMaxDepth)
            return false;
        parts.push_back(&it->second.disk);
        cur = it->second.parent;
    }
    path.clear();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        path += '/';
        path += **it;
    }
    if (path.empty())
        path = "/";
    return true;
}

SInt32 CatalogueParent(SInt32 id)
{
    auto it = Cat().byId.find(id);
    return it == Cat().byId.end() ? 0 : it->second.parent;
}

std::string CatalogueDiskName(SInt32 id)
{
    auto it = Cat().byId.find(id);
    return it == Cat().byId.end() ? std::string() : it->second.disk;
}

SInt32 CatalogueIdOf(SInt32 parent, const std::string &disk)
{
    Catalogue &c = Cat();
    auto key = std::make_pair(parent, disk);
    auto it = c.byName.find(key);
    if (it != c.byName.end())
        return it->second;
    const SInt32 id = c.next++;
    c.byId[id] = Entry{parent, disk};
    c.byName[key] = id;
    return id;
}

// Works on the text alone and does not ask the disk: /a/../b gives a an id, steps back to the
// root, then answers b's id. A ".." at the root stays there.
SInt32 CatalogueIdOfPath(const std::string &path)
{
    if (path.empty() || path[0] != '/')
        return 0;
    SInt32 id = fsRtDirID;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/')
            i++;
        if (i >= path.size())
            break;
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        const std::string part = path.substr(i, j - i);
        if (part == "..")
            id = id == fsRtDirID ? id : CatalogueParent(id);
        else if (part != ".")
            id = CatalogueIdOf(id, part);
        i = j;
    }
    return id;
}

bool CatalogueEntryIn(SInt32 parent, SInt32 id, std::string &disk)
{
    auto it = Cat().byId.find(id);
    if (it == Cat().byId.end() || it->second.parent != parent)
        return false;
    disk = it->second.disk;
    return true;
}

void CatalogueMove(SInt32 id, SInt32 newParent, const std::string &newDisk)
{
    Catalogue &c = Cat();
    auto it = c.byId.find(id);
    if (it == c.byId.end())
        return;
    // The old key is built from the entry's present parent and name, so it has to go before those
    // are overwritten below.
    c.byName.erase(std::make_pair(it->second.parent, it->second.disk));
    // An entry that already names the destination (an item replaced there)
    // loses its name to the moved one.
    auto old = c.byName.find(std::make_pair(newParent, newDisk));
    if (old != c.byName.end() && old->second != id) {
        c.byId.erase(old->second);
        c.byName.erase(old);
    }
    CatalogueInvalidate(it->second.parent);
    CatalogueInvalidate(newParent);
    it->second.parent = newParent;
    it->second.disk = newDisk;
    c.byName[std::make_pair(newParent, newDisk)] = id;
}

void CatalogueForget(SInt32 id)
{
    Catalogue &c = Cat();
    auto it = c.byId.find(id);
    if (it == c.byId.end() || id == fsRtDirID)
        return;
    CatalogueInvalidate(it->second.parent);
    c.byName.erase(std::make_pair(it->second.parent, it->second.disk));
    // Entries inside a forgotten folder stay in the map, but CataloguePath fails for them because
    // their climb now meets an unknown id.
    c.byId.erase(it);
    c.listings.erase(id);
}

std::string CatalogueMacName(SInt32 id)
{
    if (id == fsRtDirID)
        return "Linux";
    const std::string disk = CatalogueDiskName(id);
    std::string mac;
    if (NameFromDisk(disk, mac))
        return mac;
    return ShortNameFor(disk, id);
}

// The pointer handed out leads into the cache, so it holds only until this folder's listing is
// read again or invalidated.
bool CatalogueList(SInt32 dirId, const std::vector<CatalogueItem> *&items)
{
    Catalogue &c = Cat();
    std::string path;
    if (!CataloguePath(dirId, path))
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    auto it = c.listings.find(dirId);
    if (it != c.listings.end() && it->second.ino == st.st_ino && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
        items = &it->second.items;
        return true;
    }
    DIR *d = opendir(path.c_str());
    if (!d)
        return false;
    Listing l;
    // These were taken before the folder is read: a change made during the reading leaves an older
    // time here, and the next call reads again.
    l.mtime = st.st_mtim;
    l.ino = st.st_ino;
    while (struct dirent *e = readdir(d)) {
        if (IsHiddenDiskName(e->d_name))
            continue;
        CatalogueItem item;
        item.disk = e->d_name;
        bool isDir = e->d_type == DT_DIR;
        // Some file systems give no type, and a link must be followed to learn what it leads to. A
        // link that leads nowhere counts as a file.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat es;
            const std::string full = (path == "/" ? "" : path) + "/" + item.disk;
            isDir = stat(full.c_str(), &es) == 0 && S_ISDIR(es.st_mode);
        }
        item.isDir = isDir;
        l.items.push_back(std::move(item));
    }
    closedir(d);
    std::sort(l.items.begin(), l.items.end(),
              [](const CatalogueItem &a, const CatalogueItem &b) { return a.disk < b.disk; });
    for (CatalogueItem &item : l.items) {
        item.id = CatalogueIdOf(dirId, item.disk);
        item.mac = CatalogueMacName(item.id);
    }
    c.listings[dirId] = std::move(l);
    items = &c.listings[dirId].items;
    return true;
}

void CatalogueInvalidate(SInt32 dirId) { Cat().listings.erase(dirId); }

}  // namespace files
