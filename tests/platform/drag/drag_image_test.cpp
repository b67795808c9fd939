// What a drag shows mid-way: the translucent image of the dragged rows over
// a window whose drag hilite is shown.  The screen is written as a PNG for a
// person to look at (build/.../tests/platform/drag/mid_drag.png).
#include <cstring>
#include <functional>
#include <string>

#include "platform/host/png_writer.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "tests/platform/drag/drag_test_support.h"

namespace {

using namespace drag_test;

// Looks at the screen from inside a running drag, because the image and the hilite are gone again
// once TrackDrag returns. The tests queue the mouse events first; TrackDrag then plays them and
// calls a tracker installed on window B, which either saves the screen as a PNG or notes the
// colour of one pixel after each hilite call. The trackers reach the test's local variables
// through g_shot and g_hiliteSteps, which must be set before TrackDrag and cleared before those
// variables are used no more. Expected pixels are worked out from the window positions that
// DragFixture chooses.
constexpr SInt16 kRowHeight = 18;
// The first test counts three rows when it works out the image's rectangle, so a change in their
// number has to be made there too. Each must fit a Str255.
const char *const kRows[] = {"Meeting on Friday", "Re: the draft budget", "Photos from the trip"};

// Reads 32-bit pixels and drops the top byte. The point is global, must lie on the screen and is
// not checked. Drawing shows up here only after it has been flushed to the screen.
UInt32 ScreenPixel(Point p)
{
    PixMapHandle pm = QDScreenPixMap();
    const auto *px = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    return px[std::size_t(p.v) * std::size_t((*pm)->rowBytes / 4) + std::size_t(p.h)] & 0xFFFFFF;
}

// Draws into the current port, so the caller sets that first. With top 20 the rows span 20 to 38,
// 38 to 56 and 56 to 74, leaving no gap between them.
void DrawRows(SInt16 left, SInt16 top, SInt16 right, bool selected)
{
    for (std::size_t i = 0; i < std::size(kRows); i++) {
        Rect row{SInt16(top + SInt16(i) * kRowHeight), left, SInt16(top + SInt16(i + 1) * kRowHeight), right};
        RGBColor back = selected ? RGBColor{0x3A00, 0x6E00, 0xE000} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&back);
        PaintRect(&row);
        RGBColor ink = selected ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
        RGBForeColor(&ink);
        MoveTo(SInt16(left + 8), SInt16(row.bottom - 5));
        Str255 s;
        // A Pascal string: the length goes into byte 0 and the characters follow without a
        // terminator.
        s[0] = UInt8(std::strlen(kRows[i]));
        std::memcpy(s + 1, kRows[i], s[0]);
        DrawString(s);
    }
    ForeColor(blackColor);
}

struct Shot {
    int step = 0;
    bool taken = false;
    Point mouse{0, 0};
    std::string png;
};
Shot *g_shot = nullptr;

// Shows the hilite at each "in window" message and takes the picture at the second one, so the
// hilite was already up when that message came. The area is B's content inset by 10, which the
// pixel checks rely on.
OSErr ShootingTracker(DragTrackingMessage message, WindowRef w, void *, DragRef drag)
{
    if (message != kDragTrackingInWindow)
        return noErr;
    SetPortWindowPort(w);
    Rect r;
    GetWindowPortBounds(w, &r);
    InsetRect(&r, 10, 10);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    EXPECT_EQ(ShowDragHilite(drag, rgn, kTrue), noErr);
    DisposeRgn(rgn);
    if (++g_shot->step == 2 && !g_shot->taken) {
        // Sends what was drawn in the port to the screen first, as the picture is read from the
        // screen's own pixels.
        QDFlushPortBuffer(GetWindowPort(w), nullptr);
        g_shot->taken = true;
        // The picture's place along the path is recorded, not assumed; the test shifts its sample
        // point by it.
        EXPECT_EQ(GetDragMouse(drag, &g_shot->mouse, nullptr), noErr);
        PixMapHandle pm = QDScreenPixMap();
        Rect all = (*pm)->bounds;
        EXPECT_EQ(HostWritePNG(g_shot->png, reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4,
                               SInt16(all.right - all.left), SInt16(all.bottom - all.top), all),
                  noErr);
    }
    return noErr;
}

// Runs a clean-up when the test leaves, also by a failed assertion.
struct Defer {
    std::function<void()> run;
    ~Defer() { run(); }
};

class DragImage : public DragFixture {};

