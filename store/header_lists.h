// Header lists (MsgRcp): where each known header line of a stored message's
// header lies, so that the read window, the compose code and the document
// builders pick values out of the header without parsing it again.
#pragma once

#include "foundation/lists.h"
#include "store/tables_of_contents.h"

// The header names by index (the shell's header-name table keeps the same
// order): 0 To, 1 Cc, 2 Bcc, 3 Subject, 4 From, 5 Sender, 6 Date, 7 Reply-To,
// 8 In-Reply-To, 9 References, 10 Message-ID, ... 28 X-Face, 29 the
// user-header placeholder "X-xxxxxx:".  Each name ends with its colon.
constexpr int kFleMsgHrpCnt = 30;
constexpr int kFleMsgHrpRcpCnt = 29;   // the names a header list records
extern const char *const global_flemsg_hrp[kFleMsgHrpCnt];

// One recognised header line.
struct MsgRcp {
    UInt16 hrp;      // index into the header names
    UInt16 offset;   // of the first byte after the name (the value with its blank)
    UInt16 length;   // to the end of the line, continuation lines included
};

MsgRcp *FleMsgRcpNew();
// Appends a record to the list for every line of the header (the handle's
// first smr->head bytes, at most its size) that begins with one of the names
// 0 to 28, ignoring ASCII case; continuation lines belong to their line.  A
// separator line at the start is not recorded; its length (with its CR) goes
// to *separatorLength when given.  Stops after the empty line.  Lines that
// begin beyond 65,535 bytes are not recorded (the offsets are 16-bit) and a
// length is cut to what 16 bits hold.  0, or 48 when a record or list element
// cannot be made (the records made so far stay in the list).
SInt16 FleMsgRcpBld(PavLst *list, UInt16 *separatorLength, Handle header, const TocSmr *smr);
// The first record of that header index, or NULL.
MsgRcp *FleMsgRcpFndBid(const PavLst *list, UInt16 hrp);
// Frees the records and the list.
void FleMsgRcpFre(PavLst *list);
void FleMsgRcpFreLstEmt(PavLstEmt *element);
