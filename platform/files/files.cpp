// File Manager calls on names and the catalogue: specs, create, delete,
// rename, move, exchange, catalogue and Finder information, special folders.
#include "platform/files/files.h"
#include "platform/files/write_failures.h"

#include "platform/files/apple_double.h"
#include "platform/files/catalogue.h"
#include "platform/files/file_access.h"
#include "platform/files/file_names.h"
#include "platform/files/file_specs.h"
#include "platform/files/folder_paths.h"
#include "platform/files/owner_only.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/memory/memory.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;

namespace {

// Carries out classic Mac file calls on a Unix disk. A spec, or a folder id and name, is turned
// into a Resolved record holding path and id. Ordinary system calls then act on that path, while a
// sidecar beside each file holds its Finder information and resource fork. After a change to names
// on disk the shared catalogue is told, so that ids and listings stay right; the disk goes first,
// so a failed call leaves the catalogue as it was. Calls that write run their work in a lambda
// under a FileWriteCall and pass failures through its Answer with the path concerned.
constexpr SInt64 kSecondsFrom1970To2000 = 946684800;

// Only whole seconds are kept, so two changes within the same second give the same Mac date.
UInt32 MacSeconds(const struct timespec &ts) { return LocalSecondsFromUnix(ts.tv_sec); }

// Local seconds since 1904 back to Unix seconds.
SInt64 UnixFromMac(UInt32 mac)
{
    // Mac dates count local time, so the first step gives local seconds counted as if they were
    // UTC, and the zone offset is looked up at that moment. With an offset of 3600, a guess of
    // 1000003600 gives 1000000000.
    const SInt64 guess = SInt64(mac) - kSecondsFrom1904To1970;
    return guess - LocalZoneOffsetAt(guess);
}

// Reads the first 16 of the Finder bytes, which are big-endian whatever the host is: type at 0,
// creator at 4, flags at 8, location at 10 and 12 with the vertical part first, folder at 14.
// FInfoToSidecar must keep the same offsets.
void FInfoFromSidecar(const Sidecar &s, FInfo *f)
{
    const std::uint8_t *b = s.finderInfo;
    f->fdType = GetU32BE(b);
    f->fdCreator = GetU32BE(b + 4);
    f->fdFlags = GetU16BE(b + 8);
    f->fdLocation.v = SInt16(GetU16BE(b + 10));
    f->fdLocation.h = SInt16(GetU16BE(b + 12));
    f->fdFldr = SInt16(GetU16BE(b + 14));
}

// Touches only bytes 0 to 15, so a caller that read the sidecar first keeps the extended half as
// it was. HSetFInfo relies on this.
void FInfoToSidecar(const FInfo *f, Sidecar &s)
{
    std::uint8_t *b = s.finderInfo;
    PutU32BE(b, f->fdType);
    PutU32BE(b + 4, f->fdCreator);
    PutU16BE(b + 8, f->fdFlags);
    PutU16BE(b + 10, UInt16(f->fdLocation.v));
    PutU16BE(b + 12, UInt16(f->fdLocation.h));
    PutU16BE(b + 14, UInt16(f->fdFldr));
}

// Reads the second 16 Finder bytes; the offsets below count from byte 16. The three reserved words
// sit at 2, 4 and 6, so the script code lands at 8 and its flags at 9.
void FXInfoFromSidecar(const Sidecar &s, FXInfo *x)
{
    const std::uint8_t *b = s.finderInfo + 16;
    x->fdIconID = SInt16(GetU16BE(b));
    for (int i = 0; i < 3; i++)
        x->fdReserved[i] = SInt16(GetU16BE(b + 2 + 2 * i));
    x->fdScript = SInt8(b[8]);
    x->fdXFlags = SInt8(b[9]);
    x->fdComment = SInt16(GetU16BE(b + 10));
    x->fdPutAway = SInt32(GetU32BE(b + 12));
}

// The mirror of FXInfoFromSidecar. CreateFileAt writes bytes 16 + 8 and 16 + 9 directly, so a
// change of layout here has to be made there too.
void FXInfoToSidecar(const FXInfo *x, Sidecar &s)
{
    std::uint8_t *b = s.finderInfo + 16;
    PutU16BE(b, UInt16(x->fdIconID));
    for (int i = 0; i < 3; i++)
        PutU16BE(b + 2 + 2 * i, UInt16(x->fdReserved[i]));
    b[8] = UInt8(x->fdScript);
    b[9] = UInt8(x->fdXFlags);
    PutU16BE(b + 10, UInt16(x->fdComment));
    PutU32BE(b + 12, UInt32(x->fdPutAway));
}

// Writes a Pascal string: a length byte, then the bytes with no terminator. A longer name is cut
// at max bytes, so the caller's buffer must hold max + 1 bytes, which is 64 by default. A null
// buffer means the caller does not want the name.
void CopyName(const std::string &mac, StringPtr out, size_t max = 63)
{
    if (!out)
        return;
    const size_t n = mac.size() > max ? max : mac.size();
    out[0] = UInt8(n);
    std::memcpy(out + 1, mac.data(), n);
}

// Moves a file's sidecar along with it; nothing when it has none.
[[nodiscard]] OSErr MoveSidecar(const std::string &from, const std::string &to)
{
    const std::string a = SidecarPath(from), b = SidecarPath(to);
    if (rename(a.c_str(), b.c_str()) == 0)
        return noErr;
    // ENOENT is the ordinary case of a file that has no sidecar, so it is not an error; anything
    // else is reported and makes MoveItem undo its rename.
    if (errno != ENOENT) {
        FileWriteFailed(errno, b);
        return ErrnoToOSErr(errno);
    }
    unlink(b.c_str());  // no sidecar: make sure no stale one is left at the new name
    return noErr;
}

// Moves a folder, or a file and then its sidecar.  When the sidecar cannot
// follow, the file goes back to its old name, so that its forks and Finder
// information never part.
[[nodiscard]] OSErr MoveItem(const std::string &from, const std::string &to, bool isDir)
{
    if (rename(from.c_str(), to.c_str()) != 0) {
        FileWriteFailed(errno, from);
        return ErrnoToOSErr(errno);
    }
    // Folders have no sidecar to move, so for them the one rename is the whole job.
    const OSErr err = isDir ? OSErr(noErr) : MoveSidecar(from, to);
    if (err != noErr)
        rename(to.c_str(), from.c_str());
    return err;
}

// Selects the item of a catalogue block: by index, by name, or the folder.
[[nodiscard]] OSErr SelectItem(SInt16 vRefNum, SInt32 dirID, SInt16 index, StringPtr name, Resolved &r)
{
    // A negative index asks for the folder itself and leaves the name unread; zero goes by name; a
    // positive index counts through the folder's listing from 1.
    if (index < 0)
        return ResolveDir(vRefNum, dirID, r);
    if (index == 0)
        return ResolveName(vRefNum, dirID, name, r);
    Resolved dir;
    if (OSErr e = ResolveDir(vRefNum, dirID, dir))
        return e;
    const std::vector<CatalogueItem> *items = nullptr;
    if (!CatalogueList(dir.id, items))
        return dirNFErr;
    // Index 1 is the first item, so with two items index 3 gives fnfErr. A caller stepping the
    // index upwards can take that as the end of the folder.
    if (size_t(index) > items->size())
        return fnfErr;
    const CatalogueItem &item = (*items)[size_t(index) - 1];
    // Clears whatever the caller left in the record, so that no field of an earlier item survives
    // in this one.
    r = Resolved{};
    r.parentId = dir.id;
    r.parentPath = dir.path;
    r.disk = item.disk;
    r.mac = item.mac;
    r.path = JoinPath(dir.path, item.disk);
    // stat follows links, so a link to a folder counts as a folder here, and a link whose target
    // is gone gives fnfErr.
    if (stat(r.path.c_str(), &r.st) != 0)
        return fnfErr;  // gone since the listing was made
    r.exists = true;
    r.isDir = S_ISDIR(r.st.st_mode);
    r.id = item.id;
    return noErr;
}

// Takes the result of resolving the name as well as the record, because here fnfErr is the good
// case: the folder is there and the leaf is free. noErr means the name is taken, and any other
// code is handed back unchanged.
[[nodiscard]] OSErr CreateFileAt(const Resolved &r, OSErr resolveErr, OSType creator, OSType fileType, ScriptCode script)
{
    if (resolveErr == noErr)
        return dupFNErr;
    if (resolveErr != fnfErr)
        return resolveErr;
    // O_EXCL makes the open fail if something took the name after it was resolved, so an existing
    // file is never opened or emptied by a create.
    const int fd = open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NewFileMode(r.path));
    if (fd < 0) {
        FileWriteFailed(errno, r.path);
        return ErrnoToOSErr(errno);
    }
    close(fd);
    Sidecar s;
    SidecarSetDefaults(s);
    FInfo f{};
    f.fdType = fileType;
    f.fdCreator = creator;
    FInfoToSidecar(&f, s);
    s.finderInfo[16 + 8] = UInt8(script);  // fdScript
    // Script 0 needs no mark. For any other code the top bit of the next byte tells readers that
    // the script byte counts.
    if (script != 0)
        s.finderInfo[16 + 9] = 0x80;  // the script code is valid
    // Without its sidecar the file would lack the type and creator asked for, so the new empty
    // file is taken away again and the name is free for another try.
    if (OSErr e = WriteSidecar(r.path, s)) {
        unlink(r.path.c_str());
        return e;
    }
    // The listing of the parent does not hold the new file yet and must be made afresh.
    CatalogueInvalidate(r.parentId);
    return noErr;
}

