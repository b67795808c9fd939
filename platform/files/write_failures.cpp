// The record of the last failed write.  The program's threads are
// cooperative, all on one thread of the system: one record serves them all.
#include "platform/files/write_failures.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/toolbox_types.h"

namespace {

// One record keeps the latest failure while a counter tells whether anything new was recorded.
// FileWriteCall notes the counter at its start, and Answer fills in a reason derived from the
// result code only if the counter has not moved.
FileWriteFailure last;
unsigned count = 0;

}  // namespace

void FileWriteFailed(int error, const std::string &path)
{
    if (error == 0)
        return;
    last.error = error;
    last.path = path;
    count++;
}

void FileWriteFailedCode(short code, const std::string &path)
{
    // A folder at the path outranks the code: fBsyErr there gives EISDIR, not EBUSY.
    struct stat st;
    if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        FileWriteFailed(EISDIR, path);
        return;
    }
    // Codes without a case below keep EIO.
    int error = EIO;
    switch (code) {
    case fnfErr:
    case dirNFErr: error = ENOENT; break;
    case permErr:
    case wrPermErr:
    case fLckdErr: error = EACCES; break;
    case wPrErr:
    case vLckdErr: error = EROFS; break;
    case opWrErr:
    case fBsyErr: error = EBUSY; break;
    case memFullErr: error = ENOMEM; break;
    case tmfoErr: error = EMFILE; break;
    case dskFulErr: error = ENOSPC; break;
    case bdNamErr: error = ENAMETOOLONG; break;
    case dupFNErr: error = EEXIST; break;
    default: break;
    }
    FileWriteFailed(error, path);
}

unsigned FileWriteFailureCount() { return count; }

const FileWriteFailure &FileWriteFailureLast() { return last; }

void FileWriteFailureClear()
{
    // The counter is left alone, since a FileWriteCall in progress compares against it.
    last.error = 0;
    last.path.clear();
}

FileWriteCall::FileWriteCall() : recorded_(FileWriteFailureCount()) {}

OSErr FileWriteCall::Answer(OSErr result, const std::string &path) const
{
    // With 4 at the start and 5 now, the more exact errno already recorded is kept.
    if (result != noErr && FileWriteFailureCount() == recorded_)
        FileWriteFailedCode(result, path);
    return result;
}
