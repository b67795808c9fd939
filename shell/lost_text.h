// Characters that text from outside the program lost: typed, pasted or
// dropped text whose characters the text it goes into (Roman text, or
// Shift_JIS) has no codes for; all three leave them out alike.  The user hears a beep
// at once and, at the next pause of the event loop, reads one note naming
// them.  The note waits until the typing pauses (no key or click for two
// seconds, EvtUsrRcn) because a window shown between two keys would catch
// the keys typed after it.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// Installs the reporter behind ReportLostText (platform/events/events.h).
void TxtLosInt();
// The reporter: a beep, and the characters kept for the note.
void TxtLosRpt(const char *utf8);
// Shows the note (kNteTextLost) for what was lost since the last one;
// nothing when nothing was, or while the user is typing.  Runs at null
// events.
void TxtLosShw();
// Forgets what waits to be shown (between tests).
void TxtLosClr();
// The characters of the UTF-8 text as the note names them, in UTF-8 (the
// note draws it in the faces that hold each character): each character once,
// itself and then its code point in parentheses ("日 (U+65E5)"), a control
// character by its code point alone, comma-separated.  A byte that begins no
// character counts as U+FFFD.  What does not fit 255 bytes is cut after a
// whole name and ends in " ...".
void TxtLosPrm(const std::string &utf8, Str255 param);