// Deletes an item that the caller has already resolved as existing. A folder must be empty: rmdir
// refuses one with contents, and that comes back as fBsyErr. A file goes first and its sidecar
// after it.
[[nodiscard]] OSErr DeleteItem(const Resolved &r)
{
    if (r.isDir) {
        if (rmdir(r.path.c_str()) != 0)
            return errno == ENOTEMPTY || errno == EEXIST ? OSErr(fBsyErr) : ErrnoToOSErr(errno);
    } else {
        // Unix would let an open file be unlinked, but the File Manager's rule is that an open
        // file is busy, so this must be checked before the disk is touched.
        if (IsFileOpen(r.id))
            return fBsyErr;
        if (unlink(r.path.c_str()) != 0) {
            FileWriteFailed(errno, r.path);
            return ErrnoToOSErr(errno);
        }
        // The result is not looked at, since a file need not have a sidecar.
        unlink(SidecarPath(r.path).c_str());
    }
    CatalogueForget(r.id);
    return noErr;
}

// Renames the item to a name as the disk holds it.
[[nodiscard]] OSErr RenameOnDisk(const Resolved &r, const std::string &disk)
{
    const std::string to = JoinPath(r.parentPath, disk);
    // When the new name equals the old one the disk needs no change, and the check for a taken
    // name would otherwise find the item itself and answer dupFNErr.
    if (to != r.path) {
        struct stat st;
        // rename silently replaces an existing file, so the name is checked first. lstat is used
        // so that even a link with a missing target counts as taken.
        if (lstat(to.c_str(), &st) == 0)
            return dupFNErr;
        // renameat2 with RENAME_NOREPLACE would close the gap between the check
        // and the rename; link-and-unlink does the same for files.
        if (OSErr e = MoveItem(r.path, to, r.isDir))
            return e;
    }
    CatalogueMove(r.id, r.parentId, disk);
    return noErr;
}

[[nodiscard]] OSErr RenameItem(const Resolved &r, ConstStr255Param newName)
{
    if (!newName)
        return paramErr;
    std::string disk;
    // The new name is a Pascal string: its length is in byte 0 and its text starts at byte 1.
    // NameToDisk converts it from the system script, and its error stops the rename before
    // anything is changed.
    if (OSErr e = NameToDisk(newName + 1, newName[0], disk))
        return e;
    return RenameOnDisk(r, disk);
}

