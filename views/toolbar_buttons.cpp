/*
 * Turns laid-out button descriptions into controls, then applies later layouts to those same
 * controls, storing each new look in the control's attached record.
 */
#include "views/toolbar_buttons.h"

#include "platform/quickdraw/quickdraw.h"
#include "views/custom_control.h"

ControlRef CtlTolNew(WindowRef window, ControlRef root, const CtlTolBtn &button, ConstStr255Param title, UInt8 style,
                     SInt16 id)
{
    ControlRef c = CtlAccNewPavCus(window, &button.rect, title, false, button.menu, SInt16(0x2000 + (style & 0x01)),
                                   button.icon, 0, 0);
    // A failed creation also leaves this null, so the one check below covers both failures.
    PavCtlErf *erf = c ? PavCtlErfAta(c, id) : nullptr;
    if (!erf)
        return nullptr;
    erf->iconIds[0] = button.icon;
    erf->menuIds[0] = button.menu;
    WinCtlTolCtsSet(window, erf, button.contents, false);
    if (root && EmbedControl(c, root) != noErr) {
        PavCtlErfDet(c);
        SetControlReference(c, 0);
        return nullptr;
    }
    return c;
}

Boolean CtlTolPlc(ControlRef control, const CtlTolBtn &button)
{
    if (!control)
        return false;
    Rect old;
    GetControlBounds(control, &old);
    // All four edges count, so a button that only grows wider is also reported as moved.
    const Boolean moved = !EqualRect(&old, &button.rect);
    if (moved) {
        HideControl(control);
        SetControlBounds(control, &button.rect);
    }
    // Runs even when the rectangle is unchanged, so a new look alone still returns false.
    if (PavCtlErf *erf = PavCtlErfGet(control))
        erf->flags = button.contents;
    return moved;
}
