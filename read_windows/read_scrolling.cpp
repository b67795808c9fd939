/*
 * Turns scroll bar clicks, thumb drags, wheel turns and window growth into moves of the text pane,
 * keeping the bar's value and the text's offset in step. Arrow, page and wheel steps are left in
 * global_win by WinRedSclStpSet, picked up by WinRedCtlPrcScl, cut to the range by
 * WinRedCtlPrcScl_Adj and applied to the text by WinRedCtlPrcScl_post. The thumb sets the bar
 * directly and goes straight to that last call.
 */
#include "read_windows/read_scrolling.h"

#include <algorithm>

#include "platform/events/carbon_events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/scroll_values.h"
#include "store/preferences.h"
#include "views/live_thumb.h"

namespace {

bool PageAligned() { return global_prf && BitTst(global_prf->bits_b, kPrfB_RedSclEnd); }

// After the value changed by hand (thumb, wheel): the page keys follow.
void StatesAfterScroll(WindowRef window)
{
    WinRedCtlHilBarClc(window);
    WinRedCtlHilBar(window, IsWindowHilited(window));
    WinRedCtlShwNxt(window);
}

void ThumbMoved(WindowRef window, SInt32 movement)
{
    StatesAfterScroll(window);
    WinRedCtlPrcScl_post(window, movement);
}

}  // namespace

void WinRedSclStpSet(SInt32 step, SInt16 part)
{
    if (!global_win)
        return;
    global_win->scl_amount = UInt32(step);
    global_win->scl_part = part;
}

void WinRedConScl(ControlRef bar, Point where, SInt16 part)
{
    WindowRef window = bar ? GetControlOwner(bar) : nullptr;
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    if (part == kControlIndicatorPart) {
        WinRedCtlPrcSclLiv(bar, where, window);
    } else {
        const SInt32 line = WinGetHgt(window);
        LongRect view;
        WEGetViewRect(&view, record->we);
        // A page is one line short of the view, so a line of the old text stays in sight: a
        // 240-pixel view with 12-pixel lines steps 228.
        const SInt32 page = view.bottom - view.top - line;
        SInt32 step = 0;
        switch (part) {
        case kControlUpButtonPart: step = line; break;
        case kControlDownButtonPart: step = -line; break;
        case kControlPageUpPart: step = page; break;
        case kControlPageDownPart: step = -page; break;
        default: return;
        }
        // TrackControl hands its action procedure only the bar and the part, so the step must be
        // in global_win before tracking starts.
        WinRedSclStpSet(step, part);
        TrackControl(bar, where, WinRedCtlPrcScl);
    }
    if (CtlLngGetVal(bar) == 0)
        WinRedRsz(window);
}

void WinRedCtlPrcScl(ControlRef bar, SInt16 part)
{
    // Part 0 comes in while the pointer is off the part being held; scrolling pauses until it
    // returns.
    if (!bar || !part || !global_win)
        return;
    WindowRef window = GetControlOwner(bar);
    if (!WinRedRfcGet(window))
        return;
    const SInt32 step = WinRedCtlPrcScl_Adj(bar, SInt32(global_win->scl_amount));
    if (step)
        WinRedCtlPrcScl_post(window, step);
}

SInt32 WinRedCtlPrcScl_Adj(ControlRef bar, SInt32 step)
{
    const SInt32 v = CtlLngGetVal(bar), m = CtlLngGetMax(bar);
    SInt64 now = SInt64(v) - step;
    SInt32 taken = step;
    // With value 30 and step 50 the bar stops at 0 and 30 is answered. With value 90, maximum 100
    // and step -40 it stops at 100 and -10 is answered; page-aligned, the maximum rises to 130
    // instead and the full -40 is answered.
    if (now < 0) {
        now = 0;
        taken = v;
    } else if (now > m) {
        if (!PageAligned()) {
            now = m;
            taken = v - m;
        } else if (v == m) {
            now = m;
            taken = 0;
        } else {
            CtlLngSetMax(bar, SInt32(now));
        }
    }
    CtlLngSetVal(bar, SInt32(now));
    return taken;
}

void WinRedCtlPrcScl_post(WindowRef window, SInt32 step)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we || !step)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    WEScroll(0, step, record->we);
    SetPort(saved);
}

void WinRedCtlPrcSclLiv(ControlRef bar, Point where, WindowRef window)
{
    if (!bar || !WinRedRfcGet(window))
        return;
    LiveThumbTrack(bar, where, window, false, kControlIndicatorPart, [bar, window](SInt32 last, SInt32 value) {
        CtlLngSetVal(bar, value);
        // A thumb dragged from 100 to 140 gives -40, so the text moves up.
        ThumbMoved(window, last - value);
    });
}

OSStatus WinRedWhe(WindowRef window, UInt16 axis, SInt32 delta)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || axis != kEventMouseWheelAxisY)
        return eventNotHandledErr;
    SetPortWindowPort(window);
    // With 12-pixel lines a delta of -1 asks for -36 pixels. The part only has to be nonzero for
    // WinRedCtlPrcScl to act.
    WinRedSclStpSet(SInt32(WinGetHgt(window)) * delta * 3, delta >= 1 ? kControlUpButtonPart : kControlDownButtonPart);
    WinRedCtlPrcScl(record->rfc.lst.vScroll, global_win ? global_win->scl_part : 0);
    StatesAfterScroll(window);
    return noErr;
}

SInt16 WinRedGrwSnp(SInt16 height, SInt16 bars, SInt16 line)
{
    if (line <= 0)
        return height;
    // With 40 pixels of bars and 12-pixel lines, 305 becomes 300: 257 / 12 gives 21 whole lines,
    // 252 pixels, plus 8 and 40.
    return SInt16(((height - bars - 8) / line) * line + 8 + bars);
}

void WinRedGrw(WindowRef window, Point start)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->rfc.lst.vScroll)
        return;
    const SInt32 before = CtlLngGetVal(record->rfc.lst.vScroll);
    const SInt16 bars = WinRedTolGetHgt(window);
    Rect limits{1, 1, 0x7FFF, 0x7FFF};
    if (global_win)
        limits = Rect{1, 1, SInt16(global_win->scr_usable.bottom - global_win->scr_usable.top),
                      SInt16(global_win->scr_usable.right - global_win->scr_usable.left)};
    const long size = GrowWindow(window, start, &limits);
    if (!size)
        return;
    SInt16 h = SInt16(size >> 16);
    const SInt16 w = SInt16(size & 0xFFFF);
    if (record->obj_cnt == 0)
        h = WinRedGrwSnp(h, bars, WinGetHgt(window));
    SizeWindow(window, w, h, true);
    Rect port{};
    GetWindowPortBounds(window, &port);
    (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
    WinRedRsz(window);
    const SInt32 after = CtlLngGetVal(record->rfc.lst.vScroll);
    if (after != before) {
        // If the relayout moved the bar from 100 to 80, the old value is put back and the text
        // scrolled by 80 - 100 = -20. The value is read again so that the text moves by what the
        // bar really took.
        CtlLngSetVal(record->rfc.lst.vScroll, before);
        WinRedCtlPrcScl_post(window, after - CtlLngGetVal(record->rfc.lst.vScroll));
    }
}
