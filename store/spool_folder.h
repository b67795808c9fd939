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
    void *msg_par;          // the message parser's state
    UInt8 saving;           // a save of the whole store is running
    FSSpec tep[4];          // the standard templates
};

extern FleGbl *global_fle;

// Allocates a zeroed global_fle (start of the program); 0 or kErrMemory.  A
// record already there is freed first.
SInt16 FleGblNew();
void FleGblFre();

// Finds or makes the whole tree and sets the spool-ready flag.  0, or
// kErrFolder when a folder can neither be found nor made (its name is left as
// the pending alert parameter).
SInt16 FleDirInt();
// Finds or makes the seven folders inside "Mail Spool" (global_fle->dirSpool)
// and "Templates"; no aliases.  0 or kErrFolder.
SInt16 FleDirIntSdr();

// Opens "user.rsrc" in "Resources" as a resource file shared for reading and
// writing: its reference number; the File Manager's (negative) error when the
// file is missing; -1 when it cannot be opened.
SInt16 FleRscInt();

// Flushes the spool volume once the spool is ready; nothing before.
void FleFlsVol();

// Makes the FSSpec's name unique in its folder: while an item of
// that name exists, the name becomes the first name followed by ".1", ".2",
// ... with the first part cut so that the whole stays within 31 bytes.
void FleRep(FSSpec *spec);

// The longest length up to `length` at which a name can be cut without
// splitting a two-byte character of the file names' script.
size_t FleNamCutLen(const unsigned char *text, size_t length);

// Whether two names are the same with only A-Z and a-z folded; the test by
// which a volume that ignores case sees two names as one.
bool FleNamEquCas(ConstStr63Param a, ConstStr63Param b);
