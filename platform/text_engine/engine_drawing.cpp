// Drawing an instance: lines with their style runs, objects, the selection,
// the caret, the composition's underline and the drop caret; scrolling and
// the geometry calls that go with it.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/date_time.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/style_scrap.h"

namespace {

// Layout works in 32-bit coordinates but QuickDraw takes 16-bit ones. Pinning keeps far-off text
// on its own side of the view: a line at 40000 becomes 32766, where a plain cast would wrap it to
// -25536.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, SHRT_MIN + 1, SHRT_MAX - 1)); }

Rect viewRect(WEReference we)
{
    Rect r;
    WELongRectToRect(&we->view, &r);
    return r;
}

// Saves what drawing changes in the port and puts it back.
class PortScope {
public:
    // Switches to the instance's port, or stays in the current one if it has none, and reads the
    // state from whichever is then current. The saved clip is a copy that this object owns, so the
    // region savedClip() returns must not be disposed of or used after the scope ends.
    explicit PortScope(WEReference we)
    {
        GetPort(&savedPort_);
        if (we->port)
            SetPort(we->port);
        port_ = QDGetCurrentPort();
        font_ = GetPortTextFont(port_);
        size_ = GetPortTextSize(port_);
        face_ = GetPortTextFace(port_);
        mode_ = GetPortTextMode(port_);
        GetForeColor(&fore_);
        GetBackColor(&back_);
        GetPenState(&pen_);
        clip_ = NewRgn();
        GetClip(clip_);
    }
    ~PortScope()
    {
        // The instance's port is still current here, and these calls act on the current port, so
        // SetPort back to the caller's port has to come last.
        SetClip(clip_);
        DisposeRgn(clip_);
        SetPenState(&pen_);
        RGBForeColor(&fore_);
        RGBBackColor(&back_);
        TextFont(font_);
        TextSize(size_);
        TextFace(face_);
        TextMode(mode_);
        SetPort(savedPort_);
    }
    RgnHandle savedClip() const { return clip_; }

private:
    GrafPtr savedPort_ = nullptr;
    CGrafPtr port_ = nullptr;
    SInt16 font_, size_, mode_;
    Style face_;
    RGBColor fore_, back_;
    PenState pen_;
    RgnHandle clip_;
};

// Clips to the view (and the region given) within the port's own clip.
void clipToView(WEReference we, RgnHandle saved, RgnHandle extra)
{
    RgnHandle r = NewRgn();
    Rect v = viewRect(we);
    RectRgn(r, &v);
    // Intersecting with the clip found on entry keeps drawing inside whatever the caller had
    // already limited it to. SetClip copies the region, so r can be disposed of right after.
    SectRgn(r, saved, r);
    if (extra)
        SectRgn(r, extra, r);
    SetClip(r);
    DisposeRgn(r);
}

// Spans the view from edge to edge rather than the width of the text, so erasing it also clears
// what an earlier, longer line left behind. Line tops are relative to dest.top, which is why
// scrolling needs no new layout.
Rect lineRect(WEReference we, SInt32 line)
{
    const WELine &l = we->lines[size_t(line)];
    Rect v = viewRect(we);
    SInt32 top = we->dest.top + l.top;
    return Rect{clamp16(top), v.left, clamp16(top + l.height), v.right};
}

// The parts of lines that [start, end) covers, each as a rectangle.
template <typename F> void forEachRangeRect(WEReference we, SInt32 start, SInt32 end, F each)
{
    // With lines [0, 10) and [10, 20), the range 4 to 15 gives two rectangles: from the x of 4 to
    // the right edge, then from the x of 10 to the x of 15. The range 4 to 10 gives the first one
    // alone, as the check below stops at a last line that the range merely touches.
    if (start >= end || we->lines.empty())
        return;
    SInt32 first = WELineAt(we, start), last = WELineAt(we, end);
    Rect v = viewRect(we);
    for (SInt32 i = first; i <= last && i < SInt32(we->lines.size()); i++) {
        const WELine &l = we->lines[size_t(i)];
        SInt32 lineEnd = WELineEnd(we, i);
        if (i == last && end <= l.start && i != first)
            break;
        SInt32 a = std::max(start, l.start);
        SInt32 left = we->dest.left + WEOffsetToX(we, i, a);
        SInt32 right;
        // The right side follows the text when the range ends inside this line, or at the very end
        // of the last line, where no further line exists to continue on.
        if (end < lineEnd || (end == lineEnd && i + 1 == SInt32(we->lines.size())))
            right = we->dest.left + WEOffsetToX(we, i, end);
        else
            right = std::max<SInt32>(v.right, we->dest.right);  // the selection goes on past the line's end
        // Starting at the end of a line that is not the last one covers none of its characters, so
        // no strip is drawn beside it.
        if (i == first && start == lineEnd && i != last)
            continue;
        SInt32 top = we->dest.top + l.top;
        Rect r{clamp16(top), clamp16(left), clamp16(top + l.height), clamp16(right)};
        if (r.right > r.left)
            each(r);
    }
}

// Runs before the text, which is drawn over it in srcOr mode. With an invert hook nothing is
// painted here, because finishSelection hands the hook its region once the text is in place.
void paintSelectionBackground(WEReference we, SInt32 line)
{
    if (we->selStart == we->selEnd || !we->active || we->invertHook)
        return;
    SInt32 ls = we->lines[size_t(line)].start, le = WELineEnd(we, line);
    SInt32 a = std::max(we->selStart, ls), b = std::min(we->selEnd, le);
    // An empty overlap is let through when the selection starts at this line's end and goes on;
    // forEachRangeRect then decides what to show.
    if (a > b || (a == b && !(we->selEnd > le)))
        return;
    RGBColor hilite;
    GetPortHiliteColor(QDGetCurrentPort(), &hilite);
    RGBForeColor(&hilite);
    // The callback may be given rectangles of a neighbouring line, so they are matched by their
    // top and the others dropped.
    forEachRangeRect(we, a, std::min(we->selEnd, std::max(le, b)), [&](const Rect &r) {
        if (r.top == lineRect(we, line).top)
            PaintRect(&r);
    });
}

void drawLineText(WEReference we, SInt32 line)
{
    const WELine &l = we->lines[size_t(line)];
    SInt32 left = we->dest.left + WELineLeft(we, line);
    SInt32 baseline = we->dest.top + l.top + l.ascent;
    // Runs go to the draw-text hook whole: a tab ends its run (the next run
    // starts at the tab stop) and the line's return is the last byte of its
    // run, so that a hook can mark them.
    SInt32 runStart = -1, runEnd = -1;
    const WEStyle *runStyle = nullptr;
    SInt32 runX = 0;
    WEDrawTextProcPtr hook = we->drawTextHook ? we->drawTextHook : WEDefaultDrawText;
    bool ownHook = hook != WEDefaultDrawText;
    if (ownHook)
        we->text.handle();  // close the gap first: the walk below reads the text in place
    // Draws the pending bytes [runStart, runEnd) with one hook call and marks the run as empty.
    // With nothing pending it does nothing, so it can be called at each possible break.
    auto flush = [&]() {
        if (runStart < 0 || runEnd <= runStart || !runStyle)
            return;
        const WEStyle &s = *runStyle;
        TextFont(s.font);
        TextSize(s.size);
        TextFace(s.face);
        // srcOr adds the glyphs without clearing the pixels around them, which preserves the
        // selection background already painted.
        TextMode(srcOr);
        RGBForeColor(&s.color);
        MoveTo(clamp16(left + runX), clamp16(baseline));
        std::string scratch;
        const char *bytes;
        if (ownHook) {
            // A hook may compare the run with the text handle: give it the text itself.
            Handle h = we->text.handle();
            bytes = *h + runStart;
        } else {
            bytes = reinterpret_cast<const char *>(we->text.span(runStart, runEnd - runStart, scratch));
        }
        hook(bytes, runEnd - runStart, 0, 0, we);
        runStart = runEnd = -1;
    };
    WEWalkLine(we, line, [&](const WELineChar &c) {
        if (c.style->object) {
            // The text before the object must go out first, since the object ends that run. The
            // object's rectangle stands on the baseline and rises by its height.
            flush();
            WEObjectReference obj = c.style->object;
            Rect r{clamp16(baseline - obj->size.v), clamp16(left + c.x), clamp16(baseline),
                   clamp16(left + c.x + c.width)};
            if (WEHandlersOf(obj).drawHandler) {
                RGBColor black{0, 0, 0};
                RGBForeColor(&black);
                WEHandlersOf(obj).drawHandler(&r, obj);
            } else {
                RGBColor grey{0x8000, 0x8000, 0x8000};
                RGBForeColor(&grey);
                FrameRect(&r);
            }
            return true;
        }
        // Styles are compared by address. After a tab has flushed the run, runStart is -1, so the
        // next character opens a new run at its own x even in the same style: "ab", a tab and "cd"
        // are drawn as "ab" with the tab, then "cd" at the tab stop.
        if (runStyle != c.style || runStart < 0) {
            flush();
            runStyle = c.style;
            runStart = c.offset;
            runX = c.x;
        }
        runEnd = c.offset + c.bytes;
        if (we->text.at(c.offset) == 0x09)
            flush();
        return true;
    });
    // The walk ends without a closing break, so the last run is still pending.
    flush();
    // The composition: a thin line under it, a thick one under its converted
    // clause.
    if (we->inSession && we->inputLength > 0) {
        // The part of the composition on this line; one that wraps is underlined piece by piece as
        // each line is drawn.
        SInt32 a = std::max(we->inputStart, l.start),
               e = std::min(we->inputStart + we->inputLength, WELineEnd(we, line));
        if (a < e) {
            RGBColor black{0, 0, 0};
            RGBForeColor(&black);
            SInt32 x0 = we->dest.left + WEOffsetToX(we, line, a), x1 = we->dest.left + WEOffsetToX(we, line, e);
            // Under the baseline, inside the line (whose descent may be small).
            SInt16 y = clamp16(std::min(baseline + 2, we->dest.top + l.top + l.height - 2));
            Rect thin{y, clamp16(x0 + 1), SInt16(y + 1), clamp16(x1 - 1)};
            PaintRect(&thin);
            // inputCaret counts from inputStart: with inputStart 20, inputCaret 3 and
            // inputSelLength 4 the clause is 23 to 27, then cut to this line's part.
            SInt32 ca = we->inputStart + we->inputCaret, ce = ca + we->inputSelLength;
            ca = std::max(ca, a);
            ce = std::min(ce, e);
            if (ca < ce) {
                SInt32 cx0 = we->dest.left + WEOffsetToX(we, line, ca), cx1 = we->dest.left + WEOffsetToX(we, line, ce);
                Rect thick{y, clamp16(cx0 + 1), SInt16(y + 2), clamp16(cx1 - 1)};
                PaintRect(&thick);
            }
        }
    }
}

// The part of the selection's look that goes over the finished text: the invert hook when active,
// or an outline when inactive with weFOutlineHilite. The plain active hilite is already there from
// paintSelectionBackground.
void finishSelection(WEReference we, SInt32 line)
{
    if (we->selStart == we->selEnd)
        return;
    SInt32 ls = we->lines[size_t(line)].start, le = WELineEnd(we, line);
    if (we->selEnd < ls || we->selStart > le)
        return;
    Rect lr = lineRect(we, line);
    RgnHandle rgn = NewRgn(), one = NewRgn();
    // Only this line's part of the selection: the rest of a long selection
    // does not change how this line is drawn.
    forEachRangeRect(we, std::max(we->selStart, ls), std::min(we->selEnd, le), [&](const Rect &r) {
        if (r.top == lr.top) {
            RectRgn(one, &r);
            UnionRgn(rgn, one, rgn);
        }
    });
    if (we->active && we->invertHook) {
        we->invertHook(rgn, we);
    } else if (!we->active && WEFeature(we, weFOutlineHilite)) {
        // One outline around the whole selection, drawn a line at a time:
        // within this line it depends only on the lines beside it.
        const SInt32 from = std::max(we->selStart, we->lines[size_t(std::max<SInt32>(line - 1, 0))].start);
        // Taking in the lines above and below joins them into one region, so the frame has no edge
        // where the selection carries on. The line's clip then hides the neighbours' share of the
        // frame.
        const SInt32 to = std::min(we->selEnd, WELineEnd(we, std::min<SInt32>(line + 1, SInt32(we->lines.size()) - 1)));
        RgnHandle whole = WEGetHiliteRgn(from, to, we);
        RgnHandle clip = NewRgn(), lineClip = NewRgn();
        GetClip(clip);
        RectRgn(lineClip, &lr);
        // Cut with the clip in force, so the outline stays within the view and the update region;
        // that clip is put back after framing.
        SectRgn(lineClip, clip, lineClip);
        SetClip(lineClip);
        RGBColor hilite;
        GetPortHiliteColor(QDGetCurrentPort(), &hilite);
        RGBForeColor(&hilite);
        FrameRgn(whole);
        SetClip(clip);
        DisposeRgn(lineClip);
        DisposeRgn(clip);
        DisposeRgn(whole);
    }
    DisposeRgn(one);
    DisposeRgn(rgn);
}

void paintCaretAt(WEReference we, SInt32 offset)
{
    Rect r = WECaretRect(we, offset);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    PaintRect(&r);
}

// Repaints the line from nothing, each layer over the one before: erase, selection background,
// text, invert or outline, carets. A caret therefore disappears simply by redrawing its line with
// the flag off.
void drawLine(WEReference we, SInt32 line)
{
    Rect r = lineRect(we, line);
    Rect v = viewRect(we);
    if (r.bottom <= v.top || r.top >= v.bottom)
        return;
    if (we->eraseHook)
        we->eraseHook(&r, we);
    else
        EraseRect(&r);
    paintSelectionBackground(we, line);
    drawLineText(we, line);
    finishSelection(we, line);
    if (we->caretOn && we->selStart == we->selEnd && WELineAt(we, we->selStart) == line)
        paintCaretAt(we, we->selStart);
    if (we->dropCaretShown && we->dropCaret >= 0 && WELineAt(we, we->dropCaret) == line)
        paintCaretAt(we, we->dropCaret);
}

void drawLines(WEReference we, SInt32 first, SInt32 last, RgnHandle extra)
{
    // Nothing is drawn while weFInhibitRedraw is set, even if the caller passed an update region.
    if (WEFeature(we, weFInhibitRedraw) || we->lines.empty())
        return;
    PortScope scope(we);
    clipToView(we, scope.savedClip(), extra);
    for (SInt32 i = std::max<SInt32>(0, first); i <= last && i < SInt32(we->lines.size()); i++)
        drawLine(we, i);
    // Below the text.
    if (last >= SInt32(we->lines.size()) - 1) {
        // Reaching the last line also clears the space beneath it, which removes lines left over
        // when the text gets shorter. With the text ending at 120 in a view down to 200, 120 to
        // 200 is erased.
        Rect v = viewRect(we);
        SInt32 bottom = we->dest.top + WETextHeight(we);
        if (bottom < v.bottom) {
            Rect r{clamp16(std::max<SInt32>(bottom, v.top)), v.left, v.bottom, v.right};
            if (we->eraseHook)
                we->eraseHook(&r, we);
            else
                EraseRect(&r);
        }
    }
}

// The lines the view shows.
void visibleLines(WEReference we, SInt32 *first, SInt32 *last)
{
    SInt32 top = we->view.top - we->dest.top, bottom = we->view.bottom - we->dest.top;
    auto lo = std::upper_bound(we->lines.begin(), we->lines.end(), top,
                               [](SInt32 v, const WELine &l) { return v < l.top + l.height; });
    auto hi = std::lower_bound(we->lines.begin(), we->lines.end(), bottom,
                               [](const WELine &l, SInt32 v) { return l.top < v; });
    *first = SInt32(lo - we->lines.begin());
    *last = SInt32(hi - we->lines.begin()) - 1;
}

}  // namespace

