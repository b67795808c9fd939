// The Resource Manager: open resource files, the search chain, and
// resources loaded into handles.
#include "platform/resources/resources.h"

#include "platform/files/write_failures.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_fork_format.h"
#include "platform/system/script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Keeps the open resource files in a chain, finds resources in them and hands out their data as
// handles. Opening a file reads its whole fork into memory and turns the map into entries; Search
// finds an entry and Load makes its handle from those bytes. The functions share one Manager with
// the chain, the current file, the last error and a table from handle to entry. Edits only mark
// entries or files as changed, and WriteFile later rebuilds the fork from them. StartIfNeeded must
// run before the chain is used, since it puts the application's file there.
struct ResFile;

// One resource of a file. h is null until the first load and again after a release or detach. The
// plain file pointer holds because the ResFile owns this entry and stays at one address on the
// heap.
struct ResEntry {
    ResFile *file = nullptr;
    ResType type = 0;
    SInt16 id = 0;
    bool hasName = false;
    std::string name;
    UInt8 attrs = 0;
    std::uint32_t dataOffset = 0;  // in the file's image
    std::uint32_t dataLength = 0;
    bool inImage = false;  // false for a resource added since the last write
    Handle h = nullptr;
    bool changed = false;
    std::vector<std::uint8_t> kept;  // data of a changed resource whose handle went away
    bool hasKept = false;
};

// An open file with its fork in memory. Entries are held by pointer because the handle table and
// the lists from OfType store their addresses, which must survive growth and sorting of this
// vector.
struct ResFile {
    SInt16 refNum = -1;
    SInt32 fileId = 0;
    bool resourceFork = true;
    bool readOnly = false;
    bool application = false;
    UInt16 attrs = 0;
    bool mapChanged = false;
    // The fork as last read or written. The entries' offsets index into it, so the two must be
    // replaced together.
    std::vector<std::uint8_t> image;
    std::vector<std::unique_ptr<ResEntry>> entries;
};

struct Manager {
    bool started = false;
    std::vector<std::unique_ptr<ResFile>> chain;  // newest first
    // Reference number of the file where searches start; -1 while no file is open.
    SInt16 current = -1;
    OSErr error = noErr;
    bool load = true;
    // A handle counts as a resource just while it is listed here. Whatever frees an entry or gives
    // up its handle must erase it first, or a lookup would reach freed memory.
    std::unordered_map<Handle, ResEntry *> handles;
};

Manager &M()
{
    // Never deleted, so calls made from destructors at program exit still find it.
    static Manager *m = new Manager;
    return *m;
}

// Records a result for ResError and gives it back.
OSErr Set(OSErr e)
{
    M().error = e;
    return e;
}

SInt16 OpenResourceFile(const FSSpec *spec, bool resourceFork, SInt8 permission, bool application);

void StartIfNeeded()
{
    Manager &m = M();
    if (m.started)
        return;
    // Set before the opening starts, so a call that comes back here meanwhile returns at once and
    // does not open the files twice.
    m.started = true;
    std::vector<std::string> candidates;
    if (const char *env = std::getenv("TOVANO_RESOURCE_FILE"); env && *env)
        candidates.push_back(env);
    char exe[4096];
    // readlink adds no terminating zero, so one byte is left for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        // Keeps the folder with its slash: "/opt/app/prog" becomes "/opt/app/".
        dir.resize(dir.rfind('/') + 1);
        candidates.push_back(dir + "tovano.rsrc");
    }
#ifdef TOVANO_BUILT_RESOURCE_FILE
    candidates.push_back(TOVANO_BUILT_RESOURCE_FILE);
#endif
    for (const std::string &path : candidates) {
        if (access(path.c_str(), R_OK) != 0)
            continue;
        FSSpec spec;
        if (PathToFSSpec(path.c_str(), &spec) != noErr)
            continue;
        // The first candidate that opens wins, in the order environment, program folder, built-in
        // path. It is opened read-only by its data fork and marked as the application's.
        if (OpenResourceFile(&spec, false, fsRdPerm, true) != kResFileNotOpened)
            break;
    }
    // Candidates that failed have left an error, which the caller who happened to trigger the
    // start must not see.
    m.error = noErr;
}

ResFile *FileOf(SInt16 refNum)
{
    for (auto &f : M().chain)
        if (f->refNum == refNum)
            return f.get();
    return nullptr;
}

// Index of the file the searches start from.
size_t StartIndex()
{
    Manager &m = M();
    for (size_t i = 0; i < m.chain.size(); i++)
        if (m.chain[i]->refNum == m.current)
            return i;
    // A current number that is not in the chain falls back to the newest file.
    return 0;
}

