// The fortune and greeting texts that templates insert, from the program's
// resource file.
#pragma once

#include "platform/toolbox_types.h"

// Resource types and numbers of the texts.
constexpr ResType kTxtFtnJpn = FOUR_CHAR_CODE("FtnJ");
constexpr ResType kTxtFtnEng = FOUR_CHAR_CODE("FtnE");
constexpr ResType kTxtHelTyp = FOUR_CHAR_CODE("Helo");
constexpr SInt16 kTxtHelMorning = 128;  // hours 6 to 9
constexpr SInt16 kTxtHelDay = 129;      // hours 10 to 17
constexpr SInt16 kTxtHelEvening = 130;  // the other hours

// Fills the handle with one fortune text drawn at random among the 'FtnJ'
// (japanese nonzero) or 'FtnE' resources: the resource's bytes without its
// last one.  The handle is left as it was when there is none or it cannot
// grow.
void TxtFtn(Handle h, UInt8 japanese);

// Fills the handle with the greeting for the hour now: 'Helo' 128, 129 or 130
// plus the interface's language base, without its last byte.  The handle is
// left as it was when there is none or it cannot grow.
void TxtHel(Handle h);
// The same for a given hour.
void TxtHelHour(Handle h, SInt16 hour);
