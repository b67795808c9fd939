/*
 * Changes the state and look of controls through the Control Manager and reads back what was
 * picked in popup menus. For the program's own popups the readers go through one helper to the
 * record on the control, which DrawMenu fills in while the menu is up, so they answer for the last
 * popup run and open nothing themselves. Standard popup buttons have no part in that record: their
 * menu is asked of the control, and the item is the control's value.
 */
#include "views/control_routines.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "shell/qd_accessors.h"
#include "shell/window_globals.h"
#include "views/custom_control.h"

namespace {

constexpr SInt16 kCtlAppFnt = 1;  // the application font

// Blocks the program for the given number of sixtieths of a second, so 6 ticks last about a tenth.
// Only a control at hilite 0 gets through, which is why setting 0 afterwards restores what was
// there; without that test a disabled control would come out enabled.
void CtlFshTck(WindowRef window, ControlRef control, unsigned long ticks)
{
    if (!window || !control || GetControlHilite(control) != 0)
        return;
    GrafPtr saved;
    GetPort(&saved);
    // Drawing goes to the current port, which may belong to another window, so the caller's port
    // is saved first and put back at the end.
    SetPortWindowPort(window);
    HiliteControl(control, kCtlFshHil);
    Draw1Control(control);
    Delay(ticks, nullptr);
    HiliteControl(control, 0);
    SetPort(saved);
}

// The chosen menu and item of one of the program's own popups, from the
// record on the control; false when it has none.
bool CtlMnuGetSelErf(ControlRef control, SInt16 *menuId, SInt16 *item, UInt8 *noChoice)
{
    // The reference value is cast to a record without a check, so a control passed here must carry
    // either a record or 0.
    const PavCtlErf *record = control ? PavCtlErfGet(control) : nullptr;
    if (!record)
        return false;
    *menuId = record->chosenMenu;
    *item = record->chosenItem;
    *noChoice = record->noChoice;
    return true;
}

}  // namespace

OSStatus CtlAprSet_proc(ControlRef, SInt16, SInt16 depth, Boolean colourDevice)
{
    return SetThemeBackground(kThemeBrushUtilityWindowBackgroundActive, depth, colourDevice);
}

void CtlAprSet(ControlRef control, ControlColorUPP colourProc)
{
    if (!control || !WinBasAqa())
        return;
    // Made on the first call that gets this far and shared by all later ones, so it must not be
    // disposed of along with a control.
    static const ControlColorUPP standard = NewControlColorUPP(CtlAprSet_proc);
    (void)SetControlColorProc(control, colourProc ? colourProc : standard);  // fails only for a null control
    (void)SetUpControlTextColor(control, 0, true);  // fails only for a null control
}

void CtlFntSet(ControlRef control, SInt16 size)
{
    if (!control)
        return;
    ControlFontStyleRec style{};
    style.flags = kControlUseFontMask | kControlUseSizeMask;
    style.font = kCtlAppFnt;
    style.size = size;
    (void)SetControlFontStyle(control, &style);  // fails only for a null control
}

void CtlColSet(ControlRef control, const RGBColor *colour)
{
    if (!control)
        return;
    ControlFontStyleRec style{};
    style.flags = kControlUseFontMask | kControlUseSizeMask | kControlUseForeColorMask;
    style.font = kCtlAppFnt;
    style.size = 9;
    if (colour)
        style.backColor = *colour;
    (void)SetControlFontStyle(control, &style);  // fails only for a null control
}

void CtlPopGly(ControlRef control, Boolean centred)
{
    if (!control)
        return;
    UInt8 b = centred ? 1 : 0;
    (void)SetControlData(control, 0, kControlBevelButtonCenterPopupGlyphTag, 1, &b);  // a tag this control's kind takes
}

void CtlRsz(ControlRef control, double h, double v)
{
    if (!control)
        return;
    Rect r;
    // The edges are scaled, not just the size, so the control also moves: with h = 2, one from 10
    // to 30 ends up from 20 to 60.
    GetControlBounds(control, &r);
    QkdAccRctRsz(&r, h, v);
    SetControlBounds(control, &r);
}

