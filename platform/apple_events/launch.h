// The launch adapter: the command line becomes the program's first
// high-level events, and only one instance runs on a store.
//
// Arguments (after the program's own options, which begin with '-'; "--"
// ends them):
//  - none: 'aevt'/'oapp';
//  - files: 'aevt'/'odoc' whose direct object lists them as 'furl'
//    descriptors (absolute paths; they coerce to 'fss ' and 'alis'); a file
//    that does not exist is reported on stderr and left out;
//  - URLs ("mailto:joe@example.org", or any "scheme:..." that is not an
//    existing file): 'GURL'/'GURL' whose direct object lists them as 'TEXT'.
// Files and URLs together give both events, files first.
//
// One instance per store: the store is the folder the start will open, as
// the store procedure tells it from the files of the command line (without
// one, the Preferences folder, $XDG_CONFIG_HOME or ~/.config, stands for
// it).  The first instance holds a lock
// file and listens on a UNIX socket, both named after the store, in
// $XDG_RUNTIME_DIR (or a private folder /tmp/tovano-<uid> when that is not
// set).  A second start on the same store sends its events over the socket
// to the first instance, which queues them as events from another process,
// and then must exit, so that two processes never write one store.  Only
// the same user is listened to (checked with SO_PEERCRED), and every
// received event is checked before it is queued.
//
// The store itself is locked too (platform/apple_events/store_lock.h), by
// whichever process runs on it, whatever its runtime folder: a start that
// finds the store held by a process it can reach through the socket that
// process recorded hands its events to it in the same way; one that cannot
// reach it goes on to open the store and is refused there
// (AELaunchHoldStore).
#pragma once

#include "platform/apple_events/apple_events.h"

#include <cstddef>
#include <string>
#include <vector>

// Tells which store a start opens: given the files of its command line
// (absolute paths, in order), the canonical path of the store's folder;
// empty when it cannot be told (the Preferences folder then stands for it).
using AELaunchStoreProc = std::string (*)(const std::vector<std::string> &files);
// Sets the store procedure used from the next launch on (NULL: none).
void AELaunchSetStoreProc(AELaunchStoreProc proc);

// Builds the launch events from argv and either queues them here (first
// instance: *forwarded false, the socket is served by the I/O poll from now
// on) or hands them to the running instance (*forwarded true: the caller
// exits).  An error means neither happened: another instance holds the
// store but could not be reached (connectionInvalid), or the lock or the
// socket could not be made (the Memory or File Manager's codes).  The
// caller must not go on to open the store then.
[[nodiscard]] OSErr AELaunchFromCommandLine(int argc, const char *const *argv, Boolean *forwarded);

// Holds the store folder `store` (a path; the same folder by any path is
// the same store) for this program from now on, letting go of one held
// before: the start calls it once it found or made the store's folder and
// before it reads or writes anything in it.  noErr when held (or when the
// file system offers no lock); fBsyErr when another process holds it,
// *holder (when given) then naming it: "process 1234 (tovano)", or
// "another process" when the system does not tell which; fnfErr when the
// folder is missing; another File Manager code when it cannot be opened.
[[nodiscard]] OSErr AELaunchHoldStore(const char *store, std::string *holder);

// At quit: stops listening, removes the socket and releases the locks.
void AELaunchShutdown();

// The socket path for the store a start without files opens (for tests and
// diagnostics).
[[nodiscard]] OSErr AELaunchSocketPath(char *path, size_t capacity);
