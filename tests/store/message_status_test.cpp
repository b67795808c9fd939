// The queue changes of the Status submenu on a draft: queuing one that may
// have arrived takes that mark off (the user chose to send it again), taking
// one off the queue leaves the mark; the label stays either way.
#include <gtest/gtest.h>

#include "store/message_status.h"

namespace {

TEST(MessageStatus, QueuingADraftThatMayHaveArrivedTakesItsMarkOff)
{
    constexpr UInt32 kLabel3 = 0x30000000u;
    struct Case {
        UInt32 before;
        FleSmrStt change;
        bool changed;
        UInt32 after;
    };
    const Case cases[] = {
        {kSmrDraft | kSmrUnsure, kSmrSttQue, true, kSmrDraft | kSmrQueued},
        {kSmrDraft | kSmrUnsure | kLabel3 | kSmrAttach, kSmrSttQue, true, kSmrDraft | kSmrQueued | kLabel3 | kSmrAttach},
        {kSmrDraft | kSmrUnsure, kSmrSttUnQue, false, kSmrDraft | kSmrUnsure},
        {kSmrDraft | kSmrQueued, kSmrSttUnQue, true, kSmrDraft},
        {kSmrDraft, kSmrSttQue, true, kSmrDraft | kSmrQueued},
    };
    for (const Case &c : cases) {
        TocSmr smr{};
        smr.flags = c.before;
        EXPECT_EQ(FleSmrSttSet(&smr, c.change), c.changed) << std::hex << c.before;
        EXPECT_EQ(smr.flags, c.after) << std::hex << c.before;
    }
}

}  // namespace
