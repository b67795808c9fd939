// How the nickname window turns its panes' text into a nickname: the name
// (blanks made underscores, cut to what the name block holds) and the
// address pane's pieces.  Pure text work, given each byte's type in the
// pane (single byte, first or second byte of a two-byte character), so that
// it is tested without a window.
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"

// The byte types of a text (CharacterByteType's values), one per byte.
using NicBytTyp = std::vector<SInt16>;

// Every single-byte blank and TAB becomes "_"; then the name is cut to 255
// bytes, never inside a two-byte character.  `types` gives each byte's type.
std::string NicNamFit(const std::string &text, const NicBytTyp &types);

// The address pane's text cut into pieces, one address each: a piece ends at
// CR, LF, or a comma that stands outside double quotes, parentheses and angle
// brackets; blanks and TABs before a piece's first character are dropped
// (those after a two-byte character stay: they may part the words of a
// display name); the bytes of two-byte characters are copied whatever their
// value (and never end a piece or open a quote).  Empty pieces are left out.
std::vector<std::string> NicAdrSpl(const std::string &text, const NicBytTyp &types);
