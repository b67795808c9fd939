// Cursor and mouse region, the screen watch and the shared offscreen world,
// scrolling, sounds and Command-period.

#include "shell/abort_key.h"
#include "shell/colours.h"
#include "shell/cursor_region.h"
#include "shell/finder_labels.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "shell/scrolling.h"
#include "shell/sounds.h"
#include "shell/window_base.h"
#include "shell_fixture.h"
#include "tests/platform/events/host_script.h"

#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Compares the whole Cursor record byte for byte, so image, mask and hot spot must all match.
// QDCurrentCursor also reports visibility, which is ignored here.
bool CursorIs(const Cursor *want)
{
    Cursor now;
    Boolean visible = false;
    QDCurrentCursor(&now, &visible);
    return std::memcmp(&now, want, sizeof now) == 0;
}

// Gives the bounding box alone. A region with a hole in it has the same box as one without, so the
// tests for cut-out rectangles use PtInRgn instead.
Rect RgnRect(RgnHandle r)
{
    Rect b;
    GetRegionBounds(r, &b);
    return b;
}

// A document window with a record of the given kind, shown at (left, top).
struct TestWindow {
    WindowRef window = nullptr;
    WinRfc *rfc = nullptr;
    // Rect is ordered top, left, bottom, right: (left 40, top 60) becomes {60, 40, 160, 240}, a
    // window 200 wide and 100 high. The WindowRef of -1 asks for a place in front of all others.
    // If creation fails, window stays null, so a test has to assert on it before use.
    TestWindow(SInt16 kind, SInt16 left, SInt16 top)
    {
        rfc = static_cast<WinRfc *>(WinRfcNew(kind, sizeof(WinRfc), 0));
        Rect b = {top, left, SInt16(top + 100), SInt16(left + 200)};
        window = WinNewWin(&b, (const unsigned char *)"\x04Test", 0, reinterpret_cast<WindowRef>(-1), true, rfc);
        if (window)
            WinShw(window);
    }
    // Closing here also covers a test that leaves early through an ASSERT, so its window cannot
    // become the front window of a later test.
    ~TestWindow()
    {
        if (window)
            WinClsWin(window);
    }
};

class Cursors : public ::testing::Test {
protected:
    // The cursor record is global and outlives a test. Clearing dirty on both sides keeps one
    // test's mark from being read as another's.
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        global_csr->dirty = 0;
    }
    void TearDown() override { global_csr->dirty = 0; }
};

TEST_F(Cursors, AlternateCursorsAndTheDirtyMark)
{
    CsrSetAlt(5);
    EXPECT_TRUE(CursorIs(global_csr->csr[5]));
    EXPECT_EQ(global_csr->dirty, 1);

    // Reset by hand, so that a mark seen after the next call can come from that call alone.
    global_csr->dirty = 0;
    CsrSetAlt(0);
    EXPECT_TRUE(CursorIs(global_csr->csr[0]));
    EXPECT_EQ(global_csr->dirty, 0);  // the arrow needs no recomputing

    // The arrow set just before is still showing, which is how the test sees that index 4 changes
    // no cursor.
    CsrSetAlt(4);  // busy: nothing set, but marked
    EXPECT_TRUE(CursorIs(global_csr->csr[0]));
    EXPECT_EQ(global_csr->dirty, 1);

    global_csr->dirty = 0;
    // Indexes below and above the table act like the busy one: the cursor stays as it was and the
    // mark is set.
    for (SInt16 bad : {-1, 12, 300}) {
        CsrSetAlt(bad);
        EXPECT_TRUE(CursorIs(global_csr->csr[0])) << bad;
        EXPECT_EQ(global_csr->dirty, 1) << bad;
    }
}

int cursor_calls;
// A cursor handler that leaves two traces: the call count and cursor 6. Its CsrSetAlt also sets
// dirty, so the caller has to clear the mark after the handler returns, not before.
void CountCursor(WindowRef)
{
    cursor_calls++;
    CsrSetAlt(6);
}

TEST_F(Cursors, RecomputeAsksTheFrontWindow)
{
    // No window with a handler: the arrow, the whole region, no mark.
    global_csr->dirty = 1;
    // Start from a cursor other than the arrow, so that finding the arrow afterwards proves CsrSet
    // put it there.
    CsrSetAlt(7);
    CsrSet();
    EXPECT_TRUE(CursorIs(global_csr->csr[0]));
    Rect r = RgnRect(global_csr->mse_rgn);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2048);
    EXPECT_EQ(r.bottom, 2048);
    EXPECT_EQ(global_csr->dirty, 0);

    TestWindow w(0x4104, 40, 60);
    ASSERT_NE(w.window, nullptr);
    cursor_calls = 0;
    CsrSet();  // a window without a cursor handler
    EXPECT_EQ(cursor_calls, 0);
    EXPECT_TRUE(CursorIs(global_csr->csr[0]));

    // The same window now has a handler, so the arrow of the previous call gives way to the
    // handler's own choice.
    w.rfc->cursor = CountCursor;
    CsrSet();
    EXPECT_EQ(cursor_calls, 1);
    EXPECT_TRUE(CursorIs(global_csr->csr[6]));
    EXPECT_EQ(global_csr->dirty, 0);  // cleared after the handler
}

