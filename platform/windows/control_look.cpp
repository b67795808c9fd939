// The theme's painting, on the raster painter of the Window Manager.
#include "platform/windows/control_look.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/windows/raster.h"

namespace {

// Paints with `draw` on the current port's pixels, confined to `painted`
// and to the pixels QuickDraw's own drawing may reach there: the pixel map,
// within the visible region (which an update narrows to what needs drawing)
// and the clip region.  Titles and icons go through QuickDraw and so meet the
// same region, and a control is never half drawn inside it.  The region is
// handed to `draw` a rectangle at a time; the painters work pixel by pixel,
// so every pixel inside comes out as one unclipped pass would leave it and no
// pixel outside is touched.  Each rectangle is marked changed.
void paintWithin(const Rect &painted, const std::function<void(const RasterCanvas &)> &draw)
{
    GrafPtr port = QDGetCurrentPort();
    PixMapHandle pm = GetPortPixMap(port);
    UInt32 *pixels = reinterpret_cast<UInt32 *>(GetPixBaseAddr(pm));
    // Without a base address nothing is painted and nothing is marked changed, so a port with no
    // pixels is a quiet no-op.
    if (!pixels)
        return;
    Rect bounds;
    GetPixBounds(pm, &bounds);
    Rect reach;
    if (!SectRect(&bounds, &painted, &reach))
        return;
    // `area` gathers the intersection while `rgn` is scratch for first the visible and then the
    // clip region. Both handles belong to this function, so a new early return below this point
    // has to dispose of them first.
    RgnHandle area = NewRgn(), rgn = NewRgn();
    RectRgn(area, &reach);
    GetPortVisibleRegion(port, rgn);
    SectRgn(area, rgn, area);
    GetPortClipRegion(port, rgn);
    SectRgn(area, rgn, area);
    const long pieces = QDRegionRectCount(area);
    for (long i = 0; i < pieces; i++) {
        Rect piece = QDRegionRect(area, i);
        QDAddRectToDirtyRegion(port, &piece);
        // `draw` runs once per rectangle, with the same `bounds` and a different clip. A painter
        // must therefore take its geometry from its own arguments, not from the clip, and must
        // leave nothing behind that changes the next run. The row stride is given in 32-bit
        // pixels, hence the division by 4.
        draw(RasterMakeCanvas(pixels, GetPixRowBytes(pm) / 4, bounds, piece));
    }
    DisposeRgn(rgn);
    DisposeRgn(area);
}

// A positive `by` moves all four edges outwards, the opposite sense to InsetRect. Painters that
// draw outside the rectangle they are given use it to widen the area passed to paintWithin.
Rect grown(const Rect &r, int by)
{
    return Rect{SInt16(r.top - by), SInt16(r.left - by), SInt16(r.bottom + by), SInt16(r.right + by)};
}

// Colours are 0x00RRGGBB, the layout LookRGB takes apart.
constexpr UInt32 kBlueTop = 0x0092C5F7, kBlueBottom = 0x003A8CE8, kBlueFrame = 0x002D5F9A;
constexpr UInt32 kPressedTop = 0x005E9FE0, kPressedBottom = 0x002468C0;
constexpr UInt32 kPlainTop = 0x00FFFFFF, kPlainBottom = 0x00E2E2E2, kPlainFrame = 0x00939393;
constexpr UInt32 kDimTop = 0x00F6F6F6, kDimBottom = 0x00EDEDED, kDimFrame = 0x00C4C4C4;

// `blue` matters in the normal state alone: pressed gives the dark blue set and disabled or
// inactive the dim set, whatever the caller passes. Painters that want a grey pressed look have to
// replace the colours afterwards.
void bodyColours(LookState s, bool blue, UInt32 *top, UInt32 *bottom, UInt32 *frame)
{
    switch (s) {
    case LookState::pressed: *top = kPressedTop, *bottom = kPressedBottom, *frame = 0x00204C80; return;
    case LookState::disabled:
    case LookState::inactive: *top = kDimTop, *bottom = kDimBottom, *frame = kDimFrame; return;
    case LookState::normal: break;
    }
    if (blue)
        *top = kBlueTop, *bottom = kBlueBottom, *frame = kBlueFrame;
    else
        *top = kPlainTop, *bottom = kPlainBottom, *frame = kPlainFrame;
}

// A glossy body: the gradient, a soft highlight over the upper half, the rim.
void glossy(const RasterCanvas &c, const Rect &r, int radius, UInt32 top, UInt32 bottom, UInt32 frame)
{
    // The order counts: the highlight lies over the gradient, and the rim comes last so that
    // neither covers it.
    RasterFillRoundRect(c, r, radius, top, bottom);
    Rect upper = r;
    upper.bottom = SInt16(r.top + (r.bottom - r.top) / 2);
    InsetRect(&upper, 2, 1);
    // Low bodies get no highlight. A body 20 high has an upper half of 10 rows, inset to rows 1 to
    // 8; one 5 high has a half of 2 rows, which the inset uses up.
    if (upper.bottom > upper.top)
        RasterFillRoundRect(c, upper, std::max(1, radius - 2), 0x00FFFFFF, 0x00FFFFFF, 70);
    RasterFrameRoundRect(c, r, radius, frame);
}

}  // namespace