void WEDefaultDrawText(const char *text, SInt32 length, Fixed, SInt16, WEReference)
{
    // Tabs and returns end their runs and draw nothing themselves.
    while (length > 0 && (text[length - 1] == 0x09 || text[length - 1] == 0x0D))
        length--;
    // DrawText takes a 16-bit count, hence the limit.
    if (length > 0)
        DrawText(text, 0, SInt16(std::min<SInt32>(length, 32767)));
}

SInt16 WEDefaultCharToPixel(const char *text, SInt32 length, Fixed, SInt32 offset, SInt16, SInt16, SInt16, WEReference)
{
    // TextWidth measures in the current port's font, size and face, so these must already be set
    // to the run's. An offset outside the text counts as its nearest end.
    offset = std::clamp<SInt32>(offset, 0, length);
    return offset > 0 ? TextWidth(text, 0, SInt16(std::min<SInt32>(offset, 32767))) : 0;
}

Rect WECaretRect(WEReference we, SInt32 offset)
{
    SInt32 line = WELineAt(we, offset);
    const WELine &l = we->lines[size_t(line)];
    SInt32 x = we->dest.left + WEOffsetToX(we, line, offset);
    // A caret at or past the right edge is pulled back to the last pixel column: with dest from 0
    // to 300, an x of 300 becomes 299.
    if (x >= we->dest.right && we->dest.right > we->dest.left)
        x = we->dest.right - 1;
    SInt32 top = we->dest.top + l.top;
    return Rect{clamp16(top), clamp16(x), clamp16(top + l.height), clamp16(x + 1)};
}