TEST_F(Cursors, MouseRegionFromRectangles)
{
    TestWindow w(0x4104, 40, 60);
    ASSERT_NE(w.window, nullptr);
    Point origin = {0, 0};
    // LocalToGlobal converts through the current port, so the window's port has to be set first.
    // origin then holds the global position of the window's local (0, 0).
    SetPortWindowPort(w.window);
    LocalToGlobal(&origin);

    // Top 10, left 20, bottom 30, right 70. Points are written v first, so {15, 25} lies inside
    // and {5, 5} outside.
    const Rect local = {10, 20, 30, 70};
    // Each call narrows or cuts the shared region, so it is opened to the whole area again before
    // the next case.
    SetRectRgn(global_csr->mse_rgn, 0, 0, 2048, 2048);
    EXPECT_TRUE(CsrInnRct(w.window, Point{15, 25}, &local));
    Rect r = RgnRect(global_csr->mse_rgn);
    EXPECT_EQ(r.top, origin.v + 10);
    EXPECT_EQ(r.left, origin.h + 20);
    EXPECT_EQ(r.bottom, origin.v + 30);
    EXPECT_EQ(r.right, origin.h + 70);

    // Outside: the rectangle is cut out of the region.
    SetRectRgn(global_csr->mse_rgn, 0, 0, 2048, 2048);
    EXPECT_FALSE(CsrInnRct(w.window, Point{5, 5}, &local));
    EXPECT_FALSE(PtInRgn(Point{SInt16(origin.v + 15), SInt16(origin.h + 25)}, global_csr->mse_rgn));
    // A point outside the rectangle must remain in the region; otherwise an emptied region would
    // pass the check above.
    EXPECT_TRUE(PtInRgn(Point{SInt16(origin.v + 5), SInt16(origin.h + 5)}, global_csr->mse_rgn));

    // A region given in global coordinates.
    RgnHandle g = NewRgn();
    // SetRectRgn takes left, top, right, bottom, unlike the Rect initialiser. In window
    // coordinates this is 100 to 150 across and 50 to 80 down, so the local point v 60, h 120 is
    // inside although the region itself is global.
    SetRectRgn(g, SInt16(origin.h + 100), SInt16(origin.v + 50), SInt16(origin.h + 150), SInt16(origin.v + 80));
    SetRectRgn(global_csr->mse_rgn, 0, 0, 2048, 2048);
    EXPECT_TRUE(CsrInnRgn(w.window, Point{60, 120}, g));
    r = RgnRect(global_csr->mse_rgn);
    EXPECT_EQ(r.left, origin.h + 100);
    EXPECT_EQ(r.bottom, origin.v + 80);
    SetRectRgn(global_csr->mse_rgn, 0, 0, 2048, 2048);
    EXPECT_FALSE(CsrInnRgn(w.window, Point{0, 0}, g));
    EXPECT_FALSE(PtInRgn(Point{SInt16(origin.v + 60), SInt16(origin.h + 120)}, global_csr->mse_rgn));
    DisposeRgn(g);

    // A missing rectangle, or a missing window and region, counts as not inside.
    EXPECT_FALSE(CsrInnRct(w.window, Point{15, 25}, nullptr));
    EXPECT_FALSE(CsrInnRgn(nullptr, Point{15, 25}, nullptr));
}

// Shared by both test windows, since the handlers are plain functions. With two windows, a total
// of 2 stands for one call each.
int activations, updates;
void CountActivate(WindowRef, Boolean) { activations++; }
void CountUpdate(WindowRef) { updates++; }

