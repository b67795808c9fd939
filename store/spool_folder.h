// The spool: the folder tree in the user's Preferences folder that holds all
// mail and settings, and the small services every store file uses to find its
// folder.
//
//   Preferences/"TovanoSpool"/"Mail Spool"/ "Mailbox", "Drafts",
//       "Attachments", "Temporary", "Resources", "Templates"/"System"
//
// "TovanoSpool" and "Mail Spool" may each be an alias file (or a symbolic
// link) to a folder elsewhere; the folders inside "Mail Spool" may not.
// Names are matched exactly, letter case included.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "platform/files/files.h"

// The file-layer record behind global_fle.
struct FleGbl {
    UInt8 spool_ready;      // the whole tree was found or made (or a document chose it)
    SInt16 vRefNum;         // volume of the spool
    SInt32 dirSpool;        // "Mail Spool"
    SInt32 dirMailbox;      // message files, tables of contents, parser temporaries
    SInt32 dirDrafts;       // draft documents
    SInt32 dirAttachments;  // alias files of draft attachments
    SInt32 dirTemporary;    // temporary files, emptied at quit
    SInt32 dirResources;    // "user.rsrc"
    SInt32 dirTemplates;    // user templates
    SInt32 dirSystem;       // Templates/System: the standard templates
    UInt8 saving;           // a save of the whole store is running
    FSSpec tep[4];          // the standard templates
};

extern FleGbl *global_fle;

// Allocates a zeroed global_fle (start of the program); 0 or kErrMemory.  A
// record already there is freed first.
[[nodiscard]] SInt16 FleGblNew();
void FleGblFre();

// Locates every folder of the spool, creating what is missing, and marks the
// spool usable.  0; kErrFolder if some folder is neither there nor creatable, with
// that folder's name stored for the alert and the whole failure in FleDirErrGet().
[[nodiscard]] SInt16 FleDirInt();
// The same for the folders under "Mail Spool" (global_fle->dirSpool) and
// "Templates/System".  Aliases are not followed here.  0 or kErrFolder.
[[nodiscard]] SInt16 FleDirIntSdr();

// Keeps the failure of a start that finds its spool (at `path`) held by
// another process, named by `holder` ("process 1234 (tovano)"), for the
// report at start: "cannot use the mail store folder <path>: it is in use
// by <holder>".  Answers kErrFolder.
[[nodiscard]] SInt16 FleDirOwnErr(const std::string &path, const std::string &holder);

// Why the last FleDirInt, FleDirIntSdr or FleDirOwnErr failed, for the report at start:
// "cannot <action> <path>: <reason>".
struct FleDirErr {
    std::string action;  // e.g. "create the mail store folder"
    std::string path;    // the folder's full path in UTF-8; empty for the Preferences folder
    std::string reason;  // the system's reason (strerror), or what is wrong with what is there
};
// All empty when the last call succeeded.
const FleDirErr &FleDirErrGet();

// The user's own resource file, "Resources/user.rsrc", opened shared and
// writable.  Answers its reference number, the File Manager's error (< 0) if
// it does not exist, or -1 if opening it fails.
[[nodiscard]] SInt16 FleRscInt();

// Pushes everything written on the spool's volume to the disk; a no-op
// until FleDirInt succeeded.
void FleFlsVol();

// Changes spec->name until nothing in its folder has it: the original name
// with ".1", ".2", ... appended, the original shortened as needed so that
// the result still fits in 31 bytes.
void FleRep(FSSpec *spec);

// The longest length up to `length` at which a name can be cut without
// splitting a two-byte character of the file names' script.
size_t FleNamCutLen(const unsigned char *text, size_t length);

// Whether two names are the same with only A-Z and a-z folded; the test by
// which a volume that ignores case sees two names as one.
bool FleNamEquCas(ConstStr63Param a, ConstStr63Param b);
