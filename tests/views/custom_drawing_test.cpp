// The look of the program's own controls, probed pixel by pixel: each face
// in each state, backgrounds, the progress bar, icon, title and triangle
// placement, and the frame around every draw (nothing drawn outside the
// bounds, the port's pen, colours, text and clip as they were).
#include "views/custom_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/quickdraw/quickdraw.h"
#include "shell/read_patterns.h"
#include "tests/views/control_fixture.h"
#include "views/custom_contents.h"

namespace {

using control_fixture::ControlWindow;
using control_fixture::Gry;
using control_fixture::kBlack;
using control_fixture::kWhite;

// Builds one control at a time in the fixture's window, sets its record by hand, draws it in a
// chosen state and compares single pixels with expected colours. Face and Draw serve the tests of
// plain faces; tests that need other bounds make their own control but still go through Draw. The
// record's face, flags and icon must be in place before Draw, because the pixels are read straight
// after it. Expected colours come from Col, indexed by the draw state, so the order of the states
// ties kHil, Col and the probes together.
constexpr Rect kB{20, 20, 44, 68};  // 24 high, 48 wide
// Indexed by draw state: 255 draws inactive, 254 disabled, 0 normal and 57, an ordinary part code,
// pressed. The order must match the state constants, since Draw looks the hilite value up by
// state.
constexpr UInt16 kHil[4] = {255, 254, 0, 57};

class CustomDrawing : public ControlWindow {
protected:
    // The record is filled in after Make, so whatever Make itself may have drawn says nothing
    // about the face; only a later Draw does.
    ControlRef Face(UInt16 face, UInt16 flags = 0, const char *title = "")
    {
        ControlRef c = Make(kB, title);
        PavCtlErf *r = PavCtlErfGet(c);
        r->face = face;
        r->flags = flags;
        return c;
    }
    // Clears first, so that pixels left by the previous state cannot satisfy a probe. The explicit
    // Draw1Control gives a draw even when the control already has the hilite value asked for.
    void Draw(ControlRef c, SInt16 state)
    {
        Clear();
        HiliteControl(c, ControlPartCode(kHil[state]));
        Draw1Control(c);
    }
};

// One row for each face with edge lines. The other differences, the separator's bare top and the
// rounded corner, are handled in the test body.
struct FaceProbe {
    const char *what;
    UInt16 face;
    bool edgesInInactive;  // false: an inactive control shows no edge lines
};

// The state's colour n of a default record.
UInt32 Col(int n)
{
    // Three groups of four, each in state order: 0 to 3 background, 4 to 7 light edge, 8 to 11
    // dark edge. Normal is state 2, so its colours are 0xD800, 0xFFFF and 0xB000; pressed is state
    // 3, with 0xB000, 0x9000 and 0xE400.
    static const UInt16 grey[12] = {0xE400, 0xD800, 0xD800, 0xB000, 0xFFFF, 0xFFFF,
                                    0xFFFF, 0x9000, 0xD800, 0xB000, 0xB000, 0xE400};
    return Gry(grey[n]);
}

TEST_F(CustomDrawing, EdgeFacesInEveryState)
{
    const FaceProbe faces[] = {
        {"bevel", kPavFacBev, true},
        {"rounded bevel", kPavFacRbv, false},
        {"separator", kPavFacSep, true},
    };
    // The centre of kB: row (20 + 44) / 2 = 32 and column (20 + 68) / 2 = 44, far from the
    // corners, so an edge probe meets one edge only.
    const SInt16 midV = (kB.top + kB.bottom) / 2, midH = (kB.left + kB.right) / 2;
    for (const FaceProbe &f : faces) {
        ControlRef c = Face(f.face);
        for (SInt16 s = 0; s < 4; s++) {
            Draw(c, s);
            SCOPED_TRACE(::testing::Message() << f.what << ", state " << s);
            bool edges = s != kPavSttIna || f.edgesInInactive;
            // Without edge lines both colours fall back to the background, which the edge probes
            // must then find. For a pressed bevel light is Col(7), 0x9000, and dark is Col(11),
            // 0xE400: the left edge turns darker than the right, and the face looks sunk.
            UInt32 light = edges ? Col(4 + s) : Col(s), dark = edges ? Col(8 + s) : Col(s);
            EXPECT_EQ(Px(midH, SInt16(midV + 3)), Col(s)) << "background";
            EXPECT_EQ(Px(kB.left, midV), light) << "left edge";
            // Right and bottom lie outside a Rect, so the last column drawn is 67 and the last row
            // 43.
            EXPECT_EQ(Px(SInt16(kB.right - 1), midV), dark) << "right edge";
            EXPECT_EQ(Px(midH, SInt16(kB.bottom - 1)), dark) << "bottom edge";
            // The separator has no line along its top; the background shows there in each state.
            UInt32 top = f.face == kPavFacSep ? Col(s) : light;
            EXPECT_EQ(Px(midH, kB.top), top) << "top edge";
            // The rounded corner leaves pixel (20, 20) in the background colour and puts the light
            // colour one step inward, at (21, 21).
            if (f.face == kPavFacRbv && edges) {
                EXPECT_EQ(Px(kB.left, kB.top), Col(s)) << "rounded corner";
                EXPECT_EQ(Px(SInt16(kB.left + 1), SInt16(kB.top + 1)), light) << "the diagonal";
            }
            EXPECT_TRUE(CleanOutside(kB));
        }
    }
}

TEST_F(CustomDrawing, FrameAndUnknownFacesDrawNoLines)
{
    // The frame face and the two values 0 and 3 must fall through to a plain background: both side
    // columns show Col(2), not an edge colour.
    for (UInt16 face : {UInt16(kPavFacFrm), UInt16(0), UInt16(3)}) {
        ControlRef c = Face(face);
        Draw(c, kPavSttNml);
        EXPECT_EQ(Px(kB.left, 30), Col(2)) << face;
        EXPECT_EQ(Px(SInt16(kB.right - 1), 30), Col(2)) << face;
        HideControl(c);
    }
}

TEST_F(CustomDrawing, UnderlinesOfBevelAndPatternFaces)
{
    // The underline is a bit of the face value, not of the flags, so it is or-ed into the face.
    ControlRef bevel = Face(kPavFacBev | kPavFacUln);
    Draw(bevel, kPavSttNml);
    EXPECT_EQ(Px(40, SInt16(kB.bottom - 1)), kBlack) << "the underline";
    // The underline takes the bottom row, 43, and pushes the dark edge up to row 42 instead of
    // covering it.
    EXPECT_EQ(Px(40, SInt16(kB.bottom - 2)), Col(10)) << "the dark edge one higher";
    Draw(bevel, kPavSttIna);
    // An inactive underline uses the normal state's dark grey, Col(10), and not the inactive one,
    // Col(8), which would equal the normal background.
    EXPECT_EQ(Px(40, SInt16(kB.bottom - 1)), Col(10)) << "inactive underline";
    HideControl(bevel);

    ControlRef pattern = Face(kPavFacPat | kPavFacUln);
    Draw(pattern, kPavSttNml);
    EXPECT_EQ(Px(40, SInt16(kB.bottom - 1)), Gry(0x7000));
    EXPECT_TRUE(CleanOutside(kB));
}

TEST_F(CustomDrawing, APatternFillsThePatternFace)
{
    PatSetWinRed();
    // An assertion, since the pattern is filled with and disposed of further down.
    ASSERT_NE(global_win->pat_bar, nullptr) << "the toolbar pattern";
    ControlRef c = Face(kPavFacPat);
    // The record only borrows the pattern here: the test disposes of it at the end, so the pointer
    // has to be taken out of the record before that.
    PavCtlErfGet(c)->pattern = global_win->pat_bar;
    Draw(c, kPavSttNml);
    Clear();
    Rect r = kB;
    // The reference picture: the same pattern filled over the same bounds of a cleared window.
    // Comparing all pixels with it checks the pattern's alignment and the area outside the bounds
    // at once.
    FillCRect(&r, global_win->pat_bar);
    std::vector<UInt32> filled = All();
    Draw(c, kPavSttNml);
    EXPECT_EQ(All(), filled);
    // Tests the fallback to the plain colour, and also detaches the pattern before the loop below
    // disposes of it.
    PavCtlErfGet(c)->pattern = nullptr;
    Draw(c, kPavSttNml);
    EXPECT_EQ(Px(40, 30), Col(2)) << "no pattern: the plain colour";
    // The handles live in global_win, which outlasts this test, so each is set to null once
    // disposed of and no stale handle is left behind.
    for (PixPatHandle *p : {&global_win->pat_red, &global_win->pat_bar}) {
        DisposePixPat(*p);
        *p = nullptr;
    }
}

TEST_F(CustomDrawing, AccentBandsFollowTheThemeTable)
{
    CTabHandle table = nullptr;
    ASSERT_EQ(GetThemeAccentColors(&table), noErr);
    // ctSize is the number of entries less one, so n is the last index. It must exceed 2 so that n
    // - 3, the lowest value asked for below, is not negative.
    SInt16 n = (*table)->ctSize;
    ASSERT_GT(n, 2);
    // Keeps the high byte of each 16-bit channel and packs the three as 0xRRGGBB, the form Px
    // returns.
    auto colour = [&](SInt16 v) {
        RGBColor c = DrawBack_get_color(table, v);
        return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | UInt32(c.blue >> 8);
    };
    ControlRef c = Face(kPavFacAcc);
    Draw(c, kPavSttNml);
    // The bands run inward from both the top and the bottom: the outermost rows share colour n -
    // 2, and the next one down from the top has n - 3. With n = 7 these are colours 5 and 4.
    EXPECT_EQ(Px(40, kB.top), colour(SInt16(n - 2))) << "the outer band";
    EXPECT_EQ(Px(40, SInt16(kB.top + 1)), colour(SInt16(n - 3)));
    EXPECT_EQ(Px(40, SInt16(kB.bottom - 1)), colour(SInt16(n - 2)));
    EXPECT_EQ(Px(kB.left, 30), colour(0)) << "side line in the last colour";
    Draw(c, kPavSttIna);
    EXPECT_EQ(Px(40, 30), Col(0)) << "inactive: the plain background";
    // A value missing from the table gives a fallback with red 0xA000.
    RGBColor none = DrawBack_get_color(table, 999);
    EXPECT_EQ(none.red, 0xA000);
    DisposeCTable(table);
}

TEST_F(CustomDrawing, AtFourBitsOrLessTheBackgroundIsErased)
{
    ControlRef c = Face(kPavFacBev);
    // DrawBack is called directly here, not through the control's draw, so the test has to choose
    // the port itself.
    SetPortWindowPort(window);
    // Red under the control makes the white result meaningful: on a window already white an erase
    // would not show.
    ForeColor(redColor);
    Rect r = kB;
    PaintRect(&r);
    ForeColor(blackColor);
    // The last argument is the pixel depth. At 4 the background is erased to white; at 8 the same
    // record gets its grey.
    DrawBack(&r, PavCtlErfGet(c), kPavSttNml, 4);
    EXPECT_EQ(Px(40, 30), kWhite);
    DrawBack(&r, PavCtlErfGet(c), kPavSttNml, 8);
    EXPECT_EQ(Px(40, 30), Col(2));
    // The grey probes of the other tests hold only on a screen of at least 8 bits, since below
    // that the background would be erased.
    EXPECT_GE(ScreenDepth(), 8);
}

struct BarCase {
    SInt32 value, maximum;
    SInt16 doneRight;  // first pixel right of the done part's frame; 0: no done part
};

TEST_F(CustomDrawing, TheProgressBar)
{
    const SInt16 w = kB.right - kB.left;
    // With kB 48 wide, 50 of 100 puts the end of the done part at 20 + 24 + 2 = 46: its frame is
    // black at column 45 and ends there. At 0 of 100 the frame still takes columns 20 and 21.
    const BarCase cases[] = {
        {0, 100, SInt16(kB.left + 2)},
        {50, 100, SInt16(kB.left + w / 2 + 2)},
        {0, 0, 0},   // no maximum: an empty bar
        {5, -3, 0},  // a negative one too
    };
    ControlRef c = Face(kPavFacPgs);
    for (const BarCase &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.value << " of " << k.maximum);
        // The minimum follows a negative maximum down, giving -3 to -3 and not a range turned
        // upside down. The range is set before the value because a control holds its value within
        // its range.
        SetControl32BitMinimum(c, std::min<SInt32>(0, k.maximum));
        SetControl32BitMaximum(c, k.maximum);
        SetControl32BitValue(c, k.value);
        Draw(c, kPavSttNml);
        EXPECT_EQ(Px(kB.left, 30), kBlack);
        EXPECT_EQ(Px(SInt16(kB.right - 1), 30), kBlack);
        EXPECT_EQ(Px(SInt16(kB.right - 3), 30), Gry(0x451E)) << "remaining part";
        if (k.doneRight) {
            EXPECT_EQ(Px(SInt16(k.doneRight - 1), 30), kBlack) << "the two parts' frames meet";
            EXPECT_NE(Px(SInt16(k.doneRight), 30), kBlack);
            // At 0 of 100 the frame is only 2 wide and has no inside to probe; at 50 of 100 it is
            // 26 wide, and column 22 lies in its fill.
            if (k.doneRight - kB.left > 4) {
                EXPECT_EQ(Px(SInt16(kB.left + 2), 30), 0xCCCCFFu) << "done part";
            }
        } else {
            EXPECT_EQ(Px(SInt16(kB.left + 2), 30), Gry(0x451E));
        }
        EXPECT_TRUE(CleanOutside(kB));
    }
    // The minimum is still -3 from the last case, but that does not matter here: an inactive bar
    // has the same fill in both parts, so the probes do not depend on where they meet.
    SetControl32BitMaximum(c, 100);
    SetControl32BitValue(c, 50);
    Draw(c, kPavSttIna);
    EXPECT_EQ(Px(SInt16(kB.left + 5), 30), Col(10)) << "inactive fill";
    EXPECT_EQ(Px(SInt16(kB.right - 3), 30), Col(10));
}

