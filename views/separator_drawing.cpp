/*
 * Draws bar separators, edit-text frames and focus rings straight into the current port, so the
 * caller sets the port first. The line and ring routines change the foreground colour and leave it
 * black instead of restoring the one they found.
 */
#include "views/separator_drawing.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "shell/colours.h"
#include "shell/window_globals.h"

namespace {

constexpr RGBColor kLinGry{0xCA00, 0xCA00, 0xCA00};
constexpr RGBColor kLinLgt{0xE000, 0xE000, 0xE000};
constexpr RGBColor kLinMid{0x8000, 0x8000, 0x8000};

void DrwLinCol(const Rect &r, SInt16 v, const RGBColor *colour)
{
    if (colour)
        RGBForeColor(colour);
    else
        ForeColor(blackColor);
    MoveTo(r.left, v);
    LineTo(r.right, v);
}

}  // namespace

void DrwLinBko(const Rect *rect, Boolean active)
{
    if (!rect)
        return;
    // With a bottom of 20 the lines fall at 18 and 19, the last two rows inside the rectangle.
    DrwLinCol(*rect, SInt16(rect->bottom - 2), active ? &kLinGry : &kLinLgt);
    DrwLinCol(*rect, SInt16(rect->bottom - 1), active ? nullptr : &kLinMid);
    ForeColor(blackColor);
}

void DrwBblRctBko(const Rect *rect, Boolean active)
{
    if (rect)
        (void)DrawThemeEditTextFrame(rect, active ? kThemeStateActive : kThemeStateInactive);  // drawing only
}

void DrwFcsRct(const Rect *rect, Boolean focused)
{
    if (!rect)
        return;
    Rect r = *rect;
    if (WinBasAqa())
        r.bottom--;
    RGBColor hil = ColGetHil();
    RGBForeColor(&hil);
    (void)DrawThemeFocusRect(&r, focused);  // drawing only
    ForeColor(blackColor);
}