// A change of the screen's depth is seen at the next look, at most 180 ticks
// later; every window is redrawn once; the world is rebuilt.
TEST(ScreenWatch, DepthChangeRedrawsEveryWindowOnce)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    TestWindow a(0x4104, 30, 60), b(0x4108, 80, 90);
    ASSERT_NE(a.window, nullptr);
    ASSERT_NE(b.window, nullptr);
    a.rfc->activate = b.rfc->activate = CountActivate;
    a.rfc->update = b.rfc->update = CountUpdate;

    // Moves the due time to now, so the next ScrIntIvl really looks instead of waiting out its
    // interval.
    ScrIntIvlSetDue(TickCount());
    ScrIntIvl();  // the first look makes the world
    ASSERT_NE(global_win->offscreen, nullptr);
    const SInt16 depth = global_gen->scr_depth;
    EXPECT_EQ(depth, 32);
    Rect wr;
    GetPortBounds(global_win->offscreen, &wr);
    EXPECT_EQ(wr.bottom - wr.top, 32);

    // Nothing changed: no redraw, even when due.
    activations = updates = 0;
    ScrIntIvlSetDue(TickCount());
    ScrIntIvl();
    EXPECT_EQ(updates, 0);
    const UInt32 due = ScrIntIvlDue();
    // The subtraction is made signed so that it still works when the tick count wraps. Two ticks
    // are allowed for time passing between the look and this check.
    EXPECT_GE(SInt32(due - TickCount()), SInt32(kScrIntIvl) - 2);

    // The screen was 16 bits when last seen: not before the look is due ...
    global_gen->scr_depth = 16;
    ScrIntIvl();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(global_gen->scr_depth, 16);
    // ... and once it is, every window once, and the depth remembered.
    ScrIntIvlSetDue(TickCount());
    ScrIntIvl();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(global_gen->scr_depth, 32);
    // A direct check, without the interval, finds the depth already up to date and redraws
    // nothing.
    EXPECT_EQ(ScrInt(), 0);
    EXPECT_EQ(updates, 2);
}

TEST(ScreenWatch, NewWorldRestoresTheCurrentOne)
{
    CGrafPtr port = nullptr;
    GDHandle dev = nullptr;
    // Remember the current port, because making a world must not leave the new one current.
    GetGWorld(&port, &dev);
    GWorldPtr w = nullptr;
    Rect r = {0, 0, 20, 30};
    ASSERT_EQ(ScrNew(&w, 8, &r), noErr);
    ASSERT_NE(w, nullptr);
    CGrafPtr now = nullptr;
    GetGWorld(&now, &dev);
    EXPECT_EQ(now, port);
    Rect b;
    GetPortBounds(w, &b);
    EXPECT_EQ(b.right, 30);
    DisposeGWorld(w);
    // A missing result pointer is refused with paramErr, and an empty rectangle must give an error
    // of some kind.
    EXPECT_EQ(ScrNew(nullptr, 0, &r), paramErr);
    Rect empty = {0, 0, 0, 0};
    GWorldPtr none = nullptr;
    EXPECT_NE(ScrNew(&none, 0, &empty), noErr);
}

// Scrolling moves the pixels of the rectangle and leaves the rest.
TEST(Scrolling, VerticalAndHorizontal)
{
    GWorldPtr w = nullptr;
    Rect r = {0, 0, 40, 40};
    // Depth 0 takes the depth from the screen. The pixel reader below needs 32 bits, as it treats
    // each pixel as one UInt32.
    ASSERT_EQ(NewGWorld(&w, 0, &r, nullptr, nullptr, 0), noErr);
    CGrafPtr oldPort = nullptr;
    GDHandle oldDev = nullptr;
    GetGWorld(&oldPort, &oldDev);
    SetGWorld(w, nullptr);
    Rect dot = {10, 10, 12, 12};
    PaintRect(&dot);
    // Finds the row by the pixel map's row bytes, which may exceed the visible width, then masks
    // off the top byte because it carries no colour.
    auto black = [&](SInt16 h, SInt16 v) {
        PixMapHandle pm = GetGWorldPixMap(w);
        auto *row = reinterpret_cast<UInt32 *>(GetPixBaseAddr(pm) + v * GetPixRowBytes(pm));
        return (row[h] & 0xFFFFFF) == 0;
    };
    ASSERT_TRUE(black(10, 10));
    // The dot covers rows 10 and 11. Moving by 5 puts it at rows 15 and 16, and row 10 is blank
    // again.
    SclExc(&r, 5);
    EXPECT_TRUE(black(10, 15));
    EXPECT_FALSE(black(10, 10));
    // A negative distance moves left: columns 10 and 11 become 6 and 7, while the rows stay as the
    // vertical scroll left them.
    SclExcHri(&r, -4);
    EXPECT_TRUE(black(6, 15));
    EXPECT_FALSE(black(10, 15));
    // A distance of 0 and a missing rectangle are both accepted and move nothing.
    SclExc(&r, 0);
    SclExc(nullptr, 3);
    EXPECT_TRUE(black(6, 15));
    EXPECT_EQ(SclLivSem(nullptr, 0, nullptr), 0);
    // Put the old port back before disposing of the world, so the current port never points at
    // freed memory.
    SetGWorld(oldPort, oldDev);
    DisposeGWorld(w);
}

