/*
 * Computes the rectangle of each folder-window control from the port bounds, the shown bars and
 * the mailbox. Toolbar, filter bar and column header stack down from the top, while the footer and
 * the horizontal scroll bar share the bottom strip. WinFolCtlClcAll drives the rest: it goes
 * through the header items and then the toolbar buttons from left to right, each call returning
 * the step to the next x, so the order of the ids matters. WinFolCtlClcTolInt has to split the
 * toolbar's width before a button can be placed.
 */
#include "folder_windows/folder_layout.h"

#include <algorithm>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "platform/quickdraw/geometry.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"

namespace {

constexpr SInt16 kFolSclW = 15;      // the scroll-bar column, less its shared pixel
constexpr SInt16 kFolFotH = 15;      // the footer strip
constexpr SInt16 kFolFotW = 180;     // the footer text's width beside a horizontal bar
constexpr SInt16 kFolExtRstW = 117;  // Reset and Extract from the right edge
constexpr SInt16 kFolExtExtW = 70;
constexpr SInt16 kFolExtH = 26;
constexpr SInt16 kFolTolLst = 129;  // the toolbar titles: items 8 to 17 for buttons 9 to 18
constexpr SInt16 kFolTolCmp = 131;  // the compose texts: item 9 names sending (Draft's Check)

Rect WinFolPotRct(WindowRef window)
{
    Rect p{};
    GetWindowPortBounds(window, &p);
    return p;
}

UInt16 WinFolTocMbxIdd(const WinFolRfc *fol) { return fol && fol->toc && fol->toc->mbx ? fol->toc->mbx->id : 0; }

// Takes left, top, right, bottom, whereas Rect stores top, left, bottom, right.
Rect WinFolRctMak(SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) { return Rect{top, left, bottom, right}; }

}  // namespace

void WinFolBarHgt(const WinFolRfc *fol, SInt16 *tb, SInt16 *qf, SInt16 *hd)
{
    *tb = fol && fol->barShw[kFolBarTol] ? SInt16(fol->rfc.toolbarHeight) : 0;
    *qf = fol && fol->barShw[kFolBarQfl] ? SInt16(fol->rfc.barHeight) : 0;
    *hd = fol && fol->barShw[kFolBarHdr] ? SInt16(fol->rfc.columnHeaderHeight) : 0;
}

// Ten ids less the filler and kFolCtlJst make the usual 8. Trash also loses kFolCtlTrs (7), Draft
// loses kFolCtlTpl, kFolCtlRpl and kFolCtlFwd (5), and kMbxIdnJustRcvd gains kFolCtlJst (9). A
// change in WinFolTolShn has to be matched here.
SInt16 WinFolTolCnt(WindowRef window)
{
    switch (WinFolTocMbxIdd(WinFolGet(window))) {
    case kMbxIdnTrash: return 7;
    case kMbxIdnDraft: return 5;
    case kMbxIdnJustRcvd: return 9;
    default: return 8;
    }
}

// In a port 500 wide and 400 high with 48 pixels of bars, the vertical bar covers 485 to 501
// across and 63 to 386 down, the horizontal one 180 to 486 across and 385 to 401 down. Each
// reaches one pixel past the port's edge, and the 15 pixels below the bars are left for the
// switch.
void WinFolCtlClcScl(Rect *vertical, Rect *horizontal, WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    const Rect p = WinFolPotRct(window);
    SInt16 tb, qf, hd;
    WinFolBarHgt(fol, &tb, &qf, &hd);
    *vertical =
        WinFolRctMak(SInt16(p.right - kFolSclW), SInt16(tb + qf + hd + 15), SInt16(p.right + 1), SInt16(p.bottom - 14));
    if (fol && fol->hriNon)
        *horizontal = Rect{0, 0, 0, 0};
    else
        *horizontal = WinFolRctMak(kFolFotW, SInt16(p.bottom - kFolFotH), SInt16(p.right - 14), SInt16(p.bottom + 1));
}

void WinFolCtlClcSws(Rect *rect, WindowRef window)
{
    const Rect p = WinFolPotRct(window);
    SInt16 tb, qf, hd;
    WinFolBarHgt(WinFolGet(window), &tb, &qf, &hd);
    const SInt16 y = SInt16(tb + qf + hd);
    *rect = WinFolRctMak(SInt16(p.right - kFolSclW), SInt16(y - 1), SInt16(p.right + 1), SInt16(y + 15));
}