TEST_F(DragImage, MidDragTheRowsAreTranslucentOverTheHilitedWindow)
{
    // Window A shows a list; B is an empty folder window.
    SetPortWindowPort(a_);
    Rect ar;
    GetWindowPortBounds(a_, &ar);
    DrawRows(0, 20, ar.right, false);
    SetPortWindowPort(b_);
    Rect br;
    GetWindowPortBounds(b_, &br);
    RGBColor paper{0xF4F4, 0xF4F4, 0xF4F4};
    RGBForeColor(&paper);
    PaintRect(&br);
    ForeColor(blackColor);
    QDFlushPortBuffer(nullptr, nullptr);

    // The image: the rows drawn selected into a world that lies over them on
    // the screen.
    Rect a = Content(a_);
    // With A's content at 100, 60 this is v 120 to 174 and h 60 to 460, exactly where DrawRows put
    // the rows in A.
    Rect rows{SInt16(a.top + 20), a.left, SInt16(a.top + 20 + 3 * kRowHeight), a.right};
    GWorldPtr world = nullptr;
    Rect local{0, 0, SInt16(rows.bottom - rows.top), SInt16(rows.right - rows.left)};
    ASSERT_EQ(NewGWorld(&world, 8, &local, nullptr, nullptr, 4), noErr);
    RgnHandle imageRgn = NewRgn(), outline = NewRgn();
    DragRef d = nullptr;
    // Set up before the assertions that follow, any of which may leave the test. The drag goes
    // before the region and the world that its image uses, and d is still null if NewDrag failed.
    Defer cleanup{[&] {
        g_shot = nullptr;
        if (d) {
            EXPECT_EQ(DisposeDrag(d), noErr);
        }
        DisposeRgn(outline);
        DisposeRgn(imageRgn);
        DisposeGWorld(world);
    }};
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, nullptr);
    DrawRows(0, 0, local.right, true);
    SetGWorld(savePort, saveDevice);
    PixMapHandle pm = GetGWorldPixMap(world);
    // The rows were drawn from 0, 0; only now do the bounds move to global coordinates, so that
    // the image lies over the real rows and needs no offset in SetDragImage.
    OffsetRect(&(*pm)->bounds, rows.left, rows.top);
    RectRgn(imageRgn, &rows);

    ASSERT_EQ(NewDrag(&d), noErr);
    ASSERT_EQ(AddDragItemFlavor(d, 1, FOUR_CHAR_CODE("Csmr"), nullptr, 0, 0), noErr);
    ASSERT_EQ(SetDragImage(d, pm, imageRgn, Point{0, 0}, kDragRegionAndImage), noErr);
    ASSERT_EQ(InstallTrackingHandler(ShootingTracker, b_, nullptr), noErr);
    Shot shot;
    shot.png = std::string(TOVANO_BINARY_DIR) + "/tests/platform/drag/mid_drag.png";
    g_shot = &shot;

    Point from{SInt16(rows.top + 5), SInt16(rows.left + 40)};
    Point to{SInt16(Center(b_).v - 30), SInt16(Center(b_).h - 150)};
    // From v 125, h 100 to v 260, h 490 in eighths: the seventh move is at h 441, just inside B,
    // and the eighth ends exactly on the target.
    hs::down(from);
    for (int i = 1; i <= 8; i++)
        hs::move(Point{SInt16(from.v + (to.v - from.v) * i / 8), SInt16(from.h + (to.h - from.h) * i / 8)});
    hs::up(to);
    EventRecord e{};
    ASSERT_TRUE(hs::next(mDownMask, &e));
    RectRgn(outline, &rows);
    // No receive handler is installed, so the drop is refused even though everything was tracked.
    EXPECT_EQ(TrackDrag(d, &e, outline), userCanceledErr);
    ASSERT_TRUE(shot.taken);

    // Read the picture back: the hilite band along B's inside edge, the
    // rows' blue mixed with what lies under them, the outline's dots.
    std::vector<UInt32> px;
    SInt32 width = 0, height = 0;
    std::string why;
    ASSERT_TRUE(HostReadPNG(shot.png, &why, &px, &width, &height)) << why;
    // Takes h before v, the other way round from Point.
    auto at = [&](SInt16 h, SInt16 v) { return px[std::size_t(v) * std::size_t(width) + std::size_t(h)]; };
    RGBColor hl;
    EXPECT_EQ(GetDragHiliteColor(b_, &hl), noErr);
    const UInt32 hilite = QDPixelFromRGB(&hl);
    Rect b = Content(b_);
    // The hilited area starts 10 inside B, so 11 falls in the band, 14 beyond its inner side and 5
    // outside it. At v 400 the samples lie below the dragged rows, which reach v 309 at most.
    EXPECT_EQ(at(SInt16(b.left + 11), SInt16(b.bottom - 40)), hilite) << "inside the band";
    EXPECT_EQ(at(SInt16(b.left + 14), SInt16(b.bottom - 40)), 0xF4F4F4u) << "inside the hilited area";
    EXPECT_EQ(at(SInt16(b.left + 5), SInt16(b.bottom - 40)), 0xF4F4F4u) << "outside the band";
    // The image moved with the mouse: its first row's background, blended.
    const SInt16 dh = SInt16(shot.mouse.h - from.h), dv = SInt16(shot.mouse.v - from.v);
    const UInt32 over = at(SInt16(rows.right - 20 + dh), SInt16(rows.top + 2 + dv));
    const int red = int(over >> 16), blue = int(over & 0xFF);
    // Bare paper has equal red and blue and fails the first check; an opaque image would have red
    // 0x3A and fail the second. Only a mixture passes both.
    EXPECT_GT(blue, red + 40) << std::hex << over << ": the selection's blue shows";
    EXPECT_GT(red, 0x3A + 20) << std::hex << over << ": and what lies under shows through";
    // Where the rows started, A shows its own rows unchanged.
    EXPECT_EQ(at(SInt16(rows.left + 300), SInt16(rows.top + 9)), 0xFFFFFFu);

    // After the drag everything is as it was.
    WMFlushScreen();
    EXPECT_EQ(ScreenPixel(Point{SInt16(b.bottom - 40), SInt16(b.left + 11)}), 0xF4F4F4u);
}

}  // namespace

