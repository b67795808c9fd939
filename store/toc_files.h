// Table-of-contents files: each mailbox with a message file (Inbox, Draft,
// Trash and the user's mailboxes) keeps its summaries in a ".toc" file beside
// it in the "Mailbox" folder (creator 'Qvut', type 'Tocs', with an empty
// resource fork), so that start-up need not parse every message file.
//
// Layout, version 6 (written; 1 to 6 read), big-endian:
//   u32 version; u32 count of summary records (node rows are never written);
//   [versions 1-4: i16 sort key; 5, 6, 6 or 7 u16 column widths for versions
//    1, 2-3, 4; 3 display bytes; u8 dead-bytes mark; from version 3 u8
//    has-unread mark; version 4: u32 (dropped) and i8 thread mode]
//   then per record: u32 off, head, bd, secs, dSecs, flags; i16 a, s, t; the
//   address text (a bytes, NUL included; a = 0 means "unknown"); the subject
//   (s bytes, NUL included); [versions 1-5: a third text of t bytes, skipped];
//   [versions 4-6: the Message-ID as a text field, u32 smr_id, u32
//   part_smr_id].  Version 6 writes t as 1.
//   After the records this program writes a trailer that older readers never
//   reach: the tag 'TEnd', the u32 length of the message file that the
//   table covers and the u32 next summary id (above every id in the table,
//   so that ids stay unique when the mailbox file is lost or older).  What lies past it was appended after the table was
//   written (and a crash or a full disk kept the table from being saved): on
//   loading it is parsed and its summaries added.  Without a trailer the end
//   of the last summary is taken.
//
// Files are replaced through a temporary file (store/safe_rewrite.h), so a
// crash or a full disk never leaves a mixed file; readers stop after the
// counted records.  A file that is missing, damaged or cut short is rebuilt
// from its message file by the message parser.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "store/tables_of_contents.h"

constexpr UInt32 kTocFioVer = 6;
constexpr OSType kTocFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kTocFioTyp = FOUR_CHAR_CODE("Tocs");
constexpr OSType kTocFioEndTag = FOUR_CHAR_CODE("TEnd");
constexpr UInt32 kTocFioTrlLen = 12;  // the trailer: tag, end, next summary id
// What a record's address text and old third text are read into.  A longer
// address text is cut (two-byte characters kept whole); a third text is
// skipped whatever its length.
constexpr UInt32 kTocAdrCap = 1024;
constexpr UInt32 kTocTxtCap = 256;
// Flags kept from a record: the label bits and the low 16 bits, less the two
// bits of a running send job.
constexpr UInt32 kTocFioFlgKep = (kSmrLabel | 0xFFFFu) & ~(kSmrSndWait | kSmrSndNow);

// The FSSpec of the table's ".toc" file; false when there is none (no
// spool, no mailbox).  The file need not exist.
bool FleTocFioSpc(const Toc *toc, FSSpec *spec);

// Leaves the file name as the pending alert parameter and opens the ".toc"
// file for reading (mode 0) with a 32 KB buffer, after finishing any
// interrupted replacement.  NULL when it is missing or cannot be opened.
// Writing never goes through here: FleTocFioWrt replaces the file whole.
PavFio *FleTocFioOpn(const Toc *toc, SInt16 mode);
// Creates the ".toc" file (with an empty resource fork) when it is missing,
// as a whole table that holds nothing and covers none of the message file.
// 0; kErrCreate when it cannot be created, kErrWrite when its content
// cannot be written (no file is left then).
[[nodiscard]] SInt16 FleTocDatCre(const Toc *toc);
// Deletes the ".toc" file; a failure other than a missing file shows kErrDelete
// with the file name in the caution dialog when alert is set.
void FleTocDel(const Toc *toc, Boolean alert);
// Replaces the ".toc" file with an empty one (delete, then create).  If either
// step fails the user is told (code kErrDelete or kErrCreate, with the file's name).
void FleTocClr(const Toc *toc);
// Renames the ".toc" file of a user mailbox to the file name that newName
// gives.  0, also when there is no file; kErrRename when the rename fails.
[[nodiscard]] SInt16 FleTocRen(const Toc *toc, ConstStr63Param newName);

