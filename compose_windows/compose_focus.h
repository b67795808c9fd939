// Which compose field takes typing: the first active field, activation,
// clicks routed to the field under the pointer, the keyboard order, and the
// two fields a new header adds.
#pragma once

#include "shell/message_window_records.h"

// The To contents when empty, else the Subject contents when empty, else
// the body.
void WinWrtWegInt_set_act(WindowRef window);
void WinWrtWegActAct(WindowRef window, WegEmt *element);
void WinWrtWegActDea(WindowRef window);
void WinWrtWegClkClk(WindowRef window, WegEmt *element);
void WinWrtWegActAll(WindowRef window, Boolean activate);
// The field under a point (window coordinates): the earliest field in
// document order whose widened view holds it, titles handing over to their
// contents; the body when none does.
WegEmt *WinWrtWegHit(WindowRef window, Point where);
// Handles a click in the fields' area.  Answers true when the click was used
// up activating a background window, so the caller does not also treat it as
// a click on a field.
Boolean WinWrtWegClk(WindowRef window, Point where, EventModifiers modifiers);
// Where the last click on a field went down (window coordinates), for the
// click loop's nickname pop-up; (-32768, -32768) once used up.
Point WinWrtWegClkPnt();
void WinWrtWegClkPntClr();
// The next and previous field in keyboard order (titles and From skipped).
WegEmt *WinWrtWegFndNxt(const Weg *doc, const WegEmt *element, Boolean wrap);
WegEmt *WinWrtWegFndPrv(const Weg *doc, const WegEmt *element, Boolean wrap);
// The title kind for the next header of the user's own.
SInt16 WinWrtWegGetUsrMax(WindowRef window);
// Adds a header's title and contents; *field is the one to activate.
[[nodiscard]] SInt16 WinWrtWegAdd(WindowRef window, SInt16 titleKind, UInt8 titleReadOnly, UInt8 contentsReadOnly,
                                  WegEmt **field);
