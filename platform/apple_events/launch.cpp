// The launch adapter and the single-instance socket.
//
// Wire format, one frame per event: the four bytes "TvAE", a big-endian u32
// length (at most kMaxFrame), then the event's flattened bytes.  The
// receiver answers one byte per frame: 'k' queued, 'e' refused.
#include "platform/apple_events/launch.h"

#include "platform/apple_events/coercion.h"
#include "platform/apple_events/flat_items.h"
#include "platform/apple_events/store_lock.h"
#include "platform/memory/memory.h"
#include "platform/services/desktop_open.h"
#include "platform/services/xdg_dirs.h"
#include "platform/threads/io_poll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns the command line into launch events and decides whether this process queues them or passes
// them to one already running on the same store. AELaunchFromCommandLine builds the events,
// derives the socket and lock paths from the store and tries the lock: the winner listens and then
// tries the store's own lock, while the loser connects and forwards. On the listening side the I/O
// poll calls OnAccept and OnClientData, which turn frames into queued events. The descriptors, the
// socket path and the client list are process-wide state that AELaunchShutdown winds down.
constexpr char kMagic[4] = {'T', 'v', 'A', 'E'};
constexpr size_t kMaxFrame = 1u << 20;
constexpr size_t kMaxClients = 16;

// -1 means not open. The instance lock lasts as long as this descriptor does, so it must stay open
// while the program runs.
int lockFd = -1;
int listenFd = -1;
// Set by AELaunchFromCommandLine before Listen uses it, and also passed to StoreLockTake, which
// records it for other starts to find.
std::string socketPath;

struct Client {
    int fd;
    std::string buffer;
};
// Pointers, because the poll keeps each client's address as its callback context; clients stored
// by value would move when the vector grows. DropClient frees them.
std::vector<Client *> clients;

// Unlisted codes, 0 included, become ioErr, so the result is an error whatever errno held.
[[nodiscard]] OSErr FromErrno(int e)
{
    switch (e) {
    case ENOENT: return fnfErr;
    case EACCES:
    case EPERM: return permErr;
    case ENOMEM: return memFullErr;
    default: return ioErr;
    }
}

