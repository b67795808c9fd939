// The window base: a window made through WinNewWin reaches its module only
// through the handler slots of its record; grow, zoom and placement keep the
// geometry the list windows rely on.
#include "shell/window_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"
#include "shell/window_positions.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;
namespace wl = window_loop;

namespace {

const unsigned char kTitle[] = "\x05Inbox";

// What the slots of the test window saw.
struct Calls {
    int update = 0, content = 0, activate = 0, close = 0, grow = 0, afterGrow = 0, relayout = 0, zoom = 0;
    int zoomSize = 0, key = 0, idle = 0, wheel = 0;
    std::vector<SInt16> keys;
    SInt32 wheelDelta = 0;
};
// Global because the slots are plain functions with no argument for a test's own data; SetUp puts
// it back to zero before each test.
Calls calls;

void SltUpd(WindowRef) { calls.update++; }
// The true it returns makes window_loop's dispatch bring the clicked window to the front.
Boolean SltCon(WindowRef, ControlRef, SInt16, Point, EventModifiers)
{
    calls.content++;
    return true;
}
void SltAct(WindowRef, Boolean) { calls.activate++; }
// The slot has to close the window itself: dispatch does nothing more after calling it, and WinFnd
// would go on finding the window.
void SltCls(WindowRef w)
{
    calls.close++;
    WinClsWin(w);
}
// Dispatch only hands over the press in the grow box; WinGrw follows the drag from `start` and is
// expected to reach afterGrow and relayout.
void SltGrw(WindowRef w, Point start)
{
    calls.grow++;
    WinGrw(w, start);
}
void SltAftGrw(WindowRef) { calls.afterGrow++; }
void SltRel(WindowRef) { calls.relayout++; }
void SltZom(WindowRef w, WindowPartCode part)
{
    calls.zoom++;
    WinZom(w, part);
}
// Both sizes are written without a look at what the caller passed in, so the zoomed size does not
// depend on the grow before it.
void SltZsz(WindowRef, SInt16 *w, SInt16 *h)
{
    calls.zoomSize++;
    *w = 500;
    *h = 18 + 16 * 20 + 7;  // cut to whole rows: 20 rows
}
void SltKey(WindowRef, SInt16 c, SInt16) { calls.keys.push_back(c); }
void SltIdl(WindowRef) { calls.idle++; }
OSStatus SltWhl(WindowRef, UInt16, SInt32 delta)
{
    calls.wheel++;
    calls.wheelDelta += delta;
    return noErr;
}

// Runs each test between window_loop's fresh and clear, so a test may leave windows that have a
// kind open: clear closes them.
class WindowBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        calls = Calls{};
    }
    void TearDown() override { wl::clear(); }

    // A folder window with 16-pixel rows below an 18-pixel header, every slot
    // the test watches filled.
    WindowRef FolderWindow(Rect bounds)
    {
        // Read when a height is asked for, not when the window is made: the zero-height test
        // changes it under an open window.
        global_win->row_hgt[kWinHgtFol] = 16;
        // The record goes with the window once WinNewWin has it, so closing the window releases
        // both; the slots are filled before that hand-over.
        auto *rfc = static_cast<WinRfc *>(WinRfcNew(kWinKndFol, sizeof(WinRfc), 0));
        EXPECT_NE(rfc, nullptr);
        rfc->lst.headHeight = 18;
        rfc->update = SltUpd;
        rfc->content = SltCon;
        rfc->activate = SltAct;
        rfc->close = SltCls;
        rfc->grow = SltGrw;
        rfc->afterGrow = SltAftGrw;
        rfc->relayout = SltRel;
        rfc->zoom = SltZom;
        rfc->zoomSize = SltZsz;
        rfc->key = SltKey;
        rfc->idle = SltIdl;
        rfc->wheel = SltWhl;
        WindowRef w = WinNewWin(&bounds, kTitle, kWindowFullZoomGrowDocumentProc, kFirstWindowOfClass, true, rfc);
        EXPECT_NE(w, nullptr);
        EXPECT_FALSE(IsWindowVisible(w)) << "made invisible";
        WinShw(w);
        return w;
    }
    static Rect Part(WindowRef w, WindowRegionCode code)
    {
        Rect r{0, 0, 0, 0};
        EXPECT_EQ(GetWindowBounds(w, code, &r), noErr);
        return r;
    }
    // Point takes v before h: for {100, 100, 300, 500} the centre is {200, 300}.
    static Point Center(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }
};

