// The resume file "Wnd" in "Mail Spool": which settings and mailbox windows
// were open at the last quit, so that the next start opens them again in the
// same front-to-back order.
//
// A resource file (creator 'Qvut', type 'Opwr', empty data fork) holding one
// 'Opwr' resource per recorded window, numbered from 1 for the front one.
// Each is 4 bytes, big-endian: u16 window kind, u16 the mailbox id of a
// folder window (0 for the other kinds).  The mailbox, signature, filter,
// nickname and find windows and the folder windows are recorded, except the
// folder window of the JustRcvd mailbox.
#pragma once

#include "platform/files/files.h"
#include "platform/windows/windows.h"

extern const unsigned char global_fn_opw[];  // "Wnd"

constexpr OSType kRsmOpwTyp = FOUR_CHAR_CODE("Opwr");
constexpr OSType kRsmOpwCrt = FOUR_CHAR_CODE("Qvut");

// The FSSpec of "Wnd" in the spool folder; false before the spool is
// known.
[[nodiscard]] bool WinRsmSpc(FSSpec *spec);

// Writes the resume file from the windows open now (at quit): the old file
// is deleted, a new one made and one record written per window, front to
// back.  A file that cannot be made is shown with the caution dialog (9) and
// nothing is written; a record that cannot be written is shown the same way
// with its code and the walk goes on.  Answers 0, or the first failure.
[[nodiscard]] SInt32 WinRsmWrt();
// One record: (kind, the folder window's mailbox id or 0) as 'Opwr' `id` of
// `file`.  0, kErrMemory, or RscRsmSav's code.
[[nodiscard]] SInt16 WinRsmWrt_Opw(WindowRef window, SInt16 kind, const FSSpec *file, SInt16 id);

// Opens the windows the resume file names, from the last record to the
// first, so that the window that was in front at quit is in front again.
// Folder windows of mailboxes that no longer exist, unknown kinds and
// missing records are skipped.  The file is left as it is.  Answers the
// number of records read.
SInt32 WinRsmRed();
// Whether a window of a kind the resume file records is open (the mailbox,
// signature, filter, nickname and find windows, folder windows but those of
// search and check results).
bool WinRsmAnyOpn();