namespace {

// What the band's pixel showed after each hilite call, in order.
std::vector<std::string> *g_hiliteSteps = nullptr;

// Makes all the hilite calls within one "enter window" message, so nothing else of the drag comes
// between a call and the reading after it.
OSErr HiliteCallsTracker(DragTrackingMessage message, WindowRef w, void *, DragRef drag)
{
    if (message != kDragTrackingEnterWindow)
        return noErr;
    SetPortWindowPort(w);
    Rect r;
    GetWindowPortBounds(w, &r);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    Rect c;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &c), noErr);
    RGBColor hl;
    EXPECT_EQ(GetDragHiliteColor(w, &hl), noErr);
    // Samples the leftmost content column, 40 down. The hilited region is the whole content, so
    // its band covers that column; only the exact hilite colour counts as lit.
    auto band = [&](const char *step) {
        WMFlushScreen();
        bool lit = ScreenPixel(Point{SInt16(c.top + 40), c.left}) == QDPixelFromRGB(&hl);
        g_hiliteSteps->push_back(std::string(step) + (lit ? " lit" : " dark"));
    };
    band("before");
    EXPECT_EQ(ShowDragHilite(drag, rgn, kTrue), noErr);
    band("shown");
    // Nothing is scrolled here: the pair of calls alone must take the hilite away and bring it
    // back.
    EXPECT_EQ(DragPreScroll(drag, 0, -18), noErr);
    band("scrolling");
    EXPECT_EQ(DragPostScroll(drag), noErr);
    band("scrolled");
    // The window draws over the band's place: the hilite stays above it.
    RGBColor ink{0, 0x8000, 0};
    RGBForeColor(&ink);
    PaintRect(&r);
    ForeColor(blackColor);
    EXPECT_EQ(UpdateDragHilite(drag, rgn), noErr);
    band("drawn over");
    EXPECT_EQ(HideDragHilite(drag), noErr);
    band("hidden");
    DisposeRgn(rgn);
    return noErr;
}

TEST_F(DragImage, TheHiliteLiesAboveTheWindowThroughScrollsAndDrawing)
{
    std::vector<std::string> steps;
    g_hiliteSteps = &steps;
    ASSERT_EQ(InstallTrackingHandler(HiliteCallsTracker, b_, nullptr), noErr);
    DragRef d = nullptr;
    ASSERT_EQ(NewDrag(&d), noErr);
    ASSERT_EQ(AddDragItemFlavor(d, 1, FOUR_CHAR_CODE("TEXT"), "x", 1, 0), noErr);
    // Three moves from A to B enter B once, so the tracker adds its six lines a single time.
    EventRecord e = Press(Center(a_), Center(b_), 3);
    RgnHandle outline = Outline(e.where);
    (void)TrackDrag(d, &e, outline);  // userCanceledErr when dropped where nothing takes it
    DisposeRgn(outline);
    EXPECT_EQ(DisposeDrag(d), noErr);
    g_hiliteSteps = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"before dark", "shown lit", "scrolling dark", "scrolled lit",
                                               "drawn over lit", "hidden dark"}));
}

}  // namespace
