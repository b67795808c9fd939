// The receive job's handling of each message on the server: the filters that
// act on the server decide from its size or header (fetched with TOP only
// when a rule reads it) whether it is downloaded and whether it stays on the
// server; a downloaded message is written to "Inc.tmp" and filed by the
// store; the outcome goes into the message's POP status entry.  Then what is due is deleted on the server.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"
#include "store/filters.h"
#include "transfer/receive_listing.h"

// Decides, fetches, files and records one message.  A message that was
// fetched but could not be filed is not marked received, so the next check
// fetches it again.
SInt16 ThrCmdAsyRcvOne(WindowRef window, UdlEnt *entry, Boolean keep);

// Runs the filters that act on the server: *matched when a rule decided; it
// may clear *receive and change the entry's delAfter.  The header is fetched
// with TOP only when a rule must read it (ThrCmdAsyRcvFilNeedsHead);
// otherwise the rules see the size alone, and the header comes with RETR.
SInt16 ThrCmdAsyRcvFil(WindowRef window, UdlEnt *entry, Boolean *matched, Boolean *receive);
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

// Writes the message to "Inc.tmp" with CR line ends and its dot-stuffing
// undone; with showHead, the From and Subject of its header go to the
// progress window as soon as the header has come.  On a failure the file is
// removed.  0, 6, 8 or RETR's code.
SInt16 ThrCmdAsyRcvMsg(WindowRef window, UInt32 number, Boolean showHead);
// The bytes of RETR as they come (CR LF lines, dot-stuffed) into the file.
struct RcvMsgChk {
    void *stream;    // PavFio of "Inc.tmp"
    UInt8 afterCR;   // the last byte looked at was a CR (or nothing came yet)
    SInt16 failure;  // a write failure, kept for the caller
    void *window;    // where the header is shown, or none (shown already)
    UInt32 headLen;  // bytes of head kept; sizeof head once it was shown
    char head[2048]; // the header as it came, cut at its size less one
};
SInt16 ThrCmdAsyRcvMsg_chunk(const char *bytes, SInt32 count, void *reference);
// Shows the header kept so far and stops keeping it.
void ThrCmdAsyRcvMsg_head(RcvMsgChk *chk);

// Deletes on the server: in the remote listing what was chosen; otherwise
// what is marked delete-after, and with deleteOld the messages received in
// an earlier check that were first seen longer ago than the account's days.
// When the job has received mail, the changed message files are put on the
// disk before the first DELE (8 and nothing deleted when that fails).
SInt16 ThrCmdAsyRcvDel(WindowRef window, PavLst *entries, Boolean deleteOld);