RGBColor LookRGB(UInt32 color)
{
    // Multiplying by 0x0101 repeats the byte in both halves of the 16-bit component, so 0xC5
    // becomes 0xC5C5 and 0xFF reaches the full 0xFFFF. The mask drops the higher channels left
    // over after the shift.
    auto w = [](UInt32 b) { return UInt16((b & 0xFF) * 0x0101); };
    return RGBColor{w(color >> 16), w(color >> 8), w(color)};
}

// Changes the port's foreground colour and paints nothing itself; the colour stays in force for
// later QuickDraw drawing in that port.
void LookForeColor(UInt32 color)
{
    RGBColor rgb = LookRGB(color);
    RGBForeColor(&rgb);
}

void LookFill(const Rect &r, UInt32 color)
{
    paintWithin(r, [&](const RasterCanvas &c) { RasterFillRect(c, r, color); });
}

// The colour is mixed into the pixels already there, so calling this twice on the same area gives
// a stronger tint than calling it once.
void LookBlend(const Rect &r, UInt32 color, int alpha)
{
    paintWithin(r, [&](const RasterCanvas &c) { RasterBlendRect(c, r, color, alpha); });
}

void LookLine(double h0, double v0, double h1, double v1, UInt32 color, int alpha)
{
    // The margin leaves room for the soft edges of the line, for the fraction lost in the
    // conversion to integers and for the exclusive right and bottom edges. A line from h 10.5 to
    // 20.2 gets columns 8 to 22.
    Rect r{SInt16(std::min(v0, v1) - 2), SInt16(std::min(h0, h1) - 2), SInt16(std::max(v0, v1) + 3),
           SInt16(std::max(h0, h1) + 3)};
    paintWithin(r, [&](const RasterCanvas &c) { RasterLine(c, h0, v0, h1, v1, color, alpha); });
}

void LookRoundRect(const Rect &r, int radius, UInt32 top, UInt32 bottom, UInt32 frame)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillRoundRect(c, r, radius, top, bottom);
        RasterFrameRoundRect(c, r, radius, frame);
    });
}

