// The receive job's work on one maildrop once logged in: STAT, the server's
// listing of unique ids (or, from a server without UIDL, the Message-ID of
// each message read with TOP), its matching with the account's POP status
// record, then receiving and deleting on the server.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"
#include "store/pop_status.h"
#include "transfer/pop3_listings.h"

// One message on the server during a check; owned by the entry list of the
// account, freed with it at the end of the account.
struct UdlEnt {
    UInt32 number;   // message number on the server
    StsUdl *sts;     // its status entry (the status record's)
    UInt32 size;     // bytes, from the status entry
    UInt8 isNew;     // to be received
    UInt8 delAfter;  // delete on the server after this check
    UInt8 chsRcv;    // chosen in the remote listing: receive
    UInt8 chsDel;    // chosen in the remote listing: delete
    // The filters' decision, made once (ThrCmdAsyRcvWnt): fetch it or not,
    // and whether a rule decided; and whether its RETR has gone out already,
    // sent while the message before it was being filed.
    UInt8 decided;
    UInt8 receive;
    UInt8 matched;
    UInt8 retrSent;
};

// The job of the progress window (a receive or remote-listing job).
struct OtpAsySsn;
OtpAsySsn *ThrCmdAsyRcvSsn(WindowRef window);

// STAT, the entries, the remote listing (mode 2), receiving and deleting for
// the job's current account.  0, or the code of the step that failed (kErrUnreported
// when the user cancelled a remote listing).
[[nodiscard]] SInt16 ThrCmdAsyRcvEnt(WindowRef window);

// The server entries: the UIDL listing, or the Message-ID of each of the
// `count` messages when the server has no usable UIDL, matched with the
// status record.  Entries are appended to `entries` (PavLst of UdlEnt);
// *toReceive counts the new ones.
[[nodiscard]] SInt16 ThrCmdAsyRcvUdl(WindowRef window, UInt32 count, Sts *sts, PavLst *entries, UInt32 *toReceive);
// The listing built from the Message-ID header of each message (TOP with no
// body line); a message without one is left out.
[[nodiscard]] SInt16 ThrCmdAsyRcvUdl_alternate(WindowRef window, UInt32 count, PopLis *listing);
// Matches a listing with the status record: a status entry for each id seen
// for the first time (with its size from one LIST), the seen marks, and the
// entries.  Afterwards the status record keeps only the ids the server still
// lists, and drops nothing when the listing was incomplete or the matching
// failed.
[[nodiscard]] SInt16 ThrCmdAsyRcvUdlSyn(WindowRef window, const PopLis *listing, Sts *sts, PavLst *entries, UInt32 *toReceive);

// Frees an entry list.
void ThrCmdAsyRcvEntFre(PavLst *entries);
