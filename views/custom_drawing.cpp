/*
 * Draws a custom control from its PavCtlErf record with QuickDraw calls on the current port.
 * BeginDraw prepares the owner window's port and calls DrawControl, which turns the hilite value
 * into a draw state, updates the toggle fields in the record and passes the state to
 * DrawControlParts. That paints the background, then the face lines over it, then the contents
 * under a tighter clip. The state chooses the colours throughout, so the helpers share the
 * record's colour table and leave the foreground colour changed for whoever draws next.
 */
#include "views/custom_drawing.h"

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "views/custom_contents.h"

namespace {

// Narrows the current port's clip to a rectangle for a scope (within what
// it was) and puts the old clip back at the end.
class PavClp {
public:
    // Because the new clip is the intersection of r with the current one, a nested PavClp, such as
    // the one in DrawControlParts under BeginDraw's, can shrink the drawing area but not widen it.
    explicit PavClp(const Rect &r) : saved_(NewRgn()), clip_(NewRgn())
    {
        GetClip(saved_);
        RectRgn(clip_, &r);
        SectRgn(clip_, saved_, clip_);
        SetClip(clip_);
    }
    ~PavClp()
    {
        SetClip(saved_);
        DisposeRgn(saved_);
        DisposeRgn(clip_);
    }
    // A copy would dispose the same two regions a second time.
    PavClp(const PavClp &) = delete;
    PavClp &operator=(const PavClp &) = delete;

private:
    RgnHandle saved_;
    RgnHandle clip_;
};

constexpr RGBColor kPgsDon{0xCCCD, 0xCCCD, 0xFFFF};  // progress bar, done part
constexpr RGBColor kPgsRst{0x451E, 0x451E, 0x451E};  // progress bar, remaining part
constexpr RGBColor kPatUln{0x7000, 0x7000, 0x7000};  // underline of a pattern face
constexpr RGBColor kAccNon{0xA000, 0xA000, 0xA000};  // accent colour not found

// The table is read in groups by draw state: background at state, left and top lines at 4 + state,
// right and bottom lines at 8 + state. State 1 thus takes entries 1, 5 and 9.
void Colour(const PavCtlErf *record, int n) { RGBForeColor(&record->colours[n]); }

// QuickDraw paints the pixel at both ends, below and right of the coordinate. The last column of a
// rectangle is therefore right - 1, and a line ending at b.right has one pixel outside, which
// BeginDraw's clip cuts off.
void Line(SInt16 h0, SInt16 v0, SInt16 h1, SInt16 v1)
{
    MoveTo(h0, v0);
    LineTo(h1, v1);
}

// An open polygon through the points.
void Path(std::initializer_list<Point> points)
{
    bool first = true;
    for (Point p : points) {
        if (first)
            MoveTo(p.h, p.v);
        else
            LineTo(p.h, p.v);
        first = false;
    }
}

void DrawFace_under_line(const Rect &b, const PavCtlErf *record, SInt16 state)
{
    if (state == kPavSttIna)
        Colour(record, 10);
    else
        ForeColor(blackColor);
    Line(b.left, SInt16(b.bottom - 1), b.right, SInt16(b.bottom - 1));
}

void DrawFaceBevl(const Rect &b, const PavCtlErf *record, SInt16 state)
{
    bool underline = record->face & kPavFacUln;
    if (underline)
        DrawFace_under_line(b, record, state);
    // The underline owns the last row, so the bevel moves up one. With b.bottom 20 the underline
    // is row 19 and the bevel's lower line row 18.
    SInt16 bottom = SInt16(underline ? b.bottom - 1 : b.bottom);
    Colour(record, 4 + state);
    Line(b.left, SInt16(bottom - 1), b.left, b.top);
    Line(b.left, b.top, b.right, b.top);
    Colour(record, 8 + state);
    Line(SInt16(b.right - 1), b.top, SInt16(b.right - 1), SInt16(bottom - 1));
    Line(b.right, SInt16(bottom - 1), b.left, SInt16(bottom - 1));
}

void DrawFaceRbev(const Rect &b, const PavCtlErf *record, SInt16 state)
{
    if (state == kPavSttIna)
        return;
    // Point stores v before h; the lambda lets the corners below be written as h, v.
    auto P = [](int h, int v) { return Point{SInt16(v), SInt16(h)}; };
    Colour(record, 4 + state);
    // Cuts the corners instead of meeting in them. For a 20 by 10 box at 0,0 this path runs (1,8),
    // (0,7), (0,2), (2,0), (17,0), (18,1), and the second covers the right and bottom from (19,2)
    // to (2,9).
    Path({P(b.left + 1, b.bottom - 2), P(b.left, b.bottom - 3), P(b.left, b.top + 2), P(b.left + 2, b.top),
          P(b.right - 3, b.top), P(b.right - 2, b.top + 1)});
    Colour(record, 8 + state);
    Path({P(b.right - 1, b.top + 2), P(b.right - 1, b.bottom - 3), P(b.right - 3, b.bottom - 1),
          P(b.left + 2, b.bottom - 1)});
}

void DrawFaceSepl(const Rect &b, const PavCtlErf *record, SInt16 state)
{
    Colour(record, 4 + state);
    Line(b.left, SInt16(b.bottom - 1), b.left, b.top);
    Colour(record, 8 + state);
    Line(SInt16(b.right - 1), b.top, SInt16(b.right - 1), SInt16(b.bottom - 1));
    Line(b.right, SInt16(b.bottom - 1), b.left, SInt16(b.bottom - 1));
}

void DrawFaceFram(const Rect &, const PavCtlErf *, SInt16) {}

// A bar whose maximum is 0 or less has nothing done: it is all remaining
// part (no division by zero).
void DrawFacePrgs(const Rect &b, const PavCtlErf *record, SInt16 state, ControlRef control)
{
    bool inactive = state == kPavSttIna;
    if (inactive)
        Colour(record, 0);
    else
        ForeColor(blackColor);
    FrameRect(&b);
    SInt32 maximum = control ? GetControl32BitMaximum(control) : 0;
    SInt32 value = control ? GetControl32BitValue(control) : 0;
    SInt32 w = b.right - b.left;
    SInt32 filled = 0;
    if (maximum > 0) {
        // The product is taken in 64 bits because width times value can exceed 32. Width 100,
        // value 50 and maximum 200 give 25 + 2 = 27; the extra 2 leave room for the frame's sides
        // even at value 0.
        filled = SInt32(SInt64(w) * value / maximum) + 2;
        Rect done{b.top, b.left, b.bottom, SInt16(b.left + filled)};
        if (inactive)
            Colour(record, 10);
        else
            RGBForeColor(&kPgsDon);
        PaintRect(&done);
        ForeColor(blackColor);
        FrameRect(&done);
    }
    // Starts one pixel inside the done part, so both frames share a column: with filled 27 it
    // begins at left + 26. At value equal to maximum its left lies beyond its right, and QuickDraw
    // draws nothing for such an empty rectangle.
    Rect rest{b.top, SInt16(maximum > 0 ? b.left + filled - 1 : b.left), b.bottom, b.right};
    if (inactive)
        Colour(record, 10);
    else
        RGBForeColor(&kPgsRst);
    PaintRect(&rest);
    ForeColor(blackColor);
    FrameRect(&rest);
}

void DrawFace_patt(const Rect &b, const PavCtlErf *record)
{
    if (!(record->face & kPavFacUln))
        return;
    RGBForeColor(&kPatUln);
    Line(b.left, SInt16(b.bottom - 1), b.right, SInt16(b.bottom - 1));
}

}  // namespace