// Reads the mailbox's ".toc" file into its table, making and listing the
// table when it has none (1023 buckets).  noSummaries, or the mailbox's
// load-on-demand flag without force, reads only the header (the count then
// becomes that of the node rows); the general full-load mark forces every
// record.  A table whose summaries are already in memory is not read twice.
//
// Answers 0; kErrBusy when the table is busy (untouched); kErrOpenRead when the file could not
// be opened; kErrRead for a read error, a damaged field or an unknown version; kErrMemory
// out of memory; for a new table the rebuild's answer instead (kErrTocNotRebuilt when the
// user declined).  Messages that lie in the message file past the end the
// table covers are parsed and added; when that fails (kErrRead, kErrMemory,
// kErrTocLoad) the whole reading fails, so that no save can cover messages
// left unlisted.  A reading that fails part-way drops the records it had
// read, from the table, Entire and the hashes, and the count goes back to the
// node rows: nothing half-read stays in memory.  Files older than version 5
// leave the table marked dirty, so the next save upgrades them to version 6;
// those before version 4 kept no Message-IDs, which are then taken from the
// messages themselves.
[[nodiscard]] SInt16 FleTocFioRed(Mbx *mbx, void *loadingDialog, Boolean force, Boolean noSummaries);

// Saves the table as a version 6 file, replacing the old one safely
// (store/safe_rewrite.h).  Each message summary is written once, walking all
// levels in row order; rows that stand for child mailboxes are skipped.  0
// (also for a NULL table, a virtual mailbox, which has no file, and a table
// whose summaries are not in memory, whose file is left as it is); kErrBusy busy; kErrCreate,
// kErrOpenWrite, kErrWrite or kErrRename.  Dirty is cleared only after a complete write.
[[nodiscard]] SInt16 FleTocFioWrt(Toc *toc);
// Writes the table in the same layout to an open stream, its trailer naming
// `end` as the end of the message file it covers (for a table whose message
// file is being replaced).  0 or kErrWrite.
[[nodiscard]] SInt16 FleTocFioWrtStm(PavFio *fio, const Toc *toc, UInt32 end);
// Saves each loaded table that has unsaved changes.  A busy table (kErrBusy) is
// skipped and saved another time; any other failure stops the loop and is
// returned.
[[nodiscard]] SInt16 FleTocFioWrtAll();

// Rebuilds a table from its message file: asks first unless withoutAsking
// (kErrTocNotRebuilt when the user declines, the table as it was), creates the
// file when missing (kErrCreate), marks the summaries loaded, and has the
// message parser read the whole message file in rebuild mode (the Draft
// mailbox: its draft documents, through global_toc_hok; a virtual mailbox:
// nothing).
[[nodiscard]] SInt16 FleTocGen(Toc *toc, Boolean withoutAsking);

// Fills in the Message-IDs of the summaries that have none from the
// "Message-ID:" lines of their headers in the message file (files of versions
// 1 to 3 have none).  Not for virtual mailboxes nor the Draft mailbox.
void FleTocSmrMidReb(Toc *toc);

// The column-width upgrades of version-1 to -3 headers.
void FleTocCnv1t2(Mbx *mbx);
void FleTocCnv3t4(Mbx *mbx);

// Services of higher layers, installed by them.  NULL is: no question (the
// rebuild goes ahead), no Draft rebuild (the Draft table stays empty), no
// loading dialog.  The Draft rebuild starts as the store's own FleWegBldToc.
struct FleTocHok {
    // The rebuild question for the mailbox: true to rebuild.
    bool (*askRebuild)(const Mbx *mbx);
    // Rebuilds the Draft table from the draft documents; 0 or an error.
    SInt16 (*buildDrafts)(Toc *toc);
    // The loading dialog: its detail line emptied, its bar set (0 to 32767)
    // and its idle time, at most every 30 ticks.
    void (*dialogClear)(void *dialog);
    void (*dialogBar)(void *dialog, SInt32 value);
};
extern FleTocHok global_toc_hok;