void WinFolCtlClcItm(Rect *rect, WindowRef window, SInt16 id, SInt16 x, SInt16 *width)
{
    const WinFolRfc *fol = WinFolGet(window);
    const Rect p = WinFolPotRct(window);
    SInt16 tb, qf, hd;
    WinFolBarHgt(fol, &tb, &qf, &hd);
    // With no bar above it, the header's top line falls just outside the port.
    const SInt16 top = tb + qf == 0 ? SInt16(-1) : SInt16(tb + qf);
    const SInt16 height = fol ? SInt16(fol->rfc.columnHeaderHeight) : 0;
    const SInt16 limit = SInt16(p.right - 1 - kFolSclW);  // the last column ends at the scroll-bar column
    const int cw = WinBasChrWid(kFntLst);
    int w = 0;
    if (id == kFolCtlSrt) {
        w = kFolSclW;
    } else if (id == kFolCtlHdrSiz) {
        w = limit - x;
    } else {
        const Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
        const bool threads = mbx && FleMbxIssThd(mbx);
        if (!threads && id == kFolCtlDsp) {
            *rect = WinFolRctMak(x, top, x, SInt16(top + height));
            *width = 0;
            return;
        }
        if (!threads && id == kFolCtlHdrSbj)
            w = 3 * cw;  // the subject takes the status column's place
        // A stored width of 0 adds nothing. With cw 6 and k 4 the column gets 6 * 5 = 30, which
        // the extra pixel below makes 31.
        const UInt16 k = fol ? WinFolLstClmWid(fol->clmWid, id - 1) : 0;
        if (k)
            w += cw * (k + 1);
        // With limit 484 and x 480, a 30-pixel column shrinks to 4 and ends up as 5; the next one
        // starts at 485, where the negative remainder is raised to 0.
        if (x + w > limit)
            w = limit - x;
    }
    w = std::max(w, 0);  // a window narrower than its columns squeezes them to nothing
    if (w)
        w += 1;  // neighbours share one pixel of frame
    // The sort button ignores the running x and sits in the scroll-bar column: w is 16 here, so
    // with the port's right edge at 500 it covers 485 to 501.
    if (id == kFolCtlSrt)
        x = SInt16(p.right - w + 1);
    *rect = WinFolRctMak(x, top, SInt16(x + w), SInt16(top + height));
    *width = SInt16(w);
}

void WinFolTolTtl(WindowRef window, SInt16 id, Str255 title)
{
    if (id == kFolCtlChk && WinFolTocMbxIdd(WinFolGet(window)) == kMbxIdnDraft)
        WinBasStrGet(title, kFolTolCmp, 9);
    else
        WinBasStrGet(title, kFolTolLst, SInt16(id - 1));
}

Boolean WinFolTolShn(WindowRef window, SInt16 id)
{
    const UInt16 mbx = WinFolTocMbxIdd(WinFolGet(window));
    switch (id) {
    case kFolCtlTpl:
    case kFolCtlRpl:
    case kFolCtlFwd: return mbx != kMbxIdnDraft;
    case kFolCtlFil: return false;
    case kFolCtlTrs: return mbx != kMbxIdnTrash;
    case kFolCtlJst: return mbx == kMbxIdnJustRcvd;
    default: return id >= kFolCtlNew && id <= kFolCtlJst;
    }
}

void WinFolCtlClcTolInt(WindowRef window, SInt16 widths[kFolCtlCnt], SInt16 *spareWidth, Boolean *fits)
{
    WinCtlTolClcTtl(
        window, kFolCtlNew, kFolCtlJst,
        [](WindowRef w, SInt16 id, Str255 title) {
            if (!WinFolTolShn(w, id))
                return Boolean(false);
            WinFolTolTtl(w, id, title);
            return Boolean(true);
        },
        widths, spareWidth, fits);
}