// A folder of ours alone: exists, is a real folder owned by us, and nobody
// else may write to it.
bool PrivateDir(const std::string &dir)
{
    struct stat st;
    // lstat makes a symbolic link fail the folder test instead of being followed. Mode 0755
    // passes; 0775 fails, since 0775 & 022 is 020.
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

[[nodiscard]] OSErr RuntimeDir(std::string &dir)
{
    const char *run = getenv("XDG_RUNTIME_DIR");
    if (run && run[0] == '/' && PrivateDir(run)) {
        dir = run;
        return noErr;
    }
    const char *tmp = getenv("TMPDIR");
    dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/tovano-" + std::to_string(getuid());
    // A folder that already exists is accepted here because PrivateDir then decides: one made by
    // another user under the same name gives permErr.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return FromErrno(errno);
    return PrivateDir(dir) ? noErr : permErr;
}

AELaunchStoreProc storeProc = nullptr;

std::string StoreIdentity(const std::vector<std::string> &files)
{
    std::string dir = storeProc ? storeProc(files) : std::string();
    if (!dir.empty())
        return dir;
    // Without an answer from the store procedure the configuration folder stands in. Resolving it
    // gives one name to a folder reached by different paths; a folder that does not exist yet
    // keeps its unresolved path.
    dir = XdgConfigHome();
    char real[PATH_MAX];
    if (realpath(dir.c_str(), real))
        dir = real;
    return dir;
}

// Folds each byte in by xor and multiply, wrapping at 64 bits, and prints 16 hex digits. Two
// starts meet only if they compute the same name, so a change here separates them from instances
// already running.
std::string Hex64(const std::string &s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

[[nodiscard]] OSErr Paths(const std::string &store, std::string &sock, std::string &lock)
{
    std::string dir;
    if (OSErr e = RuntimeDir(dir))
        return e;
    std::string base = dir + "/tovano-" + Hex64(store);
    sock = base + ".sock";
    lock = base + ".lock";
    // The path needs room for its terminating zero. On Linux sun_path has 108 bytes, so 107
    // characters is the longest that fits; the name adds 29, which leaves 78 for the folder.
    if (sock.size() >= sizeof(sockaddr_un{}.sun_path))
        return bdNamErr;
    return noErr;
}

// ------------------------------------------------------------------ building the events

[[nodiscard]] OSErr NewLaunchEvent(AEEventID id, AEEventClass cls, AppleEvent *event)
{
    // Note the parameter order: the event ID comes before the class here, the reverse of
    // EventWithList and AECreateAppleEvent.
    ProcessSerialNumber self{0, kCurrentProcess};
    AEAddressDesc target;
    if (OSErr e = AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target))
        return e;
    OSErr err = AECreateAppleEvent(cls, id, &target, kAutoGenerateReturnID, kAnyTransactionID, event);
    (void)AEDisposeDesc(&target);  // disposing always answers noErr
    return err;
}

// On success the caller owns `event`; on failure it has been disposed here, so BuildEvents can
// return at once without cleaning it up.
[[nodiscard]] OSErr EventWithList(AEEventClass cls, AEEventID id, DescType type, const std::vector<std::string> &items,
                    AppleEvent *event)
{
    if (OSErr e = NewLaunchEvent(id, cls, event))
        return e;
    AEDescList list;
    OSErr err = AECreateList(nullptr, 0, false, &list);
    // Index 0 appends, which keeps the items in command-line order. The first failure ends the
    // loop and skips adding the list to the event.
    for (size_t i = 0; err == noErr && i < items.size(); i++)
        err = AEPutPtr(&list, 0, type, items[i].data(), Size(items[i].size()));
    if (err == noErr)
        err = AEPutParamDesc(event, keyDirectObject, &list);
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    if (err)
        (void)AEDisposeDesc(event);  // disposing always answers noErr
    return err;
}

// Resolves links where it can. Otherwise a relative name is joined to the working directory:
// "a.txt" in /home/u becomes /home/u/a.txt.
std::string AbsolutePath(const std::string &arg)
{
    char real[PATH_MAX];
    if (realpath(arg.c_str(), real))
        return real;
    if (!arg.empty() && arg[0] == '/')
        return arg;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return arg;
    return std::string(cwd) + "/" + arg;
}

// The launch events of argv; `paths` receives the files' absolute paths.
[[nodiscard]] OSErr BuildEvents(int argc, const char *const *argv, std::vector<AppleEvent> &events,
                                std::vector<std::string> &paths)
{
    // On an error, events already pushed stay in `events`, and the caller disposes them.
    std::vector<std::string> files, urls;
    bool options = true;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i] ? argv[i] : "";
        if (options && a == "--") {
            options = false;
            continue;
        }
        // After "--" a name such as "-a" counts as a file; empty arguments are skipped either way.
        if (a.empty() || (options && a[0] == '-'))
            continue;
        struct stat st;
        bool exists = stat(a.c_str(), &st) == 0;
        // Existence is tested first, so a file whose name looks like a URL is opened as a file.
        if (!exists && DesktopLooksLikeURL(a.data(), a.size())) {
            urls.push_back(a);
        } else if (exists) {
            paths.push_back(AbsolutePath(a));
            files.push_back(ae::FileURLOfPath(paths.back()));
        } else {
            std::fprintf(stderr, "tovano: no such file: %s\n", a.c_str());
        }
    }
    AppleEvent e;
    if (!files.empty()) {
        if (OSErr err = EventWithList(kCoreEventClass, kAEOpenDocuments, typeFileURL, files, &e))
            return err;
        // The vector takes over the handle in this shallow copy, so `e` can be reused below
        // without being disposed.
        events.push_back(e);
    }
    if (!urls.empty()) {
        if (OSErr err = EventWithList(kInternetEventClass, kAEGetURL, typeChar, urls, &e))
            return err;
        events.push_back(e);
    }
    // Also reached when the named files were all missing: the program then starts as if it had no
    // arguments.
    if (events.empty()) {
        if (OSErr err = NewLaunchEvent(kAEOpenApplication, kCoreEventClass, &e))
            return err;
        events.push_back(e);
    }
    return noErr;
}

// ------------------------------------------------------------------ the first instance

void DropClient(Client *c)
{
    // Leave the poll before closing: once closed, the descriptor number can be reused by the next
    // connection. `c` is gone afterwards, so callers must not touch it again.
    IOPollRemove(c->fd);
    close(c->fd);
    std::erase(clients, c);
    delete c;
}

