// Header lists.
#include "store/header_lists.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/mbox_lines.h"
#include "foundation/strings.h"
#include "platform/memory/memory.h"
#include "store/header_names.h"
#include "store/message_files.h"

// Zeroed by calloc and released with free in FleMsgRcpFreLstEmt: the two must stay a pair.
MsgRcp *FleMsgRcpNew() { return static_cast<MsgRcp *>(std::calloc(1, sizeof(MsgRcp))); }

SInt16 FleMsgRcpBld(PavLst *list, UInt16 *separatorLength, Handle header, const TocSmr *smr)
{
    if (!list || !header || !*header || !smr)
        return 0;
    if (!global_hrp && GblInt_hrp() != 0)
        return kErrMemory;
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    if (!line)
        return kErrMemory;
    // The loop reads through a bare pointer into the handle while records are allocated, so the
    // block must not move. Putting the saved state back, rather than unlocking, keeps a handle
    // locked that the caller had locked.
    const SInt8 state = HGetState(header);
    HLock(header);
    const char *data = *header;
    UInt32 length = smr->head;
    const UInt32 size = UInt32(GetHandleSize(header));
    if (length > size)
        length = size;
    SInt16 code = 0;
    UInt32 index = 0;
    bool first = true;
    for (;;) {
        // Taken before the read, which moves index past the line: offsets count from the line's
        // first byte.
        const UInt32 start = index;
        const SInt32 n = FleMsgRedLinMem(line, kFleMsgLinCap, data, &index, length, 0);
        if (first && n > 0 && TxtIssDvd(line, nullptr)) {
            if (separatorLength)
                *separatorLength = UInt16(index > 0xFFFF ? 0xFFFF : index);
        } else if (n != 0 && start <= 0xFFFF) {
            // On a negative count the length comes from the text in the buffer, and this line is
            // the last one looked at.
            const UInt32 textLength = n >= 0 ? UInt32(n) : UInt32(std::strlen(line));
            for (int k = 0; k < kHrpOther; k++) {
                const UInt32 nl = global_hrp->length[k];
                if (textLength < nl || PavStdStrCmpIsvPat(line, global_hrp->name[k], nl) != 0)
                    continue;
                MsgRcp *rcp = FleMsgRcpNew();
                if (!rcp || PavLstCat(list, rcp, 0) != 0) {
                    // The list has not taken the record, so it is freed here. The break leaves
                    // only the name loop; code then ends the outer one.
                    std::free(rcp);
                    code = kErrMemory;
                    break;
                }
                // A "Subject:" line that starts at 100 gives offset 108 and a length 8 less than
                // the line's.
                const UInt32 off = start + nl;
                const UInt32 len = textLength - nl;
                rcp->hrp = UInt16(k);
                rcp->offset = UInt16(off > 0xFFFF ? 0xFFFF : off);
                rcp->length = UInt16(len > 0xFFFF ? 0xFFFF : len);
            }
        }
        first = false;
        if (code != 0 || n <= 0)
            break;
    }
    HSetState(header, state);
    std::free(line);
    return code;
}

void FleMsgRcpSpn(const MsgRcp *rcp, const char *header, SInt32 size, SInt32 *start, SInt32 *length)
{
    *start = rcp->offset > size ? size : rcp->offset;
    *length = rcp->length > size - *start ? size - *start : rcp->length;
    // A length cut short (by the line reader's buffer or by 16 bits) stops
    // before the line's end: the value goes on to the first CR that no
    // blank or TAB follows.
    SInt32 end = *start + *length;
    // With the bytes a, CR, blank, b, CR and an end of 1, the scan passes the CR at 1 and stops at
    // the one at 4.
    while (end < size && !(header[end] == '\r' && (end + 1 >= size || (header[end + 1] != ' ' && header[end + 1] != '\t'))))
        end++;
    *length = end - *start;
}

// The record still belongs to the list and is gone after FleMsgRcpFre.
MsgRcp *FleMsgRcpFndBid(const PavLst *list, UInt16 hrp)
{
    if (!list)
        return nullptr;
    for (PavLstEmt *e = list->head; e; e = e->next) {
        MsgRcp *rcp = static_cast<MsgRcp *>(e->data);
        if (rcp && rcp->hrp == hrp)
            return rcp;
    }
    return nullptr;
}

// PavLstFre's callback for an element: it frees the record and the element itself.
void FleMsgRcpFreLstEmt(PavLstEmt *element)
{
    if (!element)
        return;
    std::free(element->data);
    std::free(element);
}

void FleMsgRcpFre(PavLst *list)
{
    if (list)
        PavLstFre(list, FleMsgRcpFreLstEmt, 0);
}