// Takes HOME when it is an absolute path, then the user's entry in the password database, and the
// root folder as the last resort, so the result is never empty for want of an environment.
std::string HomeDir()
{
    if (const char *h = getenv("HOME"); h && *h == '/')
        return h;
    if (struct passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// A relative value of the variable is ignored, as the XDG base directory rules ask. The fallback
// is a path below the home folder, given without a leading slash.
std::string XdgDir(const char *var, const char *fallback)
{
    if (const char *v = getenv(var); v && *v == '/')
        return v;
    return HomeDir() + "/" + fallback;
}

// The value of one line of the user-dirs file as the shell that
// xdg-user-dir runs reads it when it sources the file: blanks before the
// name; the value quoted (a backslash keeping the character after it) or
// bare; "$HOME" or "${HOME}" at its start the home folder.  Empty for a line
// of another name, or a value that is no absolute path.
std::string UserDirValue(const char *line, const char *name)
{
    while (*line == ' ' || *line == '\t')
        line++;
    const size_t n = strlen(name);
    // The '=' must follow the name directly, so a longer name that merely starts the same way is
    // not taken. Once the first n characters match, line[n] is at worst the terminating zero.
    if (strncmp(line, name, n) != 0 || line[n] != '=')
        return {};
    std::string v;
    const char *p = line + n + 1;
    if (*p == '"') {
        for (p++; *p && *p != '"'; p++) {
            // A backslash is dropped and the next character kept, so an escaped quote goes into
            // the value and does not end it.
            if (*p == '\\' && p[1])
                p++;
            v += *p;
        }
        // A quoted value that never closes is refused, which also covers a line cut short by the
        // reader's buffer.
        if (*p != '"')
            return {};
    } else {
        for (; *p && *p != '\n' && *p != ' ' && *p != '\t' && *p != '#'; p++)
            v += *p;
    }
    // Only a value that begins with the variable is expanded. With HOME as /home/u, "$HOME/Bureau"
    // loses its first 5 characters and becomes /home/u/Bureau; the form with braces loses 7.
    if (v.rfind("${HOME}", 0) == 0)
        v = HomeDir() + v.substr(7);
    else if (v.rfind("$HOME", 0) == 0)
        v = HomeDir() + v.substr(5);
    return !v.empty() && v[0] == '/' ? v : std::string();
}

// The desktop folder the user's desktop names: XDG_DESKTOP_DIR of the
// user-dirs file (its last line of the name), else ~/Desktop.
std::string DesktopDir()
{
    const std::string conf = XdgDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
    if (FILE *f = fopen(conf.c_str(), "r")) {
        char line[4096];
        std::string found;
        while (fgets(line, sizeof line, f)) {
            const std::string v = UserDirValue(line, "XDG_DESKTOP_DIR");
            // Later lines replace earlier ones, as later assignments do in a shell; a line with no
            // usable value leaves the last good one standing.
            if (!v.empty())
                found = v;
        }
        fclose(f);
        if (!found.empty())
            return found;
    }
    return HomeDir() + "/Desktop";
}

// Makes each missing folder along the path, from the top down. For /a/b/c the search starts after
// the leading slash, so it tries /a, then /a/b, then the whole path. The mode, less the process's
// umask, applies to each folder made here, not to those already there.
[[nodiscard]] OSErr MakeDirs(const std::string &path, mode_t mode)
{
    std::string cur;
    size_t i = 0;
    while (i < path.size()) {
        const size_t j = path.find('/', i + 1);
        cur = path.substr(0, j == std::string::npos ? path.size() : j);
        i = j == std::string::npos ? path.size() : j;
        if (cur.empty())
            continue;
        // EEXIST does not tell a folder from a file of that name, so FindFolder looks at the
        // finished path again.
        if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST)
            return ErrnoToOSErr(errno);
    }
    return noErr;
}

// The path a failed writing call on the item names (FileWriteCall).
std::string SpecReport(const FSSpec *spec)
{
    Resolved r;
    // The error is dropped on purpose: only the path is wanted, and the record keeps as much of it
    // as could be resolved. A null spec leaves the record empty.
    if (spec)
        (void)ResolveSpec(spec, r);
    return ReportPath(r, spec ? spec->name : nullptr);
}

// Does for a folder id and name what SpecReport does for a spec. A null or empty name stands for
// the folder itself, as FlushFolder needs.
std::string NameReport(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name)
{
    Resolved r;
    if (name && name[0])
        (void)ResolveName(vRefNum, dirID, name, r);
    else
        (void)ResolveDir(vRefNum, dirID, r);
    return ReportPath(r, name);
}

}  // namespace

// File names are tagged as either Japanese or Roman; any other system script counts as Roman.
ScriptCode FileNameScript() { return GetSystemScript() == smJapanese ? smJapanese : smRoman; }

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FSSpec *spec)
{
    if (!spec)
        return paramErr;
    Resolved r;
    const OSErr e = ResolveName(vRefNum, dirID, name, r);
    // The spec is filled for a missing leaf too, because callers make a spec first and then create
    // the file with it. They must therefore treat fnfErr as a usable answer.
    if (e == noErr || e == fnfErr)
        FillSpec(r, spec);
    return e;
}

OSErr FSpCreate(const FSSpec *spec, OSType creator, OSType fileType, ScriptCode scriptTag)
{
    const FileWriteCall call;
    // The work sits in a lambda so that its many early returns meet in one result, which is then
    // judged once below. The other writing calls have the same shape: name the results that are no
    // failed write, and send the rest through Answer.
    const auto made = [&]() -> OSErr {
        if (!spec)
            return paramErr;
        Resolved r;
        const OSErr e = ResolveSpec(spec, r);
        return CreateFileAt(r, e, creator, fileType, scriptTag);
    };
    const OSErr e = made();
    // A name already taken (as callers make a file that may be there) has no
    // reason of the system's to give: no older one stays for it.
    if (e == dupFNErr)
        FileWriteFailureClear();
    return e == noErr || e == dupFNErr ? e : call.Answer(e, SpecReport(spec));
}