// Works in two steps: gather the bytes that have arrived, then handle each whole frame in the
// buffer. A partial frame stays in the client's buffer for the next call.
void OnClientData(int fd, short, void *context)
{
    auto *c = static_cast<Client *>(context);
    char buf[65536];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            c->buffer.append(buf, size_t(n));
            if (c->buffer.size() > kMaxFrame + 8) {
                // More than one frame's worth unanswered: take what is whole first.
                break;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        DropClient(c);  // the sender is done (or gone)
        return;
    }
    while (c->buffer.size() >= 8) {
        if (std::memcmp(c->buffer.data(), kMagic, 4) != 0) {
            DropClient(c);
            return;
        }
        // The length is checked before waiting for the payload, so an oversized claim ends the
        // connection instead of making the buffer grow.
        std::uint32_t len = GetU32BE(c->buffer.data() + 4);
        if (len > kMaxFrame) {
            DropClient(c);
            return;
        }
        if (c->buffer.size() < 8 + size_t(len))
            break;
        AppleEvent event;
        OSErr err = AECreateDesc(typeAppleEvent, c->buffer.data() + 8, Size(len), &event);
        if (err == noErr) {
            err = AEQueueReceivedEvent(&event, true);
            (void)AEDisposeDesc(&event);  // disposing always answers noErr
        }
        // Later bytes move to the front. With a 20-byte event and 30 bytes buffered, 28 are erased
        // and 2 remain as the start of the next frame.
        c->buffer.erase(0, 8 + size_t(len));
        char answer = err == noErr ? 'k' : 'e';
        (void)!send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

// The listening socket is non-blocking, so one call takes the waiting connections until accept4
// fails.
void OnAccept(int fd, short, void *)
{
    for (;;) {
        int c = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0)
            return;
        ucred peer{};
        socklen_t len = sizeof peer;
        // Credentials come from the kernel, not from anything the peer sends. A connection beyond
        // kMaxClients is closed at once, and its sender's hand-over fails.
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid() ||
            clients.size() >= kMaxClients) {
            close(c);
            continue;
        }
        // The client joins the list only once the poll has it, so DropClient can count on a
        // registration to remove.
        auto *client = new (std::nothrow) Client{c, {}};
        if (!client || IOPollAdd(c, POLLIN, OnClientData, client) != noErr) {
            delete client;
            close(c);
            continue;
        }
        clients.push_back(client);
    }
}

// Call only while holding the instance lock: the unlink would otherwise take away the socket of a
// running instance.
[[nodiscard]] OSErr Listen()
{
    unlink(socketPath.c_str());  // left by an instance that ended without cleaning up
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return FromErrno(errno);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Makes the socket file accessible to its owner alone. The mask is process-wide, so it is
    // restored straight after bind.
    mode_t old = umask(077);
    int rc = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    umask(old);
    if (rc != 0 || listen(fd, 8) != 0 || IOPollAdd(fd, POLLIN, OnAccept, nullptr) != noErr) {
        OSErr e = FromErrno(errno);
        close(fd);
        return e != noErr ? e : OSErr(ioErr);
    }
    listenFd = fd;
    return noErr;
}

// ------------------------------------------------------------------ a second start

