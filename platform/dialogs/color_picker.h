// The colour picker: a modal dialog of our own Dialog Manager in which the
// user chooses an RGB colour by typing its red, green and blue parts (0 to
// 255 each) or by clicking one of a palette of colours; the chosen colour
// and the starting one are shown side by side.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/qd_types.h"

// Runs the picker, starting from `inColor`, with `prompt` above it (NULL or
// empty: none).  `where` is the dialog's top-left corner in global
// coordinates; a point with no positive coordinate centres it on the main
// screen.  True with the chosen colour in *outColor when the user confirms
// (OK or Return), false when he cancels (Cancel, Escape, Command-period);
// *outColor is then left as it was.  A part of 0 to 255 becomes the 16-bit
// component part * 257 (so 255 is 0xFFFF).
Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor *inColor, RGBColor *outColor);

// Items of the picker, for tests and for the proc below.
enum : DialogItemIndex {
    kColorPickerOK = 1,
    kColorPickerCancel = 2,
    kColorPickerPrompt = 3,
    kColorPickerNew = 4,       // the colour as chosen so far
    kColorPickerOriginal = 5,  // the starting colour
    kColorPickerRed = 7,
    kColorPickerGreen = 9,
    kColorPickerBlue = 11,
    kColorPickerPalette = 12,
};
// The palette: kColorPickerColumns x kColorPickerRows cells, row by row.
constexpr int kColorPickerColumns = 8;
constexpr int kColorPickerRows = 3;
// The colour of a palette cell (0-based, row by row); black for another.
RGBColor ColorPickerPaletteColor(int cell);
// The cell's rectangle in the dialog's coordinates.
Rect ColorPickerCellRect(DialogRef dialog, int cell);

// Called once the picker is on screen, before its first event: a test
// answers it from here by posting input.  NULL: nothing.
using ColorPickerShownProc = void (*)(DialogRef dialog);
void ColorPickerSetShownProc(ColorPickerShownProc proc);

// The picker's words come from 'STR#' 213 plus `base` (the program's
// language: 1000 Japanese, 2000 German), an item missing there from 213:
// 1 its title, 2 OK, 3 Cancel, 4 to 6 the labels of red, green and blue,
// 7 the hint beside the fields.
void ColorPickerSetLanguageBase(SInt16 base);