OSErr HCreate(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, OSType creator, OSType fileType)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        Resolved r;
        const OSErr e = ResolveName(vRefNum, dirID, name, r);
        // This call has no script argument, so the new file is tagged with the script that names
        // are taken to be in.
        return CreateFileAt(r, e, creator, fileType, FileNameScript());
    };
    const OSErr e = made();
    // A name already taken (as callers make a file that may be there) has no
    // reason of the system's to give: no older one stays for it.
    if (e == dupFNErr)
        FileWriteFailureClear();
    return e == noErr || e == dupFNErr ? e : call.Answer(e, NameReport(vRefNum, dirID, name));
}

OSErr DirCreate(SInt16 vRefNum, SInt32 parentDirID, ConstStr255Param name, SInt32 *createdDirID)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        Resolved r;
        const OSErr e = ResolveName(vRefNum, parentDirID, name, r);
        // As in CreateFileAt, only fnfErr lets the work go on: it says that the parent exists and
        // the name is free.
        if (e == noErr)
            return dupFNErr;
        if (e != fnfErr)
            return e;
        if (mkdir(r.path.c_str(), NewFolderMode(r.path)) != 0) {
            FileWriteFailed(errno, r.path);
            return ErrnoToOSErr(errno);
        }
        // The parent's old listing is dropped before the new folder's id is asked for. The id is
        // handed out on success only; when the folder was already there, createdDirID is left
        // untouched.
        CatalogueInvalidate(r.parentId);
        const SInt32 id = CatalogueIdOf(r.parentId, r.disk);
        if (createdDirID)
            *createdDirID = id;
        return noErr;
    };
    const OSErr e = made();
    // A folder already there is what a caller making it wanted.
    return e == noErr || e == dupFNErr ? e : call.Answer(e, NameReport(vRefNum, parentDirID, name));
}

OSErr FSpDirCreate(const FSSpec *spec, ScriptCode, SInt32 *createdDirID)
{
    // The spec is read right here, so it must be checked before DirCreate can take over. The
    // script argument has no name because it is not used.
    if (!spec)
        return paramErr;
    return DirCreate(spec->vRefNum, spec->parID, spec->name, createdDirID);
}

OSErr FSpDelete(const FSSpec *spec)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!spec)
            return paramErr;
        Resolved r;
        // An item that is missing leaves here with fnfErr, so DeleteItem is only given one that
        // exists.
        if (OSErr e = ResolveSpec(spec, r))
            return e;
        return DeleteItem(r);
    };
    const OSErr e = made();
    // Nothing to delete is no failed write: a clean-up after one keeps its
    // reason.
    return e == noErr || e == fnfErr ? e : call.Answer(e, SpecReport(spec));
}

OSErr HDelete(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        Resolved r;
        if (OSErr e = ResolveName(vRefNum, dirID, name, r))
            return e;
        return DeleteItem(r);
    };
    const OSErr e = made();
    // Nothing to delete is no failed write: a clean-up after one keeps its
    // reason.
    return e == noErr || e == fnfErr ? e : call.Answer(e, NameReport(vRefNum, dirID, name));
}

OSErr FSpRename(const FSSpec *spec, ConstStr255Param newName)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!spec)
            return paramErr;
        Resolved r;
        if (OSErr e = ResolveSpec(spec, r))
            return e;
        return RenameItem(r, newName);
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, SpecReport(spec));
}

OSErr HRename(SInt16 vRefNum, SInt32 dirID, ConstStr255Param oldName, ConstStr255Param newName)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        Resolved r;
        if (OSErr e = ResolveName(vRefNum, dirID, oldName, r))
            return e;
        return RenameItem(r, newName);
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, NameReport(vRefNum, dirID, oldName));
}

// Renames a file to a name given as the bytes the disk is to hold, with no conversion from the
// system script, and then rewrites the caller's spec to match the new name.
OSErr FSpRenameOnDisk(FSSpec *spec, const char *diskName)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!spec || !diskName)
            return paramErr;
        const std::string disk = diskName;
        // The name must be a single leaf of at most 255 bytes. Names starting with "._" are
        // refused because AppleDouble uses that prefix for sidecars.
        if (disk.empty() || disk.size() > 255 || disk == "." || disk == ".." || disk.compare(0, 2, "._") == 0 ||
            disk.find('/') != std::string::npos)
            return bdNamErr;
        Resolved r;
        if (OSErr e = ResolveSpec(spec, r))
            return e;
        if (r.isDir)
            return fnfErr;
        if (OSErr e = RenameOnDisk(r, disk))
            return e;
        // The old spec names a file that is gone. PathToFSSpec finds a Mac name for the new one, a
        // short name if the disk name has no form in the system script.
        return PathToFSSpec(JoinPath(r.parentPath, disk).c_str(), spec);
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, SpecReport(spec));
}

// Moves an item into the folder that dest names, keeping its own name. To refuse a folder moved
// below itself, it climbs from the destination by parent ids: moving folder 20 into folder 35,
// whose parent is 20, looks at 35, then meets 20 and gives badMovErr.
OSErr FSpCatMove(const FSSpec *source, const FSSpec *dest)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!source || !dest)
            return paramErr;
        Resolved s, d;
        if (OSErr e = ResolveSpec(source, s))
            return e;
        const OSErr de = ResolveSpec(dest, d);
        // A missing destination is told apart from a missing source: it gives dirNFErr, and fnfErr
        // is left to mean the source.
        if (de == fnfErr)
            return dirNFErr;
        if (de != noErr)
            return de;
        if (!d.isDir)
            return dirNFErr;
        // A folder never moves into itself or below itself.
        if (s.isDir)
            for (SInt32 up = d.id; up != 0 && up != fsRtParID; up = CatalogueParent(up))
                if (up == s.id)
                    return badMovErr;
        const std::string to = JoinPath(d.path, s.disk);
        // The item is already in that folder, so there is nothing to do; without this the check
        // below would find the item itself and call it a duplicate.
        if (to == s.path)
            return noErr;
        struct stat st;
        if (lstat(to.c_str(), &st) == 0)
            return dupFNErr;
        if (OSErr e = MoveItem(s.path, to, s.isDir))
            return e;
        // The item keeps its id under the new parent, so ids that callers hold still lead to it.
        CatalogueMove(s.id, d.id, s.disk);
        return noErr;
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, SpecReport(source));
}