void WERedrawRange(WEReference we, SInt32 start, SInt32 end)
{
    if (we->lines.empty())
        return;
    // The ends may come in either order, and an empty range still redraws the whole line it is on,
    // which is how carets are drawn and removed.
    SInt32 first = WELineAt(we, std::min(start, end)), last = WELineAt(we, std::max(start, end));
    SInt32 vf, vl;
    visibleLines(we, &vf, &vl);
    drawLines(we, std::max(first, vf), std::min(last, vl), nullptr);
}

void WERedrawEdit(WEReference we, SInt32 line, SInt32 end)
{
    if (we->lines.empty())
        return;
    const SInt32 before = std::clamp<SInt32>(line - 1, 0, SInt32(we->lines.size()) - 1);
    WERedrawRange(we, we->lines[size_t(before)].start, end);
}

SInt32 WEParagraphEnd(WEReference we, SInt32 offset)
{
    // The answer lies just after the return: in "ab\rcd", offset 1 gives 3, while offset 3 finds
    // no further return and gives the length, 5.
    const SInt32 length = we->text.length();
    for (SInt32 at = std::max<SInt32>(offset, 0); at < length; at++)
        if (we->text.at(at) == '\r')
            return at + 1;
    return length;
}

void WERedrawAll(WEReference we) { WEUpdate(nullptr, we); }

