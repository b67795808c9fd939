// Finder requests: open with xdg-open, move to the freedesktop.org trash.
#include "platform/services/finder_requests.h"

#include "platform/services/desktop_open.h"
#include "platform/services/xdg_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Opens items through DesktopOpenPath and moves them into a trash folder by renaming.
// TrashMovePath cleans the path and takes its lstat result, whose device number decides in
// ChooseTrash which trash is used, because rename cannot cross file systems. TrashOne then
// reserves a name with its .trashinfo record and renames the item; if the rename fails, the record
// is removed again. A regular file's sidecar goes through TrashOne a second time, under its own
// reservation.
[[nodiscard]] OSErr FromErrno(int e)
{
    switch (e) {
    case ENOENT: return fnfErr;
    case EACCES:
    case EPERM:
    case EROFS: return permErr;
    case ENOSPC: return dskFulErr;
    case ENOMEM: return memFullErr;
    case ENAMETOOLONG: return bdNamErr;
    default: return ioErr;
    }
}

// "/a/b" gives "/a", while "/a" and "/" both give "/", so repeated calls end at the root.
std::string Parent(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string Leaf(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a folder (and its parents) with mode 0700 when missing; true when it
// exists as a real folder afterwards.
bool EnsureDir(const std::string &dir)
{
    struct stat st;
    // lstat does not follow a link in the last component, so a symbolic link standing in the
    // folder's place answers false.
    if (lstat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (dir != "/" && !EnsureDir(Parent(dir)))
        return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string HomeTrash() { return XdgDataHome() + "/Trash"; }

// The mount point holding `path`: the highest folder on the same device.
std::string TopDir(const std::string &path, dev_t dev)
{
    // With /media/usb mounted under another device, "/media/usb/a/b" starts at /media/usb/a,
    // climbs to /media/usb and stops there, because /media has a different device number.
    std::string dir = Parent(path);
    for (;;) {
        if (dir == "/")
            return dir;
        std::string up = Parent(dir);
        struct stat st;
        if (stat(up.c_str(), &st) != 0 || st.st_dev != dev)
            return dir;
        dir = up;
    }
}

struct Trash {
    std::string base;      // holds files/ and info/
    // Empty for the home trash, which makes InfoText record the absolute path.
    std::string relative;  // for a top-directory trash: the top directory
};

// The trash that takes an item on device `dev`; false when none can.
bool ChooseTrash(const std::string &path, dev_t dev, Trash &out)
{
    std::string home = HomeTrash();
    struct stat st;
    std::string probe = home;
    while (stat(probe.c_str(), &st) != 0 && probe != "/")
        probe = Parent(probe);  // the trash may not exist yet: its nearest folder decides
    if (st.st_dev == dev) {
        out.base = home;
        out.relative.clear();
        return EnsureDir(home + "/files") && EnsureDir(home + "/info");
    }
    std::string top = TopDir(path, dev);
    std::string uid = std::to_string(getuid());
    // A top of "/" is replaced by nothing so that the result is "/.Trash" and not "//.Trash".
    std::string shared = (top == "/" ? "" : top) + "/.Trash";
    if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        std::string mine = shared + "/" + uid;
        if (EnsureDir(mine + "/files") && EnsureDir(mine + "/info")) {
            out.base = mine;
            out.relative = top;
            return true;
        }
    }
    std::string own = (top == "/" ? "" : top) + "/.Trash-" + uid;
    // EnsureDir below would look through a symbolic link at this place, since it only tests the
    // last component, so the link is refused here.
    if (lstat(own.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return false;
    if (EnsureDir(own + "/files") && EnsureDir(own + "/info")) {
        out.base = own;
        out.relative = top;
        return true;
    }
    return false;
}

std::string Escape(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
        // strchr also finds the zero that ends its set, so a zero byte needs the extra test. A
        // space becomes %20, and '%' itself becomes %25.
        if (plain && c) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string InfoText(const Trash &trash, const std::string &path)
{
    std::string shown = path;
    // For top "/media/usb" (10 characters) the path "/media/usb/a/b" is cut at 11 and gives "a/b";
    // the extra one drops the slash.
    if (!trash.relative.empty() && trash.relative != "/")
        shown = path.substr(trash.relative.size() + 1);
    else if (trash.relative == "/")
        shown = path.substr(1);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + Escape(shown) + "\nDeletionDate=" + date + "\n";
}

// Reserves a name in the trash by creating its .trashinfo exclusively.
[[nodiscard]] OSErr Reserve(const Trash &trash, const std::string &leaf, const std::string &info, std::string &name)
{
    // The names tried are "a", "a.2", "a.3" and so on up to "a.9999"; after that the answer is
    // dupFNErr.
    for (int n = 1; n < 10000; n++) {
        name = n == 1 ? leaf : leaf + "." + std::to_string(n);
        std::string infoPath = trash.base + "/info/" + name + ".trashinfo";
        // O_EXCL makes the test and the creation one step, so two programs trashing the same name
        // cannot both get it.
        int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return FromErrno(errno);
        }
        // A leftover item in files/ without its info also keeps the name.
        struct stat st;
        if (lstat((trash.base + "/files/" + name).c_str(), &st) == 0) {
            close(fd);
            unlink(infoPath.c_str());
            continue;
        }
        // A short write counts as failure. In the next two lines the call stands before "&& ok",
        // so fsync and close run even after an earlier failure.
        bool ok = write(fd, info.data(), info.size()) == ssize_t(info.size());
        ok = fsync(fd) == 0 && ok;
        ok = close(fd) == 0 && ok;
        if (!ok) {
            unlink(infoPath.c_str());
            return ioErr;
        }
        return noErr;
    }
    return dupFNErr;
}

// `st` must be the lstat result of `path` itself, as its device selects the trash.
[[nodiscard]] OSErr TrashOne(const std::string &path, const struct stat &st, std::string *trashedAs)
{
    Trash trash;
    if (!ChooseTrash(path, st.st_dev, trash))
        return permErr;
    std::string name;
    if (OSErr e = Reserve(trash, Leaf(path), InfoText(trash, path), name))
        return e;
    std::string target = trash.base + "/files/" + name;
    if (rename(path.c_str(), target.c_str()) != 0) {
        // errno is saved first because the unlink that gives the name back may change it.
        int e = errno;
        unlink((trash.base + "/info/" + name + ".trashinfo").c_str());
        return FromErrno(e);
    }
    if (trashedAs)
        *trashedAs = target;
    return noErr;
}

}  // namespace

OSErr TrashMovePath(const char *path, std::string *trashedAs)
{
    if (!path || path[0] != '/')
        return paramErr;
    std::string p = path;
    // "/a/b/" becomes "/a/b". With the slash left on, Leaf would be empty and lstat would follow a
    // symbolic link instead of describing it.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p == "/")
        return paramErr;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return FromErrno(errno);
    OSErr err = TrashOne(p, st, trashedAs);
    // Folders, links and other special items stop here; only a regular file has its sidecar looked
    // up.
    if (err != noErr || !S_ISREG(st.st_mode))
        return err;
    char sidecar[4096];
    // The sidecar is found from the old path, which the file has already left. Its failure is not
    // reported, and `trashedAs` keeps naming the main file.
    SidecarPathOf(p.c_str(), sidecar, sizeof sidecar);
    struct stat sst;
    if (sidecar[0] && lstat(sidecar, &sst) == 0 && S_ISREG(sst.st_mode))
        (void)TrashOne(sidecar, sst, nullptr);  // the file is already safe in the trash
    return noErr;
}

OSErr FinderMoveToTrash(const FSSpec *item)
{
    if (!item)
        return paramErr;
    std::vector<char> path(4096);
    // Any nonzero code is an error and goes back to the caller before the buffer is used.
    if (OSErr e = FSSpecToPath(item, path.data(), path.size()))
        return e;
    return TrashMovePath(path.data(), nullptr);
}

OSErr FinderOpenItem(const FSSpec *item)
{
    if (!item)
        return paramErr;
    std::vector<char> path(4096);
    if (OSErr e = FSSpecToPath(item, path.data(), path.size()))
        return e;
    return DesktopOpenPath(path.data());
}