TEST(Sounds, NamedSoundPlaysAndMissingOneBeeps)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    HeadlessDriver *host = HostHeadless();
    ASSERT_NE(host, nullptr);
    // Both counters run on across tests, so the checks compare with these starting values and not
    // with fixed numbers.
    long beeps = host->beepCount();
    long played = SndPlayCount();
    SndPly((const unsigned char *)"\x08New Mail");
    EXPECT_EQ(SndPlayCount(), played + 1);
    EXPECT_EQ(host->beepCount(), beeps);
    // The channel ends itself once the sound is over.
    for (int i = 0; i < 20; i++)
        IOPollRun(10);

    SndPly((const unsigned char *)"\x0BNo Such Bell");
    EXPECT_EQ(host->beepCount(), beeps + 1);
    // No name is treated like an unknown name: one more beep, and the play count does not move.
    SndPly(nullptr);
    EXPECT_EQ(host->beepCount(), beeps + 2);
    EXPECT_EQ(SndPlayCount(), played + 1);
}

TEST(Sounds, ThemeSoundsOnlyWithAppearance11)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    ASSERT_TRUE(global_ges->appearance11);
    SndDrgBgn();
    EXPECT_EQ(ThemeDragSoundPlaying(), kThemeDragSoundScrollBar);
    SndDrgEnd();
    EXPECT_EQ(ThemeDragSoundPlaying(), kThemeDragSoundNone);
    long played = SndPlayCount();
    SndTmePly(kThemeSoundMenuOpen);
    EXPECT_EQ(SndPlayCount(), played + 1);

    // With the flag off, both calls must do nothing: no drag sound starts and the play count stays
    // at played + 1.
    global_ges->appearance11 = 0;
    SndDrgBgn();
    EXPECT_EQ(ThemeDragSoundPlaying(), kThemeDragSoundNone);
    SndTmePly(kThemeSoundMenuOpen);
    EXPECT_EQ(SndPlayCount(), played + 1);
    // The flag is global, so it is set again for the tests that follow.
    global_ges->appearance11 = 1;
}

// Posts one key event and fetches it again with GetNextEvent, so the host event is processed and
// does not wait in the queue for the next step.
void PostKey(HostEventKind kind, UInt16 code, UInt8 chr, UInt16 mods)
{
    HostEvent e;
    e.kind = kind;
    e.keyCode = code;
    e.charCode = chr;
    e.modifiers = UInt16(mods | kHostBtnState);
    HostPostEvent(e);
    EventRecord r;
    GetNextEvent(everyEvent, &r);
}

TEST(AbortKey, CommandPeriodHeld)
{
    host_script::fresh();  // no event or held key left by another test
    EXPECT_FALSE(KeyIssAbr());
    PostKey(HostEventKind::keyDown, 47, '.', 0);
    EXPECT_FALSE(KeyIssAbr());  // period alone
    PostKey(HostEventKind::keyUp, 47, '.', 0);
    PostKey(HostEventKind::keyDown, 47, '.', kHostCmdKey);
    EXPECT_TRUE(KeyIssAbr());
    // This key-up still carries the Command bit, yet the answer turns false: Command alone is not
    // enough, the period must be held too.
    PostKey(HostEventKind::keyUp, 47, '.', kHostCmdKey);
    EXPECT_FALSE(KeyIssAbr());
    PostKey(HostEventKind::keyDown, 43, ',', kHostCmdKey);
    EXPECT_FALSE(KeyIssAbr());  // Command-comma
    PostKey(HostEventKind::keyUp, 43, ',', 0);
}

}  // namespace

namespace {

TEST(FinderLabels, ColoursAndNamesByIndex)
{
    RGBColor c;
    Str255 name;
    // The colour and the Pascal name come back together. Label 2 is checked by its name and by
    // having more red than green.
    ASSERT_TRUE(ColGetLblSys(2, &c, name));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(name + 1), name[0]), "Hot");
    EXPECT_GT(c.red, c.green);
    ASSERT_TRUE(ColGetLblSys(0, &c, name));
    EXPECT_TRUE(ColIssBlk(&c));
    // An index past the end fails and empties the name. The call after it shows that a negative
    // index also fails, even with no outputs given.
    EXPECT_FALSE(ColGetLblSys(8, &c, name));
    EXPECT_EQ(name[0], 0);
    EXPECT_FALSE(ColGetLblSys(-1, nullptr, nullptr));

    // The static buffers: the second call overwrites the first answer.
    RGBColor *first = ColGetLbl(5);
    // Copied by value, because first points into the static buffer that the next ColGetLbl fills
    // again.
    const RGBColor blue = *first;
    EXPECT_EQ(ColGetLblNam()[0], 8);  // "Personal"
    RGBColor *second = ColGetLbl(3);
    EXPECT_EQ(first, second);
    EXPECT_NE(std::memcmp(first, &blue, sizeof blue), 0);
    // ColGetLblNam takes no index: it gives the name belonging to the latest ColGetLbl, so it has
    // to be read before another label is asked for.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ColGetLblNam() + 1), ColGetLblNam()[0]), "In Progress");
}

}  // namespace