// The first and last column and row of a colour in the rectangle r, or
// false when there is none.
bool Extent(const ControlWindow &w, Rect r, bool (*match)(UInt32), Rect *out)
{
    *out = Rect{32767, 32767, -32768, -32768};
    // The rectangle starts inside out, so the first match sets all four sides. With no match it
    // stays that way; callers must test the result before using it.
    bool any = false;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++)
            if (match(w.Px(h, v))) {
                any = true;
                out->top = std::min(out->top, v);
                out->left = std::min(out->left, h);
                // One past the last match, as in any Rect: a single pixel in column 30 gives left
                // 30 and right 31, so right - left is the width.
                out->bottom = std::max(out->bottom, SInt16(v + 1));
                out->right = std::max(out->right, SInt16(h + 1));
            }
    return any;
}

bool IsBlack(UInt32 p) { return p == 0; }
// Looks at the low byte alone and accepts anything below half, so text pixels that are not fully
// black still count.
bool IsDark(UInt32 p) { return (p & 0xFF) < 0x80; }
// Compares with the background of the normal state, so it suits only draws in a state with that
// same grey.
bool NotBackground(UInt32 p) { return p != Gry(0xD800); }

TEST_F(CustomDrawing, TheTriangleRowsNarrowDownward)
{
    const Rect big{20, 20, 44, 140};
    ControlRef c = Make(big);
    PavCtlErf *r = PavCtlErfGet(c);
    r->face = kPavFacBev;
    r->flags = kPavFlgPop;
    Draw(c, kPavSttNml);
    // The top left pixel of the triangle: column 140 - 14 = 126, and row 20 + 12 - 2 = 30, where
    // 12 is half the control's height.
    SInt16 x = SInt16(big.right - 14), y = SInt16(big.top + 12 - 2);
    // Each row begins one pixel further right and is two narrower. Row 2 covers columns 128 to
    // 130. The strip searched reaches beyond both ends, so a row that is too wide is found as
    // well.
    const SInt16 widths[4] = {7, 5, 3, 1};
    for (SInt16 i = 0; i < 4; i++) {
        Rect row;
        ASSERT_TRUE(
            Extent(*this, Rect{SInt16(y + i), SInt16(x - 3), SInt16(y + i + 1), SInt16(x + 10)}, IsBlack, &row));
        EXPECT_EQ(row.left, x + i) << "row " << i;
        EXPECT_EQ(row.right - row.left, widths[i]) << "row " << i;
    }
    Rect below;
    EXPECT_FALSE(Extent(*this, Rect{SInt16(y + 4), SInt16(x - 3), SInt16(y + 6), SInt16(x + 10)}, IsBlack, &below));

    // This flag replaces the popup flag and gives a triangle with a gap: black in the first and
    // third rows, none in the second.
    r->flags = kPavFlgTri;
    Draw(c, kPavSttNml);
    Rect row;
    EXPECT_FALSE(Extent(*this, Rect{SInt16(y + 1), SInt16(x - 3), SInt16(y + 2), SInt16(x + 10)}, IsBlack, &row))
        << "the second row left out";
    EXPECT_TRUE(Extent(*this, Rect{SInt16(y + 2), SInt16(x - 3), SInt16(y + 3), SInt16(x + 10)}, IsBlack, &row));
    Draw(c, kPavSttDis);
    EXPECT_EQ(Px(x, y), Col(9)) << "disabled: the dark edge colour";
    r->flags = kPavFlgTri | kPavFlgWht;
    Draw(c, kPavSttNml);
    EXPECT_EQ(Px(x, y), kWhite);

    // On a pattern face: five wide, three rows, right of the centre with
    // flag 0x0004, four lower without a title.
    r->face = kPavFacPat;
    r->flags = kPavFlgPop | kPavFlgIcnR;
    Draw(c, kPavSttNml);
    // The middle of the 120 wide control is 60 from its left, so the triangle starts at column 20
    // + 60 + 10 = 90, in row 20 + 12 + 4 = 36.
    SInt16 px = SInt16(big.left + 60 + 10), py = SInt16(big.top + 12 + 4);
    EXPECT_TRUE(Extent(*this, Rect{py, SInt16(px - 2), SInt16(py + 1), SInt16(px + 8)}, IsBlack, &row));
    EXPECT_EQ(row.left, px);
    EXPECT_EQ(row.right - row.left, 5);
    EXPECT_TRUE(CleanOutside(big));
}

