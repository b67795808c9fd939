// Choosing from menus: following the mouse through the bar, open menus and
// submenus, and matching key equivalents.  The public calls are in menus.h.
#pragma once

#include "platform/menus/menu_drawing.h"

// The Option character a key gives mapped back to the key's own character
// (capital letter or unshifted symbol); other characters unchanged.
UInt8 MTOptionBase(UInt8 ch);
// Whether a key event (character, key code, modifiers) is the item's key
// equivalent, by the rules of MenuEvent.
bool MTKeyMatches(const MenuItemRecord &item, UInt8 ch, UInt16 keyCode, EventModifiers modifiers);
// One step of tracking for a mouse position: opens the bar menu under it
// (when `bar`), selects the row under it and opens or closes submenus.
void MTTrackStep(Point mouse, bool bar);
// A key typed while a menu stays open after a click: the arrows move through
// the rows and in and out of submenus, return chooses, escape closes.  True
// when the menu is done, with *result the choice (0 for none).
bool MTMenuKey(UInt8 ch, long *result);
// The choice at a mouse position when the button comes up: *choice the
// enabled item (0 for none), *under any item there.
void MTFinalChoice(Point mouse, long *choice, long *under);