// The result is also an index into the colour table, so changing or adding a state value shifts
// the entries the faces and DrawBack pick.
SInt16 PavCtlStt(UInt16 hilite)
{
    switch (hilite) {
    case kPavPrtPrs: return kPavSttPrs;
    case kControlDisabledPart: return kPavSttDis;
    case kControlInactivePart: return kPavSttIna;
    default: return kPavSttNml;
    }
}

void BeginDraw(ControlRef control, SInt16, SInt16)
{
    WindowRef owner = control ? GetControlOwner(control) : nullptr;
    if (!owner)
        return;
    GrafPtr saved;
    GetPort(&saved);
    // Clip, pen and colours belong to the current port, so the switch must come before they are
    // read.
    SetPortWindowPort(owner);
    Rect bounds;
    GetControlBounds(control, &bounds);
    PavClp clip(bounds);
    PenState pen;
    GetPenState(&pen);
    PenNormal();
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    // DrawControlParts sets font and size from the record and does not put them back itself.
    SInt16 font = GetPortTextFont(GetWindowPort(owner));
    SInt16 size = GetPortTextSize(GetWindowPort(owner));
    SInt16 mode = GetPortTextMode(GetWindowPort(owner));
    DrawControl(control);
    TextFont(font);
    TextSize(size);
    TextMode(mode);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    SetPenState(&pen);
    SetPort(saved);
}

void DrawControl(ControlRef control)
{
    PavCtlErf *record = control ? PavCtlErfGet(control) : nullptr;
    if (!record)
        return;
    SInt16 state = PavCtlStt(GetControlHilite(control));
    // Stored before the toggle can alter the local state, so the record keeps the state the hilite
    // gave. DrawBack_arc reads this field, not the state passed down.
    record->drawState = state;
    if (record->flags & (kPavFlgTglOn | kPavFlgTglLok)) {
        // The toggle flips at the first draw after the press once the
        // button is up.
        if (state == kPavSttPrs) {
            record->pressLatch = 1;
        } else if (record->pressLatch && !Button()) {
            // Clearing the latch first makes one press count once: press sets it, the first draw
            // after release turns toggle 0 into 1, and later draws leave it alone until another
            // press.
            record->pressLatch = 0;
            record->toggle = record->toggle ? 0 : 1;
        }
        // A toggle that is on borrows the pressed look only in the normal state; disabled and
        // inactive keep their own.
        if (state == kPavSttNml && record->toggle == 1)
            state = kPavSttPrs;
    }
    DrawControlParts(control, record, state);
}

