/*
 * Adds up the height of a compose window's toolbar, ruler and footer, and keeps the footer's size
 * text current. Each function starts from the window's WinWrtRfc record and settles for zero, an
 * empty string or no drawing when there is none.
 */
#include "compose_windows/compose_chrome.h"

#include <cstdio>
#include <cstring>

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_footer.h"
#include "platform/text_engine/text_engine.h"
#include "store/composed_documents.h"
#include "views/compose_services.h"
#include "views/control_data_access.h"

SInt16 WinWrtTolHgt(const WinWrtRfc *rfc) { return rfc && rfc->tolShw ? SInt16(rfc->rfc.toolbarHeight) : 0; }

SInt16 WinWrtBarHgt(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return 0;
    return SInt16(8 + WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0) + (rfc->ftrShw ? kWrtFotHgt : 0));
}

void WinWrtFotTxt(WindowRef window, Str255 text)
{
    text[0] = 0;
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    long bytes = 0;
    // An open view gives the live length; without one the stored text is measured, and no text
    // counts as 0.
    if (const WegEmt *body = rfc->bdyFld)
        bytes = body->view ? long(WEGetTextLength(static_cast<WEReference>(body->view)))
                           : (FleWegGetTxt(body) ? long(GetHandleSize(FleWegGetTxt(body))) : 0);
    char out[64];
    const int n = rfc->sizLmt ? std::snprintf(out, sizeof out, "%ld / %ld", bytes, long(rfc->sizLmt))
                              : std::snprintf(out, sizeof out, "%ld", bytes);
    // Pascal string: the length goes in byte 0. Two longs and the separator stay well under 64
    // characters.
    text[0] = UInt8(n);
    std::memcpy(text + 1, out, size_t(n));
}

void WinWrtFotDrw(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    ControlRef text = rfc && rfc->ftrShw ? rfc->ctl[kWrtCtlTxt] : nullptr;
    if (!text)
        return;
    Str255 size;
    WinWrtFotTxt(window, size);
    // Stays in scope until the function returns, so it spans the text update.
    WrtFotTon tone(window);
    (void)SetStaticTextText(text, size, true);  // a redraw: the old text stays on failure
}
