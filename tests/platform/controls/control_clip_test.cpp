// Controls drawn through an irregular region (a clip region, an update
// region, both at once): every part of a control (body, frame, title, icon,
// arrows) appears inside the region exactly as a full draw shows it, and no
// pixel outside the region changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/pascal_text.h"
#include "tests/platform/pixel_reading.h"

namespace {

// Compares a partial draw with a whole one, pixel by pixel. For every kind of control the test
// first keeps the pixels of a full draw over kBack; for every mode it then builds the allowed
// region, paints kBack inside and kMark outside, and draws again through the clip, the update
// region or both. Inside, the pixels must equal the kept ones; outside, the mark must survive.
// Everything goes through one window's port, so the clip has to be opened wide again between the
// steps.
constexpr UInt32 kBack = 0x00D8E4F0;  // what lies under the controls
constexpr UInt32 kMark = 0x00FF00FF;  // outside the region, must stay
constexpr SInt16 kMargin = 6;         // looked at around each control
// SetUp puts the menu with this id into the menu list, where the popup button looks it up.
constexpr SInt16 kMenuID = 311;

// An owned region handle.
struct Region {
    RgnHandle h = NewRgn();
    Region() = default;
    // A copy would dispose of the same handle a second time.
    Region(const Region &) = delete;
    Region &operator=(const Region &) = delete;
    ~Region() { DisposeRgn(h); }
};

Rect around(const Rect &r)
{
    // Grows the rectangle on all sides: the test's bounds {40, 60, 62, 240} give {34, 54, 68,
    // 246}.
    return Rect{SInt16(r.top - kMargin), SInt16(r.left - kMargin), SInt16(r.bottom + kMargin),
                SInt16(r.right + kMargin)};
}

void addRect(RgnHandle rgn, SInt16 top, SInt16 left, SInt16 bottom, SInt16 right)
{
    Region piece;
    // SetRectRgn takes left, top, right, bottom, whereas this helper takes its edges in the order
    // of a Rect.
    SetRectRgn(piece.h, left, top, right, bottom);
    UnionRgn(rgn, piece.h, rgn);
}

// The regions, made over a control's bounds: each cuts through its title.
using Shape = void (*)(const Rect &b, RgnHandle out);

// An L: the left three fifths whole, the lower half of the rest.
void lShape(const Rect &b, RgnHandle out)
{
    const Rect a = around(b);
    // For bounds {40, 60, 62, 240} the cut is at 60 + 180 * 3 / 5 = 168 and the middle at 51, so
    // the upper right part, rows 34 to 50, stays out.
    const SInt16 cut = SInt16(b.left + (b.right - b.left) * 3 / 5), mid = SInt16((b.top + b.bottom) / 2);
    SetEmptyRgn(out);
    addRect(out, a.top, a.left, a.bottom, cut);
    addRect(out, mid, cut, a.bottom, a.right);
}

// Everything around the control but a window through its middle.
void withHole(const Rect &b, RgnHandle out)
{
    const Rect a = around(b);
    const SInt16 w = SInt16(b.right - b.left);
    Region hole;
    // For the same bounds the hole runs from column 105 to 195 and from row 44 to 59.
    SetRectRgn(hole.h, SInt16(b.left + w / 4), SInt16(b.top + 4), SInt16(b.left + w * 3 / 4), SInt16(b.bottom - 3));
    RectRgn(out, &a);
    DiffRgn(out, hole.h, out);
}

// Bands three pixels high, every other one, staggered column blocks.
void bands(const Rect &b, RgnHandle out)
{
    const Rect a = around(b);
    SetEmptyRgn(out);
    // Even k alone adds a band, so k % 4 is 0 or 2 and the left edge alternates between 0 and 10
    // pixels in. From top 34 the bands start at 34, 40, 46 and so on.
    for (SInt16 v = a.top, k = 0; v < a.bottom; v = SInt16(v + 3), k++)
        if (k % 2 == 0)
            addRect(out, v, SInt16(a.left + (k % 4) * 5), SInt16(v + 3), SInt16(a.right - 7));
}

class ControlClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_script::fresh();
        Rect bounds{80, 80, 380, 560};
        window =
            NewCWindow(nullptr, &bounds, P("Clip"), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr);
        ASSERT_NE(window, nullptr);
        SetPortWindowPort(window);
        // Clears the new window's own update event, which would otherwise mix with the regions the
        // test invalidates.
        settle();
        menu = NewMenu(kMenuID, P("Sort"));
        AppendMenu(menu, P("Date;Sender;Size"));
        InsertMenu(menu, kInsertHierarchicalMenu);
    }
    void TearDown() override
    {
        // Controls go before the menu that some of them use, and the menu leaves the menu list
        // before it is disposed of.
        KillControls(window);
        DeleteMenu(kMenuID);
        DisposeMenu(menu);
        WMResetForTesting();
    }
    // Takes pending updates without drawing.
    void settle()
    {
        EventRecord e;
        // Ends when the queue is empty, and after 20 events at the latest.
        for (int i = 0; i < 20 && GetNextEvent(everyEvent, &e); i++)
            if (e.what == updateEvt) {
                BeginUpdate(window);
                EndUpdate(window);
            }
    }
    void wideClip()
    {
        Rect all{-32767, -32767, 32767, 32767};
        ClipRect(&all);
    }
    void paintColour(const Rect &r, UInt32 colour)
    {
        // Multiplying by 0x101 repeats the byte in both halves of the 16-bit channel: 0xD8 becomes
        // 0xD8D8.
        RGBColor c{UInt16(((colour >> 16) & 0xFF) * 0x101), UInt16(((colour >> 8) & 0xFF) * 0x101),
                   UInt16((colour & 0xFF) * 0x101)};
        RGBForeColor(&c);
        PaintRect(&r);
        // Black is put back so that the controls do not draw in the test's colour.
        RGBColor black{0, 0, 0};
        RGBForeColor(&black);
    }
    std::vector<UInt32> pixels(const Rect &r) { return PixelsIn(r); }
    // The control drawn whole over the background.
    std::vector<UInt32> drawnWhole(ControlRef c, const Rect &area)
    {
        wideClip();
        // With the area in one known colour, a pixel that differs afterwards was drawn by the
        // control.
        paintColour(area, kBack);
        Draw1Control(c);
        return pixels(area);
    }
    // The background inside `inside`, the mark around it.
    void prepare(const Rect &area, RgnHandle inside)
    {
        wideClip();
        paintColour(area, kBack);
        Region outside;
        RectRgn(outside.h, &area);
        // The area less the allowed region; clipping to it lets the second paint reach the
        // forbidden pixels and no others.
        DiffRgn(outside.h, inside, outside.h);
        SetClip(outside.h);
        paintColour(area, kMark);
        wideClip();
    }

    WindowRef window = nullptr;
    MenuRef menu = nullptr;
};

