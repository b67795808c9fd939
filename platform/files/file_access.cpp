// Access paths to the data fork (the file itself, through a descriptor) and
// to the resource fork (held in memory while open and written back into the
// sidecar on flush and close).
#include "platform/files/file_access.h"
#include "platform/files/write_failures.h"
#include "platform/files/owner_only.h"

#include "platform/files/apple_double.h"
#include "platform/files/catalogue.h"
#include "platform/files/file_specs.h"
#include "platform/files/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace files {
namespace {

// What all paths to one fork share.
struct Fork {
    // An id and not a path, so that writing back finds the file under its new name after a rename
    // while open.
    SInt32 fileId = 0;
    bool resource = false;
    int paths = 0;
    // At most 1, and never above 0 together with sharedWriters; the sharing rules in OpenFork_core
    // keep it so.
    int exclusiveWriters = 0;
    int sharedWriters = 0;
    // Given back in *refNum to a caller refused with opWrErr, so it can see which path is in its
    // way.
    SInt16 exclusiveRef = 0;
    // Resource fork only.
    std::vector<std::uint8_t> data;
    // Set by FSWrite and SetEOF and cleared only once the sidecar is written, so a failed
    // write-back is tried again at the next flush.
    bool dirty = false;
};

struct Path {
    std::shared_ptr<Fork> fork;
    std::string file;  // the file's path, for the report of a failed write
    int fd = -1;  // data fork only
    // What was granted, which can be less than permission asked for.
    bool canWrite = false;
    bool exclusive = false;
    SInt8 permission = 0;
    // Each path has its own position. Another path may shorten the fork, so the mark can lie past
    // the end.
    long mark = 0;
    int error = 0;  // the system's error number of an open that failed
};

// The forks are held weakly: the open paths own them, and a fork with its in-memory data goes away
// with its last path. The key's bool keeps a file's data and resource forks apart.
struct Table {
    std::map<SInt16, Path> paths;
    std::map<std::pair<SInt32, bool>, std::weak_ptr<Fork>> forks;
    SInt16 next = 1;
};

Table &T()
{
    static Table *t = new Table;
    return *t;
}

Path *Find(SInt16 ref)
{
    auto it = T().paths.find(ref);
    return it == T().paths.end() ? nullptr : &it->second;
}

// Goes round from 1 to 32767, starting after the number last given, so one just closed is not
// handed out again at once. Answers 0, which is no valid number, when all are taken.
SInt16 NewRefNum()
{
    Table &t = T();
    for (int tries = 0; tries < 32767; tries++) {
        const SInt16 r = t.next;
        t.next = SInt16(t.next >= 32767 ? 1 : t.next + 1);
        if (!t.paths.count(r))
            return r;
    }
    return 0;
}

// A data fork's length is asked of the disk each time, so growth through another path is seen. -1
// means that it could not be learned.
long ForkLength(const Path &p)
{
    if (p.fork->resource)
        return long(p.fork->data.size());
    struct stat st;
    if (fstat(p.fd, &st) != 0)
        return -1;
    return long(st.st_size);
}

[[nodiscard]] OSErr WriteBackResourceFork(Fork &f)
{
    if (!f.dirty)
        return noErr;
    std::string path;
    if (!CataloguePath(f.fileId, path))
        return fnfErr;
    // Read afresh rather than kept from the open, so that Finder information and dates changed
    // meanwhile survive; only the resource fork is replaced.
    Sidecar s;
    if (OSErr e = ReadSidecar(path, s))
        return e;
    s.resourceFork = f.data;
    if (OSErr e = WriteSidecar(path, s))
        return e;
    f.dirty = false;
    return noErr;
}

// p belongs to the caller so that OpenFork can still close its descriptor when memory runs out
// halfway through.
[[nodiscard]] OSErr OpenFork_core(const Resolved &r, bool resource, SInt8 permission, SInt16 *refNum, Path &p)
{
    if (!refNum || permission < fsCurPerm || permission > fsRdWrShPerm)
        return paramErr;
    if (r.isDir)
        return fnfErr;  // a folder is not a file
    Table &t = T();
    const auto key = std::make_pair(r.id, resource);
    std::shared_ptr<Fork> fork = t.forks[key].lock();

    // Sharing: one exclusive writer per fork; shared writers coexist.
    bool wantWrite = permission != fsRdPerm;
    // All three ask to be the sole writer, but fsCurPerm gives way where the other two are
    // refused.
    bool exclusive = permission == fsWrPerm || permission == fsRdWrPerm || permission == fsCurPerm;
    if (fork && wantWrite) {
        // While one path holds fsRdWrPerm, a second fsRdWrPerm gets opWrErr, whereas fsCurPerm and
        // fsRdWrShPerm are opened read-only. While only shared writers are there, fsCurPerm
        // becomes one of them. Readers are not refused.
        if (exclusive && (fork->exclusiveWriters || fork->sharedWriters)) {
            if (permission != fsCurPerm) {
                *refNum = fork->exclusiveRef;
                return opWrErr;
            }
            if (fork->exclusiveWriters)
                wantWrite = false;  // fsCurPerm: read-only when another path writes
            else
                exclusive = false;  // fsCurPerm: join the shared writers
        } else if (!exclusive && fork->exclusiveWriters) {
            wantWrite = false;  // shared: read-only beside an exclusive writer
        }
    }
    // The disk's own permission: the open for writing itself asks it of a
    // data fork; the resource fork lives in the sidecar, read whole.
    const bool readOnlyWillDo = permission == fsCurPerm || permission == fsRdWrShPerm;
    if (resource && wantWrite && access(r.path.c_str(), W_OK) != 0) {
        if (!readOnlyWillDo)
            return permErr;
        wantWrite = false;
    }

    if (!resource) {
        // In an owner-only folder a planted link is never opened.
        const int noLink = OwnerOnlyPath(r.path) ? O_NOFOLLOW : 0;
        p.fd = open(r.path.c_str(), (wantWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | noLink);
        // errno is saved before anything else can change it; it means something only if the open
        // failed, which the next test checks.
        const bool cannotWrite = errno == EACCES || errno == EROFS || errno == EPERM;
        if (p.fd < 0 && wantWrite && cannotWrite) {
            if (!readOnlyWillDo)
                return permErr;
            wantWrite = false;
            p.fd = open(r.path.c_str(), O_RDONLY | O_CLOEXEC | noLink);
        }
        if (p.fd < 0) {
            p.error = errno;
            // ELOOP is what the system answers when O_NOFOLLOW meets a link, so it is reported as
            // a matter of permission.
            return errno == EACCES || errno == ELOOP ? OSErr(permErr) : ErrnoToOSErr(errno);
        }
    }
    p.file = r.path;
    // Only the first path loads the fork. Later ones share its data, including changes not yet
    // written to the sidecar.
    if (!fork) {
        fork = std::make_shared<Fork>();
        fork->fileId = r.id;
        fork->resource = resource;
        if (resource) {
            Sidecar s;
            if (OSErr e = ReadSidecar(r.path, s))
                return e;
            fork->data = std::move(s.resourceFork);
        }
        t.forks[key] = fork;
    }
    const SInt16 ref = NewRefNum();
    if (ref == 0) {
        // No writer has been counted and no path listed yet, so the descriptor is all there is to
        // undo.
        if (p.fd >= 0)
            close(p.fd);
        return tmfoErr;
    }
    // The path's slot is made before its writers are counted, so memory
    // running out here leaves no count behind for a path never listed.
    Path &slot = t.paths[ref];
    p.fork = fork;
    p.canWrite = wantWrite;
    // FSClose lowers the counts by these same two flags, so they must match what is counted here
    // and stay unchanged while the path is open.
    p.exclusive = wantWrite && exclusive;
    p.permission = permission;
    fork->paths++;
    if (p.exclusive) {
        fork->exclusiveWriters++;
        fork->exclusiveRef = ref;
    } else if (p.canWrite) {
        fork->sharedWriters++;
    }
    slot = std::move(p);
    *refNum = ref;
    return noErr;
}

// Memory running out while a fork is opened answers memFullErr, with the
// file closed again.
[[nodiscard]] OSErr OpenFork(const Resolved &r, bool resource, SInt8 permission, SInt16 *refNum)
{
    // Declared outside the try so that the handler can reach the descriptor.
    Path p;
    OSErr e;
    try {
        e = OpenFork_core(r, resource, permission, refNum, p);
    } catch (const std::bad_alloc &) {
        if (p.fd >= 0)
            close(p.fd);
        e = memFullErr;
    }
    // A file that could not be opened for writing is recorded whatever the
    // reason, so that the report of it never carries an older failure's.
    if (e != noErr && permission != fsRdPerm) {
        // The system's own error number says more than the translated code, so it is recorded when
        // there is one.
        if (p.error)
            FileWriteFailed(p.error, r.path);
        else
            FileWriteFailedCode(e, r.path);
    }
    return e;
}

// An open for writing that fails before the file is reached (its folder
// gone, a name the disk cannot hold) is recorded as its own failure.  One
// that finds no file there (as callers look for one) has no reason of the
// system's to give: no older one stays for it.
[[nodiscard]] OSErr OpenAnswer(const FileWriteCall &call, OSErr e, SInt8 permission, const std::string &path)
{
    if (permission == fsRdPerm)
        return e;
    // Clears rather than records, and leaves the answer itself unchanged.
    if (e == fnfErr) {
        FileWriteFailureClear();
        return e;
    }
    return call.Answer(e, path);
}

[[nodiscard]] OSErr OpenBySpec(const FSSpec *spec, bool resource, SInt8 permission, SInt16 *refNum)
{
    const FileWriteCall call;
    if (!spec || !refNum)
        return OpenAnswer(call, paramErr, permission, std::string());
    Resolved r;
    try {
        if (OSErr e = ResolveSpec(spec, r))
            return OpenAnswer(call, e, permission, ReportPath(r, spec->name));
        return OpenFork(r, resource, permission, refNum);
    } catch (const std::bad_alloc &) {
        return OpenAnswer(call, memFullErr, permission, r.path);
    }
}

[[nodiscard]] OSErr OpenByName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, bool resource, SInt8 permission, SInt16 *refNum)
{
    const FileWriteCall call;
    if (!refNum)
        return OpenAnswer(call, paramErr, permission, std::string());
    Resolved r;
    try {
        if (OSErr e = ResolveName(vRefNum, dirID, name, r))
            return OpenAnswer(call, e, permission, ReportPath(r, name));
        return OpenFork(r, resource, permission, refNum);
    } catch (const std::bad_alloc &) {
        return OpenAnswer(call, memFullErr, permission, r.path);
    }
}

}  // namespace

