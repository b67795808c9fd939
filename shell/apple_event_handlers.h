// The high-level events the program answers: open application, open
// documents, print documents, quit, the answer to a pending Finder request,
// a URL, and show preferences.  The first open-application, open-documents
// or URL event runs the second stage of start-up (Rdy); documents opened
// before then choose which store is read.
#pragma once

#include "platform/apple_events/apple_events.h"
#include "platform/files/files.h"

#include <string>
#include <vector>

// Installs the seven handlers as application handlers, reference constant 0.
void AevInt();

[[nodiscard]] OSErr AEHandler_OAPP(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);
// Before start-up completes, the first document of a store file sets the
// store's folder: files kept in "Mail Spool" itself ('Opwr', 'Fltr', 'Acnt',
// 'Mbxs', 'Nick', 'Stts', 'Pref', 'Sigs', 'Urls') name their own folder,
// files kept one level lower ('Attc', 'Msgs', 'Tocs') the parent of theirs,
// and a composed-message document ('Wegs') ends the program at once.  An item
// that cannot be read as a file is skipped, so start-up still completes.
// Then Rdy.  A store file of a store other than the one open (handed over by
// a later start, or a second store of one command line) cannot be opened
// beside it: that is told on stderr and in a caution naming the file.  Other
// documents are ignored.
[[nodiscard]] OSErr AEHandler_ODOC(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);
// Does nothing (and does not start the program).
[[nodiscard]] OSErr AEHandler_PDOC(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);
// The quit flag in its normal form: compose windows close and may ask to save.
[[nodiscard]] OSErr AEHandler_QUIT(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);
// Rdy, then each "mailto:" URL of the list (any case of the scheme; at most
// 1023 bytes of each are used) makes a new message addressed by it; other
// URLs are ignored.
[[nodiscard]] OSErr AEHandler_GURL(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);
// Opens the preferences dialog, or brings it to the front.
[[nodiscard]] OSErr AEHandler_PREF(const AppleEvent *event, AppleEvent *reply, SRefCon refcon);

// The store folder that a document of `fileType` at `spec` chooses: true with
// *spoolDir set for a store file; *quit set for a composed-message document.
// Other types choose nothing.
bool AevDocSpl(const FSSpec *spec, OSType fileType, SInt32 *spoolDir, bool *quit);

// The store a start with these files (absolute paths, in order) opens: the
// canonical path of the store folder of the first store file, else that of
// the default store (FleDirSplPth).  The launch keys its one-instance lock on
// it (AELaunchSetStoreProc).
std::string AevStoPth(const std::vector<std::string> &files);
