// The buttons of a window's toolbar, shared by the read and compose windows:
// one button as laid out, making it as the program's own control with its
// record, and moving it when the window's width changes.
#pragma once

#include "platform/controls/controls.h"
#include "platform/windows/windows.h"

// One button as laid out: its rectangle, how far it moves the next one on,
// its icon, popup menu (0 for none) and the look handed to the shell.
struct CtlTolBtn {
    Rect rect;
    SInt16 advance;
    SInt16 icon;
    SInt16 menu;
    UInt16 contents;
};

// Makes the button hidden, with the window's toolbar style (`style` bit 1:
// icons), its record carrying `id`, icon and menu, and its look set;
// embedded in `root` when one is given.  NULL when the control, its record or
// the embedding fails (nothing is left behind but the control itself, which
// goes with the window).
ControlRef CtlTolNew(WindowRef window, ControlRef root, const CtlTolBtn &button, ConstStr255Param title, UInt8 style,
                     SInt16 id);
// Moves the button to its new rectangle, hiding it when it moved (its window
// shows it again), and stores its new look; true when it moved.
Boolean CtlTolPlc(ControlRef control, const CtlTolBtn &button);