// Either fork counts, whether open for reading or writing.
bool IsFileOpen(SInt32 fileId)
{
    for (const auto &[ref, p] : T().paths)
        if (p.fork->fileId == fileId)
            return true;
    return false;
}

OSErr FlushAllResourceForks()
{
    OSErr result = noErr;
    // A failure does not stop the others from being written; the last error is the one answered.
    // Several paths to one fork cost a single write, since the first clears dirty.
    for (auto &[ref, p] : T().paths)
        if (p.fork->resource)
            if (OSErr e = WriteBackResourceFork(*p.fork))
                result = e;
    return result;
}

}  // namespace files

using namespace files;

OSErr FSpOpenDF(const FSSpec *spec, SInt8 permission, SInt16 *refNum)
{
    return OpenBySpec(spec, false, permission, refNum);
}

OSErr FSpOpenRF(const FSSpec *spec, SInt8 permission, SInt16 *refNum)
{
    return OpenBySpec(spec, true, permission, refNum);
}

OSErr HOpenDF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt8 permission, SInt16 *refNum)
{
    return OpenByName(vRefNum, dirID, name, false, permission, refNum);
}

OSErr HOpenRF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt8 permission, SInt16 *refNum)
{
    return OpenByName(vRefNum, dirID, name, true, permission, refNum);
}

