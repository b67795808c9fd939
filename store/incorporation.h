// Filing received mail.  A downloaded message (a separator line, then the
// message with CR lines) is filed from the memory it arrived in
// (FleMsgIncCnvMem), or from the temporary file in the "Mailbox" folder it
// was written to ("Inc.tmp", FleMsgIncCnv).  Each message is filed in a
// parse record its caller owns (MsgPar, store/message_parser.h), which
// names that file and the message's POP status record (MsgParInc): from the
// download to the summary one record carries the message.  A plain-text body sent in base64 or
// quoted-printable is decoded first, in memory, so that it can be read and
// searched as text, and the parser files the result where the filters say
// (the Inbox when none applies).  No temporary file outlives the call,
// whatever happens.  Filing does not sync the message files one message
// at a time: the receive job commits a batch of messages (FleMsgIncBchCmt),
// and always before it lets the server delete its copies of them; only a 0
// from that call says the batch is on the disk with its POP status.
//
// A message is filed under a mark: before its first byte is appended to a
// message file, "Inc.mrk" in the "Mailbox" folder notes that file's length
// (in a batch, after the message's POP status record), and once the message
// is filed whole its end is noted (alone, the mark simply goes).  A mark
// found at start-up means the program stopped before the batch was on the
// disk, and no server copy of its messages was deleted: FleMsgIncRcv keeps
// the messages it shows whole, with their status, and cuts each noted file
// back from the first one that is not, so that the cut message gets no
// summary and is fetched whole again, once.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"
#include "store/message_parser.h"

extern const unsigned char global_fn_tmp_inc[];  // "Inc.tmp"
extern const unsigned char global_fn_tmp_ic2[];  // "Ic2.tmp", left by older versions (decoding was done there)
extern const unsigned char global_fn_tmp_mrk[];  // "Inc.mrk"

// Files the temporary file the record names (par->inc.tmp_fn), in that
// record (zeroed or ended, not begun), then deletes the file.  In a batch
// the record's status record (par->inc.status) goes into the mark with the
// message and to the journal with the batch.  0, or the parse's code;
// kErrOpenRead when the file cannot be opened (or none is named), kErrRead
// (its name left as the pending parameter) when it cannot be read to its
// end, kErrMemory when a body to decode does not fit in memory,
// kErrMailboxFull (the mailbox named) when it would take its mailbox's file
// past global_mbx_fil_max.  A message that failed is never filed cut short.
[[nodiscard]] SInt16 FleMsgIncCnv(MsgPar *par);
// The same for a message held in memory, which the call may change (a body
// decoded in place); kErrMemory without memory.  Nothing is written but the
// filed message and its mark.
[[nodiscard]] SInt16 FleMsgIncCnvMem(MsgPar *par, std::string *message);
// Makes a file of the "Mailbox" folder anew for writing (a leftover or a
// planted link of that name removed first, the file created exclusively)
// and writes a separator line for now; NULL (the file deleted) when that
// fails.
PavFio *FleMsgIncTmpBgn(ConstStr255Param name);
// Flushes and closes; with cut, the file loses its last byte.  0, or kErrWrite when
// the last bytes cannot be written, the file cannot be cut or the close
// fails: the file may then hold less than was written, and must not be filed.
[[nodiscard]] SInt16 FleMsgIncTmpEnd(PavFio *stream, UInt8 cut);
// Deletes a file of the "Mailbox" folder: the File Manager's result.
[[nodiscard]] OSErr FleMsgIncTmpDel(ConstStr255Param name);
// Around the filing of many messages (one check of mail): the mark is made
// at the first message and kept open.  Each message filed adds its entries
// to it and its end (filed whole, or taken back), and they stay until
// FleMsgIncBchCmt puts the messages on the disk; FleMsgIncBchEnd deletes
// the mark, or keeps it when messages filed since the last commit were
// never put on the disk.  An empty mark found at start-up takes nothing
// back.
void FleMsgIncBchBgn();
void FleMsgIncBchEnd();
// Puts the batch's messages on the disk: syncs the message files, then
// appends the status records of the messages filed whole since the last
// commit to the status journal in one write and syncs it, then empties the
// mark and syncs that.  Only after a 0 may the server delete any of them.
// 0, kErrWrite, or the journal's code.
[[nodiscard]] SInt16 FleMsgIncBchCmt();
// The messages filed whole since the batch's last commit.
UInt32 FleMsgIncBchCnt();
// Start-up, before any table of contents is read (and before the POP status
// is): keeps the messages of a batch that the mark shows whole on the disk,
// their status records appended to the journal; from the first one that is
// not, takes back the appends (see above); then removes the mark.  A file
// that cannot be cut, or a journal that cannot be written, keeps the mark
// for the next start.
void FleMsgIncRcv();
