// The stored forms of the 'hfs ' and 'phfs' flavors (declared in drag.h),
// and the flavors of a file on disk.
#pragma once

#include <string>

#include "platform/drag/drag.h"

// The 'hfs ' record of an existing file: its FSSpec (short name when the
// name does not fit), type and creator from its Finder information, else by
// its name's extension, and its Finder flags.  fnfErr and the like as
// PathToFSSpec answers.
[[nodiscard]] OSErr DragHFSFlavorForPath(const char *path, HFSFlavor *flavor);
// The same for a file named by an FSSpec.
[[nodiscard]] OSErr DragHFSFlavorForSpec(const FSSpec *spec, HFSFlavor *flavor);
// The file URL of an absolute path ("file://" and the path with every byte
// outside the unreserved set and '/' written as %XX).
std::string DragFileURL(const char *path);