// A short read still delivers its bytes. With 10 bytes in the fork, the mark at 8 and 5 asked for,
// 2 are copied, *count becomes 2, the mark 10, and the answer is eofErr.
OSErr FSRead(SInt16 refNum, long *count, void *buffer)
{
    Path *p = Find(refNum);
    if (!p)
        return rfNumErr;
    if (!count || *count < 0 || (!buffer && *count > 0))
        return paramErr;
    const long want = *count;
    long got = 0;
    if (p->fork->resource) {
        const long size = long(p->fork->data.size());
        // The mark can be past the end after another path shortened the fork; without this test
        // the difference would be negative.
        got = p->mark >= size ? 0 : std::min(want, size - p->mark);
        if (got > 0)
            std::memcpy(buffer, p->fork->data.data() + p->mark, size_t(got));
    } else {
        while (got < want) {
            // Reads at the path's mark, not at the descriptor's own offset, which is not used
            // here. Short reads are carried on until the end of the file.
            const ssize_t n = pread(p->fd, static_cast<char *>(buffer) + got, size_t(want - got), p->mark + got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                *count = got;
                // What was read before the error stays counted, so *count and the mark agree with
                // the buffer.
                p->mark += got;
                return ioErr;
            }
            if (n == 0)
                break;
            got += n;
        }
    }
    p->mark += got;
    *count = got;
    return got < want ? eofErr : noErr;
}

