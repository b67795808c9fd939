// Draft files: one file per draft in the "Drafts" folder (type 'Wegs',
// creator 'Qvut'), named from the draft summary's date and tick stamps; the
// same format serves template files.  Also the draft summaries and, for a
// damaged or missing Draft table, rebuilding it by reading every file.
//
// Layout, big-endian, version 2 written, 1 and 2 read:
//   u32 version; u32 date stamp; u32 tick stamp (both 0 in templates);
//   u32 element count; then per element: u16 kind, u8 isTitle, u8 readOnly,
//   u32 text length and the text; [version 2: the 80-byte option block
//   (eight u32 fields and 48 reserved bytes), u32 object count, then per
//   object u32 type, u32 data size and the data].
//
// A draft is saved through a temporary file beside it that is renamed over
// it only once complete (store/safe_rewrite.h): a failed save leaves the last
// good draft as it was.
#pragma once

#include "foundation/file_streams.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

constexpr UInt32 kWegFioVer = 2;
constexpr OSType kWegFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kWegFioTyp = FOUR_CHAR_CODE("Wegs");

// The draft's file name, "%4d%02d%02d_%02d%02d%02d_%02d": the local date and
// time of dateSecs, then the tick stamp (signed) modulo 100.
void FleWegFleNam(Str63 name, UInt32 dateSecs, UInt32 tickStamp);
// The draft file's FSSpec (which need not exist); false without a spool.
bool FleWegFleSpc(FSSpec *spec, UInt32 dateSecs, UInt32 tickStamp);

// Leaves the file name as the pending alert parameter and opens the draft
// file, mode 0 read or 1 write, with a 32 KB buffer.  NULL when it does not
// exist or cannot be opened.
PavFio *FleWegFioOpn(UInt32 dateSecs, UInt32 tickStamp, SInt16 mode);
// Creates the draft file when it does not exist: 0, or kErrCreate.
[[nodiscard]] SInt16 FleWegFleCre(UInt32 dateSecs, UInt32 tickStamp);
// Deletes the draft file: 0 (also when there is none), or kErrDelete with its
// name as the pending alert parameter.
[[nodiscard]] SInt16 FleWegFleDel(UInt32 dateSecs, UInt32 tickStamp);

// Saves the document as the draft's file, then (whatever happened) the Draft
// table of contents' file.  0 or the first error: kErrCreate or kErrOpenWrite
// when the file cannot be made or opened, kErrWrite for a write error,
// kErrRename when it cannot be put in place; the last good draft then stays.
[[nodiscard]] SInt16 FleWegFioWrt(const Weg *doc, UInt32 dateSecs, UInt32 tickStamp);
// Writes version 2, the stamps and the document to an open stream (drafts
// and templates).  0 or kErrWrite; 0 with nothing written when either is
// NULL.
[[nodiscard]] SInt16 FleWegFioWrtCor(PavFio *fio, const Weg *doc, UInt32 dateSecs, UInt32 tickStamp);

// Reads the draft file into an empty document: 0, kErrOpenRead when the file
// cannot be opened, or the reader's code.
[[nodiscard]] SInt16 FleWegFioRed(Weg *doc, UInt32 dateSecs, UInt32 tickStamp);
// Reads a document from an open stream and gives its stamps (either may be
// NULL).  Elements are appended in file order; the obsolete X-Attachments
// pair is dropped and its old attachment file moved to the Trash.  0;
// kErrRead for a read error, an unknown version or a damaged field (lengths
// and counts are checked against the bytes left before anything is
// allocated); kErrMemory out of memory.  What was read stays in the document for the caller to free.
[[nodiscard]] SInt16 FleWegFioRedRed(Weg *doc, PavFio *fio, UInt32 *dateSecs, UInt32 *tickStamp);

// Fills a draft summary from its document: address from To, one-line
// subject, body length the sum of the texts, the attachment flag; marks the
// summary's table changed.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegSmrGen(const Weg *doc, TocSmr *smr);

// Rebuilds the Draft table of contents from the draft files of "Drafts".
// 0; kErrOpenRead (the file's name as pending parameter) for a file that
// cannot be opened; a read or memory failure's code.  What was added stays.
[[nodiscard]] SInt16 FleWegBldToc(Toc *toc);
