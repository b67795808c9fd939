// Characters that text from outside the program lost: typed, pasted or
// dropped text whose characters the program's own text (Mac Roman, or
// Shift_JIS in a Japanese set-up) has no codes for.  The user hears a beep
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
// The characters of the UTF-8 text as the note names them, since the note's
// text cannot show them: "U+" and four to six hex digits each, each
// character once, blank-separated.  A byte that begins no character counts
// as U+FFFD.  What does not fit 255 bytes is cut after a whole name and
// ends in " ...".
void TxtLosPrm(const std::string &utf8, Str255 param);
