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

namespace {

constexpr SInt16 kWrtTxtLst = 131;
constexpr SInt16 kWrtTolLbl = 40;  // first toolbar label of the list
constexpr SInt16 kWrtTolCnt = 7;
constexpr SInt16 kWrtFotLbl = 47;  // "bytes"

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

void WinWrtCtsClcRct(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    const SInt16 top = SInt16(WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0));
    rfc->rulRct = Rect{SInt16(top - (rfc->rulShw ? kWrtRulHgt : 0)), 0, top, SInt16(all.right - kWrtSclWid)};
    rfc->rfc.lst.rect =
        Rect{top, 0, SInt16(all.bottom - (rfc->ftrShw ? kWrtFotHgt : 0)), SInt16(all.right - kWrtSclWid)};
    rfc->rfc.lst.headHeight = UInt16(top);
    const SInt16 cw = WinBasChrWid(kFntCmp);
    rfc->visClm = SInt16((rfc->rfc.lst.rect.right - rfc->rfc.lst.rect.left - 8) / (cw > 0 ? cw : 7));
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

void WinWrtRulDrw(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->rulShw)
        return;
    const Rect r = rfc->rulRct;
    WinWrtCol_core(0xF0F0, 0xF0F0, 0xF0F0);
    PaintRect(&r);
    WinWrtCol_core(0x7070, 0x7070, 0x7070);
    const SInt16 cw = WinBasChrWid(kFntCmp) > 0 ? WinBasChrWid(kFntCmp) : 7;
    for (SInt16 c = 0; 4 + c * cw < r.right; c++) {
        const SInt16 x = SInt16(4 + c * cw);
        MoveTo(x, SInt16(r.bottom - (c % 10 == 0 ? 8 : c % 5 == 0 ? 5 : 3)));
        LineTo(x, SInt16(r.bottom - 1));
    }
    // The wrap column as a small triangle.
    if (rfc->wrpClm > 0) {
        const SInt16 x = SInt16(4 + rfc->wrpClm * cw);
        WinWrtCol_core(0x2020, 0x5050, 0xC0C0);
        for (SInt16 i = 0; i < 5; i++) {
            MoveTo(SInt16(x - i), SInt16(r.top + 1 + i));
            LineTo(SInt16(x + i), SInt16(r.top + 1 + i));
        }
    }
    WinWrtCol_core(0xB0B0, 0xB0B0, 0xB0B0);
    MoveTo(0, SInt16(r.bottom - 1));
    LineTo(r.right, SInt16(r.bottom - 1));
    WinWrtCol_core(0, 0, 0);
}

void WinWrtFotDrw(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->ftrShw)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    const Rect f{SInt16(all.bottom - kWrtFotHgt), 0, all.bottom, SInt16(all.right - kWrtSclWid)};
    WinWrtBnd_core(f);
    WinWrtCol_core(0xA0A0, 0xA0A0, 0xA8A8);
    MoveTo(0, f.top);
    LineTo(all.right, f.top);
    // The document's size: the bytes of every field's text.
    UInt32 bytes = 0;
    if (rfc->doc)
        for (PavLstEmt *e = rfc->doc->head; e; e = e->next)
            if (Handle h = FleWegGetTxt(static_cast<WegEmt *>(e->data)))
                bytes += UInt32(GetHandleSize(h));
    Str255 unit;
    StrGetIdx(unit, kWrtTxtLst, kWrtFotLbl);
    char text[300];
    const int n = std::snprintf(text, sizeof text, "%lu %.*s", static_cast<unsigned long>(bytes), int(unit[0]),
                                reinterpret_cast<const char *>(unit + 1));
    WinWrtFnt_core(10);
    WinWrtCol_core(0x3030, 0x3030, 0x3030);
    MoveTo(SInt16(f.right - 8 - TextWidth(text, 0, SInt16(n))), SInt16(f.bottom - 7));
    DrawText(text, 0, SInt16(n));
    WinWrtCol_core(0, 0, 0);
}

void WinWrtDrwOut(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    // The scroll bar's column, until the bar itself is made.
    const Rect col{rfc->rfc.lst.rect.top, SInt16(all.right - kWrtSclWid), rfc->rfc.lst.rect.bottom, all.right};
    WinWrtCol_core(0xEEEE, 0xEEEE, 0xEEEE);
    PaintRect(&col);
    WinWrtCol_core(0xB0B0, 0xB0B0, 0xB0B0);
    MoveTo(col.left, col.top);
    LineTo(col.left, col.bottom);
    WinWrtCol_core(0, 0, 0);
}

SInt32 WinWrtSclVal(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !rfc->doc->head)
        return 0;
    const auto *first = static_cast<const WegEmt *>(rfc->doc->head->data);
    if (!first->view)
        return 0;
    LongRect d;
    WEGetDestRect(&d, static_cast<WEReference>(first->view));
    return SInt32(rfc->rfc.lst.rect.top) + 4 - d.top;
}

void WinWrtCtlPrcScl(WindowRef window, SInt16)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !global_win || !rfc->doc || !rfc->doc->tail)
        return;
    SInt32 amount = SInt32(global_win->scl_amount);
    global_win->scl_amount = 0;
    // Within the fields: never above the first one's place, never further
    // than the last one's end reaching the bottom of the text area.
    const SInt32 value = WinWrtSclVal(window);
    if (amount > value)
        amount = value;
    const auto *last = static_cast<const WegEmt *>(rfc->doc->tail->data);
    if (amount < 0 && last->view) {
        LongRect d;
        WEGetDestRect(&d, static_cast<WEReference>(last->view));
        const SInt32 room = d.bottom - (rfc->rfc.lst.rect.bottom - 4);
        amount = room <= 0 ? 0 : (-amount > room ? -room : amount);
    }
    if (!amount)
        return;
    WinWrtWegOfsAll(window, SInt16(amount));
    WinWrtWegAdjViw(window);
    InvalWindowRect(window, &rfc->rfc.lst.rect);
}
