// The last write the File Manager could not make: creating, opening for
// writing, writing, cutting, syncing, closing, renaming or deleting a file or
// a folder.  Reports of a failed write take the system's reason from here
// ("No space left on device"), so that the user learns what failed and why,
// not only that something did.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// What failed last: the system's error number (errno) and the path of the
// file or folder, in the disk's encoding.  `error` 0: nothing failed since
// the record was taken.
struct FileWriteFailure {
    int error = 0;
    std::string path;
};

// Records a failed write (the File Manager's writing calls make it).
void FileWriteFailed(int error, const std::string &path);
// Records a write that failed with a File Manager code and no system call's
// error number: the number standing for the code (a folder where the file
// was: "Is a directory").
void FileWriteFailedCode(short code, const std::string &path);
// How many failures were recorded since the program started: a call that
// failed without recording one compares it before and after.
unsigned FileWriteFailureCount();
// The failure recorded last.
const FileWriteFailure &FileWriteFailureLast();
// Forgets it: once it was told, or when what it stood for was handled.
void FileWriteFailureClear();

// One writing call of the File Manager, from its start to its answer: a call
// that fails without having recorded why on its way (a name the disk cannot
// hold, a folder that is not there, a file open elsewhere, a sidecar that
// could not follow) records what its answer stands for (FileWriteFailedCode),
// so that the report of this failure never gives an older one's reason.
class FileWriteCall {
public:
    FileWriteCall();
    // The call's answer, recorded against `path` when it is a failure the
    // call did not record.
    OSErr Answer(OSErr result, const std::string &path) const;

private:
    unsigned recorded_;  // failures recorded before the call
};
