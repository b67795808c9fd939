// Folders kept for the user alone, and symbolic links.
//
// A folder marked owner-only (the mail store marks its spool) holds data no
// other local user may read, and nothing in it is reached through a planted
// symbolic link:
//  - every folder made inside it, at any depth, is made 0700 and every file
//    (the AppleDouble sidecars included) 0600;
//  - opening an existing file there never follows a symbolic link as its
//    last part (O_NOFOLLOW): a link answers permErr and its target is not
//    touched.  New files are always made with O_CREAT|O_EXCL, which refuses
//    an existing name, a dangling link included (dupFNErr).
// Marking also tightens what is already there.
#pragma once

#include "platform/files/files.h"

#include <string>
#include <sys/types.h>

// Marks the folder owner-only for the rest of the run and takes group and
// other permissions off it and off everything inside it (folders 0700, files
// 0600), walking without following any symbolic link (links themselves are
// left as they are).  noErr; dirNFErr for no such folder; the error of the
// first item whose mode cannot be changed.
[[nodiscard]] OSErr FilesOwnerOnly(SInt16 vRefNum, SInt32 dirID);
// Forgets every owner-only mark (for tests that start a store anew).
void FilesOwnerOnlyClr();
// Whether the item that the spec names is a symbolic link (not followed).
// noErr with *isLink set; fnfErr when there is no such item.
[[nodiscard]] OSErr FSpIsLink(const FSSpec *spec, Boolean *isLink);

namespace files {

// Whether a path on disk lies inside (or is) an owner-only folder.
bool OwnerOnlyPath(const std::string &path);
// The mode a new file or folder at that path is made with.
mode_t NewFileMode(const std::string &path);
mode_t NewFolderMode(const std::string &path);

}  // namespace files