TEST_F(WindowBase, RecordsCarryKindMetricsAndBareForm)
{
    // Set before the record is made, because WinRfcNew copies the style into toolbarStyle.
    global_prf->tbr_style = 0x82;
    auto *full = static_cast<WinRfc *>(WinRfcNew(kWinKndRed, sizeof(WinRfc) + 40, 0));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->kind, kWinKndRed);
    EXPECT_EQ(full->bare, 0u);
    EXPECT_EQ(full->toolbarStyle, 0x82);
    EXPECT_EQ(full->toolbarHeight, 22) << "labels";
    EXPECT_EQ(full->barHeight, 26);
    EXPECT_EQ(full->columnHeaderHeight, 18);
    EXPECT_EQ(full->update, nullptr) << "slots start empty";
    // The last argument asks for the bare form, which is read through its own type; code has to
    // test `bare` before it touches a slot, as dispatch does.
    auto *bare = static_cast<WinRfcBar *>(WinRfcNew(kWinKndCau, sizeof(WinRfcBar), 1));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->kind, kWinKndCau);
    EXPECT_NE(bare->bare, 0u);
    // No window took these two records, so the test frees them itself.
    std::free(full);
    std::free(bare);
}

// One window is taken through its whole life by scripted input. Each step starts from the geometry
// the last one left, so the order of the blocks matters.
TEST_F(WindowBase, SlotsAreCalledForUpdateClickKeyGrowZoomAndClose)
{
    WindowRef w = FolderWindow(Rect{100, 100, 300, 500});
    EXPECT_EQ(WinGetKnd(w), kWinKndFol);
    EXPECT_EQ(WinFnd(kWinKndFol), w);
    EXPECT_EQ(WinFnd(kWinKndRed), nullptr);
    wl::run(6);
    EXPECT_GE(calls.update, 1) << "the update event drew through the slot";
    EXPECT_GE(calls.activate, 1);
    EXPECT_GE(calls.idle, 1) << "null events reach the idle slot";

    hs::click(Point{200, 300});
    wl::run(4);
    EXPECT_EQ(calls.content, 1);

    // Only the character reaches the slot's second argument, so the list holds 'a' and 'b' and not
    // the key codes 0x00 and 0x0B.
    hs::key(0x00, 'a');
    hs::key(0x0B, 'b');
    wl::run(4);
    EXPECT_EQ(calls.keys, (std::vector<SInt16>{'a', 'b'}));

    // Grow to a content height of 250: the list keeps whole rows, 18 + 14 x 16.
    Rect grow = Part(w, kWindowGrowRgn);
    Point from = Center(grow);
    Rect content = Part(w, kWindowContentRgn);
    // The content starts 200 high, so dv is 50. Of the 250 asked for, (250 - 18) / 16 gives 14
    // rows, and the 8 pixels left over are cut, which makes 242. The width is not cut to any step:
    // 400 + 40 stays 440.
    SInt16 dv = SInt16(250 - (content.bottom - content.top));
    hs::drag(from, Point{SInt16(from.v + dv), SInt16(from.h + 40)});
    wl::run(3);
    EXPECT_EQ(calls.grow, 1);
    EXPECT_EQ(calls.afterGrow, 1);
    EXPECT_GE(calls.relayout, 1);
    content = Part(w, kWindowContentRgn);
    EXPECT_EQ(content.bottom - content.top, 242);
    EXPECT_EQ(content.right - content.left, 440);

    // Zoom: the module's size, cut to whole rows below the header.
    hs::click(Center(Part(w, kWindowZoomBoxRgn)));
    wl::run(3);
    EXPECT_EQ(calls.zoom, 1);
    EXPECT_GE(calls.zoomSize, 1);
    content = Part(w, kWindowContentRgn);
    EXPECT_EQ(content.right - content.left, 500);
    // Of the 345 pixels SltZsz offers, 327 lie below the header: 20 rows and 7 left over, so 338
    // remain.
    EXPECT_EQ(content.bottom - content.top, 18 + 16 * 20);
    // inZoomIn is the part the next zoom would use, the one that leads back to the user state.
    EXPECT_EQ(WinZomGetPrt(w), inZoomIn) << "now in its standard state";

    hs::wheel(Center(Part(w, kWindowContentRgn)), 3);
    wl::run(3);
    EXPECT_EQ(calls.wheel, 1);

    hs::click(Center(Part(w, kWindowCloseBoxRgn)));
    wl::run(3);
    EXPECT_EQ(calls.close, 1);
    EXPECT_EQ(WinFnd(kWinKndFol), nullptr) << "closed and freed through the close slot";
}

