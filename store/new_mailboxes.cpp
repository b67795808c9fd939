// New top-level mailboxes.
#include "store/new_mailboxes.h"

#include <cstdio>
#include <cstring>

#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"

namespace {

// Takes back a mailbox record that did not join the tree, with its table.
void FleMbxNewFre(Mbx *mbx)
{
    // The table is looked up before anything is freed, because both look-ups start from the
    // mailbox that the last step frees. It is freed here only when it was listed.
    Toc *toc = FleTocFndBid(mbx);
    if (PavLstEmt *listed = FleTocFndLstEmtBid(mbx)) {
        PavLstDel(global_toc->list, listed, PavLstFreEmt);
        if (toc)
            FleTocSmrFreAll(toc, kTrue);
    }
    FleMbxFre(mbx);
}

// base + tail, the base cut to leave the tail its room.
void FleMbxNewNamCat(ConstStr255Param base, const char *tail, Str63 name)
{
    const size_t n = std::strlen(tail);
    // The tail is kept whole and the base gives way. With the tail " 12" the room is 60, so a base
    // of 63 bytes keeps at most 60 of them and the result is at most 63 bytes long.
    const size_t room = 63 - n;
    const size_t kept = FleNamCutLen(base + 1, base[0] < room ? base[0] : room);
    std::memcpy(name + 1, base + 1, kept);
    std::memcpy(name + 1 + kept, tail, n);
    name[0] = UInt8(kept + n);
}

}  // namespace

bool FleMbxNewNam(ConstStr255Param base, Boolean bareFirst, Str63 name)
{
    if (bareFirst) {
        FleMbxNewNamCat(base, "", name);
        if (FleMbxChk(name, kMbxIdnTop))
            return true;
    }
    // Counting up from 1 gives the lowest number whose name is accepted. On false, name still
    // holds the last candidate refused.
    for (int n = 1; n <= kMbxIdnUsrMax; n++) {
        char number[8];
        std::snprintf(number, sizeof number, " %d", n);
        FleMbxNewNamCat(base, number, name);
        if (FleMbxChk(name, kMbxIdnTop))
            return true;
    }
    return false;
}

SInt16 FleMbxNewTop(ConstStr255Param base, Boolean bareFirst, Mbx **made)
{
    *made = nullptr;
    if (!global_mbx)
        return kErrMemory;
    const UInt16 id = FleMbxGetNid();
    if (!id)
        return kErrNoMailboxId;
    Mbx *mbx = FleMbxNew(id);
    if (!mbx)
        return kErrMemory;
    if (!FleMbxNewNam(base, bareFirst, mbx->name)) {
        FleMbxFre(mbx);
        return kErrNoMailboxName;
    }
    // From here on the mailbox may have a listed table, so failures go through FleMbxNewFre
    // instead of FleMbxFre alone.
    if (SInt16 err = FleTocFioRed(mbx, nullptr, 1, 0)) {
        FleMbxNewFre(mbx);
        return err;
    }
    // Joining the tree comes last, so a failure in an earlier step leaves the saved tree and its
    // dirty mark as they were.
    if (PavQdrCat(global_mbx->perm, mbx, 0) != 0) {
        FleMbxNewFre(mbx);
        return kErrMemory;
    }
    global_mbx->dirty = 1;
    *made = mbx;
    return 0;
}
