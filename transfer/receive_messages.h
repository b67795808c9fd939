// The receive job's handling of each message on the server: the filters that
// act on the server decide from its size or header (fetched with TOP only
// when a rule reads it) whether it is downloaded and whether it stays on the
// server; a downloaded message is kept in memory ("Inc.tmp" when it is
// very large) and filed by the store; the outcome goes into the message's POP status entry.  Then what is due is deleted on the server.
#pragma once

#include <string>

#include "foundation/lists.h"
#include "platform/windows/windows.h"
#include "store/filters.h"
#include "store/message_parser.h"
#include "transfer/receive_listing.h"

// Decides, fetches, files and records one message.  A message that was
// fetched but could not be filed is not marked received, so the next check
// fetches it again.  `next` is the entry the caller hands in after this one
// (NULL for none): when no rule needs its header, it is decided here and,
// if it is to be fetched, its RETR goes out as soon as this message has
// come and before it is filed, so that the server sends the next message
// while this one is filed.
// A message larger than a mailbox holds, or whose reply runs far past the
// size LIST gave, is marked (kStsUdlBig: later checks pass it by) and told
// at once (kErrPopTooLong naming the server and the message); then 0 when
// its RETR never went out, else kErrPopTooLong with the session's passedBy
// set: the reply was cut off, and the session must end for a new one.
[[nodiscard]] SInt16 ThrCmdAsyRcvOne(WindowRef window, UdlEnt *entry, Boolean keep, UdlEnt *next = nullptr);

// The filters' decision for an entry, made once and kept in it (decided,
// receive, matched, delAfter); a message already marked received on a rule's
// match is not fetched again.  May send TOP (ThrCmdAsyRcvFil).
[[nodiscard]] SInt16 ThrCmdAsyRcvWnt(WindowRef window, UdlEnt *entry, Boolean keep);

// Runs the filters that act on the server: *matched when a rule decided; it
// may clear *receive and change the entry's delAfter.  The header is fetched
// with TOP only when a rule must read it (ThrCmdAsyRcvFilNeedsHead);
// otherwise the rules see the size alone, and the header comes with RETR.
[[nodiscard]] SInt16 ThrCmdAsyRcvFil(WindowRef window, UdlEnt *entry, Boolean *matched, Boolean *receive);
// True when a rule acting on the server reads a header line, so that the
// decision needs the header before the download.
bool ThrCmdAsyRcvFilNeedsHead();
// Shows the From and Subject of a header text (CR lines) as the progress
// window's two detail lines.
void ThrCmdAsyRcvShwHed(WindowRef window, const char *text);
// Fills the filters' view of a header from a TOP text: each of From,
// Subject, To, Cc, Content-Type, Reply-To, X-ML-Name and X-Mailer gets the
// value (decoded into the Mac character set) of its last line.
void ThrCmdAsyRcvFil_ana_head(FilRcvHed *hed, const char *text);

// Receives the message with CR line ends and its dot-stuffing undone, after
// a separator line: into *memory when given, else into the temporary file
// that the parse record names (par->inc.tmp_fn, "Inc.tmp"), which the same
// record then files (FleMsgIncCnv); with showHead, the From and Subject of
// its header go to the progress window as soon as the header has come.  With
// commitFirst the batch filed so far is committed (ThrCmdAsyRcvCmt) between
// the RETR and its reply.  With sent the RETR went out before (only its reply
// is read).  `listed` is the size LIST gave (0: none): a reply that runs
// past ThrCmdAsyRcvMsgLim of it is cut off with kErrPopTooLong, so a server
// that never ends a message cannot fill the disk.  On a failure the file is
// removed.  0, kErrOpenWrite, kErrWrite, the commit's code, kErrMemory,
// kErrPopTooLong or RETR's code.
// A message whose stored form would pass global_rcv_max is cut off with
// kErrPopTooLong too, and *tooBig (when given) set.
[[nodiscard]] SInt16 ThrCmdAsyRcvMsg(WindowRef window, const MsgPar *par, UInt32 number, Boolean showHead,
                       std::string *memory = nullptr, bool commitFirst = false, bool sent = false,
                       UInt32 listed = 0, bool *tooBig = nullptr);
// The largest message the store takes, its separator line included: the
// mailbox files are read with signed 32-bit offsets, so no message is stored
// that they could not reach whole.  A message larger than this is refused
// whatever its server announced (kErrPopTooLong), nothing of it stored, and
// its status entry marked (kStsUdlBig) so that later checks pass it by.  The
// tests lower it.
constexpr UInt32 kRcvStoMax = 0x7FFFFFFFu;
extern UInt32 global_rcv_max;
// The most bytes of a RETR reply taken for a message LIST gave `listed`
// bytes: twice that and a megabyte more (a server's count may be a little
// off, never by that much), or a gigabyte when no size was given.
UInt64 ThrCmdAsyRcvMsgLim(UInt32 listed);
// The bytes of RETR as they come (CR LF lines, dot-stuffed) into the file.
// CR LF ends a line there, and so does a LF alone (some servers end their
// lines so); a CR alone is stored as a blank, so that no byte inside a line
// can start another (a forged From line, an early end of the header).
// limit 0: no bound.
struct RcvMsgChk {
    void *stream;         // PavFio of the temporary file, or NULL
    std::string *memory;  // or the message in memory
    UInt32 memoryMax;     // past this the memory goes to "Inc.tmp" (the server sent more than it listed)
    UInt16 dividerLen;    // bytes of the divider line that begin the memory
    UInt8 afterCR;   // a line has just ended with CR LF (or nothing came yet)
    UInt8 pendingCR; // the last byte was a CR; the next one tells whether it ends a line
    UInt64 got;      // bytes of the reply taken so far
    UInt64 limit;    // more than this many ends the reply with kErrPopTooLong
    UInt64 stored;   // bytes of the message as stored so far, its separator line included
    UInt64 storeMax; // more than this many stored ends it so too, with tooBig (0: no bound)
    UInt8 tooBig;
    SInt16 failure;  // a write failure, kept for the caller
    void *window;    // where the header is shown, or none (shown already)
    UInt32 headLen;  // bytes of head kept; sizeof head once it was shown
    char head[2048]; // the header as it came, cut at its size less one
    // The temporary file ("Inc.tmp") a message too big for memory goes to.
    const unsigned char *tmp_fn;
};
[[nodiscard]] SInt16 ThrCmdAsyRcvMsg_chunk(const char *bytes, SInt32 count, void *reference);
// Shows the header kept so far and stops keeping it.
void ThrCmdAsyRcvMsg_head(RcvMsgChk *chk);

// Puts the messages filed since the last commit on the disk with their POP
// status (FleMsgIncBchCmt); nothing to do when none was filed.  0, or kErrWrite.
[[nodiscard]] SInt16 ThrCmdAsyRcvCmt(WindowRef window);

// Deletes on the server: in the remote listing what was chosen; otherwise
// what is marked delete-after, and with deleteOld the messages received in
// an earlier check that were first seen longer ago than the account's days.
// The messages received are committed (ThrCmdAsyRcvCmt) before the first
// DELE (kErrWrite and nothing deleted when that fails).
[[nodiscard]] SInt16 ThrCmdAsyRcvDel(WindowRef window, PavLst *entries, Boolean deleteOld);