ResEntry *FindEntry(ResFile *f, ResType type, SInt16 id)
{
    for (auto &e : f->entries)
        if (e->type == type && e->id == id)
            return e.get();
    return nullptr;
}

ResEntry *FindNamed(ResFile *f, ResType type, ConstStr255Param name)
{
    if (!name)
        return nullptr;
    // The first byte of a Pascal string is its length. The comparison is byte for byte, so upper
    // and lower case differ.
    const std::string want(reinterpret_cast<const char *>(name + 1), name[0]);
    for (auto &e : f->entries)
        if (e->type == type && e->hasName && e->name == want)
            return e.get();
    return nullptr;
}

ResEntry *EntryOf(Handle h)
{
    auto it = M().handles.find(h);
    return it == M().handles.end() ? nullptr : it->second;
}

// The entry of a resource handle for the calls that take one; resNotFound
// when the handle is not a resource.
ResEntry *Lookup(Handle h)
{
    StartIfNeeded();
    ResEntry *e = EntryOf(h);
    if (!e)
        Set(resNotFound);
    return e;
}

// The entry's current bytes: its handle, kept data, or the file's image.
std::vector<std::uint8_t> BytesOf(const ResEntry &e)
{
    // A live handle comes before kept data and the image, because the program may have edited it.
    if (e.h && *e.h)
        return std::vector<std::uint8_t>(reinterpret_cast<std::uint8_t *>(*e.h),
                                         reinterpret_cast<std::uint8_t *>(*e.h) + GetHandleSize(e.h));
    if (e.h)
        return {};
    if (e.hasKept)
        return e.kept;
    if (e.inImage)
        return std::vector<std::uint8_t>(e.file->image.begin() + e.dataOffset,
                                         e.file->image.begin() + e.dataOffset + e.dataLength);
    return {};
}

bool FillHandle(ResEntry &e, Handle h)
{
    const std::vector<std::uint8_t> bytes = BytesOf(e);
    // bytes is a copy, so resizing the handle cannot move the source away before memcpy.
    SetHandleSize(h, Size(bytes.size()));
    if (MemError() != noErr)
        return false;
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return true;
}

// An entry has at most one handle: repeated requests return the same one until it is released,
// detached or closed with its file.
Handle Load(ResEntry &e)
{
    if (e.h) {
        if (M().load && GetHandleSize(e.h) == 0 && !e.changed && (e.dataLength > 0 || e.hasKept))
            FillHandle(e, e.h);
        Set(noErr);
        return e.h;
    }
    Handle h = NewHandle(0);
    if (!h) {
        Set(memFullErr);
        return nullptr;
    }
    // With loading switched off the handle stays empty. e.h is still null here, so BytesOf takes
    // the kept bytes or the image and not the new handle.
    if (M().load && !FillHandle(e, h)) {
        DisposeHandle(h);
        Set(memFullErr);
        return nullptr;
    }
    HSetRBit(h);
    // Registered only after the fill has succeeded; on failure the entry and the table stay as
    // they were.
    e.h = h;
    M().handles[h] = &e;
    Set(noErr);
    return h;
}

// Keeps a changed resource's bytes when its handle leaves the Resource
// Manager, so that the next update still writes them.
void ForgetHandle(ResEntry &e)
{
    if (e.changed && e.h) {
        // Must come before h is cleared, since BytesOf reads through it. An unchanged resource
        // needs no copy: its bytes are still in the image.
        e.kept = BytesOf(e);
        e.hasKept = true;
    }
    M().handles.erase(e.h);
    e.h = nullptr;
}

void ReadEntries(ResFile &f, const resfork::Map &map)
{
    f.entries.clear();
    for (const resfork::Entry &me : map.entries) {
        auto e = std::make_unique<ResEntry>();
        e->file = &f;
        e->type = me.type;
        e->id = me.id;
        e->hasName = me.hasName;
        e->name = me.name;
        // The changed state lives in e->changed, so a bit stored in the file is dropped and
        // GetResAttrs cannot report a stale change.
        e->attrs = me.attributes & ~resChanged;
        e->dataOffset = me.dataOffset;
        e->dataLength = me.dataLength;
        e->inImage = true;
        f.entries.push_back(std::move(e));
    }
}