void CtlValTgl(ControlRef control)
{
    if (control)
        SetControlValue(control, GetControlValue(control) == 0 ? 1 : 0);
}

void CtlAct(ControlRef control, Boolean on)
{
    // A Boolean is a byte, so both sides are reduced to true or false first; otherwise 1 and
    // another nonzero value would count as different.
    if (!control || bool(IsControlActive(control)) == bool(on))
        return;
    if (on)
        (void)ActivateControl(control);  // fails only for a null control
    else
        (void)DeactivateControl(control);  // fails only for a null control
}

void CtlVis(ControlRef control, Boolean on)
{
    if (!control || bool(IsControlVisible(control)) == bool(on))
        return;
    if (on)
        ShowControl(control);
    else
        HideControl(control);
}

SInt16 CtlAccGetHil(ControlRef control) { return control ? SInt16(GetControlHilite(control)) : 0; }

void CtlHil(ControlRef control, SInt16 hilite)
{
    if (control && CtlAccGetHil(control) != hilite)
        HiliteControl(control, hilite);
}

void CtlFsh(WindowRef window, ControlRef control) { CtlFshTck(window, control, 6); }
void CtlFshFst(WindowRef window, ControlRef control) { CtlFshTck(window, control, 2); }

SInt16 CtlMnuGetVal(ControlRef control)
{
    SInt16 menuId, item;
    UInt8 noChoice;
    // When a popup ends without an enabled choice, DrawMenu stores what MenuChoice gives, which
    // can name a disabled item. The noChoice test keeps that item from being answered.
    if (!CtlMnuGetSelErf(control, &menuId, &item, &noChoice) || noChoice)
        return 0;
    return item;
}

UInt32 CtlMnuGetCmd(ControlRef control)
{
    SInt16 menuId, item;
    UInt8 noChoice;
    // A fresh record has 0 in both fields, so a popup that was never opened answers 0 here.
    if (!CtlMnuGetSelErf(control, &menuId, &item, &noChoice) || menuId == 0 || item == 0)
        return 0;
    // This looks in the menu list only. A menu that DrawMenu loaded for one popup has left the
    // list by now, so its command reads as 0 although CtlMnuGetVal still gives the item.
    MenuRef menu = GetMenuHandle(menuId);
    MenuCommand cmd = 0;
    if (!menu || GetMenuItemCommandID(menu, MenuItemIndex(item), &cmd) != noErr)
        return 0;
    return cmd;
}

URefCon CtlMnuGetRef(ControlRef control)
{
    SInt16 menuId, item;
    UInt8 noChoice;
    if (!CtlMnuGetSelErf(control, &menuId, &item, &noChoice) || menuId == 0)
        return 0;
    // The menu by its id, then the item's reference value.
    MenuRef menu = GetMenuHandle(menuId);
    URefCon ref = 0;
    if (!menu || GetMenuItemRefCon(menu, MenuItemIndex(item), &ref) != noErr)
        return 0;
    return ref;
}

MenuRef CtlPopMnuGet(ControlRef control)
{
    if (!control)
        return nullptr;
    MenuRef menu = nullptr;
    Size got = 0;
    // The size is compared as well, so that a handle only partly filled in is not passed on.
    if (GetControlData(control, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu, &got) != noErr ||
        got != Size(sizeof menu))
        return nullptr;
    return menu;
}

void CtlMnuGetStr(ControlRef control, Str255 text)
{
    if (!text)
        return;
    // Without a menu the text is left untouched, so the caller should give it a value beforehand.
    if (MenuRef menu = CtlPopMnuGet(control))
        GetMenuItemText(menu, MenuItemIndex(GetControlValue(control)), text);
}

MenuRef NewThemeMenu(SInt16 menuId, ConstStr255Param title) { return NewMenu(MenuID(menuId), title); }
