// The catalogue: ids for folders and files, kept for the run.  The root "/"
// is 2; every other item gets an id the first time it is reached, keyed by its
// parent's id and its name on disk.  Renames and moves made through this layer
// move the entry, so ids survive them.
#pragma once

#include "platform/toolbox_types.h"

#include <string>
#include <vector>

namespace files {

struct CatalogueItem {
    std::string disk;  // name on disk (UTF-8)
    std::string mac;   // name as the system script shows it (a short name when needed)
    SInt32 id = 0;
    bool isDir = false;
};

// The absolute path of an id ("/" for the root); false for an unknown id.
[[nodiscard]] bool CataloguePath(SInt32 id, std::string &path);
// The parent of an id (1 for the root); 0 for an unknown id.
SInt32 CatalogueParent(SInt32 id);
// The name on disk of an id ("" for the root).
std::string CatalogueDiskName(SInt32 id);
// The id of the item `disk` in folder `parent`, made when new.
SInt32 CatalogueIdOf(SInt32 parent, const std::string &disk);
// The id of an existing item reached by absolute path (folders on the way get
// ids); 0 when the path is not absolute.
SInt32 CatalogueIdOfPath(const std::string &path);
// An existing entry by id whose parent is `parent`, for short names.
[[nodiscard]] bool CatalogueEntryIn(SInt32 parent, SInt32 id, std::string &disk);
// Moves an entry after a rename or move on disk.
void CatalogueMove(SInt32 id, SInt32 newParent, const std::string &newDisk);
// Forgets an entry after a delete (its id is never reused).
void CatalogueForget(SInt32 id);
// The name the system script shows for an item.
std::string CatalogueMacName(SInt32 id);

// The visible items of a folder sorted by name (sidecars hidden).  Cached
// until the folder changes on disk or through this layer.  false when the
// folder cannot be read.
[[nodiscard]] bool CatalogueList(SInt32 dirId, const std::vector<CatalogueItem> *&items);
void CatalogueInvalidate(SInt32 dirId);

}  // namespace files
