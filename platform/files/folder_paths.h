// Paths of folders on the Linux side, for the start's choice of a store:
// where a special folder is, made or not, and a path in the one form that
// every way of writing it gives.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// The path FindFolder gives a folder of that kind, whether it exists or not
// (empty for an unknown kind).
std::string FindFolderPath(OSType folderType);

// The absolute path with every symbolic link, "." and ".." resolved as far
// as the path exists; what does not exist yet follows as given.  Two paths
// of one folder give the same text.
std::string PathCanonical(const std::string &path);