struct Kind {
    const char *name;
    std::function<ControlRef(WindowRef, const Rect &)> make;
};

const Kind kKinds[] = {
    {"bevel button with an icon and a title",
     [](WindowRef w, const Rect &r) {
         ControlRef c = NewControl(w, &r, P("Date"), kTrue, 0, kControlContentIconSuiteRes, 211,
                                   kControlBevelButtonSmallBevelProc, 0);
         // A failed creation is handed on as null, for the test to report.
         if (c) {
             EXPECT_EQ(SetBevelButtonGraphicAlignment(c, kControlBevelButtonAlignLeft, 4, 0), noErr);
             EXPECT_EQ(SetBevelButtonTextPlacement(c, kControlBevelButtonPlaceToRightOfGraphic), noErr);
         }
         return c;
     }},
    {"bevel button with a menu",
     [](WindowRef w, const Rect &r) {
         return NewControl(w, &r, P("Size"), kTrue, 0, kControlContentTextOnly, 0, kControlBevelButtonSmallBevelProc,
                           kMenuID);
     }},
    {"placard",
     [](WindowRef w, const Rect &r) { return NewControl(w, &r, P(""), kTrue, 0, 0, 0, kControlPlacardProc, 0); }},
    {"static text",
     [](WindowRef w, const Rect &r) {
         ControlRef c = nullptr;
         EXPECT_EQ(CreateStaticTextControl(w, &r, P("Subject and Size"), nullptr, &c), noErr);
         return c;
     }},
    {"popup button",
     [](WindowRef w, const Rect &r) {
         ControlRef c = nullptr;
         EXPECT_EQ(CreatePopupButtonControl(w, &r, P("Sort:"), kMenuID, kFalse, 40, 0, 0, &c), noErr);
         return c;
     }},
};

