// The find window's three text fields: the words, and the header name and
// value of the header criterion.  Each is one line that scrolls sideways;
// one of them at most has the keyboard focus.
#pragma once

#include "shell/tool_window_records.h"
#include "shell/window_base.h"

// Makes the fields (inactive, no focus); kErrMemory when one cannot be made.
[[nodiscard]] SInt16 WinFndWeeInt(WindowRef window);
void WinFndWeeFre(WindowRef window);
// The fields' rectangles from the window's layout.
void WinFndWeeClc(WindowRef window, Rect out[kFndFldCnt]);
// Moves each field whose rectangle changed, erasing where it was.
void WinFndWeeAdj(WindowRef window);
// Draws the frames, the focus ring and the text of every field.
void WinFndWeeUpd(WindowRef window);
// The window was activated or deactivated: only the focused field changes.
void WinFndWeeAct(WindowRef window, Boolean active);
// Gives the focus to a field (kFndFldNon: to none).
void WinFndWeeFcs(WindowRef window, SInt16 field);
// A click in the content outside every control: true when no field took it
// (or only to bring the window forward).
Boolean WinFndWeeClk(WindowRef window, Point where, EventModifiers modifiers);
// Keys: Tab moves the focus, Return and Enter start the search, the rest go
// to the focused field.
void WinFndKey(WindowRef window, SInt16 character, SInt16 modifiers);
// The editing commands on the focused field; false when not handled.
Boolean WinFndMnuEdt(WindowRef window, UInt32 command);
// Replaces a field's whole text, then selects it.
void WinFndWeeSetTxt(WindowRef window, SInt16 field, const char *text, SInt32 length);
// A field's whole text.
std::string WinFndWeeTxt(WindowRef window, SInt16 field);
// The script a field's text is in: the words and the header value take
// either script (Japanese typed in a Roman set-up, Latin letters in a
// Japanese one), by the face their text has.
ScriptCode WinFndWeeSpt(WindowRef window, SInt16 field);
// The caret blinks.
void WinFndIdl(WindowRef window);
// The cursor over a field; false when the point is over none.
bool WinFndWeeCsr(WindowRef window, Point where);
