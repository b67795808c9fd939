// The fields of a compose window: one text-engine instance per element of
// its document, laid out as header titles with their contents beside them,
// then the body and the signature field.  Layout, set-up, colours and redraw.
#pragma once

#include "shell/message_window_records.h"
#include "store/element_scripts.h"

// Makes the missing instances and lays out every field from `top`: 0 in a
// new window; a window laid out again passes its negated scroll value so the
// fields keep their place under the scroll.  0 or the first failure's code.
[[nodiscard]] SInt16 WinWrtWegInt(WindowRef window, SInt32 top);
// The widest title text in the compose font (0 for no document).
SInt16 WinWrtWegIntHedTtl(const Weg *doc);
// Re-places the fields after a width change, each moving by what the ones
// above it grew or shrank.
void WinWrtWegAdjDst(WindowRef window);
// Fits every view rectangle to the text area.
void WinWrtWegAdjViw(WindowRef window);
void WinWrtWegOfsAll(WindowRef window, SInt32 dy);
// Moves the fields after the active one (a paste may grow it by more than
// 32,767 pixels).
void WinWrtWegOfsTal(WindowRef window, SInt32 dy);
// Remembers every field's length and height.
void WinWrtWegClc(WindowRef window);
Boolean WinWrtWegClcIssMod(WindowRef window);
SInt32 WinWrtWegGetHgt(const WegEmt *element);
// The whole text of a field in its colour, and the port's background for it.
void WinWrtWegCol(const WegEmt *element);
// The stretch a shown field keeps in the other script (store/element_scripts.h)
// as its runs now put it: the first run or runs drawn in that script's face;
// none (a length of 0) when there is none or the field is not shown.
WegSpn WinWrtWegSpnViw(const WegEmt *element);
// Records that stretch in the field's options, for the draft's file.
void WinWrtWegSpnRed(WegEmt *element);
// After an edit: a field whose text the engine turned whole into the other
// script's face (typed, composed or pasted text that only that script
// holds, into a field of ASCII) is kept in that script from now on.  A field
// with a stretch of the other script, or of no text, is left as it is.
void WinWrtWegSptFlw(WegEmt *element);
void WinWrtWegColBak(const WegEmt *element);
// Redraws the fields (all of them for a NULL region).
void WinWrtWegUpd(WindowRef window, RgnHandle region);
// Stores the inline-input hooks and the click loop of the fields in the
// window globals (once at start-up).
void WinWrtWegIntAtmTsmHdrInt();
