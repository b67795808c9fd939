// "Mbx" in "Mail Spool" (creator 'Qvut', type 'Mbxs') is the list of all
// mailboxes with their settings: the counter for summary ids, the user's tree
// walked parents-first (so reading can always attach a mailbox to a parent
// already read), then the three result mailboxes.  We write format 7 and
// read every format from 1 on.
//
// Version 7 layout (big-endian): u32 version, u32 next summary id, u32 count
// of permanent records, then the records.  A record: name (length byte and 63
// bytes), u16 id, u16 parent id, u8 has children, u8 expanded, the To, Cc,
// Bcc and fourth texts as text fields, the 80-byte settings block, the four
// template aliases as handle fields, i16 sort key, 7 x u16 column widths,
// 3 display bytes, u8 dead bytes, u8 has unread, i8 thread mode.
#pragma once

#include "foundation/error_codes.h"
#include "platform/toolbox_types.h"

constexpr UInt32 kMbxFioVer = 7;
constexpr OSType kMbxFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kMbxFioTyp = FOUR_CHAR_CODE("Mbxs");

// Reads the mailbox file into the (empty) trees; without a file, makes the
// system mailboxes of a new store.  0; kErrOpenRead when the file cannot be
// opened; kErrRead for a read error, a damaged field or an unknown version;
// kErrMemory out of memory.  On an error "Mbx" is left as the alert parameter.
[[nodiscard]] SInt16 FleMbxFioRed();

// Writes the mailbox file as version 7 when the globals are dirty, through a
// temporary file that replaces the old one only once it is complete.  0;
// kErrCreate (cannot create), kErrOpenWrite (cannot open), kErrWrite (write error) or
// kErrRename (cannot replace), with "Mbx" as alert parameter; the globals then
// stay dirty.
[[nodiscard]] SInt16 FleMbxFioWrt();
