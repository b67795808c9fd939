// The About window on the headless host: its place, the animation thread
// driven by a stepped tick clock (a frame every four ticks, the credits
// wrapping), the version line under Shift, the icon under the mouse, and a
// close that ends the thread before the window goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "dialog_script.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "platform/threads/threads.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/about_window.h"
#include "shell/global_records.h"
#include "shell/window_stand_ins.h"
#include "tests/platform/events/host_script.h"

namespace {

UInt32 gTick = 1000;
UInt32 SteppedClock() { return gTick; }

class AboutTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        gTick = 1000;
        WinAbtTicSet(SteppedClock);
    }
    void TearDown() override
    {
        if (WindowRef w = WinFnd(kWinKndAbt))
            WinAbtCls(w);
        HoldKeys(0);
        WinAbtTicSet(nullptr);
        AccountsTest::TearDown();
    }

    WindowRef Open()
    {
        WinAbtOpn();
        WindowRef w = WinFnd(kWinKndAbt);
        EXPECT_NE(w, nullptr);
        EXPECT_NE(WinAbtRfcGet(w), nullptr) << "the real window, not the stand-in";
        return w;
    }
    // One tick passes and the animation thread gets one turn.
    static void Tick(UInt32 n = 1)
    {
        for (UInt32 i = 0; i < n; i++) {
            gTick++;
            EXPECT_EQ(YieldToAnyThread(), noErr);
        }
    }
    // The modifier keys held from now on (Toolbox modifier bits).
    static void HoldKeys(UInt16 modifiers)
    {
        host_script::key(kVK_Shift, 0, modifiers);
        host_script::keyUp(kVK_Shift, 0, modifiers);
        Pump();
    }
    Point GlobalIn(WindowRef w, Point local) const
    {
        Rect content;
        EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
        return Point{SInt16(local.v + content.top), SInt16(local.h + content.left)};
    }
    // Pixels of the window's port in a local rectangle, as RGB triples.
    static std::vector<UInt32> Pixels(WindowRef w, const Rect &r)
    {
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(w);
        std::vector<UInt32> out;
        for (SInt16 v = r.top; v < r.bottom; v++)
            for (SInt16 h = r.left; h < r.right; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                out.push_back(UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8));
            }
        SetPort(saved);
        return out;
    }
    static int Magenta(const std::vector<UInt32> &pixels)
    {
        int n = 0;
        for (UInt32 p : pixels)
            n += (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) > 0xC0;
        return n;
    }
    void Snap(WindowRef w, const std::string &name) { dialog_script::snapWindow(w, "about", name, 12); }
};

}  // namespace

namespace {
const Rect kVersionLine{50, 226, 66, 480};
}  // namespace

TEST(AboutPlace, CentredAcrossAFifthDown)
{
    struct Case {
        Rect screen;
        Rect expected;
    } cases[] = {
        {{0, 0, 768, 1024}, {158, 262, 368, 762}},
        {{0, 0, 900, 1441}, {185, 470, 395, 970}},   // (1441 - 500) / 2 = 470.5
        {{0, 0, 210, 399}, {47, -50, 257, 450}},     // narrower than the window: toward zero
        {{0, 0, 600, 800}, {125, 150, 335, 650}},
    };
    for (const Case &c : cases) {
        const Rect r = WinAbtNew_rect(c.screen);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(r.right, c.expected.right);
    }
}

TEST_F(AboutTest, OneWindowTitledAndPlaced)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    Open();
    int count = 0;
    for (WindowRef x = FrontWindow(); x; x = GetNextWindow(x))
        count += WinGetKnd(x) == kWinKndAbt;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(FrontWindow(), w);
    Rect port;
    GetWindowPortBounds(w, &port);
    EXPECT_EQ(port.right - port.left, 500);
    EXPECT_EQ(port.bottom - port.top, 210);
    EXPECT_EQ(global_win->n_abt, 1);
    EXPECT_NE(WinAbtRfcGet(w)->strip, nullptr) << "the credits picture is there";
    EXPECT_NE(std::string(WinAbtSysTxt()), "");
}

