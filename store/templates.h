// Templates: composed documents from which every new message, reply and
// forward starts.  The four standard ones live in "Templates/System" of the
// spool, the user's own in "Templates" and its sub-folders.  A template file
// is a draft file (store/draft_files.h) whose two stamps are 0.
//
// A template's kind is kept twice: in its body's option flags (bit 0 reply,
// bit 1 forward), and in Finder flags of the file (0x0400 reply, 0x0080
// forward) so the template menus can be built without opening every file.
#pragma once

#include "foundation/file_streams.h"
#include "platform/files/aliases.h"
#include "platform/files/files.h"
#include "store/composed_documents.h"

// Template kinds.
constexpr SInt16 kTepNml = 1;  // new message
constexpr SInt16 kTepRpl = 2;  // reply
constexpr SInt16 kTepRpa = 3;  // reply to all
constexpr SInt16 kTepFwd = 4;  // forward

// The Finder flags that record the kind.
constexpr UInt16 kTepFdrRpl = 0x0400;
constexpr UInt16 kTepFdrFwd = 0x0080;

// The file names of the standard templates, kinds 1 to 4 (length-prefixed).
extern const unsigned char global_fn_tep_nml[];
extern const unsigned char global_fn_tep_rpl[];
extern const unsigned char global_fn_tep_rpa[];
extern const unsigned char global_fn_tep_fwd[];

// The FSSpec of the standard template of a kind (which need not exist);
// false for another kind or without a spool.
bool FleTepSpc(SInt16 kind, FSSpec *spec);

// Makes each standard template whose file is not found in "Templates/System"
// (a file that exists, or a missing folder, is left alone).  0 or the first
// failure's code.
[[nodiscard]] SInt16 FleTepInt();

// Reads a template file into an empty document (its name left as the
// pending alert parameter); a body without character set gets the system
// script's.  0, kErrOpenRead, or the reader's code.
[[nodiscard]] SInt16 FleTepFioRed(Weg *doc, const FSSpec *file);
// Writes the document as a template file (stamps 0) through a temporary file
// beside it, then sets or clears the Finder flags from the body's kind bits.
// A failed write leaves the old file and its flags as they were.  0,
// kErrOpenWrite, kErrWrite, kErrCreate or kErrRename.
[[nodiscard]] SInt16 FleTepFioWrt(const Weg *doc, const FSSpec *file);
// Creates a template file ('Wegs', 'Qvut'); 0 or kErrCreate.
[[nodiscard]] SInt16 FleTepFleCre(const FSSpec *file);
// Opens a template file, mode 0 read or 1 write, with a 32 KB buffer; NULL for
// a NULL file or on failure.
PavFio *FleTepFioOpn(const FSSpec *file, SInt16 mode);

// Fills an empty document with the defaults of a kind: the standard element
// set, the body options (the system script's character set, column 72, no
// size limit, the kind bits) and the default contents.  0 or kErrMemory.
[[nodiscard]] SInt16 FleTepIntSet(Weg *doc, SInt16 kind);
// The Reset button of a standard template's window: back to what a fresh
// spool would hold for that kind.  Only the body survives, emptied; its view
// is dropped so the window makes new ones for the refilled document.  0 or
// kErrMemory.
[[nodiscard]] SInt16 FleTepRst(Weg *doc, SInt16 kind);

// Shows the "Templates" folder in the Finder (through the shell's service).
// 0 or the error.
[[nodiscard]] SInt16 FleTepFdr();

// The FSSpec of a new user template in "Templates" named as the user typed
// it: colons, '/', NUL and control bytes removed, cut to the longest file
// name (31 bytes).  0;
// kErrCreate for a name that is then empty, "." or "..", or begins with "._";
// kErrNameUsed when a file of that name exists.
[[nodiscard]] SInt16 FleTepNewSpc(ConstStr255Param typed, FSSpec *spec);

// A mailbox's template aliases (its own templates for new messages, replies
// and forwards) are kept relative to the spool folder itself, so that they
// still lead to their templates after the whole spool moved.  Both the
// making and the resolving go through these two.
//
// FleTepAliNew: a new alias record of `file`; noErr, or the Alias Manager's
// error (fnfErr for a missing file).
[[nodiscard]] OSErr FleTepAliNew(const FSSpec *file, AliasHandle *alias);
// FleTepAliRso: the template an alias leads to: by its path relative to the
// spool folder, then its absolute path and the file's ids; a record that an
// earlier run rewrote relative to the standard templates' folder is still
// followed that way.  A record found by anything but its spool-relative path
// is rewritten relative to the spool folder (in memory).  noErr, paramErr, or
// fnfErr when the template is gone.
[[nodiscard]] OSErr FleTepAliRso(FSSpec *target, AliasHandle alias);