void LookPushButton(const Rect &r, LookState state, bool isDefault)
{
    Rect body = r;
    body.bottom = SInt16(body.bottom - 1);  // room for the drop shadow
    paintWithin(r, [&](const RasterCanvas &c) {
        int radius = std::min(10, (body.bottom - body.top) / 2);
        Rect shadow = body;
        OffsetRect(&shadow, 0, 1);
        // The shadow is the body's outline moved down one row, painted first so that the body
        // covers all but its lowest edge. For `r` 20 high the body takes rows 0 to 18 and the
        // shadow shows in row 19.
        RasterFrameRoundRect(c, shadow, radius, 0x00000000, 28);
        UInt32 top, bottom, frame;
        bodyColours(state, isDefault && state == LookState::normal, &top, &bottom, &frame);
        glossy(c, body, radius, top, bottom, frame);
    });
}

// `on` shows in the normal state alone: a disabled or inactive button that is on looks the same as
// one that is off.
void LookBevelButton(const Rect &r, LookState state, bool on)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        UInt32 top, bottom, frame;
        bodyColours(on && state == LookState::normal ? LookState::pressed : state, false, &top, &bottom, &frame);
        // Replaces the blue pressed set from bodyColours with greys, so that a bevel button does
        // not turn blue. Being held down gets a darker grey than being on.
        if (on && state == LookState::normal)
            top = 0x00C8C8C8, bottom = 0x00B4B4B4, frame = 0x00808080;
        if (state == LookState::pressed)
            top = 0x00BDBDBD, bottom = 0x00A8A8A8, frame = 0x00707070;
        RasterFillRoundRect(c, r, 3, top, bottom);
        RasterFrameRoundRect(c, r, 3, frame);
    });
}

void LookCheckBox(const Rect &box, SInt32 value, LookState state)
{
    paintWithin(grown(box, 1), [&](const RasterCanvas &c) {
        bool on = value != 0;
        UInt32 top, bottom, frame;
        // Any non-zero value, mixed included, counts as on here and gives the blue body in the
        // normal state.
        bodyColours(state, on, &top, &bottom, &frame);
        glossy(c, box, 3, top, bottom, frame);
        if (!on)
            return;
        UInt32 mark = (state == LookState::disabled || state == LookState::inactive) ? 0x00909090 : 0x00FFFFFF;
        if (state == LookState::normal || state == LookState::pressed)
            mark = 0x00FFFFFF;
        double l = box.left, t = box.top, w = box.right - box.left, h = box.bottom - box.top;
        if (value == 2) {
            // The mixed mark is a bar two rows high, 3 pixels in from each side: in a 14 x 14 box,
            // rows 6 and 7 and columns 3 to 10. It is white in the normal state and grey in the
            // others, pressed included.
            RasterFillRect(c, Rect{SInt16(t + h / 2 - 1), SInt16(l + 3), SInt16(t + h / 2 + 1), SInt16(l + w - 3)},
                           state == LookState::normal ? 0x00FFFFFF : 0x00808080);
            return;
        }
        UInt32 ink = (state == LookState::normal || state == LookState::pressed) ? mark : 0x00707070;
        // Three passes half a pixel apart thicken the tick. In a 14 x 14 box the middle pass runs
        // from (3.36, 7.28) down to (6.02, 10.36) and up to (10.92, 3.36), as h and v.
        for (double d = -0.5; d <= 0.5; d += 0.5) {
            RasterLine(c, l + w * 0.24, t + h * 0.52 + d, l + w * 0.43, t + h * 0.74 + d, ink);
            RasterLine(c, l + w * 0.43, t + h * 0.74 + d, l + w * 0.78, t + h * 0.24 + d, ink);
        }
    });
}

// There is no mixed look: every non-zero value shows the dot.
void LookRadioButton(const Rect &box, SInt32 value, LookState state)
{
    paintWithin(grown(box, 1), [&](const RasterCanvas &c) {
        bool on = value != 0;
        UInt32 top, bottom, frame;
        bodyColours(state, on, &top, &bottom, &frame);
        RasterFillDisc(c, box, top, bottom, frame);
        if (on) {
            int w = box.right - box.left;
            // The dot is two fifths of the width but at least 4 pixels: a box 14 wide gives 5,
            // placed 4 pixels in from the left and top. The vertical offset also comes from the
            // width, so the box has to be square for the dot to sit in the middle.
            int d = std::max(4, w * 2 / 5);
            Rect dot{SInt16(box.top + (w - d) / 2), SInt16(box.left + (w - d) / 2), 0, 0};
            dot.bottom = SInt16(dot.top + d);
            dot.right = SInt16(dot.left + d);
            UInt32 ink = (state == LookState::normal || state == LookState::pressed) ? 0x00202020 : 0x00909090;
            RasterFillDisc(c, dot, ink, ink, ink);
        }
    });
}