void DrawControlParts(ControlRef control, PavCtlErf *record, SInt16 state)
{
    Rect bounds;
    GetControlBounds(control, &bounds);
    SInt16 depth = ScreenDepth();
    TextFont(record->font);
    TextSize(record->size);
    DrawBack(&bounds, record, state, depth);
    DrawFace(&bounds, record, state, depth, control);
    Rect inner = bounds;
    InsetRect(&inner, 2, 1);
    // Set only after the face, whose lines run along the very edges this clip cuts away.
    PavClp clip(inner);
    // Has no value until DrawIcon has been given it, so DrawIcon must stay ahead of DrawTitl.
    Rect icon;
    DrawIcon(&bounds, record, state, &icon, control);
    DrawTitl(&bounds, record, state, &icon, control);
    DrawTrgl(&bounds, record, state);
    DrawMenu(&bounds, record, state, control);
}

void DrawBack(const Rect *bounds, PavCtlErf *record, SInt16 state, SInt16 depth)
{
    if (depth <= 4) {
        EraseRect(bounds);
        return;
    }
    if ((record->face & kPavFacPat) && record->pattern) {
        Rect r = *bounds;
        if ((record->flags & kPavFlgPrsMov) && state == kPavSttPrs) {
            // Moves the fill one pixel right and down for the pressed look; the rectangle loses a
            // row and a column so that it still ends inside the bounds.
            SetOrigin(-1, -1);
            r.bottom--;
            r.right--;
        }
        FillCRect(&r, record->pattern);
        // The origin is reset to 0,0, not to a saved value, so the port is expected to arrive with
        // that origin.
        SetOrigin(0, 0);
        return;
    }
    // When the accent bands cannot be drawn, control falls through to the plain state colour.
    if ((record->face & kPavFacAcc) && state != kPavSttIna && DrawBack_arc(bounds, record))
        return;
    Colour(record, state);
    PaintRect(bounds);
}

RGBColor DrawBack_get_color(CTabHandle table, SInt16 value)
{
    if (table && *table) {
        // A bare pointer into a relocatable handle; it stays valid because nothing in the loop can
        // move memory.
        const ColorTable *t = *table;
        for (int i = 0; i < t->ctSize; i++)
            if (t->ctTable[i].value == value)
                return t->ctTable[i].rgb;
    }
    return kAccNon;
}

bool DrawBack_arc(const Rect *bounds, const PavCtlErf *record)
{
    CTabHandle table = nullptr;
    if (GetThemeAccentColors(&table) != noErr || !table)
        return false;
    SInt16 n = (*table)->ctSize;
    if (n <= 2) {
        DisposeCTable(table);
        return false;
    }
    bool pressed = record->drawState == kPavSttPrs;
    SInt16 third = SInt16(n / 3);
    Rect r = *bounds;
    // Each pass paints the whole remaining rectangle, then shrinks it by a row above and below, so
    // earlier colours survive as outer bands. With n 7 the unpressed order is 5 down to 0; pressed
    // runs 6 down to 1, stopping there because 1 is below third, 2.
    for (SInt16 i = SInt16(pressed ? n - 1 : n - 2); i >= 0; i--) {
        RGBColor c = DrawBack_get_color(table, i);
        RGBForeColor(&c);
        PaintRect(&r);
        InsetRect(&r, 0, 1);
        if (pressed && i < third)
            break;
    }
    // Still in the last band's colour, these cover the side columns except two rows at each end.
    Line(bounds->left, SInt16(bounds->top + 2), bounds->left, SInt16(bounds->bottom - 3));
    Line(SInt16(bounds->right - 1), SInt16(bounds->top + 2), SInt16(bounds->right - 1), SInt16(bounds->bottom - 3));
    DisposeCTable(table);
    return true;
}

void DrawFace(const Rect *bounds, PavCtlErf *record, SInt16 state, SInt16, ControlRef control)
{
    const Rect &b = *bounds;
    // The low byte is compared as one value, while flags such as kPavFacUln are tested separately
    // by the faces that honour them. An unlisted value draws no lines.
    switch (record->face & 0xFF) {
    case kPavFacBev: DrawFaceBevl(b, record, state); break;
    case kPavFacRbv: DrawFaceRbev(b, record, state); break;
    case kPavFacSep: DrawFaceSepl(b, record, state); break;
    case kPavFacFrm: DrawFaceFram(b, record, state); break;
    case kPavFacPgs: DrawFacePrgs(b, record, state, control); break;
    case kPavFacPat: DrawFace_patt(b, record); break;
    default: break;
    }
}