OSErr FSWrite(SInt16 refNum, long *count, const void *buffer)
{
    const FileWriteCall call;
    Path *p = Find(refNum);
    if (!p)
        return call.Answer(rfNumErr, std::string());
    if (!count || *count < 0 || (!buffer && *count > 0))
        return call.Answer(paramErr, p->file);
    if (!p->canWrite) {
        *count = 0;
        return call.Answer(wrPermErr, p->file);
    }
    const long want = *count;
    long done = 0;
    if (p->fork->resource) {
        auto &d = p->fork->data;
        // Grows only when the write reaches past the end: 10 bytes with the mark at 8 and 5 to
        // write become 13. A gap before the mark is filled with zeros.
        if (size_t(p->mark) + size_t(want) > d.size())
            d.resize(size_t(p->mark + want));
        if (want > 0)
            std::memcpy(d.data() + p->mark, buffer, size_t(want));
        // Nothing reaches the disk here; the sidecar is written by a flush or by FSClose.
        p->fork->dirty = true;
        done = want;
    } else {
        while (done < want) {
            const ssize_t n =
                pwrite(p->fd, static_cast<const char *>(buffer) + done, size_t(want - done), p->mark + done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                FileWriteFailed(errno, p->file);
                const OSErr e = ErrnoToOSErr(errno);
                p->mark += done;
                *count = done;
                // The file is already open, so "not found" would mislead the caller.
                return e == fnfErr ? OSErr(ioErr) : e;
            }
            done += n;
        }
    }
    p->mark += done;
    *count = done;
    return noErr;
}

// The path is gone afterwards even when writing back or closing fails, so the caller cannot try
// again with the same number.
OSErr FSClose(SInt16 refNum)
{
    Table &t = T();
    auto it = t.paths.find(refNum);
    if (it == t.paths.end())
        return rfNumErr;
    Path &p = it->second;
    const FileWriteCall call;
    OSErr result = noErr;
    // Each closing path writes back changes, not just the last one to the fork.
    if (p.fork->resource)
        result = call.Answer(WriteBackResourceFork(*p.fork), p.file);
    if (p.fd >= 0 && close(p.fd) != 0 && result == noErr) {
        FileWriteFailed(errno, p.file);
        result = ioErr;
    }
    Fork &f = *p.fork;
    f.paths--;
    if (p.exclusive)
        f.exclusiveWriters--;
    else if (p.canWrite)
        f.sharedWriters--;
    // Copied before the erase, because erasing the last path destroys the fork that f refers to.
    const auto key = std::make_pair(f.fileId, f.resource);
    t.paths.erase(it);
    if (auto w = t.forks.find(key); w != t.forks.end() && w->second.expired())
        t.forks.erase(w);
    return result;
}

OSErr GetFPos(SInt16 refNum, long *position)
{
    Path *p = Find(refNum);
    if (!p)
        return rfNumErr;
    if (!position)
        return paramErr;
    *position = p->mark;
    return noErr;
}

// With 100 bytes, 150 from the start puts the mark at 100 and answers eofErr, while -120 from the
// end comes to -20, answers posErr and leaves the mark where it was.
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff)
{
    Path *p = Find(refNum);
    if (!p)
        return rfNumErr;
    const long eof = ForkLength(*p);
    if (eof < 0)
        return ioErr;
    long target;
    switch (posMode) {
    case fsAtMark: return noErr;
    case fsFromStart: target = posOff; break;
    case fsFromLEOF: target = eof + posOff; break;
    case fsFromMark: target = p->mark + posOff; break;
    default: return paramErr;
    }
    if (target < 0)
        return posErr;
    if (target > eof) {
        p->mark = eof;
        return eofErr;
    }
    p->mark = target;
    return noErr;
}

OSErr GetEOF(SInt16 refNum, long *logEOF)
{
    Path *p = Find(refNum);
    if (!p)
        return rfNumErr;
    if (!logEOF)
        return paramErr;
    const long eof = ForkLength(*p);
    if (eof < 0)
        return ioErr;
    *logEOF = eof;
    return noErr;
}