void LookDownTriangle(SInt16 left, SInt16 top, SInt16 width, UInt32 color)
{
    // Each row is inset one more pixel on both sides, so width 7 gives rows of 7, 5, 3 and 1
    // pixels. An even width ends in an empty row, after one of 2 pixels.
    Rect r{top, left, SInt16(top + width / 2 + 1), SInt16(left + width)};
    paintWithin(r, [&](const RasterCanvas &c) {
        for (int i = 0; i <= width / 2; i++)
            RasterHLine(c, SInt16(left + i), SInt16(left + width - i), SInt16(top + i), color);
    });
}

void LookPopupButton(const Rect &r, LookState state)
{
    // The last row of `r` is kept for the shadow, as in LookPushButton.
    Rect body = r;
    body.bottom = SInt16(body.bottom - 1);
    paintWithin(r, [&](const RasterCanvas &c) {
        int radius = std::min(6, (body.bottom - body.top) / 2);
        Rect shadow = body;
        OffsetRect(&shadow, 0, 1);
        RasterFrameRoundRect(c, shadow, radius, 0x00000000, 28);
        UInt32 top, bottom, frame;
        bodyColours(state, false, &top, &bottom, &frame);
        glossy(c, body, radius, top, bottom, frame);
        // The arrows' section: blue while usable.
        Rect arrows = body;
        arrows.left = SInt16(body.right - 20);
        RasterCanvas ac = c;
        // Narrowing the clip instead of the shape keeps the body's own rounded corners at the
        // right end and gives the section a straight left edge.
        ac.clip.left = std::max(ac.clip.left, arrows.left);
        UInt32 at, ab, af;
        bodyColours(state, state == LookState::normal, &at, &ab, &af);
        // In the dim states the section keeps the body's colours, and just the dividing line and
        // the grey arrows set it apart.
        if (state == LookState::normal || state == LookState::pressed)
            glossy(ac, body, radius, at, ab, af);
        RasterVLine(c, arrows.left, SInt16(body.top + 1), SInt16(body.bottom - 1), af, 140);
        UInt32 ink = (state == LookState::normal || state == LookState::pressed) ? 0x00FFFFFF : 0x00A0A0A0;
        int cx = arrows.left + 10, cy = (body.top + body.bottom) / 2;
        // Both arrows grow from 1 to 7 pixels wide. The upper one has its tip at cy - 5 and its
        // base at cy - 2; the lower one mirrors it, with the tip at cy + 5 and the base at cy + 2.
        for (int i = 0; i < 4; i++) {
            RasterHLine(c, SInt16(cx - i), SInt16(cx + i + 1), SInt16(cy - 2 - 3 + i), ink);
            RasterHLine(c, SInt16(cx - i), SInt16(cx + i + 1), SInt16(cy + 2 + 3 - i), ink);
        }
    });
}

// The state is ignored, so a track looks the same in all of them.
void LookScrollTrack(const Rect &r, bool vertical, LookState)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillRect(c, r, 0x00F0F0F0);
        if (vertical) {
            // The shading fades inwards with alpha 22, 15 and 8. The opaque edge line drawn
            // afterwards covers the first step, which leaves the other two visible beside it.
            for (int i = 0; i < 3; i++)
                RasterVLine(c, SInt16(r.left + i), r.top, r.bottom, 0x00000000, 22 - i * 7);
            RasterVLine(c, r.left, r.top, r.bottom, 0x00B0B0B0);
        } else {
            for (int i = 0; i < 3; i++)
                RasterHLine(c, r.left, r.right, SInt16(r.top + i), 0x00000000, 22 - i * 7);
            RasterHLine(c, r.left, r.right, r.top, 0x00B0B0B0);
        }
    });
}

