// Gestalt and the Process Manager: the selectors the program tests and the
// flags it derives from them, and the program as the one process it finds.
#include "platform/system/gestalt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "platform/system/date_time.h"
#include "platform/system/delay.h"
#include "platform/system/processes.h"

namespace {

// A row passes when the value, after any masking, is greater than `above`. With a one-bit mask, 0
// asks that the bit be set; without a mask, -1 lets a plain 0 pass and 0x010F asks for 0x0110 or
// more.
struct Probe {
    OSType selector;
    SInt32 mask;   // 0: the value itself is compared
    SInt32 above;  // the value (masked) must be greater
    const char *what;
};

TEST(Gestalt, TheProgramsProbesAllSucceed)
{
    // What the start-up checks ask, and what they need to see.
    const Probe probes[] = {
        {gestaltAppearanceAttr, 0, -1, "Appearance Manager"},  {gestaltAppearanceVersion, 0, 0x010F, "Appearance 1.1"},
        {gestaltTSMgrVersion, 0, 0, "Text Services Manager"},  {gestaltDragMgrAttr, 1, 0, "Drag Manager"},
        {gestaltDragMgrAttr, 8, 0, "translucent drag images"}, {gestaltThreadMgrAttr, 1, 0, "Thread Manager"},
        {gestaltQuickTime, 0, 0x024FFFFF, "image decoding"},   {gestaltSystemVersion, 0, 0x085F, "system 8.6 or later"},
        {gestaltMenuMgrAttr, 2, 0, "Aqua menu layout"},        {gestaltOpenTpt, 0x10, 0, "Open Transport TCP"},
    };
    for (const Probe &p : probes) {
        SInt32 value = 0;
        // A selector that fails ends the whole test here, leaving later rows unchecked; a value
        // that is too low only marks its own row.
        ASSERT_EQ(Gestalt(p.selector, &value), noErr) << p.what;
        SInt32 v = p.mask ? (value & p.mask) : value;
        EXPECT_GT(v, p.above) << p.what;
    }
}

TEST(Gestalt, UnknownSelectorsAndArguments)
{
    // Starts nonzero so that the 0 expected below shows the failing call cleared the result.
    SInt32 value = 42;
    EXPECT_EQ(Gestalt(FOUR_CHAR_CODE("zzzz"), &value), gestaltUndefSelectorErr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Gestalt(gestaltSystemVersion, nullptr), paramErr);
}

TEST(Gestalt, MemorySizeAgreesWithTheKernel)
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    in >> key >> kb;
    ASSERT_EQ(key, "MemTotal:");
    SInt32 value = 0;
    ASSERT_EQ(Gestalt(gestaltPhysicalRAMSize, &value), noErr);
    // The kernel counts in units of 1024 bytes and the answer has 32 bits, so the expected size is
    // capped: 8388608 kB is 8589934592 bytes, compared as 4294967295.
    double expected = std::min(double(kb) * 1024.0, double(0xFFFFFFFFu));
    // A size of 2 GB or more is negative as SInt32, so it goes through UInt32 before it is
    // widened.
    EXPECT_NEAR(double(UInt32(value)), expected, expected * 0.02);
}

TEST(Delay, WaitsTheTicksAsked)
{
    unsigned long final = 0;
    UInt32 start = TickCount();
    Delay(6, &final);
    // The lower bound is the wait itself; the upper one leaves room for a late wake-up.
    EXPECT_GE(final - start, 6u);
    EXPECT_LT(final - start, 30u);
}

TEST(Processes, TheProgramIsTheOnlyProcessFound)
{
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    // kNoProcess starts the walk. The same psn is handed back further down to continue it.
    ProcessSerialNumber psn{0, kNoProcess};
    ASSERT_EQ(GetNextProcess(&psn), noErr);
    ProcessSerialNumber current;
    EXPECT_EQ(GetCurrentProcess(&current), noErr);
    Boolean same = kFalse;
    EXPECT_EQ(SameProcess(&psn, &current, &same), noErr);
    EXPECT_TRUE(same);
    ProcessSerialNumber self{0, kCurrentProcess};
    EXPECT_EQ(SameProcess(&self, &current, &same), noErr);
    EXPECT_TRUE(same);

    Str31 name;
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    // The name is written to the caller's buffer: a length byte, then at most 31 characters, hence
    // the cut to 31 below.
    info.processName = name;
    ASSERT_EQ(GetProcessInformation(&psn, &info), noErr);
    EXPECT_EQ(info.processType, FOUR_CHAR_CODE("APPL"));
    EXPECT_EQ(info.processSignature, FOUR_CHAR_CODE("Qvut"));
    std::ifstream comm("/proc/self/comm");
    std::string expected;
    std::getline(comm, expected);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), expected.substr(0, 31));
    EXPECT_GT(info.processSize, 0u);
    EXPECT_LE(info.processFreeMem, info.processSize);

    long attention = HostHeadless()->attentionCount();
    EXPECT_EQ(SetFrontProcess(&psn), noErr);
    EXPECT_EQ(HostHeadless()->attentionCount(), attention + 1);

    // Going on from the only process ends the walk and puts psn back to kNoProcess.
    EXPECT_EQ(GetNextProcess(&psn), procNotFound);
    EXPECT_EQ(psn.lowLongOfPSN, UInt32(kNoProcess));
    ProcessSerialNumber other{0, 4242};
    EXPECT_EQ(SetFrontProcess(&other), procNotFound);
    EXPECT_EQ(GetProcessInformation(&other, &info), procNotFound);
    info.processInfoLength = 3;
    EXPECT_EQ(GetProcessInformation(&psn, &info), paramErr);
}

}  // namespace
