// Drawing of the program's own controls from their PavCtlErf record: the
// frame every draw runs in (clip, pen and colours restored afterwards), the
// draw state and the toggle latch, the background and the six faces.  The
// icon, title, triangle and popup menu are views/custom_contents.h.
//
// Coordinates are the window's local ones.  A colour "n" is entry n of the
// record's colour table.
#pragma once

#include "platform/controls/controls.h"
#include "platform/services/services.h"
#include "views/custom_control.h"

// The frame: the owner's port, clipped to the control's bounds, pen and
// colours saved and restored around DrawControl.  The part is not used.
void BeginDraw(ControlRef control, SInt16 variation, SInt16 part);
// Computes the draw state, runs the toggle latch and draws.
void DrawControl(ControlRef control);
// The order of drawing: background, face, then (clipped to the bounds less 2
// pixels left and right and 1 above and below) icon, title, triangle, menu.
void DrawControlParts(ControlRef control, PavCtlErf *record, SInt16 state);

// The draw state of a hilite value: 57 pressed, 254 disabled, 255 inactive,
// else normal.
SInt16 PavCtlStt(UInt16 hilite);

// Background: erased at 4 bits or less, the pattern, the theme-accent bands
// or the state's background colour.
void DrawBack(const Rect *bounds, PavCtlErf *record, SInt16 state, SInt16 depth);
// Bands of the theme accent colours; false when there is no usable table.
bool DrawBack_arc(const Rect *bounds, const PavCtlErf *record);
// The colour of the first of the table's first ctSize entries whose value
// is `value`; grey 0xA000 when none has it.
RGBColor DrawBack_get_color(CTabHandle table, SInt16 value);

// The face's lines by the low byte of the face field.
void DrawFace(const Rect *bounds, PavCtlErf *record, SInt16 state, SInt16 depth, ControlRef control);
