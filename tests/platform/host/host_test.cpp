// The host driver interface in headless mode: posted events, clipboard, text
// input, cursor, beeps, PNG files, and the key-code table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "platform/host/key_codes.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// Exercises the host interface with no display: tests act through Host(), HostPostEvent or the
// QuickDraw cursor calls, and read the result from the next event or from what the headless driver
// recorded. The fixture starts a fresh driver before each of its tests and stops it afterwards, so
// queue, counters and screen size begin anew. The PNG and key-code tests need no driver, and the
// last test starts and stops its own because the way of starting is what it checks.
class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests may use driver_
        // and Host() without checking them. TearDown still runs.
        ASSERT_NE(HostStartDriver("headless"), nullptr);
        driver_ = HostHeadless();
        ASSERT_NE(driver_, nullptr);
    }
    void TearDown() override { HostStop(); }
    // Borrowed from the host, which ends it in HostStop; the fixture must not delete it.
    HeadlessDriver *driver_ = nullptr;
};

TEST_F(Headless, PostedEventsComeBackInOrderAndNeverBlock)
{
    HostEvent e;
    // The long wait would stall a driver that really waited. The elapsed time is not measured,
    // only the false answer is.
    EXPECT_FALSE(Host()->nextEvent(&e, 5000)) << "an empty queue answers at once";
    HostEvent down;
    down.kind = HostEventKind::mouseDown;
    down.h = 10;
    down.v = 20;
    down.button = 1;
    HostEvent text;
    text.kind = HostEventKind::textInput;
    // Two characters of three UTF-8 bytes each; all six bytes must come back unchanged.
    text.text = "\xE6\x97\xA5\xE6\x9C\xAC";
    HostEvent drop;
    drop.kind = HostEventKind::dropFiles;
    drop.text = "/tmp/a file.txt";
    HostPostEvent(down);
    HostPostEvent(text);
    HostPostEvent(drop);
    ASSERT_TRUE(Host()->nextEvent(&e, 0));
    EXPECT_EQ(e.kind, HostEventKind::mouseDown);
    EXPECT_EQ(e.h, 10);
    EXPECT_EQ(e.v, 20);
    ASSERT_TRUE(Host()->nextEvent(&e, 0));
    EXPECT_EQ(e.kind, HostEventKind::textInput);
    EXPECT_EQ(e.text, "\xE6\x97\xA5\xE6\x9C\xAC");
    ASSERT_TRUE(Host()->nextEvent(&e, 0));
    EXPECT_EQ(e.text, "/tmp/a file.txt");
    EXPECT_FALSE(Host()->nextEvent(&e, 0));
}

