/*
 * Applies a user's status change to a summary's flag word and keeps the owning table's unread
 * count and dirty mark in step; FleSmrSttSet does not test whether the change suits the mailbox,
 * which FleSmrSttApl answers separately.
 */
#include "store/message_status.h"

#include "store/tables_of_contents.h"

namespace {

constexpr UInt32 kMskKeep = 0x7000FFFFu;  // the label and the low 16 bits

// flags | set, then & mask when mask is not 0.
bool Set(TocSmr *smr, UInt32 set, UInt32 mask)
{
    smr->flags |= set;
    if (mask)
        smr->flags &= mask;
    return true;
}

// When the flags carry any test bit: flags & mask1, then & mask2 when mask2
// is not 0.
bool Clear(TocSmr *smr, UInt32 test, UInt32 mask1, UInt32 mask2)
{
    if (!(smr->flags & test))
        return false;
    smr->flags &= mask1;
    if (mask2)
        smr->flags &= mask2;
    return true;
}

bool Change(TocSmr *smr, FleSmrStt change)
{
    switch (change) {
    case kSmrSttRed:
        // Leaving early when already read keeps the unread count from dropping twice for one
        // message.
        if (!(smr->flags & kSmrUnread))
            return false;
        smr->flags &= kMskKeep & ~UInt32(kSmrUnread);
        // A count already at 0 stays there.
        if (smr->owner && smr->owner->unread)
            smr->owner->unread--;
        return true;
    case kSmrSttUnRed:
        if (smr->flags & kSmrUnread)
            return false;
        smr->flags |= kSmrUnread;
        if (smr->owner)
            smr->owner->unread++;
        return true;
    case kSmrSttRpl: return Set(smr, kSmrReplied, kMskKeep & ~UInt32(kSmrRplPnd));
    case kSmrSttUnRpl:
        // Either bit is enough to pass the test, and the two masks together clear both.
        return Clear(smr, kSmrReplied | kSmrRplPnd, kMskKeep & ~UInt32(kSmrReplied), kMskKeep & ~UInt32(kSmrRplPnd));
    case kSmrSttFwd: return Set(smr, kSmrForwarded, kMskKeep & ~UInt32(kSmrFwdPnd));
    case kSmrSttUnFwd:
        return Clear(smr, kSmrForwarded | kSmrFwdPnd, kMskKeep & ~UInt32(kSmrForwarded),
                     kMskKeep & ~UInt32(kSmrFwdPnd));
    // Unlike the other masks, this one drops a single bit and keeps the rest of the high bits.
    case kSmrSttQue: return Set(smr, kSmrQueued, ~UInt32(kSmrUnsure));  // the user sends it again
    case kSmrSttUnQue: return Clear(smr, kSmrQueued, kMskKeep & ~UInt32(kSmrQueued), 0);
    default: return false;
    }
}

}  // namespace

bool FleSmrSttApl(FleSmrStt change, bool draft)
{
    // Queue changes sort last in the enum, so kSmrSttQue (6) passes only with draft true,
    // kSmrSttFwd (4) only with false.
    return change >= 0 && change < kSmrSttCnt && (change >= kSmrSttQue) == draft;
}

bool FleSmrSttSet(TocSmr *smr, FleSmrStt change)
{
    // Change runs last, so a null or node row is never modified.
    if (!smr || FleTocSmrIssNod(smr) || !Change(smr, change))
        return false;
    if (smr->owner)
        smr->owner->dirty = 1;
    return true;
}
