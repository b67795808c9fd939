// The script a composed document's element keeps its text in.  A compose
// window's text is the set-up's (Mac Roman, or Shift_JIS in a Japanese
// set-up) unless an element was given the other one: a reply to Japanese
// mail in a Roman set-up keeps the text it takes from the message in
// Shift_JIS.  Whatever draws, sends or hands on an element's text converts
// it by this script.  Kept in the first reserved byte of the element's
// option block (0: the set-up's, what every older document holds; 1:
// Shift_JIS; 2: Mac Roman), so a draft keeps it.
#pragma once

#include "platform/toolbox_types.h"
#include "store/composed_documents.h"

// smJapanese or smRoman.
SInt16 FleWegSptGet(const WegEmt *e);
void FleWegSptSet(WegEmt *e, SInt16 script);

// One stretch of an element's text kept in the other script than the
// element's: a reply's attribution naming a Latin-1 sender ("Zoë Müller
// wrote:") in a Shift_JIS body, the name in Mac Roman.  Kept big-endian in
// reserved bytes 4 to 11 of the option block (start, then length; a length
// of 0, what older documents hold, is none), so a draft keeps it; the
// compose window draws the stretch in that script's face and reads it back
// from its runs when the draft is saved.
struct WegSpn {
    UInt32 start = 0, length = 0;
};
// The stretch, clipped to the text's `size` bytes; false when there is none.
bool FleWegSpnGet(const WegEmt *e, UInt32 size, WegSpn *span);
// Records the stretch (a length of 0 removes it).
void FleWegSpnSet(WegEmt *e, WegSpn span);
// The script of the stretch: the one the element's own is not.
SInt16 FleWegSpnSpt(const WegEmt *e);