// Waits until the folder's own entries are on disk. Syncing a file does not by itself secure its
// name, so this is what makes a create or rename in the folder last through a crash.
OSErr FlushFolder(SInt16 vRefNum, SInt32 dirID)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        Resolved r;
        if (OSErr e = ResolveDir(vRefNum, dirID, r))
            return e;
        const int fd = open(r.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? OSErr(dirNFErr) : ErrnoToOSErr(errno);
        // A file system that cannot sync a folder (EINVAL) keeps no entry cache
        // to write back: there is nothing more to wait for.
        OSErr result = noErr;
        if (fsync(fd) != 0 && errno != EINVAL) {
            FileWriteFailed(errno, r.path);
            result = ErrnoToOSErr(errno);
        }
        // A failed close counts only when the sync went well, so that it never hides the earlier
        // and more telling error.
        if (close(fd) != 0 && result == noErr)
            result = ioErr;
        return result;
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, NameReport(vRefNum, dirID, nullptr));
}

OSErr FSpExchangeFiles(const FSSpec *source, const FSSpec *dest)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!source || !dest)
            return paramErr;
        Resolved a, b;
        if (OSErr e = ResolveSpec(source, a))
            return e;
        if (OSErr e = ResolveSpec(dest, b))
            return e;
        if (a.isDir || b.isDir)
            return fnfErr;
        // Open files are refused, since an open descriptor follows its data to the other name.
        if (IsFileOpen(a.id) || IsFileOpen(b.id))
            return fBsyErr;
        // Swap the data through a third name, then swap the resource forks while
        // each file keeps its own Finder information.
        Sidecar sa, sb;
        // Both sidecars are read before the first rename, so a file whose sidecar cannot be read
        // stops the exchange with nothing changed.
        if (OSErr e = ReadSidecar(a.path, sa))
            return e;
        if (OSErr e = ReadSidecar(b.path, sb))
            return e;
        // The third name lies in the first file's folder, so the first rename stays on one file
        // system.
        const std::string tmp = a.path + ".tvxchg";
        if (rename(a.path.c_str(), tmp.c_str()) != 0) {
            FileWriteFailed(errno, a.path);
            return ErrnoToOSErr(errno);
        }
        if (rename(b.path.c_str(), a.path.c_str()) != 0) {
            FileWriteFailed(errno, b.path);
            const OSErr e = ErrnoToOSErr(errno);
            // Puts the first file back under its own name, as the second has not moved.
            rename(tmp.c_str(), a.path.c_str());
            return e;
        }
        if (rename(tmp.c_str(), b.path.c_str()) != 0) {
            FileWriteFailed(errno, b.path);
            return ErrnoToOSErr(errno);
        }
        // The data has changed places by now, so the forks must follow it. The record sa still
        // goes to the first path: that path ends up with the second file's data and resource fork
        // but its own type, creator and flags.
        std::swap(sa.resourceFork, sb.resourceFork);
        // The saved dates are marked as absent in both records; for a file without them,
        // PBGetCatInfoSync gives the modification date as the creation date.
        sa.hasDates = sb.hasDates = false;
        OSErr e = WriteSidecar(a.path, sa);
        // The second sidecar is written even when the first failed, and the first error is the one
        // returned.
        if (OSErr e2 = WriteSidecar(b.path, sb); e == noErr)
            e = e2;
        return e;
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, SpecReport(source));
}

