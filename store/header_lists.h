// Header lists (MsgRcp): an index of a stored header, one entry per header
// line whose name we know, giving the value's place and size.  Built once from
// the header, it lets readers of the header (reading, replying, building
// documents) fetch a field without scanning the header again.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "store/tables_of_contents.h"

// One recognised header line.
struct MsgRcp {
    UInt16 hrp;     // which name: its row in global_hrp
    UInt16 offset;  // where the value starts (just after the colon; any blank included)
    UInt16 length;  // bytes up to the line end, folded lines counted in
};

MsgRcp *FleMsgRcpNew();
// Appends a record to the list for every line of the header (the handle's
// first smr->head bytes, at most its size) that begins with one of the names
// 0 to 28 of global_hrp (made here when the shell has not made it yet),
// ignoring ASCII case; continuation lines belong to their line.  A
// separator line at the start is not recorded; its length (with its CR) goes
// to *separatorLength when given.  Stops after the empty line.  Lines that
// begin beyond 65,535 bytes are not recorded (the offsets are 16-bit) and a
// length is cut to what 16 bits hold.  0, or kErrMemory when memory runs out (the
// entries already added stay).
[[nodiscard]] SInt16 FleMsgRcpBld(PavLst *list, UInt16 *separatorLength, Handle header, const TocSmr *smr);
// The value a record indexes in `header` (`size` bytes), [*start, *start +
// *length), folded lines included and any blank after the colon kept.  A
// record's length stops short of a line longer than the line reader's
// buffer or 16 bits hold (a list's mail naming thousands): its value goes
// on to the line's end in the header.
void FleMsgRcpSpn(const MsgRcp *rcp, const char *header, SInt32 size, SInt32 *start, SInt32 *length);
// The first record of that header index, or NULL.
MsgRcp *FleMsgRcpFndBid(const PavLst *list, UInt16 hrp);
// Frees the records and the list.
void FleMsgRcpFre(PavLst *list);
void FleMsgRcpFreLstEmt(PavLstEmt *element);