SInt16 OpenResourceFile(const FSSpec *spec, bool resourceFork, SInt8 permission, bool application)
{
    Manager &m = M();
    // spec is const, but the parameter block needs a writable name.
    FSSpec probe = *spec;
    // The same fork open already: the same reference number.
    CInfoPBRec pb{};
    pb.hFileInfo.ioVRefNum = probe.vRefNum;
    pb.hFileInfo.ioDirID = probe.parID;
    pb.hFileInfo.ioNamePtr = probe.name;
    // The zeroed block asks for the item by name. On return ioDirID holds the id of the file
    // itself, which is compared with fileId below.
    const OSErr ie = PBGetCatInfoSync(&pb);
    const bool folder = ie == noErr && (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask);
    if (ie != noErr || folder) {
        // A file to be written that is missing is made by the caller; any
        // other reason is this write's, for the report of it.
        if (permission != fsRdPerm && (folder || ie != fnfErr)) {
            char path[1024];
            if (FSSpecToPath(spec, path, sizeof path) == noErr)
                FileWriteFailedCode(folder ? OSErr(fnfErr) : ie, path);
        }
        Set(folder ? OSErr(fnfErr) : ie);
        return kResFileNotOpened;
    }
    // The two forks of one file count as separate resource files. A match returns without making
    // that file current.
    for (auto &f : m.chain)
        if (f->fileId == pb.hFileInfo.ioDirID && f->resourceFork == resourceFork) {
            Set(noErr);
            return f->refNum;
        }
    SInt16 ref = 0;
    OSErr e = resourceFork ? FSpOpenRF(spec, permission, &ref) : FSpOpenDF(spec, permission, &ref);
    if (e != noErr) {
        Set(e);
        return kResFileNotOpened;
    }
    auto f = std::make_unique<ResFile>();
    f->refNum = ref;
    f->fileId = pb.hFileInfo.ioDirID;
    f->resourceFork = resourceFork;
    f->application = application;
    FCBPBRec fcb{};
    fcb.ioRefNum = ref;
    // Taken from the open fork's control block and not from the permission argument.
    if (PBGetFCBInfoSync(&fcb) == noErr)
        f->readOnly = (fcb.ioFCBFlags & 0x0100) == 0;
    long eof = 0;
    e = GetEOF(ref, &eof);
    if (e == noErr) {
        f->image.resize(size_t(eof));
        long n = eof;
        e = SetFPos(ref, fsFromStart, 0);
        if (e == noErr && n > 0)
            e = FSRead(ref, &n, f->image.data());
    }
    resfork::Map map;
    if (e == noErr) {
        // An empty fork gets an error code of its own, so that FSpOpenResFile can tell it from a
        // damaged one.
        switch (resfork::DecodeMap(f->image.data(), f->image.size(), map)) {
        case resfork::DecodeResult::ok: break;
        case resfork::DecodeResult::empty: e = eofErr; break;
        case resfork::DecodeResult::damaged: e = mapReadErr; break;
        }
    }
    if (e != noErr) {
        (void)FSClose(ref);  // opened for reading: nothing to write back
        Set(e);
        return kResFileNotOpened;
    }
    f->attrs = map.fileAttributes & ~(mapChanged);
    if (f->readOnly)
        f->attrs |= mapReadOnly;
    ReadEntries(*f, map);
    // A new file goes to the front and hides resources of the same type and id in older files. The
    // application's file goes to the back, where it is searched last and where UseResFile(0)
    // looks.
    if (application)
        m.chain.push_back(std::move(f));
    else
        m.chain.insert(m.chain.begin(), std::move(f));
    m.current = ref;
    Set(noErr);
    return ref;
}

bool AnyChange(const ResFile &f)
{
    if (f.mapChanged)
        return true;
    for (auto &e : f.entries)
        if (e->changed)
            return true;
    return false;
}

