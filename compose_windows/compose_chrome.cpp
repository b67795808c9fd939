#include "compose_windows/compose_chrome.h"

#include <cstdio>
#include <cstring>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/toolbox_wrappers.h"
#include "store/composed_documents.h"
#include "views/control_data_access.h"

namespace {

constexpr SInt16 kWrtTxtLst = 131;
constexpr SInt16 kWrtTolLbl = 40;  // first toolbar label of the list
constexpr SInt16 kWrtTolCnt = 7;
constexpr SInt16 kWrtFotLbl = 47;  // "bytes"
constexpr int kWrtCtlFotTxt = 16;  // the footer's size-text control

void WinWrtFnt_core(SInt16 size)
{
    const FntGbl *f = global_fnt[kFntApp];
    TextFont(f ? f->font : 0);
    TextSize(size);
    TextFace(0);
}

void WinWrtCol_core(UInt16 r, UInt16 g, UInt16 b)
{
    RGBColor c{r, g, b};
    RGBForeColor(&c);
}

// A band shaded from a light top to a slightly darker bottom.
void WinWrtBnd_core(const Rect &r)
{
    const int h = r.bottom - r.top;
    for (int y = 0; y < h; y++) {
        const UInt16 v = UInt16(0xF4F4 - (0x1818 * y) / (h ? h : 1));
        WinWrtCol_core(v, v, UInt16(v + 0x0404 > 0xFFFF ? 0xFFFF : v + 0x0404));
        MoveTo(r.left, SInt16(r.top + y));
        LineTo(SInt16(r.right - 1), SInt16(r.top + y));
    }
}

}  // namespace

SInt16 WinWrtTolHgt(const WinWrtRfc *rfc) { return rfc && rfc->tolShw ? SInt16(rfc->rfc.toolbarHeight) : 0; }

SInt16 WinWrtBarHgt(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return 0;
    return SInt16(8 + WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0) + (rfc->ftrShw ? kWrtFotHgt : 0));
}

Boolean WinWrtTolBtnRct(WindowRef window, SInt16 index, Rect *rect)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->tolShw || index < 0 || index >= kWrtTolCnt)
        return false;
    Rect all;
    GetWindowPortBounds(window, &all);
    const SInt16 height = WinWrtTolHgt(rfc);
    WinWrtFnt_core(11);
    SInt16 x = 8;
    const SInt16 bh = SInt16(height - 10 > 18 ? 22 : height - 6);
    const SInt16 by = SInt16((height - bh) / 2);
    for (SInt16 i = 0; i <= index; i++) {
        Str255 label;
        StrGetIdx(label, kWrtTxtLst, SInt16(kWrtTolLbl + i));
        if (!label[0]) {
            if (i == index)
                return false;
            continue;
        }
        const SInt16 w = SInt16(StringWidth(label) + 18);
        if (x + w > all.right - 8)
            return false;
        if (i == index) {
            *rect = Rect{by, x, SInt16(by + bh), SInt16(x + w)};
            return true;
        }
        x = SInt16(x + w + 6);
    }
    return false;
}

SInt16 WinWrtTolBtnAt(WindowRef window, Point where)
{
    // The drawn labels in order: Send, Send Later, Save (kept as a draft).
    static constexpr SInt16 kIds[kWrtTolCnt] = {8, 7, 6, -1, -1, -1, -1};
    for (SInt16 i = 0; i < kWrtTolCnt; i++) {
        Rect b;
        if (WinWrtTolBtnRct(window, i, &b) && PtInRect(where, &b))
            return kIds[i];
    }
    return -1;
}

void WinWrtTolDrw(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->tolShw)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    const Rect band{0, 0, SInt16(WinWrtTolHgt(rfc)), all.right};
    WinWrtBnd_core(band);
    WinWrtCol_core(0xA0A0, 0xA0A0, 0xA8A8);
    MoveTo(0, SInt16(band.bottom - 1));
    LineTo(all.right, SInt16(band.bottom - 1));
    // The buttons: labelled rounded boxes from the left.
    WinWrtFnt_core(11);
    for (SInt16 i = 0; i < kWrtTolCnt; i++) {
        Rect b;
        if (!WinWrtTolBtnRct(window, i, &b))
            continue;
        Str255 label;
        StrGetIdx(label, kWrtTxtLst, SInt16(kWrtTolLbl + i));
        WinWrtCol_core(0xFCFC, 0xFCFC, 0xFFFF);
        PaintRoundRect(&b, 8, 8);
        WinWrtCol_core(0x8C8C, 0x8C8C, 0x9494);
        FrameRoundRect(&b, 8, 8);
        WinWrtCol_core(0x3030, 0x3030, 0x3838);
        MoveTo(SInt16(b.left + 9), SInt16(b.top + (b.bottom - b.top) / 2 + 4));
        DrawString(label);
    }
    WinWrtCol_core(0, 0, 0);
}

void WinWrtFotTxt(WindowRef window, Str255 text)
{
    text[0] = 0;
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    long bytes = 0;
    if (const WegEmt *body = rfc->bdyFld)
        bytes = body->view ? long(WEGetTextLength(static_cast<WEReference>(body->view)))
                           : (FleWegGetTxt(body) ? long(GetHandleSize(FleWegGetTxt(body))) : 0);
    char out[64];
    const int n = rfc->sizLmt ? std::snprintf(out, sizeof out, "%ld / %ld", bytes, long(rfc->sizLmt))
                              : std::snprintf(out, sizeof out, "%ld", bytes);
    text[0] = UInt8(n);
    std::memcpy(text + 1, out, size_t(n));
}

void WinWrtFotDrw(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->ftrShw)
        return;
    Str255 size;
    WinWrtFotTxt(window, size);
    if (ControlRef text = rfc->ctl[kWrtCtlFotTxt]) {
        SetStaticTextText(text, size, true);
        return;
    }
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Rect all;
    GetWindowPortBounds(window, &all);
    const Rect f{SInt16(all.bottom - kWrtFotHgt), 0, all.bottom, SInt16(all.right - kWrtSclWid + 1)};
    WinWrtBnd_core(f);
    WinWrtCol_core(0xA0A0, 0xA0A0, 0xA8A8);
    MoveTo(0, f.top);
    LineTo(f.right, f.top);
    Str255 unit;
    StrGetIdx(unit, kWrtTxtLst, kWrtFotLbl);
    WinWrtFnt_core(10);
    WinWrtCol_core(0x3030, 0x3030, 0x3030);
    const SInt16 w = SInt16(StringWidth(size) + (unit[0] ? 4 + StringWidth(unit) : 0));
    MoveTo(SInt16(f.right - 10 - w), SInt16(f.bottom - 7));
    DrawString(size);
    if (unit[0]) {
        Move(4, 0);
        DrawString(unit);
    }
    WinWrtCol_core(0, 0, 0);
    SetPort(saved);
}