// NewCWindow is called directly, so no record is attached. The kind then reads 0, which dispatch
// tests before it asks for a record.
TEST_F(WindowBase, AWindowWithoutRecordHasNoKindAndNoSlots)
{
    Rect r{100, 100, 200, 300};
    WindowRef other = NewCWindow(nullptr, &r, kTitle, true, kWindowDocumentProc, kFirstWindowOfClass, true, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(WinGetKnd(other), 0);
    EXPECT_EQ(WinGetKnd(nullptr), 0);
    EXPECT_EQ(WinRfcGet(nullptr), nullptr);
    EXPECT_EQ(WinNewWin(nullptr, kTitle, kWindowDocumentProc, nullptr, false, nullptr), nullptr);
    hs::click(Point{150, 200});
    wl::run(4);  // nothing to call, nothing crashes
    EXPECT_EQ(WinZomGetPrt(nullptr), inZoomIn);
}

TEST_F(WindowBase, AZeroRowHeightNeverDividesByZero)
{
    WindowRef w = FolderWindow(Rect{100, 100, 300, 500});
    global_win->row_hgt[kWinHgtFol] = 0;
    // A height of 1 stands in for 0, so the list's height can still be divided by it.
    EXPECT_EQ(WinGetHgt(w), 1);
    Rect standard;
    WinZomFig(w, &standard);
    EXPECT_GT(standard.bottom, standard.top);
    Rect grow = Part(w, kWindowGrowRgn);
    Point from = Center(grow);
    hs::drag(from, Point{SInt16(from.v + 33), from.h});
    wl::run(3);
    Rect content = Part(w, kWindowContentRgn);
    // 200 + 33 is 233, and with rows of 1 nothing is left over to cut; with 16-pixel rows it would
    // have been 18 + 13 x 16 = 226.
    EXPECT_EQ(content.bottom - content.top, 233);
}

TEST_F(WindowBase, RowHeightsByKind)
{
    UInt16 *h = global_win->row_hgt;
    // Five different heights, so a kind that reads the wrong entry shows up in the result.
    h[kWinHgtTol] = 21;
    h[kWinHgtRed] = 14;
    h[kWinHgtCmp] = 13;
    h[kWinHgtDlg] = 19;
    h[kWinHgtFol] = 17;
    struct Case {
        SInt16 kind, height;
    } cases[] = {{kWinKndMbx, 21}, {kWinKndNic, 21}, {kWinKndFnd, 21}, {kWinKndRed, 14}, {kWinKndCmp, 13},
                 {kWinKndAco, 19}, {kWinKndPrf, 19}, {kWinKndFol, 17}, {kWinKndRmt, 17}, {kWinKndAbt, 17}};
    // The last three kinds share the folder entry, so a change to that height reaches the
    // kWinKndRmt and kWinKndAbt windows too.
    for (const Case &c : cases) {
        void *rfc = WinRfcNew(c.kind, sizeof(WinRfc), 0);
        Rect r{100, 100, 200, 200};
        WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, rfc);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(WinGetHgt(w), c.height) << std::hex << c.kind;
        WinClsWin(w);
    }
}

TEST_F(WindowBase, AZoomToTheUserStateOnlyRemembersThePlace)
{
    WindowRef w = FolderWindow(Rect{100, 100, 300, 500});
    Rect standard;
    WinZomFig(w, &standard);
    // Make the user state the standard state: nothing is zoomed.
    MoveWindow(w, standard.left, standard.top, false);
    SizeWindow(w, SInt16(standard.right - standard.left), SInt16(standard.bottom - standard.top), false);
    EXPECT_EQ(SetWindowUserState(w, &standard), noErr);
    // Taken after the move and the resize, which may call relayout themselves; only what WinZom
    // adds is measured.
    int relayouts = calls.relayout;
    // Called directly, past TrackBox and the zoom slot. The window already lies where its user
    // state is, so no relayout is expected to follow.
    WinZom(w, inZoomOut);
    EXPECT_EQ(calls.relayout, relayouts);
    Rect content = Part(w, kWindowContentRgn);
    EXPECT_EQ(content.top, standard.top);
    EXPECT_EQ(content.bottom, standard.bottom);
}

