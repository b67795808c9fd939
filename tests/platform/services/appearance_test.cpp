// The Appearance and Notification Managers on the headless host: theme
// colours, accent colours, theme drawing, registration; notification marks,
// attention requests, sounds and responses.
#include "platform/services/appearance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/services/notification.h"

namespace {

// Checks theme brushes, text colours, accent tables, focus rings and notification requests against
// what ends up in the port or on the host. The fixture starts the headless driver and makes a 60 x
// 60 offscreen world the current port, so theme calls, which name no port, draw where the pixel
// reader looks. Drawing tests call the theme function and then sample chosen points, while the
// notification test reads the title and the attention and beep counts from the driver. A global
// counter records calls of the response procedure, and the test zeroes it before posting.
class Appearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TOVANO_HOST", "headless", 1);
        HostStartDriver("headless");
        Rect r{0, 0, 60, 60};
        // A failure here skips the test body but TearDown still runs, which is why the member
        // starts as null.
        ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
        SetGWorld(world, nullptr);
    }
    void TearDown() override { DisposeGWorld(world); }
    UInt32 pixel(SInt16 h, SInt16 v)
    {
        RGBColor c;
        GetCPixel(h, v, &c);
        // Keeps the high byte of each 16-bit component and packs them as 0xRRGGBB, so a red of
        // 0xECEC becomes 0xEC in bits 16 to 23. The colour is read from the current port.
        return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | (c.blue >> 8);
    }
    GWorldPtr world = nullptr;
};

TEST_F(Appearance, RegistrationHappensOnce)
{
    (void)UnregisterAppearanceClient();  // not registered yet is as good
    EXPECT_EQ(RegisterAppearanceClient(), noErr);
    EXPECT_TRUE(IsAppearanceClient(nullptr));
    // A repeated registration is an error and is not counted: one unregister undoes it, and the
    // next one finds nothing registered.
    EXPECT_EQ(RegisterAppearanceClient(), appearanceProcessRegisteredErr);
    EXPECT_EQ(UnregisterAppearanceClient(), noErr);
    EXPECT_EQ(UnregisterAppearanceClient(), appearanceProcessNotRegisteredErr);
}

TEST_F(Appearance, BrushesAndTextColoursSetThePort)
{
    EXPECT_EQ(SetThemeBackground(kThemeBrushDialogBackgroundActive, 32, kTrue), noErr);
    Rect r{0, 0, 10, 10};
    // EraseRect fills with the port's background, so the sampled pixel shows that the theme brush
    // reached the port.
    EraseRect(&r);
    EXPECT_EQ(pixel(5, 5), 0xECECECu);
    EXPECT_EQ(SetThemeBackground(kThemeBrushUtilityWindowBackgroundActive, 32, kTrue), noErr);
    EXPECT_EQ(SetThemeTextColor(kThemeTextColorDialogInactive, 32, kTrue), noErr);
    RGBColor fg;
    GetForeColor(&fg);
    EXPECT_LT(fg.red, 0xC000);
    EXPECT_GT(fg.red, 0x8000) << "inactive text is grey";
    EXPECT_EQ(SetThemeBackground(999, 32, kTrue), appearanceBadBrushIndexErr);
    EXPECT_EQ(SetThemeTextColor(999, 32, kTrue), appearanceBadTextColorIndexErr);
}

TEST_F(Appearance, AccentColoursRunFromLightToDark)
{
    CTabHandle table = nullptr;
    ASSERT_EQ(GetThemeAccentColors(&table), noErr);
    ASSERT_NE(table, nullptr);
    ColorTable *t = *table;
    ASSERT_GT(t->ctSize, 2) << "enough shades for the program's accent bands";
    // 0x30000 is 196608, just above the largest possible sum of three 16-bit components (3 x 65535
    // = 196605), so the first entry passes whatever its colour.
    int lastSum = 0x30000;
    // ctSize is the number of entries less one, hence the inclusive bound; a ctSize of 3 means
    // four shades.
    for (int i = 0; i <= t->ctSize; i++) {
        EXPECT_EQ(t->ctTable[i].value, i);
        int sum = t->ctTable[i].rgb.red + t->ctTable[i].rgb.green + t->ctTable[i].rgb.blue;
        EXPECT_LT(sum, lastSum) << i;
        lastSum = sum;
    }
    DisposeCTable(table);
}

