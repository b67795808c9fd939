// The lock of a mail store: whichever start runs on a store holds a lock on
// the file ".lock" inside the store's folder, so that two processes never
// write one store, whatever their environment (another runtime folder,
// another TMPDIR, a terminal of another session).  The lock is flock(2)'s:
// the system lets go of it when the process ends, however it ends, so a
// killed program never keeps the next start out.  The holder writes its
// process id and the path of its launch socket into the file, so that a
// second start can hand its events over; the process id a second start
// tells is the one the system names as holding the lock (/proc/locks),
// that of the file only when the system names none.
//
// A store the program may not write to (a read-only folder or file system)
// is locked through its ".lock" file when one is there, else through the
// folder itself; a file system that offers no lock at all holds nothing.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// Who holds a store: its process id (0 when unknown) and the socket it
// wrote (empty when unknown or not its own).
struct StoreLockHolder {
    long pid = 0;
    std::string socket;
};

// Holds the store folder `dir` for this process, with `socket` written as
// the path the holder listens on; a store held before by this process is
// let go first, and the same folder (by whatever path) is held already.
// noErr when held (or when the file system offers no lock); fBsyErr when
// another process holds it, *holder then telling which; fnfErr when the
// folder does not exist; another File Manager code when it cannot be
// opened.
[[nodiscard]] OSErr StoreLockTake(const std::string &dir, const std::string &socket, StoreLockHolder *holder);
// Whether this process holds the store folder `dir`.
bool StoreLockHeld(const std::string &dir);
// Lets go of the store held (nothing when none).
void StoreLockRelease();
