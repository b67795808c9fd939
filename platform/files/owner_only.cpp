// Owner-only folders: the marks, the modes of new items and the tightening
// walk.
#include "platform/files/owner_only.h"

#include "platform/files/file_specs.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace files;

namespace {

// Folder paths marked owner-only sit in one list for the whole process. FilesOwnerOnly adds a
// path, then strips group and other permissions from the folder and what it holds; OwnerOnlyPath
// matches paths against the list, and the two mode functions turn its answer into creation modes.
// g_lock covers each use of the list, but not the disk walk.
std::mutex g_lock;
std::vector<std::string> g_roots;

// Takes group and other permissions off a folder's items, never following a
// link: each item is opened relative to its folder's descriptor with
// O_NOFOLLOW, so a link swapped in meanwhile is not entered either.
[[nodiscard]] OSErr TightenAt(int dirFd)
{
    // TightenAt owns dirFd: once fdopendir succeeds, closedir releases it too.
    DIR *d = fdopendir(dirFd);
    if (!d) {
        close(dirFd);
        return ErrnoToOSErr(errno);
    }
    OSErr result = noErr;
    while (struct dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            // The mask keeps the owner's bits and adds none: 0755 becomes 0700, 0644 becomes 0600.
            // A failure is remembered, the first one winning, and the walk goes on.
            if ((st.st_mode & 077) != 0 && fchmod(sub, st.st_mode & 0700) != 0 && result == noErr)
                result = ErrnoToOSErr(errno);
            const OSErr inner = TightenAt(sub);
            if (result == noErr)
                result = inner;
        } else if ((st.st_mode & 077) != 0 && fchmodat(dirfd(d), name.c_str(), st.st_mode & 0700, 0) != 0 &&
                   result == noErr) {
            result = ErrnoToOSErr(errno);
        }
    }
    closedir(d);
    return result;
}

}  // namespace

OSErr FilesOwnerOnly(SInt16 vRefNum, SInt32 dirID)
{
    Resolved r;
    if (OSErr e = ResolveDir(vRefNum, dirID, r))
        return e;
    {
        // Marking comes before the disk work, so items created during the walk already get private
        // modes. The mark stays even if a later step fails.
        std::lock_guard<std::mutex> hold(g_lock);
        bool known = false;
        for (const std::string &root : g_roots)
            known = known || root == r.path;
        if (!known)
            g_roots.push_back(r.path);
    }
    const int fd = open(r.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0)) {
        const OSErr e = ErrnoToOSErr(errno);
        close(fd);
        return e;
    }
    return TightenAt(fd);
}

void FilesOwnerOnlyClr()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_roots.clear();
}

OSErr FSpIsLink(const FSSpec *spec, Boolean *isLink)
{
    if (!spec || !isLink)
        return paramErr;
    Resolved r;
    // fnfErr passes because lstat decides below, and it also sees a link whose target is missing.
    const OSErr e = ResolveSpec(spec, r);
    if (e != noErr && e != fnfErr)
        return e;
    struct stat st;
    if (lstat(r.path.c_str(), &st) != 0)
        return fnfErr;
    *isLink = S_ISLNK(st.st_mode) ? kTrue : kFalse;
    return noErr;
}

namespace files {

bool OwnerOnlyPath(const std::string &path)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // A bare prefix is not enough: root "/a/mail" covers "/a/mail/x" but not "/a/mailbox", where
    // index 7 holds 'b'. Root "/" already ends in the separator, hence its exception.
    for (const std::string &root : g_roots)
        if (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                             (root == "/" || path[root.size()] == '/')))
            return true;
    return false;
}

mode_t NewFileMode(const std::string &path) { return OwnerOnlyPath(path) ? 0600 : 0644; }
mode_t NewFolderMode(const std::string &path) { return OwnerOnlyPath(path) ? 0700 : 0755; }

}  // namespace files