void LookScrollThumb(const Rect &r, bool vertical, LookState state)
{
    Rect t = r;
    // The thumb is set in 2 pixels across the track and 1 along it; the whole of `r` is still
    // marked changed.
    if (vertical)
        InsetRect(&t, 2, 1);
    else
        InsetRect(&t, 1, 2);
    paintWithin(r, [&](const RasterCanvas &c) {
        int radius = vertical ? (t.right - t.left) / 2 : (t.bottom - t.top) / 2;
        UInt32 top, bottom, frame;
        bool usable = state == LookState::normal || state == LookState::pressed;
        // A pressed thumb asks for the normal blue set to keep its frame colour, then gets its own
        // gradient below. bodyColours would otherwise give it the darker pressed set.
        bodyColours(usable ? LookState::normal : state, usable, &top, &bottom, &frame);
        if (state == LookState::pressed)
            top = 0x006AA8EC, bottom = 0x002B74D0;
        if (vertical) {
            // A horizontal gradient reads better across a vertical thumb: draw
            // column by column through thin rounded strips.
            RasterFillRoundRect(c, t, radius, top, bottom);
            RasterCanvas left = c;
            // The gradient still runs from top to bottom; the sideways effect comes from whitening
            // the left half. Cutting the clip at the middle while passing the whole shape keeps
            // the highlight within the rounded ends.
            left.clip.right = std::min<SInt16>(left.clip.right, SInt16(t.left + (t.right - t.left) / 2));
            RasterFillRoundRect(left, t, radius, 0x00FFFFFF, 0x00FFFFFF, 45);
            RasterFrameRoundRect(c, t, radius, frame);
        } else {
            glossy(c, t, radius, top, bottom, frame);
        }
    });
}

// The darker background follows `pressed`, not `state`; `state` decides the arrow's ink alone, so
// passing LookState::pressed without the flag shows an arrow that is not held down.
void LookScrollArrow(const Rect &r, bool vertical, bool towardsStart, LookState state, bool pressed)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillGradient(c, r, pressed ? 0x00B8B8B8 : 0x00FAFAFA, pressed ? 0x00A0A0A0 : 0x00DCDCDC);
        if (vertical) {
            RasterVLine(c, r.left, r.top, r.bottom, 0x00A8A8A8);
            RasterHLine(c, r.left, r.right, towardsStart ? SInt16(r.bottom - 1) : r.top, 0x00B8B8B8);
        } else {
            RasterHLine(c, r.left, r.right, r.top, 0x00A8A8A8);
            RasterVLine(c, towardsStart ? SInt16(r.right - 1) : r.left, r.top, r.bottom, 0x00B8B8B8);
        }
        UInt32 ink = (state == LookState::disabled || state == LookState::inactive) ? 0x00B0B0B0 : 0x00404040;
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Both directions fill the same four rows or columns, from centre - 2 to centre + 1.
        // Towards the start the tip is at -2 and the base at +1; the other way round these are
        // swapped.
        for (int i = 0; i < 4; i++) {
            if (vertical) {
                int row = towardsStart ? cy - 2 + i : cy + 1 - i;
                RasterHLine(c, SInt16(cx - i), SInt16(cx + i + 1), SInt16(row), ink);
            } else {
                int col = towardsStart ? cx - 2 + i : cx + 1 - i;
                RasterVLine(c, SInt16(col), SInt16(cy - i), SInt16(cy + i + 1), ink);
            }
        }
    });
}

