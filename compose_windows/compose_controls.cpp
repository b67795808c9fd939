#include "compose_windows/compose_controls.h"

#include "views/compose_services.h"

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_popup_menus.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_toolbar.h"
#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

// The enable byte each toolbar button follows; -1 for those always active.
constexpr SInt8 kWrtEna[kWrtTolCnt] = {0, -1, 3, 29, 30, 32, 29, 55, 54, 29, -1, 29};
constexpr int kWrtEnaEdt = 29;  // the document may be edited: the footer's controls

SInt16 WinWrtEnaHil(int index) { return global_ena && global_ena[index] ? kWrtHilOn : kWrtHilOff; }

ControlRef WinWrtRootCtl(WindowRef window)
{
    ControlRef root = nullptr;
    if (GetRootControl(window, &root) != noErr)
        return nullptr;
    return root;
}

// The control under `where` and its part.  A control that takes no clicks
// (the filler) answers its part wherever the point is; it counts only inside
// its bounds, and the window's other controls are asked in its place.
ControlRef WinWrtCtlFndPnt(WindowRef window, const WinWrtRfc *rfc, Point where, SInt16 *part)
{
    Rect b;
    ControlRef c = FindControlUnderMouse(where, window, part);
    if (!c || *part == kControlNoPart || PtInRect(where, GetControlBounds(c, &b)))
        return c;
    for (ControlRef o : rfc->ctl)
        if (o && o != c && PtInRect(where, GetControlBounds(o, &b)))
            if ((*part = TestControl(o, where)) != kControlNoPart)
                return o;
    if (rfc->rfc.lst.vScroll && PtInRect(where, GetControlBounds(rfc->rfc.lst.vScroll, &b)))
        if ((*part = TestControl(rfc->rfc.lst.vScroll, where)) != kControlNoPart)
            return rfc->rfc.lst.vScroll;
    *part = kControlNoPart;
    return nullptr;
}

}  // namespace

SInt16 WinWrtCtlInt(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return kErrMemory;
    ControlRef root = WinWrtRootCtl(window);
    if (!root && CreateRootControl(window, &root) != noErr)
        return kErrMemory;
    CtlAprSet(root, nullptr);
    if (SInt16 err = WinWrtCtlInt_Scroll(window, root))
        return err;
    if (SInt16 err = WinWrtCtlInt_Tool(window, root))
        return err;
    WinWrtCtlInt_Foot(window, root);
    // Inactive until the window is first activated.
    for (ControlRef c : rfc->ctl)
        CtlHil(c, kControlInactivePart);
    return 0;
}

void WinWrtCtlShw(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WinWrtCtlShwScl(window);
    {
        WrtFotTon tone(window);
        for (SInt16 i = 0; i < kWrtTolCnt; i++)
            CtlVis(rfc->ctl[i], rfc->tolShw != 0);
    }
    WinWrtCtlShwFot(window);
}

void WinWrtCtlRls(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    for (ControlRef c : rfc->ctl)
        if (c && GetControlReference(c)) {
            PavCtlErfDet(c);
            SetControlReference(c, 0);
        }
}

SInt16 WinWrtCtlIdx(WindowRef window, ControlRef control)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !control)
        return -1;
    for (SInt16 i = 0; i < kWrtCtlCnt; i++)
        if (rfc->ctl[i] == control)
            return i;
    return -1;
}

void WinWrtCtlHilBarClc(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    if (rfc->tolShw)
        for (SInt16 i = 0; i < kWrtTolCnt; i++)
            rfc->ctlHil[i] = kWrtEna[i] < 0 ? kWrtHilOn : WinWrtEnaHil(kWrtEna[i]);
    // The footer follows the document's editability whether or not the
    // toolbar is shown, so that a draft that is being sent keeps its charset,
    // limit and encoding.
    rfc->ctlHil[kWrtCtlFot] = kWrtHilOn;
    for (SInt16 i = kWrtCtlChr; i <= kWrtCtlEnc; i++)
        rfc->ctlHil[i] = WinWrtEnaHil(kWrtEnaEdt);
}

void WinWrtCtlHilBar(WindowRef window, Boolean active)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WrtFotTon tone(window);
    CtlHil(WinWrtRootCtl(window), active ? kWrtHilOn : kWrtHilOff);
    for (int i = 0; i < kWrtCtlCnt; i++)
        CtlHil(rfc->ctl[i], active ? rfc->ctlHil[i] : kWrtHilOff);
}

void WinWrtTolAdj(WindowRef window)
{
    if (!WinWrtGet(window))
        return;
    WinWrtCtlHilBarClc(window);
    WinWrtCtlHilBar(window, IsWindowHilited(window));
    WinWrtMnuAdjPop(window);
}

Boolean WinWrtCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return true;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    GlobalToLocal(&where);  // the shell hands the click in screen coordinates
    if (rfc->rulShw && PtInRect(where, &rfc->rulRct) && WinWrtRulDivDrg(window, where)) {
        SetPort(saved);
        return false;
    }
    if (!control)
        control = WinWrtCtlFndPnt(window, rfc, where, &part);
    if (control && control == rfc->rfc.lst.vScroll &&
        ((part >= kWrtSclUp && part <= kWrtSclPgDwn) || part == kWrtSclThm)) {
        WinWrtConScl(control, where, part);
        SetPort(saved);
        return false;
    }
    const SInt16 id = WinWrtCtlIdx(window, control);
    if (part == kControlNoPart) {
        Rect area = rfc->rfc.lst.rect;
        InsetRect(&area, -4, -4);
        if (!PtInRect(where, &area)) {
            SetPort(saved);
            return !IsWindowHilited(window);
        }
        const Boolean front = WinWrtWegClk(window, where, mods);
        WinWrtFotDrw(window);
        WinWrtRulDrw(window, 1);
        WinBasMnuAdj();
        CsrSet();
        SetPort(saved);
        return front;
    }
    // The footer's placard and the toolbar's filler carry no action; pressing
    // the placard would draw it over the controls that sit on it.
    if (id == kWrtCtlFot || id == kWrtBtnFil) {
        SetPort(saved);
        return false;
    }
    const bool popup = part == kControlLabelPart || (part == kControlMenuPart && id == kWrtCtlEnc);
    const bool button = part == kControlButtonPart || part == kPavPrtPrs || part == kControlMenuPart;
    if (id < 0 || (!popup && !button)) {
        SetPort(saved);
        return false;
    }
    if (id == kWrtCtlSiz)
        // The limit in force carries the check mark.
        if (MenuRef menu = GetControlPopupMenuHandle(control))
            for (UInt16 i = 1; i <= CountMenuItems(menu); i++)
                SetItemMark(menu, i, i == WinWrtBevMnuGet(control) ? checkMark : noMark);
    ControlPartCode tracked;
    {
        WrtFotTon tone(window);
        tracked = TrackControl(control, where, nullptr);
    }
    SetPort(saved);
    if (tracked == kControlNoPart)
        return false;
    if (popup)
        WinWrtCon_fot_pop(window, id, control);
    else
        (void)WinWrtConBtn(window, id, control);  // a failure has been shown
    return false;
}
