// Message files: each mailbox keeps its messages one after another in one file
// of the "Mailbox" folder (type 'Msgs', creator 'Qvut'), each opened by a
// separator line "From ???@??? Www Mmm dd hh:mm:ss yyyy" and with every line
// ended by CR.  Nothing in the file says where a message ends: the summary
// (TocSmr) holds its offset, its header length (separator line and empty line
// included) and its body length.
//
// The two line readers used wherever stored or received mail is read line by
// line live here too.  Neither writes past the capacity it is given: an
// overlong line is returned in several pieces.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/system/system.h"
#include "store/tables_of_contents.h"

constexpr OSType kFleMsgCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kFleMsgTyp = FOUR_CHAR_CODE("Msgs");
// The size of the shared line buffers (a 65,536-byte line and its NUL).
constexpr UInt32 kFleMsgLinCap = 65537;
// Room for a separator line with its CR and NUL.
constexpr UInt32 kFleMsgDvdCap = 80;

// Writes the separator line for the current local time into buffer (at least
// kFleMsgDvdCap bytes), NUL-terminated; answers its length (38, CR included)
// and stores it in *length when given.
UInt16 FleMsgDvdCat(char *buffer, UInt16 *length);
// The same for a given date record (the weekday is taken from the record).
UInt16 FleMsgDvdFmt(char *buffer, const DateTimeRec *date);

// Opens (creating it when missing) a file of the "Mailbox" folder as a stream
// with a 32,768-byte buffer: mode 0 reads, 1 writes.  NULL when it cannot be
// created or opened.
PavFio *FleMsgFioOpn(ConstStr255Param name, SInt16 mode);
// Makes a file of the "Mailbox" folder anew and opens it for writing (a
// temporary file of the parser): a leftover of that name, a planted link
// included, is removed first and the new file is created exclusively, so
// that nothing is ever written through a link.  It has no Finder information
// (no sidecar).  NULL when it cannot be made.
PavFio *FleMsgFioNew(ConstStr255Param name);
// The message file of the table's mailbox; its name is left as the pending
// alert parameter for the caller's report (kErrOpenRead reading, kErrOpenWrite
// writing).
PavFio *FleMsgFioOpnBid(const Toc *toc, SInt16 mode);
// The message file's FSSpec; false when the table has no mailbox or
// the spool is not ready (the FSSpec may still name a missing file).
bool FleMsgFioSpc(const Toc *toc, FSSpec *spec);

// Deletes the message file of the table's mailbox; with alert set, a failed
// deletion (other than a missing file) shows the caution dialog with
// kErrDelete and the name.
void FleMsgDel(const Toc *toc, UInt8 alert);
// Renames a user mailbox's message file to newName when it exists under the
// mailbox's current name: 0, also when there is no such file; kErrRename when
// the rename fails.
[[nodiscard]] SInt16 FleMsgRen(const Mbx *mbx, ConstStr63Param newName);

// Appends one message to the end of the table's message file: the separator
// line for now, the header lines (each ended by CR; a missing last CR is
// added), the empty line, then the body as given.  Fills the summary's off,
// head and bd.  0; kErrOpenWrite when the file cannot be opened; kErrWrite when
// a byte cannot be written, in which case the file is cut back to its old end.
[[nodiscard]] SInt16 FleMsgCat(const Toc *toc, TocSmr *smr, const char *header, UInt32 headerLength, const char *body,
                 UInt32 bodyLength);

// The length of the table's message file; -1 when it is missing or cannot be
// read.
long FleMsgFioLen(const Toc *toc);
// Puts on the disk every message file appended to (through FleMsgCat or the
// parser) since the last successful call, and the "Mailbox" folder's entries
// with them.  Appends are not synced one by one: whoever must know that mail
// is safe calls this once for the lot (the receive job after each batch of
// messages and before it lets the server delete its copies).  0, or
// kErrWrite (a failing file's name left as the pending parameter); after a
// failure the same files are synced again by the next call.
[[nodiscard]] SInt16 FleMsgFioSyn();
// Opens the table's message file for appending (made when missing), ended
// first as FleMsgEndLin does, with the mark at its end (*end).  `note`, when
// given, is asked before the file takes any byte, with `reference` and the
// length the file has: the filing of received mail notes it, so that an
// append cut off by a crash can be taken back at the next start
// (store/incorporation.h); a code it answers fails the opening.  0;
// kErrOpenWrite when it cannot be opened (its name left as the pending
// parameter); kErrWrite when its last line cannot be ended.
[[nodiscard]] SInt16 FleMsgFioApp(const Toc *toc, PavFio **out, long *end,
                                  SInt16 (*note)(void *reference, const Toc *toc, long end), void *reference);
// Makes sure the next separator line appended to the table's message file
// starts a message of its own: a file cut inside a line by a crash gets a
// CR, and a last message cut inside its header gets its empty line too (else
// the separator would read as one more header line of it); a separator line
// with nothing after it, no message yet, is cut off.  0 (also for a
// missing or empty file), or kErrWrite.  No stream may be writing the file.
[[nodiscard]] SInt16 FleMsgEndLin(const Toc *toc);

// Cuts the table's message file back to `end` when all it holds past that
// end is the start of a separator line (a crash between the first bytes of an
// append and the end of its first line): no message, and no byte of one,
// lies there.  Anything else past `end` stays.
void FleMsgCutPrt(const Toc *toc, UInt32 end);
// Cuts the table's message file back to `end` bytes (nothing when it is
// shorter): what a failed append or move leaves behind its last whole message.
// Every stream writing the file must be closed first.  0, or kErrWrite when
// the file could not be opened or cut (its bytes past `end` may remain).
[[nodiscard]] SInt16 FleMsgCut(const Toc *toc, UInt32 end);

// Loads a message from its mailbox file into new handles: the header as
// stored (separator line and blank line included) and the body with a NUL
// after its bd bytes.  Pass NULL for the part that is not wanted.  0 on
// success; kErrMessageRead when there is no summary or the bytes the summary promises
// cannot all be read; kErrMemory without memory.  On failure nothing is returned
// (both outputs are NULL), so no caller can show a half-read message.
[[nodiscard]] SInt16 FleMsgGetMsg(Handle *header, Handle *body, const TocSmr *smr);

// Reads one line from the stream into buffer (capacity bytes, NUL included).
// LF, CR or CR LF ends a line.  With unfold set, a line followed by a line that
// begins with blanks or TABs goes on with that line, the line end and those
// blanks dropped; an empty line is never joined.  Answers the line's length,
// 0 for an empty line, or -1 at the end of the stream (or on a read error),
// the buffer then holding a last line that had no line end.  Every byte value,
// 0xFF included, is data: the end is told by the stream's status.  A line that
// does not fit comes back in pieces of capacity - 1 bytes; the line end right
// after a full piece belongs to it.  -1 with no buffer, no stream or a
// capacity below 2.
SInt32 FleMsgRedLin(char *buffer, UInt32 capacity, PavFio *stream, UInt8 unfold);

// Reads one line of data[0, length) from *index, which moves past it; only CR
// ends a line.  A CR followed by a blank or TAB continues the line: with unfold
// set the CR and every following blank and TAB are dropped, else the CR and
// that one blank are kept.  Answers the length, 0 for an empty line, or -1 when
// the data ends (the buffer holds what was read; a CR that ends the data is
// not stored).  A line that does not fit comes back in pieces as above.
SInt32 FleMsgRedLinMem(char *buffer, UInt32 capacity, const char *data, UInt32 *index, UInt32 length, UInt8 unfold);