void LookProgressBar(const Rect &r, double fraction, bool indeterminate, UInt32 phase, LookState state)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        int radius = std::min(6, (r.bottom - r.top) / 2);
        RasterFillRoundRect(c, r, radius, 0x00D0D0D0, 0x00F4F4F4);
        bool usable = state == LookState::normal || state == LookState::pressed;
        if (indeterminate) {
            RasterCanvas inner = c;
            Rect in = r;
            InsetRect(&in, 1, 1);
            // Keeps the stripes, which start and end beyond the bar, off the outermost pixels
            // where the frame goes.
            inner.clip.left = std::max(inner.clip.left, in.left);
            inner.clip.right = std::min(inner.clip.right, in.right);
            inner.clip.top = std::max(inner.clip.top, in.top);
            inner.clip.bottom = std::min(inner.clip.bottom, in.bottom);
            RasterFillRoundRect(inner, in, radius, usable ? kBlueTop : 0x00E8E8E8, usable ? kBlueBottom : 0x00C8C8C8);
            int h = r.bottom - r.top;
            // The stripes repeat every 16 pixels, so phase 16 looks like phase 0 and a rising
            // phase moves them to the right.
            int shift = int(phase % 16);
            // Each stripe is 8 slanted lines followed by a gap of 8, leaning right by the bar's
            // height. Starting a height and a period before the left edge leaves no bare corner:
            // with left 0, height 12 and phase 20, `x` runs -24, -8, 8 and so on.
            for (int x = r.left - h - 16 + shift; x < r.right; x += 16)
                for (int k = 0; k < 8; k++)
                    RasterLine(inner, x + k, r.bottom, x + k + h, r.top, 0x00FFFFFF, usable ? 70 : 90);
        } else {
            // This writes to the captured parameter, which is harmless when the painter runs for
            // several rectangles, since clamping a second time changes nothing.
            fraction = std::clamp(fraction, 0.0, 1.0);
            Rect done = r;
            InsetRect(&done, 1, 1);
            // Adding 0.5 rounds to the nearest pixel. A bar 100 wide has 98 inside its frame, so a
            // fraction of 0.25 gives 24.5 and fills 25.
            done.right = SInt16(done.left + int((done.right - done.left) * fraction + 0.5));
            // Under 2 pixels the radius would come out as 0, so a fraction near zero shows an
            // empty trough.
            if (done.right - done.left >= 2)
                glossy(c, done, std::min(radius, (done.right - done.left) / 2), usable ? kBlueTop : 0x00E0E0E0,
                       usable ? kBlueBottom : 0x00C0C0C0, usable ? 0x005080C0 : 0x00B0B0B0);
        }
        RasterFrameRoundRect(c, r, radius, 0x00909090);
    });
}

void LookFieldFrame(const Rect &r, LookState state)
{
    Rect f = grown(r, 1);
    paintWithin(f, [&](const RasterCanvas &c) {
        bool dim = state == LookState::disabled || state == LookState::inactive;
        RasterHLine(c, f.left, f.right, f.top, dim ? 0x00C8C8C8 : 0x00868686);
        RasterHLine(c, f.left, f.right, SInt16(f.bottom - 1), dim ? 0x00D8D8D8 : 0x00B8B8B8);
        RasterVLine(c, f.left, SInt16(f.top + 1), SInt16(f.bottom - 1), dim ? 0x00D0D0D0 : 0x00A8A8A8);
        RasterVLine(c, SInt16(f.right - 1), SInt16(f.top + 1), SInt16(f.bottom - 1), dim ? 0x00D0D0D0 : 0x00A8A8A8);
        // Unlike the frame, this faint shade falls inside `r`, on its first row. Contents painted
        // opaquely there afterwards cover it.
        if (!dim)
            RasterHLine(c, r.left, r.right, r.top, 0x00000000, 20);
    });
}

