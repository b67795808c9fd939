#include "shell/window_toolbars.h"

#include <algorithm>

#include "platform/quickdraw/quickdraw.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"

SInt16 WinCtlTolCts(WindowRef window, Boolean flag)
{
    const WinRfc *rfc = WinRfcGet(window);
    if (!rfc || rfc->bare)
        return 0;
    UInt8 style = rfc->toolbarStyle;
    if ((style & 0x83) == 0x83)
        return flag ? 282 : 258;
    if (style & 0x02)
        return 280;
    if (style & 0x01)
        return 258;
    return 0;
}

SInt16 WinCtlTolTtlWid(WindowRef window, ConstStr255Param label)
{
    const WinRfc *rfc = WinRfcGet(window);
    if (!rfc || rfc->bare || !label)
        return 0;
    UInt8 style = rfc->toolbarStyle;
    if (style & 0x01 && !((style & 0x83) == 0x83))
        return 38;
    // The label (application font, 9 points) with room on each side; the
    // Aqua style's labels under their icons take at least the icon's width.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    SInt16 font = GetPortTextFont(GetWindowPort(window));
    SInt16 size = GetPortTextSize(GetWindowPort(window));
    TextFont(applFont);
    TextSize(9);
    SInt32 button = StringWidth(label) + 10;
    TextFont(font);
    TextSize(size);
    SetPort(saved);
    // Under an icon the label is centred and clipped two pixels in from
    // each side.
    if ((style & 0x83) == 0x83)
        button = std::max<SInt32>(48, button - 4);
    return SInt16(button);
}

namespace {

// Fits `count` buttons of their own widths (`wanted`) into the window's
// width: each gets what it wants and the rest is spare; when they need more
// than the width, each gets its share of it, nothing is spare, and `fits`
// says whether they need at most 5% more than there is.
void WinCtlTolClcOwn(WindowRef window, SInt16 count, const SInt16 *wanted, SInt16 *widths, SInt16 *spareWidth,
                     Boolean *fits)
{
    Rect port;
    GetWindowPortBounds(window, &port);
    const SInt32 width = port.right - port.left;
    SInt32 needed = 0;
    for (SInt16 i = 0; i < count; i++)
        needed += wanted[i];
    if (needed <= width) {
        std::copy(wanted, wanted + count, widths);
        *spareWidth = SInt16(width - needed);
        *fits = true;
        return;
    }
    // Too narrow: each keeps its share of the width (the stretched one
    // takes what the rounding leaves), nothing is spare.
    for (SInt16 i = 0; i < count; i++)
        widths[i] = SInt16(needed > 0 ? SInt32(wanted[i]) * width / needed : 0);
    *spareWidth = 0;
    *fits = width > 0 && double(needed) / double(width) <= 1.05;
}

}  // namespace

void WinCtlTolClcTtl(WindowRef window, SInt16 first, SInt16 last, WinCtlTolTtlFnc title, SInt16 *widths,
                     SInt16 *spareWidth, Boolean *fits)
{
    const WinRfc *rfc = WinRfcGet(window);
    if (!rfc || rfc->bare || !title || !widths || !spareWidth || !fits || first < 0 || last < first ||
        last - first >= kWinTolMax)
        return;
    SInt16 ids[kWinTolMax], wanted[kWinTolMax], given[kWinTolMax];
    SInt16 count = 0;
    for (SInt16 id = first; id <= last; id++) {
        widths[id] = 0;
        Str255 label;
        label[0] = 0;
        if (!title(window, id, label))
            continue;
        ids[count] = id;
        wanted[count++] = WinCtlTolTtlWid(window, label);
    }
    *spareWidth = 0;
    *fits = false;
    if (count == 0)
        return;
    WinCtlTolClcOwn(window, count, wanted, given, spareWidth, fits);
    for (SInt16 i = 0; i < count; i++)
        widths[ids[i]] = given[i];
}

void WinAqaBtnRct(Rect *rect)
{
    if (rect && WinBasAqa())
        InsetRect(rect, 4, 4);
}

void WinDitInt(WindowRef window, const FSSpec *file)
{
    if (!window)
        return;
    WinDitSet(window, false);
    if (file)
        (void)SetWindowProxyFSSpec(window, file);  // a window without its proxy icon still works
    else
        (void)RemoveWindowProxy(window);  // fails only for a null window
}
