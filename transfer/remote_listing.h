// The remote listing: every message still on the server shown in the
// remote-mailbox window with its sender, subject, date and first lines (read
// with TOP), the connection kept alive while the user decides, and the
// user's choices (receive, delete) left in the server entries.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"
#include "transfer/receive_listing.h"

// One row of the remote-mailbox window; made zeroed, owned by the row list.
struct RmtSmr {
    UInt32 date;    // the Date header, seconds since 1904; 0 without one
    SInt32 zone;    // what turns the date into universal time
    char *from;     // the From header's value (owned) or NULL
    char *subject;  // the Subject header's value (owned) or NULL
    char *body;     // the first body lines joined by blanks, then "..." (owned) or NULL
    UInt8 postPet;  // multipart and written by PostPet
    // Which texts are Shift_JIS (drawn in the Japanese face in a Roman
    // set-up): kRmtJpnFrm, kRmtJpnSbj, kRmtJpnBdy.
    UInt8 japanese;
    UdlEnt *entry;  // the message on the server (not owned)
};

enum : UInt8 { kRmtJpnFrm = 1, kRmtJpnSbj = 2, kRmtJpnBdy = 4 };

// Shows the listing for the entries and waits for the window's answer.
// *toReceive gets the number of entries chosen to receive.  0; kErrUnreported when the
// user cancelled (never shown); kErrCancelled when the program quits; kErrMemory; or the
// failure of TOP or of the connection.
[[nodiscard]] SInt16 ThrCmdAsyRcvRmt(WindowRef window, PavLst *entries, UInt32 *toReceive);
// Builds one row per entry into `rows` (a PavLst of RmtSmr).
[[nodiscard]] SInt16 ThrCmdAsyRcvRmtInt(WindowRef window, PavLst *entries, PavLst *rows);
// Reads a TOP text into a row: the Date, From, Content-Type, X-Mailer and
// Subject headers (their encoded words decoded, Japanese ones into
// Shift_JIS), then the first lines of the first text part as the mailbox
// list reads a body: its transfer encoding undone, its charset made the
// store's text, no part header or delimiter line.
void ThrCmdAsyRcvRmtInt_ana(RmtSmr *row, UdlEnt *entry, const char *text);
// Appends text to the row's body.
void ThrCmdAsyRcvRmtInt_ana_cat(RmtSmr *row, const char *text);
// Frees a row with its texts.
void ThrCmdAsyRcvRmt_fre(RmtSmr *row);

// The tick clock of the wait (TickCount unless a test installs its own; NULL
// puts TickCount back).  The NOOP goes out every kRmtNopTck ticks.
constexpr UInt32 kRmtNopTck = 10800;
void ThrCmdAsyRcvRmtClkSet(UInt32 (*clock)());