// Writes the complete fork even for a single change. Without changes it returns noErr before the
// permission test, so closing an untouched read-only file is no error. The change marks are
// cleared only after writing and flushing succeeded, so a later update tries again after a
// failure.
[[nodiscard]] OSErr WriteFile(ResFile &f)
{
    if (!AnyChange(f))
        return noErr;
    if (f.readOnly || (f.attrs & mapReadOnly))
        return wrPermErr;
    // Group the entries by type in first-seen order: the order the image's map
    // will have, so the offsets can be read back by position.
    std::vector<ResType> types;
    for (auto &e : f.entries)
        if (std::find(types.begin(), types.end(), e->type) == types.end())
            types.push_back(e->type);
    // Types A, B, A become A, A, B. The sort is stable, so resources of one type keep their order,
    // as in Encode, and entry i here is entry i of the new map.
    std::stable_sort(f.entries.begin(), f.entries.end(), [&](const auto &a, const auto &b) {
        return std::find(types.begin(), types.end(), a->type) < std::find(types.begin(), types.end(), b->type);
    });
    resfork::Image img;
    img.fileAttributes = UInt16(f.attrs & ~(mapChanged | mapReadOnly));
    for (auto &e : f.entries) {
        resfork::Resource r;
        r.type = e->type;
        r.id = e->id;
        r.hasName = e->hasName;
        r.name = e->name;
        r.attributes = UInt8(e->attrs & ~resChanged);
        // Edits made in a handle are saved only when the resource is marked changed; otherwise the
        // old image supplies the bytes, whatever the handle holds.
        r.data = e->changed ? BytesOf(*e)
                            : (e->inImage ? std::vector<std::uint8_t>(f.image.begin() + e->dataOffset,
                                                                      f.image.begin() + e->dataOffset + e->dataLength)
                                          : BytesOf(*e));
        img.resources.push_back(std::move(r));
    }
    std::vector<std::uint8_t> bytes;
    // Runs before the file is touched, so data beyond the format's limits leaves it as it was.
    if (!resfork::Encode(img, bytes))
        return addResFailed;
    OSErr err = SetFPos(f.refNum, fsFromStart, 0);
    long n = long(bytes.size());
    if (err == noErr)
        err = FSWrite(f.refNum, &n, bytes.data());
    // Cuts off the old tail when the new fork is shorter.
    if (err == noErr)
        err = SetEOF(f.refNum, long(bytes.size()));
    if (err == noErr)
        err = FlushFork(f.refNum);
    if (err != noErr)
        return err;
    resfork::Map map;
    (void)resfork::DecodeMap(bytes.data(), bytes.size(), map);  // the bytes were just encoded here
    // The old offsets do not fit the new image, so the loop below must give the entries their new
    // ones before anything reads it.
    f.image = std::move(bytes);
    for (size_t i = 0; i < f.entries.size() && i < map.entries.size(); i++) {
        ResEntry &e = *f.entries[i];
        e.dataOffset = map.entries[i].dataOffset;
        e.dataLength = map.entries[i].dataLength;
        e.inImage = true;
        e.changed = false;
        e.hasKept = false;
        e.kept.clear();
    }
    f.mapChanged = false;
    return noErr;
}

// Disposes the handles still tied to the file, so callers must detach those they want to keep.
// With write false, pending changes are dropped.
void CloseFile(ResFile &f, bool write)
{
    Manager &m = M();
    // A failed write does not stop the closing. Its error stays for ResError, as nothing below
    // calls Set.
    if (write)
        Set(WriteFile(f));
    for (auto &e : f.entries)
        if (e->h) {
            m.handles.erase(e->h);
            DisposeHandle(e->h);
            e->h = nullptr;
        }
    (void)FSClose(f.refNum);  // anything it writes back, WriteFile has flushed and reported
    // Copied because erasing the file from the chain destroys f.
    const SInt16 ref = f.refNum;
    m.chain.erase(std::remove_if(m.chain.begin(), m.chain.end(), [&](const auto &p) { return p.get() == &f; }),
                  m.chain.end());
    if (m.current == ref)
        m.current = m.chain.empty() ? -1 : m.chain.front()->refNum;
}

// The current file, or the newest when the current number matches none; null only for an empty
// chain.
ResFile *Current()
{
    StartIfNeeded();
    ResFile *f = FileOf(M().current);
    if (!f && !M().chain.empty())
        f = M().chain.front().get();
    return f;
}

Handle Search(ResType type, SInt16 id, ConstStr255Param name, bool oneFile)
{
    StartIfNeeded();
    Manager &m = M();
    const size_t start = StartIndex();
    for (size_t i = start; i < m.chain.size(); i++) {
        // When a name is given it decides alone and id is ignored.
        ResEntry *e = name ? FindNamed(m.chain[i].get(), type, name) : FindEntry(m.chain[i].get(), type, id);
        if (e)
            return Load(*e);
        if (oneFile)
            break;
    }
    Set(resNotFound);
    return nullptr;
}

// Lists matches from the current file towards older ones, so an id present in two files appears
// twice. The pointers hold until an entry is removed or its file is closed.
std::vector<ResEntry *> OfType(ResType type, bool oneFile)
{
    StartIfNeeded();
    Manager &m = M();
    std::vector<ResEntry *> out;
    for (size_t i = StartIndex(); i < m.chain.size(); i++) {
        for (auto &e : m.chain[i]->entries)
            if (e->type == type)
                out.push_back(e.get());
        if (oneFile)
            break;
    }
    return out;
}