// Fills the block for a file or a folder and leaves the result in ioResult as well as returning
// it. The id field is both input and output: it comes in as the folder to search and goes out as
// the id of the item found, so a caller stepping through a folder by index must put the folder's
// id back before each call.
OSErr PBGetCatInfoSync(CInfoPBRec *pb)
{
    if (!pb)
        return paramErr;
    HFileInfo &h = pb->hFileInfo;
    Resolved r;
    if (OSErr e = SelectItem(h.ioVRefNum, h.ioDirID, h.ioFDirIndex, h.ioNamePtr, r))
        return h.ioResult = e;
    // With index 0 the name is the caller's input and stays as it was. Otherwise the found name is
    // written over the buffer, which must have room for 64 bytes.
    if (h.ioFDirIndex != 0 && h.ioNamePtr)
        CopyName(r.mac, h.ioNamePtr);
    h.ioVRefNum = kRootVRefNum;
    h.ioFRefNum = 0;
    h.ioACUser = 0;
    if (r.isDir) {
        DirInfo &d = pb->dirInfo;
        d.ioFlAttrib = kioFlAttribDirMask;
        std::memset(&d.ioDrUsrWds, 0, sizeof d.ioDrUsrWds);
        std::memset(&d.ioDrFndrInfo, 0, sizeof d.ioDrFndrInfo);
        d.ioDrDirID = r.id;
        const std::vector<CatalogueItem> *items = nullptr;
        // The count field has 16 bits, so a folder of 70000 items reports 65535 and does not wrap
        // round to 4464. A folder that cannot be listed reports 0.
        d.ioDrNmFls = CatalogueList(r.id, items) ? UInt16(items->size() > 0xFFFF ? 0xFFFF : items->size()) : 0;
        // stat offers no creation date, so the modification date stands in for it.
        d.ioDrCrDat = MacSeconds(r.st.st_mtim);
        d.ioDrMdDat = MacSeconds(r.st.st_mtim);
        d.ioDrBkDat = 0;
        d.ioDrParID = r.id == fsRtDirID ? fsRtParID : r.parentId;
        return d.ioResult = noErr;
    }
    Sidecar s;
    if (OSErr e = ReadSidecar(r.path, s))
        return h.ioResult = e;
    h.ioFlAttrib = SInt8((IsFileOpen(r.id) ? kioFlAttribFileOpenMask : 0) |
                         (access(r.path.c_str(), W_OK) != 0 ? kioFlAttribLockedMask : 0));
    FInfoFromSidecar(s, &h.ioFlFndrInfo);
    FXInfoFromSidecar(s, &h.ioFlXFndrInfo);
    h.ioDirID = r.id;
    h.ioFlStBlk = 0;
    // The length field is a signed 32-bit number. A file of 3000000000 bytes reports 2147483647,
    // where a plain cast would turn negative.
    h.ioFlLgLen = SInt32(r.st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : r.st.st_size);
    h.ioFlPyLen = h.ioFlLgLen;
    h.ioFlRStBlk = 0;
    h.ioFlRLgLen = SInt32(s.resourceFork.size());
    h.ioFlRPyLen = h.ioFlRLgLen;
    h.ioFlMdDat = MacSeconds(r.st.st_mtim);
    if (s.hasDates) {
        // Sidecar dates count seconds from the start of 2000 in UTC. A stored 0 becomes Unix
        // second 946684800, which is then turned into local Mac time.
        h.ioFlCrDat = LocalSecondsFromUnix(SInt64(s.dates[0]) + kSecondsFrom1970To2000);
        // The lowest 32-bit value marks a date that was never set; the block shows that as 0.
        // PBSetCatInfoSync writes the same marker back for a zero backup date.
        h.ioFlBkDat =
            s.dates[2] == SInt32(0x80000000) ? 0 : LocalSecondsFromUnix(SInt64(s.dates[2]) + kSecondsFrom1970To2000);
    } else {
        h.ioFlCrDat = h.ioFlMdDat;
        h.ioFlBkDat = 0;
    }
    h.ioFlParID = r.parentId;
    h.ioFlClpSiz = 0;
    return h.ioResult = noErr;
}

OSErr PBSetCatInfoSync(CInfoPBRec *pb)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!pb)
            return paramErr;
        HFileInfo &h = pb->hFileInfo;
        Resolved r;
        // The index passed is always 0, so the item is chosen by name and ioFDirIndex in the block
        // has no effect.
        if (OSErr e = SelectItem(h.ioVRefNum, h.ioDirID, 0, h.ioNamePtr, r))
            return h.ioResult = e;
        if (r.isDir) {
            // Folders keep no Finder information here; only the dates can change.
            struct timespec times[2] = {{0, UTIME_OMIT}, {UnixFromMac(pb->dirInfo.ioDrMdDat), 0}};
            // A zero date means leave it alone. UTIME_OMIT in the first slot keeps the access time
            // as it is.
            if (pb->dirInfo.ioDrMdDat && utimensat(AT_FDCWD, r.path.c_str(), times, 0) != 0) {
                FileWriteFailed(errno, r.path);
                return h.ioResult = ErrnoToOSErr(errno);
            }
            return h.ioResult = noErr;
        }
        Sidecar s;
        // The sidecar is read first because the whole of it is written back: the resource fork is
        // not in the block and would be lost otherwise.
        if (OSErr e = ReadSidecar(r.path, s))
            return h.ioResult = e;
        FInfoToSidecar(&h.ioFlFndrInfo, s);
        FXInfoToSidecar(&h.ioFlXFndrInfo, s);
        // The creation, modification and backup dates come from the block. There is no field for
        // the fourth date, so it repeats the modification date.
        s.hasDates = true;
        s.dates[0] = SInt32(UnixFromMac(h.ioFlCrDat) - kSecondsFrom1970To2000);
        s.dates[1] = SInt32(UnixFromMac(h.ioFlMdDat) - kSecondsFrom1970To2000);
        s.dates[2] = h.ioFlBkDat ? SInt32(UnixFromMac(h.ioFlBkDat) - kSecondsFrom1970To2000) : SInt32(0x80000000);
        s.dates[3] = s.dates[1];
        if (OSErr e = WriteSidecar(r.path, s))
            return h.ioResult = e;
        // The file's own time is set as well, since PBGetCatInfoSync reads the modification date
        // from the disk and not from the sidecar.
        if (h.ioFlMdDat) {
            struct timespec times[2] = {{0, UTIME_OMIT}, {UnixFromMac(h.ioFlMdDat), 0}};
            if (utimensat(AT_FDCWD, r.path.c_str(), times, 0) != 0)
                return h.ioResult = ErrnoToOSErr(errno);
        }
        return h.ioResult = noErr;
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, (pb ? NameReport(pb->hFileInfo.ioVRefNum, pb->hFileInfo.ioDirID, pb->hFileInfo.ioNamePtr) : std::string()));
}

