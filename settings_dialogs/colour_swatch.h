// The colour swatch of the settings dialogs: a user pane item that shows one
// RGB colour, follows a press with a pressed look while letting the other
// threads run, and reports an item hit when the press ends inside it (the
// dialog then opens the colour picker).  Inactive, it is veiled in grey.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"

// The part a press inside the swatch answers.
constexpr SInt16 kSwaPrt = 10;

// Where a dialog's swatch takes its colour from: false when there is none
// to show (nothing selected), and then only the background is drawn.
using SwaColPrc = Boolean (*)(DialogRef dialog, SInt16 item, RGBColor *colour);

// Gives the user pane `item` the swatch's routines.
void SwaIns(DialogRef dialog, SInt16 item, SwaColPrc colour);
// Forgets the swatch of `item` (before its dialog closes), so that its place
// serves the next one.
void SwaRmv(DialogRef dialog, SInt16 item);
// Redraws the swatch (part 0: not pressed) when it is shown.
void SwaUpd(DialogRef dialog, SInt16 item);
// Draws the swatch in the current port: `part` nonzero is the pressed look.
void SwaDrw(ControlRef control, SInt16 part);