TEST_F(Headless, ResizeEventsChangeTheScreenSize)
{
    HostEvent r;
    r.kind = HostEventKind::resized;
    r.width = 800;
    r.height = 600;
    HostPostEvent(r);
    HostEvent e;
    // The size is read only after the event has been taken, so the test leaves open whether
    // posting alone already changes it.
    ASSERT_TRUE(Host()->nextEvent(&e, 0));
    SInt16 w = 0, h = 0;
    Host()->screenSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(Headless, ClipboardTextInputBeepAndTitleAreKept)
{
    Host()->setClipboardText("caf\xC3\xA9");
    EXPECT_EQ(Host()->clipboardText(), "caf\xC3\xA9");
    Host()->startTextInput();
    // Rect is top, left, bottom, right: a bar one pixel wide and 16 high, with its top at 100.
    Host()->setTextInputRect(Rect{100, 50, 116, 51});
    EXPECT_TRUE(driver_->textInputActive());
    EXPECT_EQ(driver_->textInputRect().top, 100);
    Host()->stopTextInput();
    EXPECT_FALSE(driver_->textInputActive());
    Host()->beep();
    Host()->beep();
    EXPECT_EQ(driver_->beepCount(), 2);
    Host()->requestAttention();
    EXPECT_EQ(driver_->attentionCount(), 1);
    Host()->setTitle("Inbox");
    EXPECT_EQ(driver_->title(), "Inbox");
}

TEST_F(Headless, CursorsReachTheDriver)
{
    CursHandle watch = GetCursor(watchCursor);
    ASSERT_NE(watch, nullptr);
    SetCursor(*watch);
    const HostCursorImage &img = driver_->cursor();
    EXPECT_EQ(img.hotH, 8);
    EXPECT_EQ(img.hotV, 8);
    // Row 0 of the watch: pixels 2..7 black.
    EXPECT_EQ(img.argb[2], 0xFF000000u);
    // The whole word is zero, alpha included, so the pixel is transparent; black would be
    // 0xFF000000.
    EXPECT_EQ(img.argb[0], 0u);
    HideCursor();
    EXPECT_FALSE(driver_->cursorVisible());
    ShowCursor();
    EXPECT_TRUE(driver_->cursorVisible());
    // A cursor from the 68 bytes of a 'CURS' resource.
    Cursor c{};
    // The high bit is the leftmost pixel of row 0. Data and mask bits both set give opaque black;
    // pixel 1 has neither and stays transparent.
    c.data[0] = 0x80;
    c.mask[0] = 0x80;
    // The hot spot is two big-endian 16-bit numbers, vertical first, so bytes 1 and 3 are the low
    // bytes: v = 3, h = 5.
    c.hotSpot[1] = 3;
    c.hotSpot[3] = 5;
    SetCursor(&c);
    EXPECT_EQ(driver_->cursor().argb[0], 0xFF000000u);
    EXPECT_EQ(driver_->cursor().argb[1], 0u);
    EXPECT_EQ(driver_->cursor().hotV, 3);
    EXPECT_EQ(driver_->cursor().hotH, 5);
    EXPECT_EQ(GetCursor(999), nullptr);
    InitCursor();
}

std::filesystem::path temp_dir()
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto d = std::filesystem::temp_directory_path() / ("tovano-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

TEST(PNG, WrittenPixelsReadBackEqual)
{
    std::vector<UInt32> px(40 * 30);
    // The mask clears the top byte, so whole words can be compared with what the reader gives
    // back.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = UInt32(i * 2654435761u) & 0xFFFFFF;
    auto dir = temp_dir();
    std::string path = (dir / "area.png").string();
    // The area runs from row 5 to 25 and column 10 to 30, so the file is 20 x 20 and its pixel
    // (0,0) is px[5 * 40 + 10] = px[210].
    ASSERT_EQ(HostWritePNG(path, px.data(), 40, 40, 30, Rect{5, 10, 25, 30}), noErr);
    std::vector<UInt32> back;
    SInt32 w = 0, h = 0;
    std::string err;
    ASSERT_TRUE(HostReadPNG(path, &err, &back, &w, &h)) << err;
    ASSERT_EQ(w, 20);
    ASSERT_EQ(h, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(back[size_t(y * 20 + x)], px[size_t((y + 5) * 40 + x + 10)]) << x << "," << y;
    // The file command sees a PNG of that size.
    std::string cmd = "file '" + path + "' | grep -q 'PNG image data, 20 x 20'";
    // Looks for the tool first, so a machine without it skips this check instead of failing.
    if (std::system("command -v file >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(PNG, ErrorsAreReportedAndLeaveNoFile)
{
    UInt32 px[4] = {};
    EXPECT_EQ(HostWritePNG("/nonexistent-dir/x.png", px, 2, 2, 2, Rect{0, 0, 2, 2}), ioErr);
    EXPECT_EQ(HostWritePNG("/tmp/never.png", nullptr, 2, 2, 2, Rect{0, 0, 2, 2}), paramErr);
    // The area lies wholly outside the 2 x 2 pixels.
    EXPECT_EQ(HostWritePNG("/tmp/never.png", px, 2, 2, 2, Rect{5, 5, 9, 9}), paramErr);
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
    std::string err;
    EXPECT_FALSE(HostReadPNG("/nonexistent.png", &err, nullptr, nullptr, nullptr));
}

TEST(KeyCodes, ScancodesGiveTheOriginalVirtualKeys)
{
    struct {
        int scancode;
        UInt16 key;
    } table[] = {
        {4, kVK_ANSI_A},     {22, kVK_ANSI_S},      {29, kVK_ANSI_Z},        {30, kVK_ANSI_1},
        {40, kVK_Return},    {42, kVK_Delete},      {43, kVK_Tab},           {44, kVK_Space},
        {41, kVK_Escape},    {55, kVK_ANSI_Period}, {76, kVK_ForwardDelete}, {79, kVK_RightArrow},
        {80, kVK_LeftArrow}, {81, kVK_DownArrow},   {82, kVK_UpArrow},       {88, kVK_ANSI_KeypadEnter},
        {224, kVK_Command},  {225, kVK_Shift},      {226, kVK_Option},       {58, kVK_F1},
        {137, kVK_JIS_Yen},  {0, kHostNoKey},       {-1, kHostNoKey},        {9999, kHostNoKey},
    };
    for (const auto &t : table)
        EXPECT_EQ(HostVirtualKeyFromScancode(t.scancode), t.key) << t.scancode;
    // The table compares names with names; these lines pin the numbers behind them.
    EXPECT_EQ(kVK_Space, 49);
    EXPECT_EQ(kVK_Command, 55);
    EXPECT_EQ(kVK_ANSI_Period, 47);
    EXPECT_EQ(HostCharCodeForVirtualKey(kVK_Return), 0x0D);
    EXPECT_EQ(HostCharCodeForVirtualKey(kVK_UpArrow), 0x1E);
    EXPECT_EQ(HostCharCodeForVirtualKey(kVK_ANSI_A), 0);
}

TEST(Driver, TheEnvironmentForcesHeadless)
{
    HostStop();
    ::setenv("TOVANO_HOST", "headless", 1);
    HostDriver *d = HostStart();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "headless");
    HostStop();
    // An unknown name gives null, not some other driver.
    EXPECT_EQ(HostStartDriver("no-such-driver"), nullptr);
}

}  // namespace
