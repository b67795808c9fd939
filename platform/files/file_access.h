// Open forks (access paths): the calls that open, read, write, position and
// close forks are declared in files.h; these are for the File Manager's other
// modules.
#pragma once

#include "platform/toolbox_types.h"

namespace files {

// True while any fork of the file with this catalogue id is open.
bool IsFileOpen(SInt32 fileId);
// Writes every open resource fork's waiting data into its sidecar.
[[nodiscard]] OSErr FlushAllResourceForks();

}  // namespace files
