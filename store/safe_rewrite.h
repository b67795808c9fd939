// Replacing a store file without ever leaving a half-written one.
//
// The store rewrites its files (the mailbox file, tables of contents,
// settings files) from their start.  Writing over the old file in place lets a
// crash or a full disk leave a mix of new and old bytes; so the new content is
// written to a temporary file "<name>/new" in the same folder and flushed to
// the disk; only then the old file is renamed "<name>/old", the new one takes
// its name, the folder is flushed so that the renames are on the disk too,
// and the old one is deleted.  FleSafRcv completes or undoes that
// last step after a crash: a "/new" file beside a missing target is complete
// (it is renamed only after it was flushed).  The old file's resource fork (the
// window-state records of a settings file) and its Finder flags stay with
// the file.  A failed write removes the temporary file and leaves the old
// file exactly as it was.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"

struct FleSaf {
    FSSpec target;   // the file being replaced
    FSSpec temp;     // the temporary file beside it
    PavFio *fio;     // write stream on the temporary file
    OSType creator;  // what the file is made with
    OSType type;
};

// Makes the temporary file beside `target` (with the creator and type) and
// opens a write stream on it with a 32 KB buffer.  0; kErrCreate when the
// temporary file cannot be created; kErrOpenWrite when it cannot be opened for
// writing.
[[nodiscard]] SInt16 FleSafOpn(FleSaf *saf, const FSSpec *target, OSType creator, OSType type);

// Ends the rewrite.  With err 0 the stream is flushed to the disk and the new
// content takes the target's place: 0, or kErrWrite when the last bytes cannot be
// written, flushed or closed, kErrRename when the file cannot be put in place (the old
// file then stays) or the folder holding the new name cannot be flushed.  With any other err, or after a failure, the temporary file is
// removed and err (or the failure's code) is answered.
[[nodiscard]] SInt16 FleSafCls(FleSaf *saf, SInt16 err);

// Finishes or undoes a replacement that a crash interrupted, so that the
// target holds either its old or its complete new content.  Readers call it
// before they open a file that is rewritten this way.
void FleSafRcv(const FSSpec *target);

// The names used beside a target: the name cut to 27 bytes followed by "/new"
// (the content being written) or "/old" (the content being replaced).  No
// name the store gives a file can end that way: mailbox names may not hold
// '/'.
void FleSafTmpNam(ConstStr63Param name, const char *suffix, Str63 temp);
