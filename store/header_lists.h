// Header lists (MsgRcp): where each known header line of a stored message's
// header lies, so that the read window, the compose code and the document
// builders pick values out of the header without parsing it again.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "store/tables_of_contents.h"

// One recognised header line.
struct MsgRcp {
    UInt16 hrp;     // index into the header-name table global_hrp
    UInt16 offset;  // of the first byte after the name (the value with its blank)
    UInt16 length;  // to the end of the line, continuation lines included
};

MsgRcp *FleMsgRcpNew();
// Appends a record to the list for every line of the header (the handle's
// first smr->head bytes, at most its size) that begins with one of the names
// 0 to 28 of global_hrp (made here when the shell has not made it yet),
// ignoring ASCII case; continuation lines belong to their line.  A
// separator line at the start is not recorded; its length (with its CR) goes
// to *separatorLength when given.  Stops after the empty line.  Lines that
// begin beyond 65,535 bytes are not recorded (the offsets are 16-bit) and a
// length is cut to what 16 bits hold.  0, or kErrMemory when a record or list
// element cannot be made (the records made so far stay in the list).
SInt16 FleMsgRcpBld(PavLst *list, UInt16 *separatorLength, Handle header, const TocSmr *smr);
// The first record of that header index, or NULL.
MsgRcp *FleMsgRcpFndBid(const PavLst *list, UInt16 hrp);
// Frees the records and the list.
void FleMsgRcpFre(PavLst *list);
void FleMsgRcpFreLstEmt(PavLstEmt *element);
