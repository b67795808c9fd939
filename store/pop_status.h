// The POP status: for every server account (POP host and user name) the UIDLs
// of the messages already seen on the server, so that a check fetches only new
// messages.  Kept in global_sts and in the file "Sts" of "Mail Spool"
// (creator 'Qvut', type 'Stts'), readable by its owner only.
//
// "Sts", big-endian, version 3 written, 1 to 3 read:
//   u32 version; u32 record count; per record: POP host (text field), user
//   name (text field, v3+), u32 entry count; per entry: UIDL (text field),
//   u32 first-seen date, [v2+: u32 size, u32 flags].
// A version-1 entry comes back marked received.  A record of versions 1 and 2
// takes the user name of the first account whose POP host is exactly its
// host, or "???".  A file of a newer version than 3 is refused (kErrRead)
// rather than misread.  The file is replaced through a temporary file; between
// whole writes, changed entries are appended to a journal beside it.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "platform/toolbox_types.h"
#include "store/accounts.h"
#include "store/settings_lists.h"

constexpr OSType kStsFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kStsFioTyp = FOUR_CHAR_CODE("Stts");
constexpr UInt32 kStsFioVer = 3;

// Entry flag word (Toolbox numbering).
constexpr UInt32 kStsUdlRcv = 0x80000000u;  // bit 0: received
constexpr UInt32 kStsUdlHld = 0x40000000u;  // bit 1: held on the server by a filter
constexpr UInt32 kStsUdlChs = 0x20000000u;  // bit 2: chosen in the server listing
// bit 3: larger than a mailbox can hold; refused once with an alert, not
// fetched again by a check (the server listing still offers it)
constexpr UInt32 kStsUdlBig = 0x10000000u;
// The seen-in-this-check word (memory only).
constexpr UInt32 kStsUdlSen = 0x80000000u;

// One message seen on the server.
struct StsUdl {
    char *uidl;    // owned
    UInt32 date;   // first seen, local seconds since 1904
    UInt32 size;   // bytes, as the server listed it
    UInt32 flags;  // kStsUdlRcv, kStsUdlHld, kStsUdlChs, kStsUdlBig
    UInt32 seen;   // kStsUdlSen when the server listed it in this check
};

// The status of one server account.
struct Sts {
    char *host;       // owned
    char *user;       // owned
    PavLst *entries;  // of StsUdl
};

// Records.  FleStsNew makes an empty server record.  FleStsUdlNew makes an
// entry holding a copy of the UIDL, stamped with the current time, or a
// blank one for the file reader to fill when given NULL.  Both answer NULL
// when memory runs out.
Sts *FleStsNew();
StsUdl *FleStsUdlNew(const char *uidl);
// Frees a record with its texts and entries (NULL does nothing).
void FleStsFre(Sts *sts);
// List free callbacks: an entry (its UIDL, the entry, the element); a record.
void FleStsUdlFre(PavLstEmt *element);
void FleStsFreEmt(PavLstEmt *element);

// The record whose host and user name are exactly these (bytes, case
// included), or NULL.
Sts *FleStsFnd(const char *host, const char *user);
// The record of the account's POP host and user name; a missing one is made
// with copies of both, appended to the list and the status marked dirty.
// NULL for no account or out of memory.
Sts *FleStsGet(const Aco *aco);

// The entry with exactly that UIDL (byte-wise), or NULL.
StsUdl *FleStsUdlFnd(const Sts *sts, const char *uidl);
// Appends a new entry for a UIDL the server lists and that had none, with its
// listed size and marked seen in this check; the status becomes dirty.  NULL
// when out of memory.
StsUdl *FleStsUdlCat(Sts *sts, const char *uidl, UInt32 size);
// Whether the message is to be received: without an entry, yes; for one
// refused as too large for a mailbox, no; for one held by a filter, as
// receiveHeld says; otherwise unless it was received.
bool FleStsIssTobRcv(const StsUdl *entry, Boolean receiveHeld);
// Ends a merge.  After a complete listing (listingComplete set), every entry
// that the server no longer listed (no seen bit) is removed and freed; after a
// listing that failed or ended early nothing is removed, since the missing
// entries may still be on the server.  Either way the seen bits are cleared
// for the next check.  Does not mark the status dirty.
void FleStsUdlDelSyn(Sts *sts, Boolean listingComplete);

// The file.  FleStsFioRed (start-up): reads "Sts" into the (empty) list; 0
// also when there is no file; kErrOpenRead when it cannot be opened, kErrRead
// on a read error, a damaged field or a version above 3, kErrMemory out of
// memory, with "Sts" left as the alert parameter; what was read before an error
// stays.
[[nodiscard]] SInt16 FleStsFioRed();
// When dirty, writes "Sts" as version 3 and clears dirty after a complete
// write; 0 when not dirty; kErrCreate, kErrOpenWrite, kErrWrite or kErrRename
// with "Sts" as alert parameter (the status then stays dirty).  The journal
// (below) goes once the file holds what it said.
[[nodiscard]] SInt16 FleStsFioWrt();
// Puts one entry's state on the disk now, without rewriting "Sts": appends it
// to the journal "Sts/add" (owner-only, kept open between calls) and flushes
// that.  FleStsFioRed applies the journal after the file, so the entry reads
// back as it is now even if the program is killed before the next
// FleStsFioWrt.  0; kErrCreate, kErrOpenWrite or kErrWrite with "Sts" as alert
// parameter (a failed append leaves no part of its record).
[[nodiscard]] SInt16 FleStsFioAdd(const Sts *sts, const StsUdl *udl);
// The journal's record of one entry as FleStsFioAdd writes it, appended to
// *out: the filing of received mail keeps it beside the message until it
// is put on the disk (store/incorporation.h).
void FleStsJrnRec(std::string *out, const Sts *sts, const StsUdl *udl);
// Appends whole records (FleStsJrnRec's, one after the other) to the journal
// in one write and flushes it: 0, or what FleStsFioAdd answers.  With trim,
// a record cut short by a crash at the journal's end is cut off first (the
// start-up before "Sts" is read, which would otherwise drop what follows).
[[nodiscard]] SInt16 FleStsJrnAdd(const std::string &records, Boolean trim);