void WEDrawCaret(WEReference we, bool on)
{
    if (we->caretOn == on)
        return;
    // Set before the redraw, which reads it to decide whether to paint the caret. With a range
    // selected the flag still changes, but there is nothing to draw.
    we->caretOn = on;
    if (we->selStart != we->selEnd)
        return;
    WERedrawRange(we, we->selStart, we->selStart);
}

void WEUpdate(RgnHandle updateRgn, WEReference we)
{
    if (!we)
        return;
    // Must come before visibleLines, which searches the line table.
    if (we->layoutDirty)
        WELayoutAll(we);
    SInt32 vf, vl;
    visibleLines(we, &vf, &vl);
    // With no line in view, the last line is named so that drawLines still erases the area below
    // the text; drawLine itself skips a line out of view.
    if (vl < vf)
        vf = vl = SInt32(we->lines.size()) - 1;
    drawLines(we, vf, vl, updateRgn);
}

void WEScrollToSelection(WEReference we)
{
    if (we->lines.empty())
        return;
    SInt32 offset = we->selEnd;
    SInt32 line = WELineAt(we, offset);
    const WELine &l = we->lines[size_t(line)];
    SInt32 top = we->dest.top + l.top, bottom = top + l.height;
    SInt32 x = we->dest.left + WEOffsetToX(we, line, offset);
    // A line too low is moved up just enough to show its bottom, but its top never leaves the
    // view: in a view from 0 to 100, a line from 90 to 110 moves by -10, and one from 90 to 250 by
    // -90 instead of -150.
    SInt32 dv = 0, dh = 0;
    if (top < we->view.top)
        dv = we->view.top - top;
    else if (bottom > we->view.bottom)
        dv = std::max<SInt32>(we->view.bottom - bottom, we->view.top - top);
    if (x < we->view.left)
        dh = we->view.left - x;
    else if (x >= we->view.right) {
        SInt32 width = we->view.right - we->view.left;
        // Leaves a quarter of the view's width free to the right, so that typing on does not
        // scroll at each character. In a view from 0 to 400, an x of 450 gives -150 and ends up at
        // 300.
        dh = we->view.right - x - width / 4;
        // Never past the destination's own left edge.
        if (we->dest.left + dh > we->view.left)
            dh = we->view.left - we->dest.left;
    }
    if (dv || dh)
        WEScroll(dh, dv, we);
}

