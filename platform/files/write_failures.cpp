// The record of the last failed write.  The program's threads are
// cooperative, all on one thread of the system: one record serves them all.
#include "platform/files/write_failures.h"

namespace {

FileWriteFailure last;

}  // namespace

void FileWriteFailed(int error, const std::string &path)
{
    if (error == 0)
        return;
    last.error = error;
    last.path = path;
}

const FileWriteFailure &FileWriteFailureLast() { return last; }

void FileWriteFailureClear()
{
    last.error = 0;
    last.path.clear();
}