// Lists each type once, in the order first met from the current file onwards.
std::vector<ResType> Types(bool oneFile)
{
    StartIfNeeded();
    Manager &m = M();
    std::vector<ResType> out;
    for (size_t i = StartIndex(); i < m.chain.size(); i++) {
        for (auto &e : m.chain[i]->entries)
            if (std::find(out.begin(), out.end(), e->type) == out.end())
                out.push_back(e->type);
        if (oneFile)
            break;
    }
    return out;
}

}  // namespace

// Reading the error does not clear it; it stays until another call records a result.
OSErr ResError() { return M().error; }

SInt16 FSpOpenResFile(const FSSpec *spec, SInt8 permission)
{
    StartIfNeeded();
    if (!spec) {
        Set(paramErr);
        return kResFileNotOpened;
    }
    const SInt16 ref = OpenResourceFile(spec, true, permission, false);
    // Only eofErr, the mark of an empty fork, leads on to the data fork; other failures go
    // straight to the caller.
    if (ref != kResFileNotOpened || ResError() != eofErr)
        return ref;
    // An empty resource fork: a file whose data fork holds a resource file
    // (as our resource compiler writes them) is opened by its data fork.
    const SInt16 data = OpenResourceFile(spec, false, permission, false);
    // Reports the empty resource fork, not the reason why the data fork failed as well.
    if (data == kResFileNotOpened)
        Set(eofErr);
    return data;
}

SInt16 HOpenResFile(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission)
{
    FSSpec spec;
    const OSErr e = FSMakeFSSpec(vRefNum, dirID, fileName, &spec);
    if (e != noErr) {
        StartIfNeeded();
        Set(e);
        return kResFileNotOpened;
    }
    return FSpOpenResFile(&spec, permission);
}

SInt16 OpenResourceDataFile(const char *path, SInt8 permission)
{
    StartIfNeeded();
    FSSpec spec;
    const OSErr e = path ? PathToFSSpec(path, &spec) : OSErr(paramErr);
    if (e != noErr) {
        Set(e);
        return kResFileNotOpened;
    }
    return OpenResourceFile(&spec, false, permission, false);
}

void FSpCreateResFile(const FSSpec *spec, OSType creator, OSType fileType, ScriptCode scriptTag)
{
    StartIfNeeded();
    if (!spec) {
        Set(paramErr);
        return;
    }
    OSErr e = FSpCreate(spec, creator, fileType, scriptTag);
    // An existing file is acceptable, since it may still lack a resource map.
    if (e != noErr && e != dupFNErr) {
        Set(e);
        return;
    }
    // A fork that already holds a resource map is left alone.
    SInt16 ref = 0;
    if (FSpOpenRF(spec, fsRdPerm, &ref) == noErr) {
        long eof = 0;
        OSErr re = GetEOF(ref, &eof);
        std::vector<std::uint8_t> bytes(static_cast<size_t>(eof));
        long n = eof;
        if (re == noErr)
            re = FSRead(ref, &n, bytes.data());
        (void)FSClose(ref);  // opened for reading: nothing to write back
        if (re != noErr) {
            Set(re);  // a fork that could not be read may hold a map: never overwrite it
            return;
        }
        resfork::Map map;
        if (eof > 0 && resfork::DecodeMap(bytes.data(), bytes.size(), map) == resfork::DecodeResult::ok) {
            Set(dupFNErr);
            return;
        }
    }
    e = FSpOpenRF(spec, fsRdWrPerm, &ref);
    if (e != noErr) {
        Set(e);
        return;
    }
    const std::vector<std::uint8_t> empty = resfork::EmptyFork();
    long n = long(empty.size());
    e = SetFPos(ref, fsFromStart, 0);
    if (e == noErr)
        e = FSWrite(ref, &n, empty.data());
    // Removes whatever a longer old fork had beyond the empty map.
    if (e == noErr)
        e = SetEOF(ref, long(empty.size()));
    const OSErr ce = FSClose(ref);
    // Closing can fail too, but an earlier error takes precedence.
    Set(e != noErr ? e : ce);
}

void HCreateResFile(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName)
{
    FSSpec spec;
    const OSErr e = FSMakeFSSpec(vRefNum, dirID, fileName, &spec);
    // fnfErr is the normal case: FSMakeFSSpec still fills in the spec for a file that is yet to be
    // made.
    if (e != noErr && e != fnfErr) {
        StartIfNeeded();
        Set(e);
        return;
    }
    FSpCreateResFile(&spec, kUnknownType, kUnknownType, 0);
}