void WEScroll(SInt32 hOffset, SInt32 vOffset, WEReference we)
{
    if (!we || (hOffset == 0 && vOffset == 0))
        return;
    // Scrolling moves the destination and leaves the view in place. The offset is kept even when
    // redrawing is inhibited, so a later update shows the new position.
    WEOffsetLongRect(&we->dest, hOffset, vOffset);
    if (WEFeature(we, weFInhibitRedraw))
        return;
    WEUpdate(nullptr, we);
}

RgnHandle WEGetHiliteRgn(SInt32 rangeStart, SInt32 rangeEnd, WEReference we)
{
    // The caller owns the result and must dispose of it; a null instance gives an empty region. It
    // is in the port's local coordinates.
    RgnHandle rgn = NewRgn();
    if (!we)
        return rgn;
    RgnHandle one = NewRgn();
    forEachRangeRect(we, std::min(rangeStart, rangeEnd), std::max(rangeStart, rangeEnd), [&](const Rect &r) {
        RectRgn(one, &r);
        UnionRgn(rgn, one, rgn);
    });
    DisposeRgn(one);
    return rgn;
}

// ---------------------------------------------------------------- caret and activation

void WEIdle(UInt32 *maxSleep, WEReference we)
{
    if (!we)
        return;
    UInt32 blink = GetCaretTime();
    if (maxSleep)
        *maxSleep = blink;
    if (!we->active || we->caretHidden || we->selStart != we->selEnd)
        return;
    UInt32 now = TickCount();
    // The unsigned difference stays right when the tick counter wraps: a caretTick of 0xFFFFFFF0
    // and a now of 5 give 21.
    if (now - we->caretTick >= blink) {
        we->caretTick = now;
        WEDrawCaret(we, !we->caretOn);
    }
}

