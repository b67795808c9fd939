#include "compose_windows/compose_view_toggles.h"

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_layout.h"
#include "compose_windows/compose_ruler.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "views/body_marks.h"
#include "views/compose_services.h"

namespace {

// Flips a part, notes it hidden or shown in the preferences, and changes the
// window's height by the part's (taller when it shows).
void toggle(WindowRef window, UInt8 *shown, UInt8 *hiddenPref, SInt16 height)
{
    *shown = *shown ? 0 : 1;
    if (global_prf)
        *hiddenPref = *shown ? 0 : 1;
    Rect all;
    GetWindowPortBounds(window, &all);
    const SInt16 change = *shown ? height : SInt16(-height);
    SizeWindow(window, SInt16(all.right - all.left), SInt16(all.bottom - all.top + change), true);
}

UInt8 *prefByte(UInt8 PrfGbl::*field)
{
    static UInt8 scratch = 0;  // no preferences record: the choice is not kept
    return global_prf ? &(global_prf->*field) : &scratch;
}

}  // namespace

void WinWrtMnuViw_Tol(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    toggle(window, &rfc->tolShw, prefByte(&PrfGbl::cmp_tbr_hidden), SInt16(rfc->rfc.toolbarHeight));
}

void WinWrtMnuViw_Rul(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    toggle(window, &rfc->rulShw, prefByte(&PrfGbl::cmp_ruler_hidden), kWrtRulHgt);
}

void WinWrtMnuViw_Fot(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    toggle(window, &rfc->ftrShw, prefByte(&PrfGbl::cmp_footer_hidden), kWrtFotHgt);
    rfc->rfc.footerHeight = rfc->ftrShw ? kWrtFotHgt : 0;
}

void WinWrtMnuViw(WindowRef window, UInt32 command)
{
    if (!WinWrtGet(window))
        return;
    const UInt32 which = command - kMnuCmdQut;
    if (which == 95)
        WinWrtMnuViw_Tol(window);
    else if (which == 96)
        WinWrtMnuViw_Rul(window);
    else if (which == 97)
        WinWrtMnuViw_Fot(window);
    else
        return;
    // The fields follow the text area's new top; the bars and the scroll
    // bar their new places.
    WinWrtRsz(window);
    WinWrtCtlShw(window);
    if (which == 96) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(window);
        WinWrtWegIlm(window, 1);  // text past the wrap column is marked only under the ruler
        SetPort(saved);
    }
    WinBasMnuAdj();
}