TEST_F(CustomDrawing, IconAndTitleBesideOrBelow)
{
    // Icon 4 pixels from the left, title 4 pixels right of it.
    const Rect wide{20, 20, 44, 160};
    ControlRef c = Make(wide, "Receive");
    PavCtlErf *r = PavCtlErfGet(c);
    // The frame face draws no edge lines, so whatever differs from the background in the searched
    // strip belongs to the icon.
    r->face = kPavFacFrm;
    r->flags = kPavFlgIcn | kPavFlgTtl;
    r->iconIds[0] = 590;
    Draw(c, kPavSttNml);
    Rect icon;
    ASSERT_TRUE(Extent(*this, Rect{wide.top, wide.left, wide.bottom, SInt16(wide.left + 21)}, NotBackground, &icon));
    EXPECT_GE(icon.left, wide.left + 4);
    EXPECT_LE(icon.right, wide.left + 20);
    EXPECT_GE(icon.top, wide.top + 4);
    EXPECT_LE(icon.bottom, wide.top + 20);
    Rect text;
    ASSERT_TRUE(Extent(*this, Rect{wide.top, SInt16(wide.left + 20), wide.bottom, wide.right}, IsDark, &text));
    // The icon's 16 columns begin at 24 and end at 40, and a gap of 4 puts the title at 44. The 2
    // pixels of slack allow for blank space at the left of the first glyph.
    EXPECT_GE(text.left, wide.left + 24);
    EXPECT_LE(text.left, wide.left + 26);
    EXPECT_TRUE(CleanOutside(wide));

    // Centred with the title beside it: the icon moves left by half the
    // title's width.
    r->flags = kPavFlgIcn | kPavFlgTtl | kPavFlgIcnCtr;
    Draw(c, kPavSttNml);
    // StringWidth measures with the current port's font, so the port, font and size must be set
    // before the call.
    SetPortWindowPort(window);
    TextFont(1);
    TextSize(9);
    SInt16 tw = StringWidth(reinterpret_cast<const unsigned char *>("\x07Receive"));
    // From the middle, 20 + 70 = 90, the icon goes left by half its own width, 8, and half the
    // title's. A title 40 wide would put it at 90 - 8 - 20 = 62.
    SInt16 x = SInt16(wide.left + 70 - 8 - tw / 2);
    ASSERT_TRUE(Extent(*this, Rect{wide.top, wide.left, wide.bottom, SInt16(x + 17)}, NotBackground, &icon));
    EXPECT_GE(icon.left, x);
    ASSERT_TRUE(Extent(*this, Rect{wide.top, SInt16(x + 17), wide.bottom, wide.right}, IsDark, &text));
    EXPECT_GE(text.left, x + 20);
    EXPECT_LE(text.left, x + 22);

    // Below the icon: the title centred under it.
    const Rect tall{60, 20, 100, 100};
    ControlRef t = Make(tall, "Send");
    PavCtlErf *tr = PavCtlErfGet(t);
    tr->face = kPavFacFrm;
    tr->flags = kPavFlgIcn | kPavFlgTtl | kPavFlgTtlBlw | kPavFlgIcnCtr;
    tr->iconIds[0] = 590;
    HideControl(c);
    Draw(t, kPavSttNml);
    ASSERT_TRUE(
        Extent(*this, Rect{SInt16(tall.top + 22), tall.left, SInt16(tall.bottom - 1), tall.right}, IsDark, &text));
    // Relies on font 1 at size 9, chosen above, still being set in the port.
    SInt16 sw = StringWidth(reinterpret_cast<const unsigned char *>("\x04Send"));
    EXPECT_NEAR((text.left + text.right) / 2, tall.left + 40, 2);
    EXPECT_NEAR(text.right - text.left, sw, 2);
    EXPECT_TRUE(CleanOutside(tall));
}

