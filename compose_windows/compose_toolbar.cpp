/*
 * Decides which toolbar buttons a compose window shows, works out their rectangles, and makes or
 * moves their controls. The shell's fitting supplies the widths, using the titles given by
 * WinWrtTolTtl; one pass from left to right then turns widths into rectangles. Making and
 * adjusting share that pass. A button the window does not show still gets a control, of zero
 * width, so button indexes and the slots of rfc->ctl always correspond.
 */
#include "compose_windows/compose_toolbar.h"

#include "views/compose_services.h"

#include "compose_windows/compose_controls.h"
#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"
#include "store/preferences.h"
#include "views/custom_control.h"

WinWrtTolFalFnc WinWrtTolFalPrc = nullptr;

namespace {

constexpr SInt16 kWrtStrLst = 131;

struct WrtTolDef {
    SInt16 icon;
    SInt16 menu;
};
// Indexed by button number, so the rows must stay in the order of the button constants. A menu of
// 0 means the button gets no pop-up flag.
constexpr WrtTolDef kWrtTol[kWrtTolCnt] = {
    {200, 0}, {0, 0},   {205, 0}, {218, 5},  {219, 251}, {243, 0},
    {245, 0}, {241, 0}, {212, 0}, {230, 11}, {232, 14},  {231, 0},
};

// The send-buttons preference: 0 send now, 1 send later, 2 both (anything
// else counts as 0).
UInt8 WinWrtTolSndLay()
{
    const UInt8 v = WinBasPrf().cmp_tbr_layout;
    return v <= 2 ? v : 0;
}

bool WinWrtTolIssDrf(const WinWrtRfc *rfc) { return rfc->mode == kWrtModDrf; }

}  // namespace

Boolean WinWrtTolShn(const WinWrtRfc *rfc, SInt16 index)
{
    if (!rfc)
        return false;
    const bool drf = WinWrtTolIssDrf(rfc), tpl = (rfc->mode & kWrtModTpl) != 0;
    switch (index) {
    case kWrtBtnNew:
    case kWrtBtnDel:
    case kWrtBtnKep: return drf;
    case kWrtBtnFil:
    case kWrtBtnHed:
    case kWrtBtnSig: return true;
    case kWrtBtnSpl: return BitTst(WinBasPrf().bits_b, kPrfB_CmpBtn);
    // Layout 0 shows only the send-now button, 1 only send-later, and 2 both.
    case kWrtBtnLat: return drf && WinWrtTolSndLay() != 0;
    case kWrtBtnNow: return drf && WinWrtTolSndLay() != 1;
    case kWrtBtnPrm: return tpl;
    // Options need the plain template mode exactly, while reset accepts any template mode that has
    // the 0x100 bit.
    case kWrtBtnOpt: return rfc->mode == kWrtModTpl;
    case kWrtBtnRst: return tpl && (rfc->mode & 0x100);
    default: return false;
    }
}

Boolean WinWrtTolTtl(WindowRef window, SInt16 index, Str255 title)
{
    title[0] = 0;
    const WinWrtRfc *rfc = WinWrtGet(window);
    // WinWrtTolShn answers false for a null record, so rfc can be read after this test.
    if (index < 0 || index >= kWrtTolCnt || index == kWrtBtnFil || !WinWrtTolShn(rfc, index))
        return false;
    if (rfc->rfc.toolbarStyle != 0x81)
        WinBasStrGet(title, kWrtStrLst, SInt16(index + 1));
    return true;
}

void WinWrtCtlClcTolInt(WindowRef window, SInt16 widths[kWrtTolCnt], SInt16 *spareWidth, Boolean *fits)
{
    *spareWidth = 0;
    *fits = true;
    WinCtlTolClcTtl(window, 0, kWrtTolCnt - 1, WinWrtTolTtl, widths, spareWidth, fits);
}

