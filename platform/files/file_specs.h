// Resolving folder ids and names (leaves or paths in the system script) to
// paths on disk, shared by the File Manager's calls.
#pragma once

#include "platform/files/files.h"

#include <string>
#include <sys/stat.h>

namespace files {

struct Resolved {
    SInt32 parentId = 0;
    std::string parentPath;  // the folder's path on disk
    std::string disk;        // the leaf's name on disk ("" for the root)
    std::string mac;         // the leaf's name in the system script
    std::string path;        // the item's path on disk
    bool exists = false;
    bool isDir = false;
    SInt32 id = 0;  // the item's catalogue id when it exists
    struct stat st {};
};

// noErr for an item that exists; fnfErr when only the leaf is missing (the
// rest of `out` is filled); dirNFErr, bdNamErr, nsvErr as FSMakeFSSpec.
[[nodiscard]] OSErr ResolveName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, Resolved &out);
[[nodiscard]] OSErr ResolveSpec(const FSSpec *spec, Resolved &out);
// The folder itself (by id).
[[nodiscard]] OSErr ResolveDir(SInt16 vRefNum, SInt32 dirID, Resolved &out);
[[nodiscard]] OSErr CheckVolume(SInt16 vRefNum);
[[nodiscard]] OSErr ErrnoToOSErr(int e);
std::string JoinPath(const std::string &dir, const std::string &leaf);
void FillSpec(const Resolved &r, FSSpec *spec);
// The path a report of a failed call names: the item's path as far as it
// was resolved, else its name as given (in a folder that is not there).
std::string ReportPath(const Resolved &r, ConstStr255Param name);

}  // namespace files