struct Mode {
    const char *name;
    // When both shapes are given, drawing may appear only where they overlap.
    Shape clip;    // the port's clip region, or none
    Shape update;  // the window's update region, or none
};

const Mode kModes[] = {
    {"an L-shaped clip", lShape, nullptr},
    {"a clip with a hole", withHole, nullptr},
    {"a banded clip", bands, nullptr},
    {"an L-shaped update", nullptr, lShape},
    {"an update with a hole", nullptr, withHole},
    {"a banded clip within an L-shaped update", bands, lShape},
};

TEST_F(ControlClip, AnIrregularRegionGetsTheWholeDrawingInsideAndNothingOutside)
{
    const Rect bounds{40, 60, 62, 240};
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ControlRef c = kind.make(window, bounds);
        ASSERT_NE(c, nullptr);
        settle();  // what making it (and disposing of the last) left to draw
        const Rect area = around(bounds);
        // Taken once for each kind, since the modes change the region and not the control.
        const std::vector<UInt32> whole = drawnWhole(c, area);
        for (const Mode &mode : kModes) {
            SCOPED_TRACE(mode.name);
            Region clip, update, expected;
            RectRgn(expected.h, &area);
            if (mode.clip) {
                mode.clip(bounds, clip.h);
                SectRgn(expected.h, clip.h, expected.h);
            }
            if (mode.update) {
                mode.update(bounds, update.h);
                SectRgn(expected.h, update.h, expected.h);
            }
            // A plain rectangle would not exercise the irregular path at all.
            ASSERT_FALSE(IsRegionRectangular(expected.h));
            // Must come before BeginUpdate, which limits drawing to the update region and would
            // keep the mark from being painted outside it.
            prepare(area, expected.h);
            if (mode.update) {
                EXPECT_EQ(InvalWindowRgn(window, update.h), noErr);
                BeginUpdate(window);
            }
            // Set after prepare, which leaves the clip wide open.
            if (mode.clip)
                SetClip(clip.h);
            Draw1Control(c);
            wideClip();
            if (mode.update)
                EndUpdate(window);
            const std::vector<UInt32> now = pixels(area);
            ASSERT_EQ(now.size(), whole.size());
            // The region cuts through what the control draws, on both sides.
            std::size_t drawnIn = 0, drawnOut = 0, wrongIn = 0, wrongOut = 0;
            // Runs along with v and h, row by row, so it names the same pixel in both pictures.
            std::size_t i = 0;
            for (SInt16 v = area.top; v < area.bottom; v++)
                for (SInt16 h = area.left; h < area.right; h++, i++) {
                    const bool in = PtInRgn(Point{v, h}, expected.h);
                    const bool drawn = whole[i] != kBack;
                    (in ? drawnIn : drawnOut) += drawn;
                    if (in)
                        wrongIn += now[i] != whole[i];
                    else
                        wrongOut += now[i] != kMark;
                }
            // Both counts must be above zero; otherwise the region missed the drawing, or held it
            // whole, and the comparisons would prove little.
            EXPECT_GT(drawnIn, 0u);
            EXPECT_GT(drawnOut, 0u);
            EXPECT_EQ(wrongIn, 0u) << "pixels inside the region that differ from a whole draw";
            EXPECT_EQ(wrongOut, 0u) << "pixels outside the region that were painted";
        }
        DisposeControl(c);
    }
}

}  // namespace