void LookFocusRing(const Rect &r)
{
    Rect ring = grown(r, 4);
    paintWithin(ring, [&](const RasterCanvas &c) {
        // A soft glow: strongest next to the field, fading outwards.
        static const int alpha[] = {0, 255, 190, 90};
        for (int i = 1; i <= 3; i++)
            RasterFrameRoundRect(c, grown(r, i), 1 + i, kLookFocus, alpha[i]);
    });
}

// Fill and frame are translucent black over whatever is there, so the background has to be
// repainted before the box is drawn again, or it gets darker each time.
void LookGroupBox(const Rect &r, bool primary)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillRoundRect(c, r, 5, 0x00000000, 0x00000000, primary ? 14 : 8);
        RasterFrameRoundRect(c, r, 5, 0x00000000, primary ? 50 : 35);
    });
}

void LookSeparator(const Rect &r)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        // The longer side gives the direction, and a square counts as horizontal.
        if (r.right - r.left >= r.bottom - r.top) {
            SInt16 v = SInt16((r.top + r.bottom) / 2);
            // Grey lies just before the middle and white on it: rows 10 and 11 for a rectangle
            // from 10 to 12. In a rectangle one row high the grey line is held inside, and both
            // fall on the same row.
            RasterHLine(c, r.left, r.right, SInt16(v - 1 < r.top ? r.top : v - 1), 0x00B4B4B4);
            RasterHLine(c, r.left, r.right, v, 0x00FFFFFF, 200);
        } else {
            SInt16 h = SInt16((r.left + r.right) / 2);
            RasterVLine(c, SInt16(h - 1 < r.left ? r.left : h - 1), r.top, r.bottom, 0x00B4B4B4);
            RasterVLine(c, h, r.top, r.bottom, 0x00FFFFFF, 200);
        }
    });
}

// Pressed alone changes the look; disabled and inactive placards are painted like normal ones.
void LookPlacard(const Rect &r, LookState state)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillGradient(c, r, state == LookState::pressed ? 0x00C0C0C0 : 0x00F8F8F8,
                           state == LookState::pressed ? 0x00B0B0B0 : 0x00E4E4E4);
        RasterHLine(c, r.left, r.right, r.top, 0x00A0A0A0);
        RasterHLine(c, r.left, r.right, SInt16(r.bottom - 1), 0x00A0A0A0);
        RasterVLine(c, r.left, r.top, r.bottom, 0x00A0A0A0);
        RasterVLine(c, SInt16(r.right - 1), r.top, r.bottom, 0x00A0A0A0);
    });
}

void LookWindowHeader(const Rect &r)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillGradient(c, r, 0x00FAFAFA, 0x00E6E6E6);
        RasterHLine(c, r.left, r.right, SInt16(r.bottom - 1), 0x00A8A8A8);
    });
}

void LookTab(const Rect &r, bool selected, bool first, bool last, LookState state)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        int radius = std::min(10, (r.bottom - r.top) / 2);
        UInt32 top, bottom, frame;
        // Pressed comes first, then selected: a selected tab takes the normal blue set even when
        // `state` is disabled or inactive, while the others follow their state.
        bodyColours(state == LookState::pressed ? LookState::pressed : (selected ? LookState::normal : state), selected,
                    &top, &bottom, &frame);
        if (!selected && state == LookState::normal)
            top = kPlainTop, bottom = kPlainBottom, frame = kPlainFrame;
        // Only the outer ends are round: paint a wider shape clipped to the tab.
        Rect shape = r;
        // Moves the rounded corners outside the tab, where the clip cuts them off. A middle tab
        // from 100 to 160 and 20 high has radius 10, so its shape runs from 88 to 172 and its
        // sides come out straight.
        if (!first)
            shape.left = SInt16(shape.left - radius - 2);
        if (!last)
            shape.right = SInt16(shape.right + radius + 2);
        RasterCanvas own = c;
        own.clip.left = std::max(own.clip.left, r.left);
        own.clip.right = std::min(own.clip.right, r.right);
        glossy(own, shape, radius, top, bottom, frame);
        // The widened shape's own left rim is clipped away, so the border with the previous tab is
        // drawn separately.
        if (!first)
            RasterVLine(c, r.left, SInt16(r.top + 1), SInt16(r.bottom - 1), frame, 150);
    });
}

