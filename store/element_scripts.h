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
