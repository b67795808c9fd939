// Other applications: opening URLs (Internet Config first, then the helper
// application), launching an application, and opening a document with the
// application that made it.  Applications are named by creator
// (shell/app_launch.h).
#pragma once

#include "platform/files/files.h"
#include "platform/toolbox_types.h"

// Opens a URL of `length` bytes: Internet Config first (IcfLau); when it
// cannot, the helper application of `helper` gets the URL: the program that
// stands for the helper (shell/app_launch.h) is started with the URL as its
// one argument, whole; a helper no program stands for gets a 'GURL' event.
// Then the helper is brought to the front.  0, or the launch's or event's
// error (fnfErr when nothing can take the URL; paramErr for text that is
// not a URL).  There is one volume here, so `remoteVolumes` changes nothing.
[[nodiscard]] OSErr ExtAppHtp(const char *url, long length, OSType helper, UInt32 remoteVolumes);

// Launches the application an alias names, with no arguments: the alias is
// resolved (into one static FSSpec, kept until the next launch) and
// the file must be a program the user may run.  The Alias Manager's error,
// fnfErr for a file that is not a program, or the spawn's error.
[[nodiscard]] OSErr ExtAppLau(AliasHandle application);
// The FSSpec of the last launched application.
const FSSpec *ExtAppLauSpc();

// Opens a document with the application of its creator: an 'aevt'/'odoc'
// event with the document's alias goes to that creator; when it does not
// run, the application is launched with the document.  The File Manager's
// error when the document's creator cannot be read; fnfErr when no program
// stands for the creator.
[[nodiscard]] OSErr ExtAppOpn(const FSSpec *document, UInt32 remoteVolumes);