OSErr SetEOF(SInt16 refNum, long logEOF)
{
    const FileWriteCall call;
    Path *p = Find(refNum);
    if (!p)
        return call.Answer(rfNumErr, std::string());
    if (logEOF < 0)
        return call.Answer(paramErr, p->file);
    if (!p->canWrite)
        return call.Answer(wrPermErr, p->file);
    if (p->fork->resource) {
        // Growing adds zero bytes and shrinking drops the tail, as ftruncate does for the data
        // fork below.
        p->fork->data.resize(size_t(logEOF));
        p->fork->dirty = true;
    } else if (ftruncate(p->fd, logEOF) != 0) {
        FileWriteFailed(errno, p->file);
        return ErrnoToOSErr(errno);
    }
    // Only this path's mark is pulled back; those of other paths may now lie past the end.
    if (p->mark > logEOF)
        p->mark = logEOF;
    return noErr;
}

// Sets no space aside: it checks that the path may write and leaves *count as given.
OSErr Allocate(SInt16 refNum, long *count)
{
    Path *p = Find(refNum);
    if (!p)
        return rfNumErr;
    if (!count)
        return paramErr;
    return p->canWrite ? noErr : wrPermErr;
}

OSErr FlushFork(SInt16 refNum)
{
    const FileWriteCall call;
    Path *p = Find(refNum);
    if (!p)
        return call.Answer(rfNumErr, std::string());
    if (p->fork->resource)
        return call.Answer(WriteBackResourceFork(*p->fork), p->file);
    if (p->canWrite && fsync(p->fd) != 0) {
        FileWriteFailed(errno, p->file);
        return ErrnoToOSErr(errno);
    }
    return noErr;
}

OSErr FlushVol(ConstStr63Param, SInt16 vRefNum)
{
    if (OSErr e = CheckVolume(vRefNum))
        return e;
    const FileWriteCall call;
    const OSErr e = call.Answer(FlushAllResourceForks(), std::string());
    // Comes after the resource forks so that their sidecars are included, and runs even if one of
    // them failed.
    sync();
    return e;
}

OSErr PBGetFCBInfoSync(FCBPBRec *pb)
{
    if (!pb)
        return paramErr;
    Table &t = T();
    Path *p = nullptr;
    SInt16 ref = pb->ioRefNum;
    // A positive index counts open paths in order of their numbers: with 3, 7 and 9 open, index 2
    // gives 7. An index past the last answers fnOpnErr, which ends a caller's loop over all paths.
    // Otherwise ioRefNum chooses the path.
    if (pb->ioFCBIndx > 0) {
        SInt16 n = 0;
        for (auto &[r, path] : t.paths)
            if (++n == pb->ioFCBIndx) {
                p = &path;
                ref = r;
                break;
            }
        if (!p)
            return pb->ioResult = fnOpnErr;
    } else {
        p = Find(ref);
        if (!p)
            return pb->ioResult = rfNumErr;
    }
    pb->ioRefNum = ref;
    pb->ioVRefNum = kRootVRefNum;
    pb->ioFCBVRefNum = kRootVRefNum;
    pb->ioFCBFlNm = p->fork->fileId;
    pb->ioFCBParID = CatalogueParent(p->fork->fileId);
    // A resource fork open for writing gives 0x0300, a data fork open for reading 0.
    pb->ioFCBFlags = SInt16((p->canWrite ? 0x0100 : 0) | (p->fork->resource ? 0x0200 : 0));
    pb->ioFCBStBlk = 0;
    const long eof = ForkLength(*p);
    // A length that cannot be learned is reported as 0, not as an error.
    pb->ioFCBEOF = SInt32(eof < 0 ? 0 : eof);
    pb->ioFCBPLen = pb->ioFCBEOF;
    pb->ioFCBCrPs = SInt32(p->mark);
    pb->ioFCBClpSiz = 0;
    // The name is optional. It is written as a length byte and then the characters, so the
    // caller's buffer needs room for both.
    if (pb->ioNamePtr) {
        const std::string mac = CatalogueMacName(p->fork->fileId);
        pb->ioNamePtr[0] = UInt8(mac.size());
        std::memcpy(pb->ioNamePtr + 1, mac.data(), mac.size());
    }
    return pb->ioResult = noErr;
}
