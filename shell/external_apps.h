// Other applications: opening URLs (Internet Config first, then the helper
// application), launching an application, and opening a document with the
// application that made it.  Applications are named by creator
// (shell/app_launch.h).
#pragma once

#include "platform/files/aliases.h"
#include "platform/files/files.h"
#include "platform/toolbox_types.h"

// Opens a URL of `length` bytes: Internet Config first (IcfLau); when it
// cannot, a 'GURL' event with the URL goes to the helper application of
// `helper`, which is launched with the URL when it is not running.  0, or
// the error of the helper's event or launch (fnfErr when no program stands
// for the helper).  There is one volume here, so `remoteVolumes` (the low 8
// bits) changes nothing.
OSErr ExtAppHtp(const char *url, long length, OSType helper, UInt32 remoteVolumes);

// Launches the application an alias names, with no arguments: the alias is
// resolved (into one static specification, kept until the next launch) and
// the file must be a program the user may run.  The Alias Manager's error,
// fnfErr for a file that is not a program, or the spawn's error.
OSErr ExtAppLau(AliasHandle application);
// The specification of the last launched application.
const FSSpec *ExtAppLauSpc();

// Opens a document with the application of its creator: an 'aevt'/'odoc'
// event with the document's alias goes to that creator; when it does not
// run, the application is launched with the document.  The File Manager's
// error when the document's creator cannot be read; fnfErr when no program
// stands for the creator.
OSErr ExtAppOpn(const FSSpec *document, UInt32 remoteVolumes);