OSErr PBHGetFInfoSync(HParamBlockRec *pb)
{
    if (!pb)
        return paramErr;
    HFileParam &f = pb->fileParam;
    // The work is done by PBGetCatInfoSync on a block of its own. The name pointer is passed on,
    // so for an indexed call the name goes straight into the caller's buffer. A negative index is
    // treated as 0, a lookup by name.
    CInfoPBRec c{};
    c.hFileInfo.ioNamePtr = f.ioNamePtr;
    c.hFileInfo.ioVRefNum = f.ioVRefNum;
    c.hFileInfo.ioDirID = f.ioDirID;
    c.hFileInfo.ioFDirIndex = f.ioFDirIndex < 0 ? 0 : f.ioFDirIndex;
    if (f.ioFDirIndex > 0) {
        // The n-th file of the folder, folders not counted.
        Resolved dir;
        if (OSErr e = ResolveDir(f.ioVRefNum, f.ioDirID, dir))
            return f.ioResult = e;
        const std::vector<CatalogueItem> *items = nullptr;
        if (!CatalogueList(dir.id, items))
            return f.ioResult = dirNFErr;
        // Turns an index among files into one among all items. In a folder listing a folder, a
        // file, a folder and a file, index 2 is reached at the fourth item, so at becomes 4. Zero
        // serves as "not found", as real positions start at 1.
        SInt16 n = 0, at = 0;
        for (size_t i = 0; i < items->size() && !at; i++)
            if (!(*items)[i].isDir && ++n == f.ioFDirIndex)
                at = SInt16(i + 1);
        if (!at)
            return f.ioResult = fnfErr;
        c.hFileInfo.ioFDirIndex = at;
    }
    if (OSErr e = PBGetCatInfoSync(&c))
        return f.ioResult = e;
    // This call is about files only, so a folder found by name is answered as if it were missing.
    if (c.hFileInfo.ioFlAttrib & kioFlAttribDirMask)
        return f.ioResult = fnfErr;
    f.ioFlAttrib = c.hFileInfo.ioFlAttrib;
    f.ioFlFndrInfo = c.hFileInfo.ioFlFndrInfo;
    f.ioDirID = c.hFileInfo.ioDirID;
    f.ioFlStBlk = 0;
    f.ioFlLgLen = c.hFileInfo.ioFlLgLen;
    f.ioFlPyLen = c.hFileInfo.ioFlPyLen;
    f.ioFlRStBlk = 0;
    f.ioFlRLgLen = c.hFileInfo.ioFlRLgLen;
    f.ioFlRPyLen = c.hFileInfo.ioFlRPyLen;
    f.ioFlCrDat = c.hFileInfo.ioFlCrDat;
    f.ioFlMdDat = c.hFileInfo.ioFlMdDat;
    f.ioVRefNum = kRootVRefNum;
    return f.ioResult = noErr;
}

OSErr PBHSetFInfoSync(HParamBlockRec *pb)
{
    if (!pb)
        return paramErr;
    HFileParam &f = pb->fileParam;
    // Only the basic Finder information is stored; the dates and lengths in the block are not
    // used.
    return f.ioResult = HSetFInfo(f.ioVRefNum, f.ioDirID, f.ioNamePtr, &f.ioFlFndrInfo);
}

OSErr HGetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FInfo *fndrInfo)
{
    if (!fndrInfo)
        return paramErr;
    Resolved r;
    if (OSErr e = ResolveName(vRefNum, dirID, name, r))
        return e;
    // Folders have no Finder information here, so this call and HSetFInfo treat them as no file.
    if (r.isDir)
        return fnfErr;
    Sidecar s;
    if (OSErr e = ReadSidecar(r.path, s))
        return e;
    FInfoFromSidecar(s, fndrInfo);
    return noErr;
}

OSErr HSetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, const FInfo *fndrInfo)
{
    const FileWriteCall call;
    const auto made = [&]() -> OSErr {
        if (!fndrInfo)
            return paramErr;
        Resolved r;
        if (OSErr e = ResolveName(vRefNum, dirID, name, r))
            return e;
        if (r.isDir)
            return fnfErr;
        Sidecar s;
        // Read, change, write back: the resource fork, the extended information and the dates must
        // survive a change of type or creator.
        if (OSErr e = ReadSidecar(r.path, s))
            return e;
        FInfoToSidecar(fndrInfo, s);
        return WriteSidecar(r.path, s);
    };
    const OSErr e = made();
    return e == noErr ? e : call.Answer(e, NameReport(vRefNum, dirID, name));
}

OSErr FSpGetFInfo(const FSSpec *spec, FInfo *fndrInfo)
{
    if (!spec)
        return paramErr;
    return HGetFInfo(spec->vRefNum, spec->parID, spec->name, fndrInfo);
}

OSErr FSpSetFInfo(const FSSpec *spec, const FInfo *fndrInfo)
{
    // The spec is read in this function, so it is checked here; a null fndrInfo is caught by
    // HSetFInfo.
    if (!spec)
        return paramErr;
    return HSetFInfo(spec->vRefNum, spec->parID, spec->name, fndrInfo);
}

OSErr PBHGetVInfoSync(HParamBlockRec *pb)
{
    if (!pb)
        return paramErr;
    HVolumeParam &v = pb->volumeParam;
    // There is one volume. An index above 1 gives nsvErr, which ends a caller's walk over the
    // volumes, and the reference number is checked only when the index is 0.
    if (v.ioVolIndex > 1 || (v.ioVolIndex == 0 && CheckVolume(v.ioVRefNum) != noErr))
        return v.ioResult = nsvErr;
    // Clears the block from ioVCrDate to its end, so every field not set below reads as zero. The
    // fields before it hold the caller's input, such as the name pointer, and must not be cleared.
    std::memset(reinterpret_cast<char *>(&v) + offsetof(HVolumeParam, ioVCrDate), 0,
                sizeof v - offsetof(HVolumeParam, ioVCrDate));
    // Volume names are held to 27 bytes, so the limit here is lower than for file names.
    CopyName("Linux", v.ioNamePtr, 27);
    v.ioVRefNum = kRootVRefNum;
    v.ioVSigWord = 0x482B;  // 'H+'
    v.ioVAlBlkSiz = 4096;
    return v.ioResult = noErr;
}

