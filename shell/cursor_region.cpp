/*
 * Sets the cursor and keeps global_csr->mse_rgn, a region in global coordinates that goes with it.
 * CsrSet resets the region to a wide square, then lets the front window's handler choose the
 * cursor or sets cursor 0. CsrInnRct and CsrInnRgn narrow the region: a hit replaces it with the
 * tested area, a miss cuts that area out.
 */
#include "shell/cursor_region.h"

#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/window_base.h"

namespace {

// The window's local point in global coordinates.
Point CsrGlb(WindowRef window, Point p)
{
    CGrafPtr old = nullptr;
    GetPort(&old);
    // LocalToGlobal works in the current port, so the window's port is set for it and the caller's
    // put back.
    SetPort(GetWindowPort(window));
    LocalToGlobal(&p);
    SetPort(old);
    return p;
}

bool CsrHasHdl(WindowRef w)
{
    if (!w || IsWindowCollapsed(w) || !(WinGetKnd(w) & 0x100))
        return false;
    WinRfc *rfc = WinRfcGet(w);
    return rfc && !rfc->bare && rfc->cursor;
}

}  // namespace

void CsrSetAlt(SInt16 index)
{
    if (!global_csr)
        return;
    if (index >= 0 && index < kCsrCnt && index != kCsrBsy && global_csr->csr[index])
        SetCursor(global_csr->csr[index]);
    // Set even when the index was refused above; only 0 leaves the flag alone, and CsrSet clears
    // it.
    if (index != 0)
        global_csr->dirty = 1;
}

void CsrSet()
{
    if (!global_csr)
        return;
    SetRectRgn(global_csr->mse_rgn, 0, 0, 2048, 2048);
    WindowRef w = FrontNonFloatingWindow();
    if (CsrHasHdl(w))
        WinRfcGet(w)->cursor(w);
    else if (global_csr->csr[0])
        SetCursor(global_csr->csr[0]);
    global_csr->dirty = 0;
}

bool CsrInnRct(WindowRef window, Point where, const Rect *rect)
{
    if (!global_csr || !window || !rect)
        return false;
    Point tl = CsrGlb(window, Point{rect->top, rect->left});
    Rect g = {tl.v, tl.h, SInt16(tl.v + (rect->bottom - rect->top)), SInt16(tl.h + (rect->right - rect->left))};
    RgnHandle r = NewRgn();
    if (!r)
        return false;
    RectRgn(r, &g);
    bool inside = PtInRect(where, rect);
    if (inside)
        CopyRgn(r, global_csr->mse_rgn);
    else
        DiffRgn(global_csr->mse_rgn, r, global_csr->mse_rgn);
    DisposeRgn(r);
    return inside;
}

bool CsrInnRgn(WindowRef window, Point where, RgnHandle rgn)
{
    if (!global_csr || !window || !rgn)
        return false;
    // The region is already global, unlike the rectangle of CsrInnRct, so here the point is
    // converted.
    bool inside = PtInRgn(CsrGlb(window, where), rgn);
    if (inside)
        CopyRgn(rgn, global_csr->mse_rgn);
    else
        DiffRgn(global_csr->mse_rgn, rgn, global_csr->mse_rgn);
    return inside;
}