void WinWrtCtlClcTol(WrtTolBtn *out, WindowRef window, SInt16 index, SInt16 x, SInt16 buttonWidth, SInt16 spareWidth,
                     Boolean fits)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    Rect port;
    GetWindowPortBounds(window, &port);
    // The spare width lies at the right end of the port. With a right edge of 600 and 150 spare,
    // edge is 450, and a stretched button starting at 400 becomes 50 wide. A start beyond the edge
    // gives 0, not a negative width.
    const SInt16 edge = SInt16(port.right - spareWidth);
    const SInt16 stretched = edge > x ? SInt16(edge - x) : SInt16(0);
    SInt16 w = buttonWidth, advance = -1;
    switch (index) {
    case kWrtBtnFil:
        x = edge;
        w = spareWidth;
        // The filler sits at the right edge and not at the running x, so it must not push the
        // buttons that follow it.
        advance = 0;
        break;
    // Send-later is stretched only when it stands alone; in layout 2 send-now follows it and takes
    // the stretch.
    case kWrtBtnLat: w = WinWrtTolSndLay() == 2 ? buttonWidth : stretched; break;
    case kWrtBtnNow:
    case kWrtBtnOpt:
    case kWrtBtnRst: w = stretched; break;
    default: break;
    }
    // This comes after the switch so that it also overrides a stretched width. The advance is then
    // 0 too, and the next button takes the same x.
    if (!WinWrtTolShn(rfc, index) || w < 0)
        w = 0;
    const SInt16 height = rfc ? SInt16(rfc->rfc.toolbarHeight) : 0;
    out->rect = Rect{0, x, height, SInt16(x + w)};
    out->advance = advance < 0 ? w : advance;
    out->icon = kWrtTol[index].icon;
    out->menu = kWrtTol[index].menu;
    if (index == kWrtBtnFil) {
        out->contents = kPavFlgNoClk;
        return;
    }
    UInt16 c = UInt16(WinCtlTolCts(window, fits));
    if (out->menu)
        c |= kPavFlgPop;
    if (index == kWrtBtnSpl || index == kWrtBtnLat || index == kWrtBtnNow)
        c |= kPavFlgIcnCtr;
    out->contents = c;
}

void WinWrtCtlClcTolAll(WindowRef window, WrtTolBtn out[kWrtTolCnt])
{
    SInt16 b[kWrtTolCnt] = {}, s = 0, x = 0;
    Boolean fits = true;
    WinWrtCtlClcTolInt(window, b, &s, &fits);
    for (SInt16 i = 0; i < kWrtTolCnt; i++) {
        WinWrtCtlClcTol(&out[i], window, i, x, b[i], s, fits);
        // Widths of 60, 0 and 70 place the first three buttons at 0, 60 and 60, and the fourth at
        // 130.
        x = SInt16(x + out[i].advance);
    }
}

SInt16 WinWrtCtlInt_Tool(WindowRef window, ControlRef root)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return kErrMemory;
    const UInt8 style = rfc->rfc.toolbarStyle;
    WrtTolBtn btn[kWrtTolCnt];
    WinWrtCtlClcTolAll(window, btn);
    for (SInt16 i = 0; i < kWrtTolCnt; i++) {
        Str255 title;
        title[0] = 0;
        // Titles are read here without asking whether the button is shown, so a hidden button's
        // control has its title too.
        if (style != 0x81 && i != kWrtBtnFil)
            WinBasStrGet(title, kWrtStrLst, SInt16(i + 1));
        ControlRef c =
            WinWrtTolFalPrc && WinWrtTolFalPrc(i) ? nullptr : CtlTolNew(window, root, btn[i], title, style, i);
        // The slot is filled before the check. On failure the buttons made so far stay in the
        // record and are not disposed of here.
        rfc->ctl[i] = c;
        if (!c)
            return kErrMemory;
    }
    return 0;
}

void WinWrtCtlAdjTol(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WrtTolBtn btn[kWrtTolCnt];
    WinWrtCtlClcTolAll(window, btn);
    for (SInt16 i = 0; i < kWrtTolCnt; i++)
        CtlTolPlc(rfc->ctl[i], btn[i]);
}
