// Toolbar helpers of the window base: the buttons' control definition by the
// window's toolbar style, fitting a row of buttons into the window's width,
// and the Aqua inset of a button rectangle.  Also the modified mark and
// proxy file of a document window.
#pragma once

#include "platform/files/files.h"
#include "platform/windows/windows.h"

// Control definition id of the toolbar buttons: 282 (flag) or 258 for the
// Aqua style, 280 for labels, 258 for icons, 0 for no valid style.
SInt16 WinCtlTolCts(WindowRef window, Boolean flag);
// The width a button of the window's toolbar style takes for `label`: 38
// with icons, else the label's width (application font, 9 points) plus 10,
// on the Aqua style plus 6 and at least 48.
SInt16 WinCtlTolTtlWid(WindowRef window, ConstStr255Param label);
// The most buttons a toolbar fits at once.
constexpr SInt16 kWinTolMax = 24;
// The title button `id` of a window's toolbar shows (what sizes it, the
// widest where a button shows more than one); false for a button the window
// does not show, which takes no width.
using WinCtlTolTtlFnc = Boolean (*)(WindowRef window, SInt16 id, Str255 title);
// Fits the window's toolbar buttons `first` to `last` (at most kWinTolMax)
// into its width, each as wide as its own title asks (WinCtlTolTtlWid):
// `widths` by id (0 for those not shown), the width left over for the
// stretched button, and whether the titles still fit beside the icons.
// When they need more than the width, each gets its share of it, nothing
// is spare, and `fits` says whether they need at most 5% more than there
// is.
void WinCtlTolClcTtl(WindowRef window, SInt16 first, SInt16 last, WinCtlTolTtlFnc title, SInt16 *widths,
                     SInt16 *spareWidth, Boolean *fits);
// Pulls a button's rectangle in by 4 pixels on each side when the Aqua layout
// is active; otherwise leaves it alone.
void WinAqaBtnRct(Rect *rect);
// Clears the modified mark and shows `file` as the window's proxy.
void WinDitInt(WindowRef window, const FSSpec *file);