// Translucent like LookGroupBox, so it too relies on a freshly painted background.
void LookTabPane(const Rect &r)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        RasterFillRoundRect(c, r, 5, 0x00000000, 0x00000000, 14);
        RasterFrameRoundRect(c, r, 5, 0x00000000, 55);
    });
}

void LookLittleArrows(const Rect &r, LookState state, SInt16 pressed)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        UInt32 top, bottom, frame;
        // The pressed state is turned into normal because just one half may look held down, and
        // `pressed` says which. A value other than 20 or 21 highlights neither.
        bodyColours(state == LookState::pressed ? LookState::normal : state, false, &top, &bottom, &frame);
        int radius = std::min(5, (r.right - r.left) / 2);
        glossy(c, r, radius, top, bottom, frame);
        SInt16 mid = SInt16((r.top + r.bottom) / 2);
        for (SInt16 half : {SInt16(20), SInt16(21)}) {
            if (pressed != half)
                continue;
            RasterCanvas part = c;
            if (half == 20)
                part.clip.bottom = std::min(part.clip.bottom, mid);
            else
                part.clip.top = std::max(part.clip.top, mid);
            // The whole body shape is painted through a clip cut at the middle, so the highlight
            // keeps the round outer corners and ends straight at the dividing line.
            RasterFillRoundRect(part, r, radius, kPressedTop, kPressedBottom, 160);
        }
        RasterHLine(c, SInt16(r.left + 1), SInt16(r.right - 1), mid, frame, 120);
        bool usable = state == LookState::normal || state == LookState::pressed;
        int cx = (r.left + r.right) / 2;
        // Three rows of 1, 3 and 5 pixels, mirrored about the middle. For a body from 0 to 22,
        // `mid` is 11: the up arrow takes rows 4 to 6 and the down arrow has its tip at 17 and its
        // base at 15.
        for (int i = 0; i < 3; i++) {
            UInt32 upInk = pressed == 20 ? 0x00FFFFFF : usable ? 0x00303030 : 0x00A8A8A8;
            UInt32 downInk = pressed == 21 ? 0x00FFFFFF : usable ? 0x00303030 : 0x00A8A8A8;
            RasterHLine(c, SInt16(cx - i), SInt16(cx + i + 1), SInt16((r.top + mid) / 2 - 1 + i), upInk);
            RasterHLine(c, SInt16(cx - i), SInt16(cx + i + 1), SInt16((mid + r.bottom) / 2 + 1 - i), downInk);
        }
    });
}

void LookChasingArrows(const Rect &r, UInt32 phase)
{
    paintWithin(r, [&](const RasterCanvas &c) {
        double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        // One pixel less than half the shorter side keeps the spoke ends within `r` and the figure
        // round in an oblong rectangle.
        double radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0 - 1;
        for (int i = 0; i < 12; i++) {
            // Twelve spokes stand 30 degrees apart, and each step of `phase` turns the figure by
            // one spoke, clockwise because v grows downwards. Phase 12 looks like phase 0.
            double a = (i + phase) * 3.14159265358979 / 6;
            // The spokes darken in the direction of turning, from alpha 40 at i = 0 through 137 at
            // i = 5 to 255 at i = 11, so the darkest one leads.
            int alpha = 40 + (i * 215) / 11;
            RasterLine(c, cx + std::cos(a) * radius * 0.45, cy + std::sin(a) * radius * 0.45, cx + std::cos(a) * radius,
                       cy + std::sin(a) * radius, 0x00303030, alpha);
        }
    });
}