TEST_F(WindowBase, RectanglesAreKeptOnTheScreen)
{
    Rect usable;
    WinScrUsb(&usable);
    Rect screen;
    QDScreenBounds(&screen);
    const SInt16 right = SInt16(screen.right - 1), bottom = SInt16(screen.bottom - 1);
    struct Case {
        Rect in, out;
    } cases[] = {
        // too narrow, off the left: widened to 35, then placed at left 9 and top 47
        {{10, -100, 30, -80}, {47, 9, 67, 44}},
        // past the right and bottom edges: moved back in, to the screen's edges
        {{700, 1200, 900, 1400}, {SInt16(bottom - 200), SInt16(right - 200), bottom, right}},
        // already on screen: untouched
        {{100, 100, 300, 400}, {100, 100, 300, 400}},
        // on the screen within the usable rectangle's bottom and right
        // margins, where a user may leave a window: untouched
        {{SInt16(bottom - 200), SInt16(right - 300), bottom, right},
         {SInt16(bottom - 200), SInt16(right - 300), bottom, right}},
        {{SInt16(usable.bottom - 180), 100, SInt16(usable.bottom + 20), 400},
         {SInt16(usable.bottom - 180), 100, SInt16(usable.bottom + 20), 400}},
        // too short: 20 high
        {{100, 100, 105, 400}, {100, 100, 120, 400}},
    };
    for (const Case &c : cases) {
        Rect r = c.in;
        WinSht(&r, nullptr);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.bottom, c.out.bottom);
        EXPECT_EQ(r.right, c.out.right);
    }
    // It is 3000 high and 4000 wide. For the second argument only the size is checked: it must fit
    // between the usable top left and the screen's last row and column.
    Rect huge{0, 0, 3000, 4000};
    WinSht(nullptr, &huge);
    EXPECT_LE(huge.right - huge.left, right - usable.left);
    EXPECT_LE(huge.bottom - huge.top, bottom - usable.top);
}

TEST_F(WindowBase, DraggingMovesTheUserStateAlong)
{
    WindowRef w = FolderWindow(Rect{100, 100, 300, 500});
    Rect userBefore;
    EXPECT_EQ(GetWindowUserState(w, &userBefore), noErr);
    Rect bar = Part(w, kWindowTitleBarRgn);
    // The press lands 60 pixels in from the bar's left end, where FindWindow must answer inDrag;
    // dispatch then calls WinMovDrg without needing a slot.
    Point from{SInt16((bar.top + bar.bottom) / 2), SInt16(bar.left + 60)};
    hs::drag(from, Point{SInt16(from.v + 30), SInt16(from.h + 50)});
    wl::run(3);
    Rect content = Part(w, kWindowContentRgn);
    EXPECT_EQ(content.top, 130);
    EXPECT_EQ(content.left, 150);
    Rect userAfter;
    EXPECT_EQ(GetWindowUserState(w, &userAfter), noErr);
    // Differences, since the starting user state is not checked itself: down 30 and right 50, as
    // the content moved. Without this a later zoom back would return the window to its place
    // before the drag.
    EXPECT_EQ(userAfter.top - userBefore.top, 30);
    EXPECT_EQ(userAfter.left - userBefore.left, 50);
}

TEST_F(WindowBase, ModifiedMark)
{
    WindowRef w = FolderWindow(Rect{100, 100, 300, 500});
    EXPECT_FALSE(WinDitIss(w));
    WinDitSet(w, true);
    EXPECT_TRUE(WinDitIss(w));
    EXPECT_TRUE(IsWindowModified(w));
    WinDitSet(w, false);
    EXPECT_FALSE(IsWindowModified(w));
}

}  // namespace