SInt16 WEGetCaretState(WEReference we) { return (we && we->caretOn) ? 1 : 0; }

void WEHideCaret(WEReference we)
{
    if (!we)
        return;
    // Stays set until WEShowCaret: meanwhile WEIdle does not blink the caret and WEActivate leaves
    // it off.
    we->caretHidden = true;
    WEDrawCaret(we, false);
}

void WEShowCaret(WEReference we)
{
    if (!we)
        return;
    we->caretHidden = false;
    if (we->active) {
        // Restarting the interval gives the caret a full blink period before WEIdle turns it off.
        // An inactive instance just has the flag cleared, and WEActivate shows the caret later.
        we->caretTick = TickCount();
        WEDrawCaret(we, true);
    }
}

void WEActivate(WEReference we)
{
    if (!we || we->active)
        return;
    we->active = true;
    // Set directly rather than through WEDrawCaret, since the redraw at the end paints caret and
    // selection together from these flags.
    we->caretOn = !we->caretHidden;
    we->caretTick = TickCount();
    WEInlineActivated(we, true);
    WERedrawRange(we, we->selStart, we->selEnd);
}

void WEDeactivate(WEReference we)
{
    if (!we || !we->active)
        return;
    // Called while the instance still counts as active; the flags change afterwards, and the
    // redraw then shows the inactive look.
    WEInlineActivated(we, false);
    we->active = false;
    we->caretOn = false;
    WERedrawRange(we, we->selStart, we->selEnd);
}

Boolean WEIsActive(WEReference we) { return we && we->active; }