bool SendAll(int fd, const std::string &bytes)
{
    // send may take only part of the bytes, so the loop continues from `at`. MSG_NOSIGNAL turns a
    // closed peer into an error return instead of SIGPIPE.
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

bool ReadAnswer(int fd)
{
    // Waits at most 5 seconds. A refusal, a closed connection and silence all read as false.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0)
        return false;
    char answer = 0;
    return recv(fd, &answer, 1, 0) == 1 && answer == 'k';
}

// Whether the process at the other end of `fd` is this user's and, when
// `pid` is given, that process.
bool PeerIs(int fd, long pid)
{
    ucred peer{};
    socklen_t len = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid() &&
           (pid == 0 || long(peer.pid) == pid);
}

// Hands the events to the instance listening at `path` (tried `attempts`
// times, 50 ms apart), which must be this user's process `pid` (any of this
// user's when 0).
[[nodiscard]] OSErr Forward(const std::string &path, int attempts, long pid, const std::vector<AppleEvent> &events)
{
    // Checked again because the path may come from a holder's record, which did not pass through
    // Paths.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return connectionInvalid;
    int fd = -1;
    for (int attempt = 0; attempt < attempts; attempt++) {
        // Each attempt gets a fresh socket. With 50 attempts there are 49 pauses, about 2.5
        // seconds in all; with one attempt there is none.
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return FromErrno(errno);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            break;
        close(fd);
        fd = -1;
        if (attempt + 1 < attempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fd < 0)
        return connectionInvalid;
    if (!PeerIs(fd, pid)) {
        close(fd);
        return connectionInvalid;
    }
    OSErr result = noErr;
    for (const AppleEvent &e : events) {
        std::string flat = ae::DescBytes(&e);
        std::string frame(kMagic, 4);
        ae::PutU32(frame, std::uint32_t(flat.size()));
        frame += flat;
        // Each event must be acknowledged before the next is sent.
        if (!SendAll(fd, frame) || !ReadAnswer(fd)) {
            result = connectionInvalid;
            break;
        }
    }
    close(fd);
    return result;
}

// A start whose store another process holds (one started with another
// runtime folder, or before this one took its runtime lock) hands its events
// to that process when it can be reached: true when it did.  Otherwise this
// start holds the store from now on when it is free, and when it is not, the
// start finds out as it opens the store (AELaunchHoldStore).
bool HandToHolder(const std::string &store, const std::vector<AppleEvent> &events)
{
    StoreLockHolder holder;
    // StoreLockTake does more than ask: if the store is free, this process holds it from here on,
    // and false tells the caller to queue its own events.
    if (StoreLockTake(store, socketPath, &holder) != fBsyErr || holder.socket.empty())
        return false;
    return Forward(holder.socket, 1, holder.pid, events) == noErr;
}

}  // namespace

void AELaunchSetStoreProc(AELaunchStoreProc proc) { storeProc = proc; }

OSErr AELaunchHoldStore(const char *store, std::string *holder)
{
    // Cleared first, so a non-empty *holder on return means the store was busy.
    if (holder)
        holder->clear();
    if (!store || !*store)
        return paramErr;
    StoreLockHolder who;
    const OSErr err = StoreLockTake(store, socketPath, &who);
    if (err == fBsyErr && holder) {
        *holder = who.pid ? "process " + std::to_string(who.pid) : std::string("another process");
        // The program's name as the system has it, when it can be read.
        char name[64] = {};
        if (FILE *comm = who.pid ? std::fopen(("/proc/" + std::to_string(who.pid) + "/comm").c_str(), "re") : nullptr) {
            if (std::fgets(name, sizeof name, comm))
                name[std::strcspn(name, "\n")] = 0;
            std::fclose(comm);
        }
        // `name` starts zeroed, so an unreadable name leaves just the process number.
        if (name[0])
            *holder += std::string(" (") + name + ")";
    }
    return err;
}

OSErr AELaunchSocketPath(char *path, size_t capacity)
{
    std::string sock, lock;
    // Working out the path can also create the runtime folder under the temporary directory.
    if (OSErr e = Paths(StoreIdentity({}), sock, lock))
        return e;
    // The capacity must include the terminating zero: a 40-character path needs 41 bytes.
    if (!path || capacity <= sock.size())
        return paramErr;
    std::memcpy(path, sock.c_str(), sock.size() + 1);
    return noErr;
}

OSErr AELaunchFromCommandLine(int argc, const char *const *argv, Boolean *forwarded)
{
    if (forwarded)
        *forwarded = false;
    std::vector<AppleEvent> events;
    std::vector<std::string> paths;
    OSErr err = BuildEvents(argc, argv, events, paths);
    // The lock and the socket are those of the store this start opens.
    std::string lockPath;
    // The store depends on the files named, so the events and paths must be built before any lock
    // is chosen.
    const std::string store = err == noErr ? StoreIdentity(paths) : std::string();
    if (err == noErr)
        err = Paths(store, socketPath, lockPath);
    if (err == noErr) {
        int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            err = FromErrno(errno);
        } else if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd = fd;
            err = Listen();
            // Listening comes first because taking the store lock publishes this socket's path;
            // another start that reads the record can then connect.
            if (err == noErr && HandToHolder(store, events)) {
                // The other process has the events, so this one gives up its socket and instance
                // lock before the caller exits.
                AELaunchShutdown();
                if (forwarded)
                    *forwarded = true;
            } else {
                for (size_t i = 0; err == noErr && i < events.size(); i++)
                    err = AEQueueReceivedEvent(&events[i], true);
            }
        } else {
            close(fd);
            // The first instance may still be setting up its socket.
            err = Forward(socketPath, 50, 0, events);
            if (err == noErr && forwarded)
                *forwarded = true;
        }
    }
    // Runs on every outcome, including events built before a later one failed.
    for (AppleEvent &e : events)
        (void)AEDisposeDesc(&e);  // disposing always answers noErr
    return err;
}

// The order matters: the socket is unlinked while the instance lock is still held. Released first,
// the lock could go to a new start whose fresh socket would then be removed. The lock file stays
// in place, and a second call finds nothing left to do.
void AELaunchShutdown()
{
    while (!clients.empty())
        DropClient(clients.back());
    if (listenFd >= 0) {
        IOPollRemove(listenFd);
        close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());
    }
    if (lockFd >= 0) {
        close(lockFd);
        lockFd = -1;
    }
    StoreLockRelease();
}