namespace {

// The toolbar titles of the tests below: buttons 0 to 9 all titled with
// `sSame` (a string list item), or each with its own of `sOwn`.
std::pair<SInt16, SInt16> sSame{130, 3};
// The index is the button id; a list number of 0 marks a button that is not shown.
std::vector<std::pair<SInt16, SInt16>> sOwn;

Boolean SameTitle(WindowRef, SInt16, Str255 title)
{
    StrGetIdx(title, sSame.first, sSame.second);
    return true;
}

Boolean OwnTitle(WindowRef, SInt16 id, Str255 title)
{
    // The bounds test has to come before the element is read. The cast turns a negative id into a
    // huge number, so that is refused too.
    if (size_t(id) >= sOwn.size() || sOwn[size_t(id)].first == 0)
        return false;
    StrGetIdx(title, sOwn[size_t(id)].first, sOwn[size_t(id)].second);
    return true;
}

TEST_F(WindowBase, ToolbarButtonsFitTheWindow)
{
    struct Case {
        UInt8 style;
        SInt16 width;
        SInt16 count;
        SInt16 button, spare;
        bool fits;
    } cases[] = {
        {0x83, 600, 10, 48, 120, true},  // Aqua buttons, room to spare
        {0x83, 470, 10, 47, 0, true},    // 480 / 470: within 5%
        {0x83, 450, 10, 45, 0, false},   // 480 / 450: 6.7% short
        {0x81, 380, 10, 38, 0, true},    // icons exactly fill it
    };
    sSame = {130, 3};  // "Reply": narrower than the icon
    // Ten buttons of 48 ask for 480. In 600 that leaves 120 spare; in 470 each shrinks to 47 and
    // still counts as fitting; in 450 each gets 45 and `fits` turns false, though the widths are
    // filled in all the same.
    for (const Case &c : cases) {
        global_prf->tbr_style = c.style;
        void *rfc = WinRfcNew(kWinKndRed, sizeof(WinRfc), 0);
        Rect r{100, 100, 300, SInt16(100 + c.width)};
        WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, rfc);
        SInt16 widths[kWinTolMax] = {}, spare = -1;
        Boolean fits = false;
        WinCtlTolClcTtl(w, 0, SInt16(c.count - 1), SameTitle, widths, &spare, &fits);
        for (SInt16 i = 0; i < c.count; i++)
            EXPECT_EQ(widths[i], c.button) << c.width << " button " << i;
        EXPECT_EQ(spare, c.spare) << c.width;
        EXPECT_EQ(bool(fits), c.fits) << c.width;
        WinClsWin(w);
    }
    // Labels: the label's width in the application font at 9 points, plus 10.
    global_prf->tbr_style = 0x82;
    void *rfc = WinRfcNew(kWinKndRed, sizeof(WinRfc), 0);
    Rect r{100, 100, 300, 2100};
    WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, rfc);
    SInt16 widths[kWinTolMax] = {}, spare = 0;
    Boolean fits = false;
    sSame = {135, 4};
    WinCtlTolClcTtl(w, 0, 2, SameTitle, widths, &spare, &fits);
    Str255 label;
    StrGetIdx(label, 135, 4);
    // StringWidth measures in the current port's font, so port, font and size must be set before
    // it is called.
    SetPortWindowPort(w);
    TextFont(applFont);
    TextSize(9);
    EXPECT_EQ(widths[0], StringWidth(label) + 10);
    EXPECT_EQ(spare, 2000 - 3 * widths[0]);
    EXPECT_TRUE(fits);
    EXPECT_EQ(WinCtlTolCts(w, false), 280);
    // The Aqua style's labels under the icons: a label wider than the icon
    // ("Weiterleiten") widens its button to it and 6.
    sSame = {2130, 4};
    WinCtlTolClcTtl(w, 0, 2, SameTitle, widths, &spare, &fits);
    const SInt16 labelled = widths[0];
    WinClsWin(w);
    global_prf->tbr_style = 0x83;
    w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, WinRfcNew(kWinKndRed, sizeof(WinRfc), 0));
    WinCtlTolClcTtl(w, 0, 2, SameTitle, widths, &spare, &fits);
    // Plain labels add 10 and labels under icons add 6, hence the 4: a label 60 wide gives 70,
    // then 66. The assertion makes sure the label beats the 48-pixel icon button, or the next
    // check would meet that minimum instead.
    ASSERT_GT(labelled - 4, 48);
    EXPECT_EQ(widths[0], labelled - 4);
    WinClsWin(w);
}

