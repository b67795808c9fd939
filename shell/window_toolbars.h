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
// Fits `count` buttons into the window's width.  Button width: 38 with
// icons, else the width of the widest label (string `index` of list
// `listId`, application font, 9 points) plus 10, on the Aqua style (labels
// under the icons) plus 6 and at least 48.  When they need more
// than the width, the buttons share it and `fits` says whether they need at
// most 5% more than there is.
void WinCtlTolClc(WindowRef window, SInt16 count, SInt16 listId, SInt16 index, SInt16 *buttonWidth, SInt16 *spareWidth,
                  Boolean *fits);
// The width a button of the window's toolbar style takes for `label`: 38
// with icons, else the label's width (application font, 9 points) plus 10,
// on the Aqua style plus 6 and at least 48.
SInt16 WinCtlTolTtlWid(WindowRef window, ConstStr255Param label);
// Fits `count` buttons of their own widths (`wanted`, from
// WinCtlTolTtlWid) into the window's width: each gets what it wants and the
// rest is spare; when they need more than the width, each gets its share
// of it, nothing is spare, and `fits` says whether they need at most 5%
// more than there is.
void WinCtlTolClcOwn(WindowRef window, SInt16 count, const SInt16 *wanted, SInt16 *widths, SInt16 *spareWidth,
                     Boolean *fits);
// Pulls a button's rectangle in by 4 pixels on each side when the Aqua layout
// is active; otherwise leaves it alone.
void WinAqaBtnRct(Rect *rect);
// Clears the modified mark and shows `file` as the window's proxy.
void WinDitInt(WindowRef window, const FSSpec *file);
