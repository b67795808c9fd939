// The symbols of key equivalents, drawn from lines (the fonts here have no
// code for them in the program's character sets): Command, Shift, Option,
// Control, the check mark, the submenu arrow, and the keys that have a glyph
// (delete, return, tab, arrows, escape).
#pragma once

#include <string>

#include "platform/menus/menus.h"
#include "platform/windows/raster.h"

// The width taken by one modifier or key symbol.
constexpr int kMenuGlyphWidth = 13;

// Draws the symbol of a modifier (cmdKey, shiftKey, optionKey, controlKey)
// with its box's top-left at (h, v); 12 pixels square.
void MGPaintModifier(const RasterCanvas &c, int h, int v, EventModifiers modifier, UInt32 color);
// Draws a key glyph (kMenuDeleteLeftGlyph ...) in the same box; false when
// the glyph is not one drawn from lines (the caller writes text instead).
bool MGPaintKeyGlyph(const RasterCanvas &c, int h, int v, SInt16 glyph, UInt32 color);
// The text shown for glyphs written as text (F1 ... F4, Escape and Space,
// by their names in the system language), empty for the others.
std::string MGKeyGlyphText(SInt16 glyph);
void MGPaintCheck(const RasterCanvas &c, int h, int v, UInt32 color);
void MGPaintSubmenuArrow(const RasterCanvas &c, int h, int v, UInt32 color);