void CloseResFile(SInt16 refNum)
{
    StartIfNeeded();
    ResFile *f = FileOf(refNum);
    if (!f) {
        Set(resFNotFound);
        return;
    }
    // The application's file stays open for the whole run; closing it reports success and does
    // nothing.
    if (f->application) {
        Set(noErr);
        return;
    }
    CloseFile(*f, true);
}

void UpdateResFile(SInt16 refNum)
{
    StartIfNeeded();
    ResFile *f = FileOf(refNum);
    Set(f ? WriteFile(*f) : OSErr(resFNotFound));
}

void UseResFile(SInt16 refNum)
{
    StartIfNeeded();
    if (refNum == 0) {  // the oldest file: the program's own
        if (!M().chain.empty())
            M().current = M().chain.back()->refNum;
        Set(noErr);
        return;
    }
    if (!FileOf(refNum)) {
        Set(resFNotFound);
        return;
    }
    M().current = refNum;
    Set(noErr);
}

SInt16 CurResFile()
{
    // May be the newest file rather than the one last chosen, as Current falls back when that one
    // is gone.
    ResFile *f = Current();
    Set(noErr);
    return f ? f->refNum : kResFileNotOpened;
}

SInt16 HomeResFile(Handle resource)
{
    StartIfNeeded();
    ResEntry *e = EntryOf(resource);
    Set(e ? OSErr(noErr) : OSErr(resNotFound));
    return e ? e->file->refNum : kResFileNotOpened;
}

SInt16 ApplicationResFile()
{
    StartIfNeeded();
    for (auto &f : M().chain)
        if (f->application)
            return f->refNum;
    return kResFileNotOpened;
}

SInt16 GetResFileAttrs(SInt16 refNum)
{
    StartIfNeeded();
    ResFile *f = FileOf(refNum);
    Set(f ? OSErr(noErr) : OSErr(resFNotFound));
    // mapChanged is worked out at each call from the file and its entries, because attrs does not
    // store it.
    return f ? SInt16(f->attrs | (AnyChange(*f) ? mapChanged : 0)) : 0;
}

void SetResFileAttrs(SInt16 refNum, SInt16 attrs)
{
    StartIfNeeded();
    ResFile *f = FileOf(refNum);
    if (!f) {
        Set(resFNotFound);
        return;
    }
    // Passing attributes without mapChanged does not discard pending changes, and a file opened
    // without write access keeps mapReadOnly.
    f->attrs = UInt16(attrs & ~mapChanged);
    if (f->readOnly)
        f->attrs |= mapReadOnly;
    if (attrs & mapChanged)
        f->mapChanged = true;
    Set(noErr);
}

// While this is off, Load makes empty handles for resources that have none yet;
// GetResourceSizeOnDisk still gives the stored length.
void SetResLoad(Boolean load) { M().load = load != 0; }

Handle GetResource(ResType type, SInt16 id) { return Search(type, id, nullptr, false); }
Handle Get1Resource(ResType type, SInt16 id) { return Search(type, id, nullptr, true); }

Handle GetNamedResource(ResType type, ConstStr255Param name)
{
    // Search takes a null name as a request by id, so it would look for id 0 if null were let
    // through.
    if (!name) {
        Set(paramErr);
        return nullptr;
    }
    return Search(type, 0, name, false);
}

Handle Get1NamedResource(ResType type, ConstStr255Param name)
{
    if (!name) {
        Set(paramErr);
        return nullptr;
    }
    return Search(type, 0, name, true);
}

SInt16 CountResources(ResType type)
{
    const auto v = OfType(type, false);
    Set(noErr);
    return SInt16(v.size());
}

SInt16 Count1Resources(ResType type)
{
    const auto v = OfType(type, true);
    Set(noErr);
    return SInt16(v.size());
}

Handle GetIndResource(ResType type, SInt16 index)
{
    // Index 1 is the first match in the current file, and counting runs on into older files: with
    // 2 matches there and 3 in the next, index 3 is the next file's first.
    const auto v = OfType(type, false);
    if (index < 1 || size_t(index) > v.size()) {
        Set(resNotFound);
        return nullptr;
    }
    return Load(*v[size_t(index) - 1]);
}

Handle Get1IndResource(ResType type, SInt16 index)
{
    const auto v = OfType(type, true);
    if (index < 1 || size_t(index) > v.size()) {
        Set(resNotFound);
        return nullptr;
    }
    return Load(*v[size_t(index) - 1]);
}

