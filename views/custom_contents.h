// What a custom-drawn control shows inside its face: the 16 x 16 icon, the
// title, the popup triangle and, while a popup button is pressed, its popup
// menu (run inside the draw, with the item masks, submenus or check marks,
// and the choice written into the record).
#pragma once

#include "platform/controls/controls.h"
#include "views/custom_control.h"

// Plots the icon and gives its rectangle (also when there is no icon: then
// its size is 0) for the title to go beside or below.
void DrawIcon(const Rect *bounds, const PavCtlErf *record, SInt16 state, Rect *icon, ControlRef control);
void DrawTitl(const Rect *bounds, const PavCtlErf *record, SInt16 state, const Rect *icon, ControlRef control);
void DrawTrgl(const Rect *bounds, const PavCtlErf *record, SInt16 state);
// Pops the menu of a pressed popup button up under it and records the
// choice; posts a mouse-up so that the press's tracking ends.  The menus are
// the menu list's; one that is not there is loaded from its resource for
// this popup alone and disposed of afterwards.  The same for submenus.
void DrawMenu(const Rect *bounds, PavCtlErf *record, SInt16 state, ControlRef control);