TEST_F(Appearance, FocusRingAndEditFrameAreDrawnAroundTheRectangle)
{
    ForeColor(whiteColor);
    Rect all{0, 0, 60, 60};
    PaintRect(&all);
    Rect r{20, 20, 40, 40};
    EXPECT_EQ(DrawThemeFocusRect(&r, kTrue), noErr);
    // Two pixels left of the rectangle's left edge at 20 and halfway down it. The check compares
    // the blue byte with the red one, so the exact shade is free to change.
    UInt32 ring = pixel(18, 30);
    EXPECT_GT(ring & 0xFF, (ring >> 16) & 0xFF) << "blue outside the rectangle";
    EXPECT_EQ(pixel(30, 30), 0xFFFFFFu) << "nothing inside";
    // Paints over the ring, so the two checks that follow start from white.
    PaintRect(&all);
    EXPECT_EQ(DrawThemeFocusRect(&r, kFalse), noErr);
    EXPECT_EQ(pixel(18, 30), 0xFFFFFFu) << "no ring without the focus";
    EXPECT_EQ(DrawThemeEditTextFrame(&r, kThemeStateActive), noErr);
    // Row 19 is the one directly above the rectangle's top edge at 20.
    EXPECT_LT(pixel(30, 19) & 0xFF, 0xC0u) << "a dark line above the field";
    EXPECT_EQ(DrawThemeFocusRect(nullptr, kTrue), paramErr);
}

TEST_F(Appearance, AntiAliasingSwitchIsKeptForRestoring)
{
    SInt16 min = 0;
    // min starts at 0, so the 2 read back must come from this call.
    EXPECT_EQ(SetAntiAliasedTextEnabled(kTrue, 2), noErr);
    EXPECT_TRUE(IsAntiAliasedTextEnabled(&min));
    EXPECT_EQ(min, 2);
    EXPECT_EQ(SetAntiAliasedTextEnabled(kTrue, 4), noErr);
}

// ---------------------------------------------------------------- notifications

int gResponses = 0;
void respond(NMRecPtr) { gResponses++; }

TEST_F(Appearance, NotificationMarksTheProgramAndAsksForAttention)
{
    NMSetProgramTitle("Tovano");
    HeadlessDriver *host = HostHeadless();
    // The counts are taken before posting and compared as differences, because the driver may
    // already have counted earlier requests.
    long attention = host->attentionCount(), beeps = host->beepCount();
    // A Pascal string: the first byte, 0x0C, is the length of the 12 characters after it.
    unsigned char text[] = "\x0C"
                           "New mail (3)";
    NMRec rec{};
    rec.qType = nmType;
    rec.nmMark = 1;
    // A handle of -1 is a special value, not memory; the test expects one beep for it.
    rec.nmSound = reinterpret_cast<Handle>(-1);
    rec.nmStr = text;
    rec.nmResp = respond;
    gResponses = 0;
    // The response has already run when NMInstall returns, yet the request stays pending until
    // NMRemove takes it off and the plain title comes back.
    ASSERT_EQ(NMInstall(&rec), noErr);
    EXPECT_EQ(host->title(), "\xE2\x80\xA2 Tovano \xE2\x80\x94 New mail (3)");
    EXPECT_EQ(host->attentionCount(), attention + 1);
    EXPECT_EQ(host->beepCount(), beeps + 1);
    EXPECT_EQ(gResponses, 1);
    EXPECT_EQ(NMPendingCount(), 1);
    ASSERT_EQ(NMRemove(&rec), noErr);
    EXPECT_EQ(host->title(), "Tovano");
    EXPECT_EQ(NMRemove(&rec), nmTypErr) << "not posted any more";

    NMRec once{};
    once.qType = nmType;
    once.nmResp = reinterpret_cast<NMUPP>(-1);
    ASSERT_EQ(NMInstall(&once), noErr);
    EXPECT_EQ(NMPendingCount(), 0) << "(NMUPP)-1 removes the request at once";
    NMRec wrong{};
    wrong.qType = 3;
    EXPECT_EQ(NMInstall(&wrong), nmTypErr);
}

}  // namespace