SInt16 CountTypes()
{
    Set(noErr);
    return SInt16(Types(false).size());
}

SInt16 Count1Types()
{
    Set(noErr);
    return SInt16(Types(true).size());
}

void GetIndType(ResType *type, SInt16 index)
{
    const auto v = Types(false);
    if (type)
        *type = index >= 1 && size_t(index) <= v.size() ? v[size_t(index) - 1] : 0;
    // A null pointer and an index out of range both end as resNotFound; in the second case *type
    // is 0.
    Set(type && *type ? OSErr(noErr) : OSErr(resNotFound));
}

void Get1IndType(ResType *type, SInt16 index)
{
    const auto v = Types(true);
    if (type)
        *type = index >= 1 && size_t(index) <= v.size() ? v[size_t(index) - 1] : 0;
    Set(type && *type ? OSErr(noErr) : OSErr(resNotFound));
}

// The lowest free id from 128 up within the current file, or 0 when none is left: with 128, 129
// and 131 taken it gives 130. Stopping below 32767 keeps the 16-bit counter from overflowing.
SInt16 Unique1ID(ResType type)
{
    const auto v = OfType(type, true);
    for (SInt16 id = 128; id < 32767; id++)
        if (std::none_of(v.begin(), v.end(), [&](ResEntry *e) { return e->id == id; }))
            return id;
    return 0;
}

// Like Unique1ID, but it also avoids ids used in the older files behind the current one.
SInt16 UniqueID(ResType type)
{
    const auto v = OfType(type, false);
    for (SInt16 id = 128; id < 32767; id++)
        if (std::none_of(v.begin(), v.end(), [&](ResEntry *e) { return e->id == id; }))
            return id;
    return 0;
}

void LoadResource(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    if (GetHandleSize(resource) == 0 && !e->changed)
        Set(FillHandle(*e, resource) ? OSErr(noErr) : OSErr(memFullErr));
    else
        Set(noErr);
}

void ReleaseResource(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    // Must precede the dispose, since it may copy changed bytes out of the handle. The entry
    // stays, and a later request makes a new handle.
    ForgetHandle(*e);
    DisposeHandle(resource);
    Set(noErr);
}

void DetachResource(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    // The handle now belongs to the caller and is no longer disposed with the file. Asking for the
    // resource again gives a different handle.
    ForgetHandle(*e);
    HClrRBit(resource);
    Set(noErr);
}

void GetResInfo(Handle resource, SInt16 *id, ResType *type, Str255 name)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    if (id)
        *id = e->id;
    if (type)
        *type = e->type;
    if (name) {
        // A resource without a name yields an empty Pascal string. The length fits one byte
        // because names come from length-prefixed strings.
        const size_t n = e->hasName ? e->name.size() : 0;
        name[0] = UInt8(n);
        std::memcpy(name + 1, e->name.data(), n);
    }
    Set(noErr);
}

void SetResInfo(Handle resource, SInt16 id, ConstStr255Param name)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    if (e->attrs & resProtected) {
        Set(resAttrErr);
        return;
    }
    e->id = id;
    // A null name keeps the present one. An empty string is stored as a name of length 0, whereas
    // AddResource treats it as no name.
    if (name) {
        e->hasName = true;
        e->name.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    }
    // Only the map entry differs, so marking the file is enough and the data is still taken from
    // the image.
    e->file->mapChanged = true;
    Set(noErr);
}

SInt16 GetResAttrs(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return 0;
    Set(noErr);
    return SInt16(e->attrs | (e->changed ? resChanged : 0));
}

void SetResAttrs(Handle resource, SInt16 attrs)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    // The bit can set the changed state but not clear it, so an edit waiting to be written is not
    // lost here.
    e->attrs = UInt8(attrs & ~resChanged);
    if (attrs & resChanged)
        e->changed = true;
    e->file->mapChanged = true;
    Set(noErr);
}

long GetResourceSizeOnDisk(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return -1;
    Set(noErr);
    // The stored length holds even when the handle is empty or has been resized; a resource not
    // yet written is measured from its present bytes.
    return e->inImage ? long(e->dataLength) : long(BytesOf(*e).size());
}

long GetMaxResourceSize(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return -1;
    Set(noErr);
    // Measures the present bytes, so a handle that has grown since loading gives more than
    // GetResourceSizeOnDisk.
    return long(BytesOf(*e).size());
}

long SizeResource(Handle resource) { return GetResourceSizeOnDisk(resource); }

