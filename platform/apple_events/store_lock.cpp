// The lock of a mail store and the record of who holds it.
//
// The record, written by the holder into the lock file, is text: a line
// "pid <n>" and a line "socket <path>".  It is only read, never trusted:
// the process id stands only when the system names no holder, and the
// socket only when its process id is the holder's.
#include "platform/apple_events/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kLockName[] = "/.lock";
constexpr size_t kRecordMax = 4096;

int heldFd = -1;
dev_t heldDev = 0;  // the store folder held
ino_t heldIno = 0;

[[nodiscard]] OSErr FromErrno(int e)
{
    switch (e) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOMEM: return memFullErr;
    default: return ioErr;
    }
}

// The lock file opened for locking: for writing (made when missing) where
// the store may be written, else for reading; where there is no such file
// to read, the folder itself.  A link planted in its place is never
// followed.  -1 (errno set) when none can be opened.
int OpenLock(const std::string &dir, bool *writable)
{
    const std::string path = dir + kLockName;
    *writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    *writable = false;
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Whether flock's failure `e` means the file system offers no such lock.
bool NoLocks(int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS || e == EINVAL || e == EBADF; }

// The process the system names as holding a flock lock on the file open as
// `fd` (/proc/locks: "N: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF",
// the device numbers in hex); 0 when it names none.  Where the device
// numbers differ (a file system that shows another device than its
// superblock's), the inode alone decides when one lock alone has it.
long SystemHolder(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    FILE *locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return 0;
    long byInode = 0;
    int inodeMatches = 0;
    char line[512];
    while (std::fgets(line, sizeof line, locks)) {
        if (std::strstr(line, "->"))
            continue;  // a process waiting, not holding
        char kind[16];
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major, &minor, &inode) != 5 ||
            std::strcmp(kind, "FLOCK") != 0 || inode != static_cast<unsigned long long>(st.st_ino) || pid <= 0)
            continue;
        if (major == major(st.st_dev) && minor == minor(st.st_dev)) {
            std::fclose(locks);
            return pid;
        }
        byInode = pid;
        inodeMatches++;
    }
    std::fclose(locks);
    return inodeMatches == 1 ? byInode : 0;
}

// Who holds the lock of the file open as `fd`, from the system and the
// record the holder wrote.
StoreLockHolder ReadHolder(int fd)
{
    StoreLockHolder holder;
    long written = 0;
    std::string socket;
    char record[kRecordMax + 1];
    const ssize_t n = pread(fd, record, kRecordMax, 0);
    if (n > 0) {
        record[n] = 0;
        for (char *line = record; line && *line;) {
            char *next = std::strchr(line, '\n');
            if (next)
                *next++ = 0;
            if (std::strncmp(line, "pid ", 4) == 0)
                written = std::strtol(line + 4, nullptr, 10);
            else if (std::strncmp(line, "socket /", 8) == 0)
                socket = line + 7;
            line = next;
        }
    }
    holder.pid = SystemHolder(fd);
    if (holder.pid == 0)
        holder.pid = written > 0 ? written : 0;
    if (holder.pid != 0 && holder.pid == written)
        holder.socket = socket;
    return holder;
}

// Writes this process's record into the lock file open as `fd`: a failure
// only leaves a second start unable to hand its events over.
void WriteRecord(int fd, const std::string &socket)
{
    char head[32];
    std::snprintf(head, sizeof head, "pid %ld\n", static_cast<long>(getpid()));
    std::string record = head;
    if (!socket.empty() && socket.find('\n') == std::string::npos)
        record += "socket " + socket + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, record.data(), record.size(), 0) != ssize_t(record.size()))
        (void)!ftruncate(fd, 0);  // a record half written says nothing
}

}  // namespace

OSErr StoreLockTake(const std::string &dir, const std::string &socket, StoreLockHolder *holder)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return FromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        return dirNFErr;
    if (heldFd >= 0 && st.st_dev == heldDev && st.st_ino == heldIno)
        return noErr;
    StoreLockRelease();
    bool writable = false;
    const int fd = OpenLock(dir, &writable);
    if (fd < 0)
        return FromErrno(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK && holder)
            *holder = ReadHolder(fd);
        close(fd);
        if (e == EWOULDBLOCK)
            return fBsyErr;
        return NoLocks(e) ? OSErr(noErr) : FromErrno(e);
    }
    if (writable)
        WriteRecord(fd, socket);
    heldFd = fd;
    heldDev = st.st_dev;
    heldIno = st.st_ino;
    return noErr;
}

bool StoreLockHeld(const std::string &dir)
{
    struct stat st;
    return heldFd >= 0 && stat(dir.c_str(), &st) == 0 && st.st_dev == heldDev && st.st_ino == heldIno;
}

void StoreLockRelease()
{
    if (heldFd < 0)
        return;
    // The record stays: it names a process that no longer holds the lock,
    // and a record is believed only for the lock's holder.
    close(heldFd);
    heldFd = -1;
    heldDev = 0;
    heldIno = 0;
}
