/*
 * Picks the cursor for the mouse over a compose window by trying areas in a fixed order: the
 * toolbar's buttons, the ruler's divider, the area of the fields, and cursor 0 for everything
 * else. WinWrtCsr asks WinWrtCsr_button first, and the first area that holds the mouse decides.
 * Hits are tested in the window's local coordinates, while the button's rectangle goes into the
 * shared mouse region in global ones.
 */
#include "compose_windows/compose_cursor.h"

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_ruler.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "views/compose_services.h"

namespace {

constexpr int kWrtTolCtlCnt = 12;
constexpr SInt16 kCsrBtn = 6, kCsrDiv = 5, kCsrDivAlt = 10;

}  // namespace

Boolean WinWrtCsr_button(WindowRef window, Point where, Rect *rect)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->tolShw)
        return false;
    for (int i = 0; i < kWrtTolCtlCnt; i++) {
        ControlRef c = rfc->ctl[i];
        if (!c)
            continue;
        Rect r;
        GetControlBounds(c, &r);
        if (i != 1 && IsControlVisible(c) && r.right > r.left && PtInRect(where, &r)) {
            *rect = r;
            return true;
        }
    }
    return false;
}

void WinWrtCsr(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    // GetMouse and LocalToGlobal work in the current port, so the window's port stays set until
    // the button's corners are converted too.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
    Point global = mouse;
    LocalToGlobal(&global);
    Rect button;
    if (WinWrtCsr_button(window, mouse, &button)) {
        CsrSetAlt(kCsrBtn);
        Point tl{button.top, button.left}, br{button.bottom, button.right};
        LocalToGlobal(&tl);
        LocalToGlobal(&br);
        if (global_csr && global_csr->mse_rgn)
            SetRectRgn(global_csr->mse_rgn, tl.h, tl.v, br.h, br.v);
    } else if (WinWrtRulDivInnRct(window, mouse, nullptr)) {
        CsrSetAlt(WinWrtRulDivAlt() ? kCsrDivAlt : kCsrDiv);
    } else if (CsrInnRct(window, mouse, &rfc->rfc.lst.rect)) {
        bool taken = false;
        // Read-only fields and fields without a view are passed over; the walk ends at the first
        // field whose engine takes the cursor.
        if (rfc->doc)
            for (PavLstEmt *l = rfc->doc->head; l && !taken; l = l->next) {
                const auto *e = static_cast<const WegEmt *>(l->data);
                if (e->view && !e->readOnly)
                    taken = WEAdjustCursor(global, global_csr ? global_csr->mse_rgn : nullptr,
                                           static_cast<WEReference>(e->view));
            }
        if (!taken)
            CsrSetAlt(0);
    } else {
        CsrSetAlt(0);
    }
    SetPort(saved);
}
