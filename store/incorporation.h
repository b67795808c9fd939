// Filing received mail.  A downloaded message is first written, unchanged
// after a separator line, to "Inc.tmp" in the "Mailbox" folder.  FleMsgIncCnv
// then stores it: a plain-text body sent in base64 or quoted-printable is
// decoded first (into "Ic2.tmp", with CR line ends) so that it can be read
// and searched as text, and the parser files the result where the filters
// say (the Inbox when none applies).  Neither temporary file outlives the
// call, whatever happens.  Filing does not sync the message files one message
// at a time: the receive job calls FleMsgFioSyn (message_files.h) after each
// batch of messages, and always before it lets the server delete its copies
// of them; only a 0 from that call says the batch is on the disk.
//
// A message is filed under a mark: before its first byte is appended to a
// message file, "Inc.mrk" in the "Mailbox" folder notes that file's length,
// and the mark goes once the message is filed whole (or taken back after a
// failure).  A mark found at start-up means the program stopped in the middle
// of filing a message whose server copy was never deleted (that waits for
// the sync above): FleMsgIncRcv cuts each noted file back to its length, so
// that the cut message gets no summary and is fetched whole again.  Messages
// filed before it, whole on the disk, are kept and found again as usual.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"

extern const unsigned char global_fn_tmp_inc[];  // "Inc.tmp"
extern const unsigned char global_fn_tmp_ic2[];  // "Ic2.tmp"
extern const unsigned char global_fn_tmp_mrk[];  // "Inc.mrk"

// Files "Inc.tmp": 0, or the parse's code; kErrOpenRead when it cannot be opened, kErrOpenWrite, kErrRead
// or kErrWrite when decoding fails (its file's name left as the pending parameter),
// kErrRead also when the file to parse cannot be read to its end.  A message that
// failed is never filed cut short.
SInt16 FleMsgIncCnv();
// Makes a file of the "Mailbox" folder anew for writing (a leftover or a
// planted link of that name removed first, the file created exclusively)
// and writes a separator line for now; NULL (the file deleted) when that
// fails.
PavFio *FleMsgIncTmpBgn(ConstStr255Param name);
// Flushes and closes; with cut, the file loses its last byte.  0, or 8 when
// the last bytes cannot be written, the file cannot be cut or the close
// fails: the file may then hold less than was written, and must not be filed.
SInt16 FleMsgIncTmpEnd(PavFio *stream, UInt8 cut);
// Deletes a file of the "Mailbox" folder: the File Manager's result.
OSErr FleMsgIncTmpDel(ConstStr255Param name);
// Around the filing of many messages (one check of mail): the mark is made
// at the first message and kept open, emptied after each message instead of
// deleted, and deleted by FleMsgIncBchEnd.  An empty mark found at start-up
// takes nothing back.
void FleMsgIncBchBgn();
void FleMsgIncBchEnd();
// Start-up, before any table of contents is read: takes back the appends of
// a filing that a crash cut off (see above) and removes the mark.  A file
// that cannot be cut keeps the mark for the next start.
void FleMsgIncRcv();
