/*
 * Checks the small input, event and random helpers against the real event queue and QuickDraw's
 * random seed, with a headless host driver started before each test. Key state travels from a
 * posted host event through EventsPumpHost into the key map that the helpers read. The random
 * tests share one global seed, so a draw can be repeated by setting the seed again.
 */
#include "foundation/random_numbers.h"
#include "foundation/small_utils.h"
#include "foundation/toolbox_basics.h"

#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class ToolboxBasics : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(HostStartDriver("headless"), nullptr); }
};

void key(HostEventKind kind, UInt16 code)
{
    HostEvent e;
    e.kind = kind;
    e.keyCode = code;
    HostPostEvent(e);
    // The key map follows the host input the event loop has taken.
    EventsPumpHost();
}

TEST_F(ToolboxBasics, KeysDownNow)
{
    constexpr SInt16 kShift = 0x38, kLetterA = 0x00;
    FlushEvents(everyEvent, 0);
    EXPECT_EQ(PavMscIssPrsAny(), 0);
    key(HostEventKind::keyDown, kShift);
    EXPECT_EQ(PavMscIssPrs(kShift), 1);
    EXPECT_EQ(PavMscIssPrsAny(), 1);
    EXPECT_EQ(PavMscIssPrs(kLetterA), 0);
    // A key code past the 128 bits of a KeyMap must read as up.
    EXPECT_EQ(PavMscIssPrs(200), 0);
    key(HostEventKind::keyUp, kShift);
    EXPECT_EQ(PavMscIssPrs(kShift), 0);
    EXPECT_EQ(PavMscIssPrsAny(), 0);
}

TEST_F(ToolboxBasics, StartUpFlushesPendingEvents)
{
    ASSERT_EQ(PostEvent(keyDown, 'x'), noErr);
    EventRecord e{};
    ASSERT_TRUE(EventAvail(everyEvent, &e));
    PavMscInt();
    EXPECT_FALSE(EventAvail(keyDownMask, &e));
}

TEST_F(ToolboxBasics, RandomIsSeededFromTheClock)
{
    UInt32 before = 0, after = 0;
    // The clock can tick between the calls, so the seed is held between two readings.
    GetDateTime(&before);
    PavRdmInt();
    GetDateTime(&after);
    const UInt32 seed = UInt32(GetQDGlobalsRandomSeed());
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
}

TEST_F(ToolboxBasics, RandomValuesStayInTheirRange)
{
    SetQDGlobalsRandomSeed(12345);
    const SInt16 r = Random();
    // Seeding again makes PavRdm draw the same Random() value that r holds.
    SetQDGlobalsRandomSeed(12345);
    EXPECT_EQ(PavRdm(3, 40), PavRdmScl(r, 3, 40)) << "PavRdm scales the next Random()";
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const UInt16 v = PavRdm(0, 10);
        // The upper bound is excluded; an empty range such as 5 to 5 gives its lower bound.
        ASSERT_LT(v, 10);
        seen.insert(v);
        ASSERT_EQ(PavRdm(5, 5), 5);
    }
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