void AddResource(Handle data, ResType type, SInt16 id, ConstStr255Param name)
{
    ResFile *f = Current();
    // A handle that already is a resource is refused, because two entries would then share it and
    // closing would dispose it twice.
    if (!data || !f || EntryOf(data) || f->application || f->readOnly) {
        Set(addResFailed);
        return;
    }
    auto e = std::make_unique<ResEntry>();
    e->file = f;
    e->type = type;
    e->id = id;
    if (name && name[0]) {
        e->hasName = true;
        e->name.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    }
    // The handle passes to the Resource Manager and is disposed when the file closes, unless it is
    // detached or removed before.
    e->h = data;
    e->changed = true;
    HSetRBit(data);
    // Taken before the move below, which empties e; the entry itself keeps its address.
    M().handles[data] = e.get();
    f->entries.push_back(std::move(e));
    f->mapChanged = true;
    Set(noErr);
}

void ChangedResource(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    if (e->attrs & resProtected) {
        Set(resAttrErr);
        return;
    }
    // Without this mark WriteFile would save the old image bytes and drop the edit.
    e->changed = true;
    e->file->mapChanged = true;
    Set(noErr);
}

void WriteResource(Handle resource)
{
    ResEntry *e = Lookup(resource);
    if (!e)
        return;
    if (e->attrs & resProtected) {
        Set(noErr);
        return;
    }
    // Writes the whole file, so other pending changes in it go out as well. A protected resource
    // has already returned noErr with nothing written.
    Set(e->changed ? WriteFile(*e->file) : OSErr(noErr));
}

void RemoveResource(Handle resource)
{
    StartIfNeeded();
    ResEntry *e = EntryOf(resource);
    if (!e) {
        Set(rmvResFailed);
        return;
    }
    if ((e->attrs & resProtected) || e->file->readOnly) {
        Set(rmvResFailed);
        return;
    }
    // Fetched now because the erase below frees e. The handle itself is not disposed and is left
    // to the caller.
    ResFile *f = e->file;
    M().handles.erase(resource);
    HClrRBit(resource);
    f->entries.erase(std::remove_if(f->entries.begin(), f->entries.end(), [&](const auto &p) { return p.get() == e; }),
                     f->entries.end());
    f->mapChanged = true;
    Set(noErr);
}

StringHandle GetString(SInt16 id) { return reinterpret_cast<StringHandle>(GetResource(FOUR_CHAR_CODE("STR "), id)); }

void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    // Cleared first, so every early return below leaves an empty string.
    theString[0] = 0;
    Handle h = GetResource(FOUR_CHAR_CODE("STR#"), strListID);
    if (!h || !*h || index < 1)
        return;
    const auto *p = reinterpret_cast<const std::uint8_t *>(*h);
    const size_t size = size_t(GetHandleSize(h));
    if (size < 2)
        return;
    const size_t count = GetU16BE(p);
    if (size_t(index) > count)
        return;
    size_t at = 2;
    // Steps over index - 1 strings, each a length byte and its text. With bytes 00 02 03 a b c 02
    // d e and index 2, at goes from 2 to 2 + 1 + 3 = 6, where the length 2 stands.
    for (SInt16 i = 1; i < index; i++) {
        if (at >= size)
            return;
        at += 1 + p[at];
    }
    // Both the length byte and the text must lie inside the resource, so a list cut short gives an
    // empty string.
    if (at >= size || at + 1 + p[at] > size)
        return;
    std::memcpy(theString, p + at, size_t(p[at]) + 1);
}

void GetIndStringOfSystemLanguage(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    const LangCode language = GetSystemLanguage();
    // Translated lists sit at a fixed distance from the base list: list 128 is 1128 in Japanese
    // and 2128 in German.
    const SInt16 base = language == langJapanese ? 1000 : language == langGerman ? 2000 : 0;
    theString[0] = 0;
    if (base)
        GetIndString(theString, SInt16(strListID + base), index);
    // Falls back to the base list when the translation is missing or empty.
    if (theString[0] == 0)
        GetIndString(theString, strListID, index);
}

void ResetResourceChainForTesting()
{
    StartIfNeeded();
    Manager &m = M();
    while (true) {
        // Searched afresh each time round, since CloseFile erases from the chain and makes old
        // iterators invalid.
        auto it = std::find_if(m.chain.begin(), m.chain.end(), [](const auto &f) { return !f->application; });
        if (it == m.chain.end())
            break;
        // Closes without writing, so a test's pending changes are thrown away.
        CloseFile(**it, false);
    }
    m.current = m.chain.empty() ? -1 : m.chain.front()->refNum;
    m.load = true;
    m.error = noErr;
}
