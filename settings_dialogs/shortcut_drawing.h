// How a keyboard shortcut is shown in the settings dialogs: the key (its
// character, or the name of a key that menus show by a glyph) and, to its
// left, the symbols of the modifier keys it needs, in the font "Charcoal",
// which draws those symbols.
#pragma once

#include "platform/toolbox_types.h"

// The name of a menu glyph ("[Enter]", "[F5]", ...) as a C string, NULL for a
// glyph without a name.
const char *DlgPrrLstDrwEmt_glyph(SInt32 glyph);

// Draws a shortcut at the pen in the current port at text size `size`: the
// glyph's name (or the glyph's code as one character when it has no name)
// when the glyph is not 0, else the character when it is not 0, then, from a
// text size right of the pen leftwards, the symbols of Command, Shift,
// Option and Control that `modifiers` holds.  Leaves the port in "Charcoal".
void DlgPrrLstDrwEmtOne(SInt16 size, SInt32 character, SInt32 modifiers, SInt32 glyph);