// Each button as wide as its own title: a long German title widens its
// button alone, a button not shown takes nothing, and a row too long for
// the window shares it in proportion to what each asks.
TEST_F(WindowBase, ToolbarButtonsTakeTheirOwnTitlesWidths)
{
    sOwn = {{2130, 1}, {0, 0}, {2130, 4}, {2130, 11}};  // Neu, (none), Weiterleiten, Nächste
    for (UInt8 style : {UInt8(0x82), UInt8(0x83)}) {
        global_prf->tbr_style = style;
        Rect r{100, 100, 300, 700};
        WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, WinRfcNew(kWinKndRed, sizeof(WinRfc), 0));
        SInt16 own[4];
        for (SInt16 i = 0; i < 4; i++) {
            Str255 t;
            t[0] = 0;
            if (sOwn[size_t(i)].first)
                StrGetIdx(t, sOwn[size_t(i)].first, sOwn[size_t(i)].second);
            own[i] = sOwn[size_t(i)].first ? WinCtlTolTtlWid(w, t) : SInt16(0);
        }
        ASSERT_GT(own[2], own[0]) << "Weiterleiten is wider than Neu";
        SInt16 widths[kWinTolMax] = {}, spare = 0;
        Boolean fits = false;
        WinCtlTolClcTtl(w, 0, 3, OwnTitle, widths, &spare, &fits);
        for (SInt16 i = 0; i < 4; i++)
            EXPECT_EQ(widths[i], own[i]) << int(style) << " button " << i;
        EXPECT_EQ(spare, 600 - own[0] - own[2] - own[3]);
        EXPECT_TRUE(fits);
        WinClsWin(w);
        // Half the width they ask: each keeps its share, nothing spare.
        const SInt16 half = SInt16((own[0] + own[2] + own[3]) / 2);
        r = Rect{100, 100, 300, SInt16(100 + half)};
        w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, WinRfcNew(kWinKndRed, sizeof(WinRfc), 0));
        WinCtlTolClcTtl(w, 0, 3, OwnTitle, widths, &spare, &fits);
        EXPECT_EQ(spare, 0);
        EXPECT_FALSE(fits);
        EXPECT_EQ(widths[1], 0);
        // At most, not equal, because shares in whole pixels may round down. Wishes of 41, 90 and
        // 50 make 181, half is 90, and shares of 20, 44 and 24 add up to 88.
        EXPECT_LE(widths[0] + widths[2] + widths[3], half);
        EXPECT_GT(widths[2], widths[0]);
        WinClsWin(w);
    }
}

TEST_F(WindowBase, ToolbarControlByStyle)
{
    struct Case {
        UInt8 style;
        bool flag;
        SInt16 id;
    } cases[] = {{0x83, true, 282}, {0x83, false, 258}, {0x82, true, 280}, {0x81, true, 258}, {0x00, false, 0}};
    // Style 0x83 is tried with both flags because the answer turns on it: 282 or 258. WinCtlIssAdv
    // follows the high bit alone, so 0x00 is the one case where it is false.
    for (const Case &c : cases) {
        global_prf->tbr_style = c.style;
        void *rfc = WinRfcNew(kWinKndCmp, sizeof(WinRfc), 0);
        Rect r{100, 100, 200, 300};
        WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, nullptr, false, rfc);
        EXPECT_EQ(WinCtlTolCts(w, c.flag), c.id) << int(c.style);
        EXPECT_EQ(WinCtlIssAdv(w), (c.style & 0x80) != 0);
        WinClsWin(w);
    }
    Rect b{10, 10, 30, 60};
    WinAqaBtnRct(&b);
    // With the Aqua layout the button's left edge moves in by 4, from 10 to 14; without it the
    // edge stays.
    EXPECT_EQ(b.left, global_ges->aqua ? 14 : 10);
}

}  // namespace

namespace {

// Globals, since a control action is handed only the control and the part.
int arrowSteps;
ControlPartCode arrowPart;
void CountArrow(ControlRef, ControlPartCode part)
{
    arrowSteps++;
    arrowPart = part;
}

// Without a wheel slot, the wheel takes one arrow step of the list's
// vertical scroll bar; without that bar it is not handled.
TEST_F(WindowBase, TheWheelStepsTheListScrollBar)
{
    auto *rfc = static_cast<WinRfc *>(WinRfcNew(kWinKndFol, sizeof(WinRfc), 0));
    Rect r{100, 100, 400, 500};
    WindowRef w = WinNewWin(&r, kTitle, kWindowDocumentProc, kFirstWindowOfClass, true, rfc);
    WinShw(w);
    // Control rectangles are local to the window: the content is 300 high and 400 wide, so the bar
    // takes its rightmost 15 pixels.
    Rect bar{0, 385, 300, 400};
    rfc->lst.vScroll = NewControl(w, &bar, nullptr, true, 0, 0, 100, kControlScrollBarProc, 0);
    ASSERT_NE(rfc->lst.vScroll, nullptr);
    SetControlAction(rfc->lst.vScroll, CountArrow);
    arrowSteps = 0;
    hs::wheel(Point{250, 300}, 2);
    wl::run(3);
    // A delta of 2 still makes a single step: the sign picks the arrow, and the size is not
    // multiplied in.
    EXPECT_EQ(arrowSteps, 1);
    EXPECT_EQ(arrowPart, kControlDownButtonPart) << "the wheel turned down";
    hs::wheel(Point{250, 300}, -2);
    wl::run(3);
    EXPECT_EQ(arrowPart, kControlUpButtonPart);
}

}  // namespace