// A frame whenever the clock is four ticks past the last one, never between.
TEST_F(AboutTest, AFrameEveryFourTicks)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    Tick(0);
    EXPECT_EQ(YieldToAnyThread(), noErr);  // the thread's first turn draws at once
    UInt32 last = WinAbtFrmCnt();
    const UInt32 startTick = gTick;
    int frames = 0;
    for (int i = 1; i <= 40; i++) {
        Tick();
        const UInt32 now = WinAbtFrmCnt();
        EXPECT_EQ(now - last, (gTick - startTick) % 4 == 0 ? 1u : 0u) << "tick " << i;
        frames += int(now - last);
        last = now;
        EXPECT_EQ(YieldToAnyThread(), noErr);  // more turns within the same tick draw nothing
        EXPECT_EQ(WinAbtFrmCnt(), last);
    }
    EXPECT_EQ(frames, 10);
}

// The strip moves one pixel a frame and starts again from the top after its
// last line, blank rows included.
TEST_F(AboutTest, TheCreditsWrapAround)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    WinAbtRfc *rfc = WinAbtRfcGet(w);
    const SInt16 last = SInt16(rfc->stripRect.bottom - 76);
    ASSERT_GT(last, 100);
    EXPECT_EQ(YieldToAnyThread(), noErr);
    int wraps = 0;
    SInt16 before = rfc->scroll;
    for (int i = 0; i < last + 20; i++) {
        Tick(4);
        const SInt16 now = rfc->scroll;
        if (now == 0) {
            EXPECT_EQ(before, last) << "wraps only after the last position";
            wraps++;
        } else {
            EXPECT_EQ(now, before + 1);
        }
        before = now;
        if (now == 150)
            Snap(w, "about_scrolled");
    }
    EXPECT_EQ(wraps, 1);
}

TEST_F(AboutTest, ShiftTurnsTheVersionLineMagentaAndBack)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    Tick(4);
    Snap(w, "about_start");
    EXPECT_EQ(Magenta(Pixels(w, kVersionLine)), 0);
    HoldKeys(shiftKey);
    Tick(4);
    EXPECT_GT(Magenta(Pixels(w, kVersionLine)), 40);
    Snap(w, "about_shift");
    HoldKeys(0);
    Tick(4);
    EXPECT_EQ(Magenta(Pixels(w, kVersionLine)), 0);
}

// A press in the window puts the letter icon under the mouse (the pen when
// Command, Option and Control were held as the window opened); it stays after
// the release.
TEST_F(AboutTest, TheIconFollowsTheMouse)
{
    std::vector<UInt32> icons[2];
    for (int held = 0; held < 2; held++) {
        HoldKeys(held ? UInt16(cmdKey | optionKey | controlKey) : 0);
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        HoldKeys(0);
        EXPECT_EQ(WinAbtRfcGet(w)->keys, held);
        const Rect area{140, 40, 172, 72};  // 30 above and left of (170, 70)
        Tick(4);
        const std::vector<UInt32> bare = Pixels(w, area);
        host_script::drag(GlobalIn(w, Point{150, 100}), GlobalIn(w, Point{170, 70}), 4);
        Pump();
        EXPECT_TRUE(WinAbtRfcGet(w)->mouseDown);
        EXPECT_EQ(WinAbtRfcGet(w)->mouse.v, 170);
        EXPECT_EQ(WinAbtRfcGet(w)->mouse.h, 70);
        Tick(4);
        icons[held] = Pixels(w, area);
        EXPECT_NE(icons[held], bare) << "an icon is drawn there";
        if (held)
            Snap(w, "about_icon_504");
        WinAbtCls(w);
    }
    EXPECT_NE(icons[0], icons[1]) << "503 and 504 differ";
}

