// How a keyboard shortcut is shown in the settings dialogs: the key (its
// character, or the name of a key that menus show by a glyph) and, to its
// left, the symbols of the modifier keys it needs, in the font "Charcoal",
// which draws those symbols.
#pragma once

#include "platform/toolbox_types.h"

// The name of the key a menu glyph stands for, in brackets ("[Return]",
// "[F5]", ...; in the set-up's language), empty for a glyph without a name.
void DlgPrrLstDrwEmt_glyph(SInt32 glyph, Str255 name);

// Draws a shortcut at the pen in the current port at text size `size`: the
// glyph's name in the port's font (or the glyph's code as one character
// when it has no name) when the glyph is not 0, else the character when it
// is not 0, then, from a
// text size right of the pen leftwards, the symbols of Command, Shift,
// Option and Control that `modifiers` holds.  Leaves the port in "Charcoal".
void DlgPrrLstDrwEmtOne(SInt16 size, SInt32 character, SInt32 modifiers, SInt32 glyph);