TEST_F(CustomDrawing, ContentsMoveWhilePressedWithTheMoveFlag)
{
    const Rect wide{20, 20, 44, 160};
    ControlRef c = Make(wide, "Reply");
    PavCtlErf *r = PavCtlErfGet(c);
    r->face = kPavFacFrm;
    // The title is drawn white because one test for white then works in both states: the normal
    // and the pressed background are both grey, though different greys.
    r->flags = kPavFlgTtl | kPavFlgWht;
    Draw(c, kPavSttNml);
    auto white = [](UInt32 p) { return (p & 0xFF) > 0xF0; };
    Rect normal, pressed;
    ASSERT_TRUE(Extent(*this, wide, white, &normal));
    r->flags |= kPavFlgPrsMov;
    Draw(c, kPavSttPrs);
    ASSERT_TRUE(Extent(*this, wide, white, &pressed));
    EXPECT_EQ(pressed.left, normal.left + 1);
    EXPECT_EQ(pressed.top, normal.top + 1);
}

TEST_F(CustomDrawing, AToggleThatIsOnDrawsPressed)
{
    ControlRef c = Face(kPavFacBev, kPavFlgTglLok);
    PavCtlErfGet(c)->toggle = 1;
    Draw(c, kPavSttNml);
    // The hilite value is 0, normal, yet the background is the pressed one. The recorded drawState
    // stays normal, so the toggle changes the look and not the state.
    EXPECT_EQ(Px(40, 33), Col(3)) << "the pressed background";
    EXPECT_EQ(PavCtlErfGet(c)->drawState, kPavSttNml);
    PavCtlErfGet(c)->flags = 0;
    Draw(c, kPavSttNml);
    EXPECT_EQ(Px(40, 33), Col(2)) << "not a toggle: the toggle field is not read";
}

