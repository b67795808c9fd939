/*
 * Chooses the mouse pointer for a read window and, over a button or clickable range, sets the
 * shared mouse region to that rectangle. WinRedCsr tries the buttons first, then the pane, then
 * falls back to the arrow. The hit tests work in local coordinates and hand back the rectangle
 * they matched; RegionToLocalRect converts it to global ones, which needs the window's port to be
 * current.
 */
#include "read_windows/read_cursor.h"

#include "platform/quickdraw/quickdraw.h"
#include "read_windows/read_controls.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"

namespace {

constexpr SInt16 kCsrArw = 0, kCsrTxt = 1, kCsrBtn = 6;

void RegionToLocalRect(WindowRef window, const Rect &local)
{
    if (!global_csr || !global_csr->mse_rgn)
        return;
    SetPortWindowPort(window);
    Point tl{local.top, local.left}, br{local.bottom, local.right};
    LocalToGlobal(&tl);
    LocalToGlobal(&br);
    SetRectRgn(global_csr->mse_rgn, tl.h, tl.v, br.h, br.v);
}

bool Considered(const WinRedRfc *record, SInt16 id)
{
    // Ids from kRedBtnPchEsc up depend on pch_shw alone; lower ones need a shown toolbar, and
    // kRedBtnPlc is left out even then.
    if (id >= kRedBtnPchEsc)
        return record->pch_shw != 0;
    return record->tbr_shw && id >= kRedBtnNew && id != kRedBtnPlc;
}

}  // namespace

Boolean WinRedCsr_button(WindowRef window, Point where, Rect *rect)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return false;
    Boolean found = false;
    for (SInt16 id = kRedBtnNew; id < kWinRedCtlCnt; id++) {
        ControlRef c = record->ctl[id];
        if (!c || !Considered(record, id) || !IsControlVisible(c))
            continue;
        Rect r;
        GetControlBounds(c, &r);
        if (id < kRedBtnPchEsc)
            WinAqaBtnRct(&r);
        // The loop runs on after a hit, so where two buttons overlap the higher id wins.
        if (r.right > r.left && PtInRect(where, &r)) {
            *rect = r;
            found = true;
        }
    }
    return found;
}

Boolean WinRedCsr_Url(WindowRef window, Point where, Rect *rect, SInt32 base, const PavLst *ranges, WEReference we)
{
    if (!ranges || !we)
        return false;
    const SInt16 line = WinGetHgt(window);
    for (const PavLstEmt *e = ranges->head; e; e = e->next) {
        // With base 400, a range starting at 10 with length 25 covers text offsets 410 to 435.
        const SInt32 start = WinRedRngStt(e) + base, end = start + SInt32(WinRedRngLen(e));
        LongPoint a{}, b{};
        SInt16 ha = 0, hb = 0;
        WEGetPoint(start, 0, &a, &ha, we);
        WEGetPoint(end, 0, &b, &hb, we);
        const Rect r{SInt16(a.v), SInt16(a.h), SInt16(a.v + line), SInt16(b.h)};
        if (CsrInnRct(window, where, &r)) {
            *rect = r;
            return true;
        }
    }
    return false;
}

void WinRedCsr(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
    Point global = mouse;
    LocalToGlobal(&global);
    Rect r;
    if (WinRedCsr_button(window, mouse, &r)) {
        CsrSetAlt(kCsrBtn);
        RegionToLocalRect(window, r);
    } else if (CsrInnRct(window, mouse, &record->rfc.lst.rect)) {
        if (!record->we || !WEAdjustCursor(global, global_csr ? global_csr->mse_rgn : nullptr, record->we))
            CsrSetAlt(kCsrTxt);
        // Tested after the text pointer is set, so that a clickable range overrides it. Header
        // ranges count from the start of the text, body ranges from bdy_ofs; r is filled only when
        // one of the calls returns true.
        if (!record->pch_mod && record->we &&
            (WinRedCsr_Url(window, mouse, &r, 0, record->hed_rng, record->we) ||
             WinRedCsr_Url(window, mouse, &r, SInt32(record->bdy_ofs), record->bdy_rng, record->we))) {
            CsrSetAlt(kCsrBtn);
            RegionToLocalRect(window, r);
        }
    } else {
        CsrSetAlt(kCsrArw);
    }
    SetPort(saved);
}