// Closing with the icon shown: the thread ends and frees its worlds before
// the window goes; nothing draws afterwards.
TEST_F(AboutTest, ClosingEndsTheThreadFirst)
{
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    host_script::drag(GlobalIn(w, Point{100, 100}), GlobalIn(w, Point{120, 140}), 3);
    Pump();
    Tick(4);
    const ThreadID thread = WinAbtRfcGet(w)->thread;
    ThreadState state;
    ASSERT_EQ(GetThreadState(thread, &state), noErr);
    // The close box, as the user clicks it.
    Rect frame;
    EXPECT_EQ(GetWindowBounds(w, kWindowStructureRgn, &frame), noErr);
    Rect content;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
    bool clicked = false;
    for (SInt16 v = frame.top; v < content.top && !clicked; v++)
        for (SInt16 h = frame.left; h < frame.right && !clicked; h++) {
            WindowRef hit = nullptr;
            if (FindWindow(Point{v, h}, &hit) == inGoAway && hit == w) {
                host_script::click(Point{v, h});
                Pump();
                clicked = true;
            }
        }
    ASSERT_TRUE(clicked) << "no close box";
    EXPECT_EQ(WinFnd(kWinKndAbt), nullptr);
    EXPECT_NE(GetThreadState(thread, &state), noErr) << "the thread is gone";
    EXPECT_EQ(global_win->n_abt, 0);
    const UInt32 frames = WinAbtFrmCnt();
    Tick(12);
    Pump();
    EXPECT_EQ(WinAbtFrmCnt(), frames);
    // And again through the menu, after the first is gone.
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(global_win->n_abt, 1);
}

// A thread that cannot be started: error 58 is shown, and neither the window
// nor its two offscreen worlds are left behind (the sanitizer's leak check
// at the end of the process sees to the worlds).
TEST_F(AboutTest, AThreadThatCannotStartLeavesNothing)
{
    WinAbtThrNewSet([](ThreadEntryProcPtr, void *, ThreadID *) -> SInt16 { return memFullErr; });
    WinAbtOpn();
    WinAbtThrNewSet(nullptr);
    EXPECT_EQ(WinFnd(kWinKndAbt), nullptr);
    EXPECT_EQ(global_win->n_abt, 0);
    EXPECT_EQ(Reports().code, 58);
    EXPECT_EQ(Reports().count, 1u);
    // The next try works.
    EXPECT_NE(Open(), nullptr);
}

// A window taken down without its close (a sweep of all windows): the thread
// notices, touches neither window nor record, frees its worlds and ends.
// Also when the window goes before the thread had its first turn.
TEST_F(AboutTest, AWindowTakenDownWithoutItsCloseIsLeftAlone)
{
    for (const UInt32 turns : {4u, 0u}) {
        SCOPED_TRACE(turns);
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        Tick(turns);
        const ThreadID thread = WinAbtRfcGet(w)->thread;
        const UInt32 frames = WinAbtFrmCnt();
        WinClsWin(w);
        Tick(8);
        ThreadState state;
        EXPECT_NE(GetThreadState(thread, &state), noErr);
        EXPECT_EQ(WinAbtFrmCnt(), frames);
        global_win->n_abt = 0;
    }
}

namespace {

// The card's words under the envelope and the credits are the set-up's:
// in the Japanese and German set-ups they differ from the English ones, and
// each draws ink.
TEST_F(AboutTest, TheCardAndTheCreditsAreInTheSetUpsLanguage)
{
    const Rect words{156, 30, 190, 226}, credits{70, 264, 146, 484};
    std::vector<std::vector<UInt32>> shown;
    for (UInt16 base : {UInt16(0), UInt16(1000), UInt16(2000)}) {
        SCOPED_TRACE(base);
        global_gen->lng_base = base;
        SetSystemLanguage(base == 1000 ? langJapanese : base == 2000 ? langGerman : langEnglish);
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(YieldToAnyThread(), noErr);  // the first frame
        Tick(4 * 20);                          // the credits' first lines in view
        std::vector<UInt32> px = Pixels(w, words);
        const std::vector<UInt32> strip = Pixels(w, credits);
        for (const std::vector<UInt32> *part : {static_cast<const std::vector<UInt32> *>(&px), &strip}) {
            int dark = 0;
            for (UInt32 p : *part)
                dark += (p >> 16) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0xA0;
            EXPECT_GT(dark, 20);
        }
        px.insert(px.end(), strip.begin(), strip.end());
        shown.push_back(px);
        Snap(w, "about_" + std::to_string(base));
        WinAbtCls(w);
    }
    ResetSystemLanguageFromLocale();
    global_gen->lng_base = 0;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1], shown[0]) << "Japanese";
    EXPECT_NE(shown[2], shown[0]) << "German";
}

}  // namespace