TEST_F(CustomDrawing, TheFrameRestoresThePort)
{
    ControlRef c = Face(kPavFacBev, kPavFlgTtl | kPavFlgPop, "T");
    // Each setting gets a value unlike its default, so that one left unrestored shows.
    // Draw1Control is then called directly, so only the control's own draw lies between setting
    // and checking.
    SetPortWindowPort(window);
    RGBColor fore{0x1234, 0x5678, 0x9ABC}, back{0x0101, 0x0202, 0x0303};
    RGBForeColor(&fore);
    RGBBackColor(&back);
    PenMode(patXor);
    PenSize(3, 2);
    TextFont(4);
    TextSize(14);
    TextMode(srcCopy);
    Rect clip{0, 0, 200, 300};
    ClipRect(&clip);
    Draw1Control(c);
    SetPortWindowPort(window);
    RGBColor f, b;
    GetForeColor(&f);
    GetBackColor(&b);
    EXPECT_EQ(f.red, fore.red);
    EXPECT_EQ(b.blue, back.blue);
    PenState pen;
    GetPenState(&pen);
    EXPECT_EQ(pen.pnMode, patXor);
    EXPECT_EQ(pen.pnSize.h, 3);
    CGrafPtr port = GetWindowPort(window);
    EXPECT_EQ(GetPortTextFont(port), 4);
    EXPECT_EQ(GetPortTextSize(port), 14);
    EXPECT_EQ(GetPortTextMode(port), srcCopy);
    // GetClip copies the clip into a region that the test owns and must dispose of.
    RgnHandle now = NewRgn();
    GetClip(now);
    Rect got;
    GetRegionBounds(now, &got);
    EXPECT_TRUE(EqualRect(&got, &clip));
    DisposeRgn(now);
    // Puts the unusual pen and colours back to their defaults, so they do not affect later drawing
    // in this port.
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
}

TEST_F(CustomDrawing, DrawStatesOfHiliteValues)
{
    // The first four are the values kHil holds, so Draw depends on this mapping. The part code 10
    // shows that a non-zero hilite value alone does not mean pressed.
    EXPECT_EQ(PavCtlStt(57), kPavSttPrs);
    EXPECT_EQ(PavCtlStt(254), kPavSttDis);
    EXPECT_EQ(PavCtlStt(255), kPavSttIna);
    EXPECT_EQ(PavCtlStt(0), kPavSttNml);
    EXPECT_EQ(PavCtlStt(10), kPavSttNml);
}

}  // namespace