void WinFolCtlClcTol(Rect *rect, WindowRef window, SInt16 id, SInt16 x, SInt16 *width, UInt16 *contents,
                     SInt16 buttonWidth, SInt16 spareWidth, Boolean fits)
{
    const WinFolRfc *fol = WinFolGet(window);
    const Rect p = WinFolPotRct(window);
    const UInt16 mbx = WinFolTocMbxIdd(fol);
    const bool draft = mbx == kMbxIdnDraft, trash = mbx == kMbxIdnTrash, jst = mbx == kMbxIdnJustRcvd;
    // A step of -1 stands for the button's own width. Only the filler sets 0, because it sits at
    // the right edge and must not push the following buttons along.
    SInt16 w = buttonWidth, step = -1;
    switch (id) {
    case kFolCtlTpl:
    case kFolCtlRpl:
    case kFolCtlFwd: w = draft ? SInt16(0) : buttonWidth; break;
    case kFolCtlFil:
        x = SInt16(p.right - spareWidth);
        w = spareWidth;
        step = 0;
        break;
    case kFolCtlTrs: w = trash ? SInt16(0) : buttonWidth; break;
    // The last shown button stretches to the filler: with the port's right edge at 600, a spare
    // width of 20 and x 490 it gets 90. That button is kFolCtlChk, except in kMbxIdnJustRcvd,
    // where kFolCtlJst takes its place.
    case kFolCtlChk: w = jst ? buttonWidth : SInt16(p.right - x - spareWidth); break;
    case kFolCtlJst: w = jst ? SInt16(p.right - x - spareWidth) : SInt16(0); break;
    default: break;
    }
    w = std::max<SInt16>(w, 0);
    const SInt16 tbh = fol ? SInt16(fol->rfc.toolbarHeight) : 0;
    *rect = WinFolRctMak(x, 0, SInt16(x + w), tbh);
    *width = step < 0 ? w : step;
    // The contents by toolbar style and fit; pop-up buttons get their triangle,
    // the last two buttons a centred icon.
    const UInt8 style = fol ? fol->rfc.toolbarStyle : 0;
    // This base value stays for style 0x83 when the titles do not fit, and for styles other than
    // 0x82 and 0x83.
    UInt16 c = 0x102;
    if (style == 0x83 && fits)
        c = 0x11A;
    else if (style == 0x82)
        c = 0x118;
    if (id == kFolCtlTpl || id == kFolCtlMov)
        c |= 0x20;
    if (id == kFolCtlChk || id == kFolCtlJst)
        c |= 0x100;
    *contents = c;
}

void WinFolCtlClcExt(Rect *rect, WindowRef window, SInt16 id)
{
    const Rect p = WinFolPotRct(window);
    SInt16 tb, qf, hd;
    WinFolBarHgt(WinFolGet(window), &tb, &qf, &hd);
    // With the port's right edge at 500, Reset spans 383 to 430 and Extract 430 to 500; the inset
    // leaves 387 to 426 and 434 to 496, 8 pixels apart.
    const SInt16 left = SInt16(p.right - (id == kFolCtlQflRst ? kFolExtRstW : kFolExtExtW));
    const SInt16 right = id == kFolCtlQflRst ? SInt16(p.right - kFolExtExtW) : p.right;
    *rect = WinFolRctMak(left, tb, right, SInt16(tb + kFolExtH - 1));
    InsetRect(rect, 4, 4);  // the Aqua inset of a push button
}

void WinFolCtlClcFot(Rect *rect, WindowRef window, SInt16 id)
{
    const WinFolRfc *fol = WinFolGet(window);
    const Rect p = WinFolPotRct(window);
    // Without a horizontal bar the footer runs up to the scroll-bar column; with one it stops at
    // 180, where that bar begins.
    const SInt16 f = fol && fol->hriNon ? SInt16(p.right - kFolSclW) : kFolFotW;
    if (id == kFolCtlFtrLin)
        *rect = WinFolRctMak(0, SInt16(p.bottom - kFolFotH), f, SInt16(p.bottom - 14));
    else
        *rect = WinFolRctMak(0, SInt16(p.bottom - 14), f, p.bottom);
}

void WinFolCtlClcAll(Rect rects[kFolRctCnt], UInt16 contents[kFolCtlCnt], WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    // Only the toolbar buttons get flags below, so the other entries have to be zeroed here.
    for (int i = 0; i < kFolCtlCnt; i++)
        contents[i] = 0;
    WinFolCtlClcScl(&rects[kFolRctVsc], &rects[kFolRctHsc], window);
    WinFolCtlClcSws(&rects[kFolCtlQfl], window);
    SInt16 x = fol ? fol->rfc.lst.rect.left : 0, w = 0;
    for (SInt16 id = kFolCtlHdrMrk; id <= kFolCtlSrt; id++) {
        WinFolCtlClcItm(&rects[id], window, id, x, &w);
        x = SInt16(x + w);
    }
    SInt16 b[kFolCtlCnt], s = 0;
    Boolean fit = false;
    WinFolCtlClcTolInt(window, b, &s, &fit);
    x = 0;
    for (SInt16 id = kFolCtlNew; id <= kFolCtlJst; id++) {
        WinFolCtlClcTol(&rects[id], window, id, x, &w, &contents[id], b[id], s, fit);
        x = SInt16(x + w);
    }
    WinFolCtlClcExt(&rects[kFolCtlQflRst], window, kFolCtlQflRst);
    WinFolCtlClcExt(&rects[kFolCtlQflExt], window, kFolCtlQflExt);
    WinFolCtlClcFot(&rects[kFolCtlFtrLin], window, kFolCtlFtrLin);
    WinFolCtlClcFot(&rects[kFolCtlFtrTxt], window, kFolCtlFtrTxt);
}