namespace {

// The path of a special folder and the mode it is made with; false for an
// unknown kind.
bool FindFolderPlace(OSType folderType, std::string &path, mode_t &mode)
{
    mode = 0755;
    switch (folderType) {
    case kPreferencesFolderType:
        path = XdgDir("XDG_CONFIG_HOME", ".config");
        mode = 0700;
        return true;
    case kDesktopFolderType: path = DesktopDir(); return true;
    case kTrashFolderType:
        path = XdgDir("XDG_DATA_HOME", ".local/share") + "/Trash/files";
        mode = 0700;
        return true;
    case kTemporaryFolderType:
    case kChewableItemsFolderType: {
        // A TMPDIR that is not an absolute path is ignored. The user id in the name gives each
        // user a folder of their own: user 1000 gets one ending in -1000.
        const char *t = getenv("TMPDIR");
        path = std::string(t && *t == '/' ? t : "/tmp") + "/tovano-" + std::to_string(getuid());
        mode = 0700;
        return true;
    }
    default: return false;
    }
}

}  // namespace

std::string FindFolderPath(OSType folderType)
{
    std::string path;
    mode_t mode;
    // Gives the path only; nothing is created or checked on disk. An unknown kind gives an empty
    // string.
    return FindFolderPlace(folderType, path, mode) ? path : std::string();
}

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16 *foundVRefNum, SInt32 *foundDirID)
{
    if (!foundVRefNum || !foundDirID)
        return paramErr;
    if (OSErr e = CheckVolume(vRefNum))
        return e;
    std::string path;
    mode_t mode;
    if (!FindFolderPlace(folderType, path, mode))
        return paramErr;
    struct stat st;
    // lstat looks at the entry itself and not through a link, which the test on the temporary
    // folder below needs.
    if (lstat(path.c_str(), &st) != 0) {
        if (!createFolder)
            return fnfErr;
        if (OSErr e = MakeDirs(path, mode))
            return e;
        // MakeDirs passes over names that already exist, and st has no contents yet, so the
        // finished path is looked at again before it is judged.
        if (lstat(path.c_str(), &st) != 0)
            return fnfErr;
    }
    // Both kinds share one place on disk and must meet the strict test. The other folders may also
    // be links, as long as they lead to a folder.
    const bool temporary = folderType == kTemporaryFolderType || folderType == kChewableItemsFolderType;
    if (temporary) {
        // The temporary area sits in a shared folder: it must be a real folder
        // of our own that nobody else may enter.
        if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
            return permErr;
        // The mask 077 picks out the rights of group and others. A mode of 0755 leaves 055, so it
        // is cut to 0700; a folder that cannot be cut is refused.
        if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
            return permErr;
    } else if (!S_ISDIR(st.st_mode) && !(S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        return fnfErr;
    }
    *foundVRefNum = kRootVRefNum;
    *foundDirID = CatalogueIdOfPath(path);
    return noErr;
}

OSErr FSSpecToPath(const FSSpec *spec, char *path, size_t capacity)
{
    if (!spec || !path || capacity == 0)
        return paramErr;
    Resolved r;
    const OSErr e = ResolveSpec(spec, r);
    // A missing leaf is allowed, so a caller can get the path of a file it is about to make.
    if (e != noErr && e != fnfErr)
        return e;
    // The terminating zero needs room too: a path of 10 bytes needs a capacity of 11. A path that
    // does not fit is refused, never cut, as a cut path would name something else.
    if (r.path.size() + 1 > capacity)
        return bdNamErr;
    std::memcpy(path, r.path.c_str(), r.path.size() + 1);
    return noErr;
}

OSErr PathToFSSpec(const char *path, FSSpec *spec)
{
    if (!path || !spec || path[0] != '/')
        return paramErr;
    std::string p = path;
    // Trailing slashes would leave an empty leaf. The size test keeps the root path itself from
    // becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p == "/")
        return FSMakeFSSpec(kRootVRefNum, fsRtDirID, nullptr, spec);
    const size_t slash = p.rfind('/');
    // /a/b splits into /a and b. For /b the only slash is at 0, so the folder is the root and not
    // an empty string.
    const std::string dir = slash == 0 ? "/" : p.substr(0, slash);
    const std::string leaf = p.substr(slash + 1);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return dirNFErr;
    const SInt32 dirId = CatalogueIdOfPath(dir);
    std::string mac;
    const bool exists = lstat(p.c_str(), &st) == 0;
    // Some disk names have no form in the system script. An item that exists then gets a short
    // name made with its catalogue id; one that does not exist has no id to use, so its name is
    // refused.
    if (!NameFromDisk(leaf, mac)) {
        if (!exists)
            return bdNamErr;
        mac = ShortNameFor(leaf, CatalogueIdOf(dirId, leaf));
    }
    Str255 name;
    name[0] = UInt8(mac.size());
    std::memcpy(name + 1, mac.data(), mac.size());
    // Returns fnfErr with the spec filled when the leaf is missing, so callers making a new file
    // must accept that result.
    return FSMakeFSSpec(kRootVRefNum, dirId, name, spec);
}

// Lets a path that does not fully exist yet be compared with real ones. If /link leads to /data
// and has no folder new, /link/new/x drops /x and then /new, /link resolves to /data, and the
// result is /data/new/x. When no part resolves, the path comes back unchanged.
std::string PathCanonical(const std::string &path)
{
    // The longest part that exists is resolved; the rest is appended.
    std::string head = path, tail;
    while (!head.empty()) {
        char real[PATH_MAX];
        if (realpath(head.c_str(), real))
            return std::string(real) + tail;
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos)
            break;
        tail = head.substr(slash) + tail;
        head.erase(slash);
    }
    return path;
}

// Answers 0 for anything that is not an absolute path to an existing folder, so callers must test
// for 0 before using the id.
SInt32 PathToDirID(const char *path)
{
    struct stat st;
    if (!path || path[0] != '/' || stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return CatalogueIdOfPath(path);
}

// Gives the sidecar's path as a C string. A null path gives an empty string, and a path too long
// for the buffer is cut but still ends in a zero, with no sign to the caller.
void SidecarPathOf(const char *path, char *sidecar, size_t capacity)
{
    if (!sidecar || capacity == 0)
        return;
    const std::string s = path ? SidecarPath(path) : std::string();
    std::snprintf(sidecar, capacity, "%s", s.c_str());
}
