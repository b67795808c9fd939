// The fields of clock controls: which parts of the date or time a clock
// shows, how they are drawn with the focused field marked, and how keys
// change them (up and down arrows step the focused field, left and right
// arrows and Tab choose it, digits type a new value).
#pragma once

#include <string>
#include <vector>

#include "platform/system/date_time.h"
#include "platform/toolbox_types.h"

enum class ClockPart : UInt8 { year, month, day, hour, minute, second };

// The fields of a clock of procedure id procID, in the order shown.
std::vector<ClockPart> CFFields(SInt16 procID);
// The field's text ("2026", "05", ...) and separator after it ("/" or ":").
std::string CFText(const LongDateRec &d, ClockPart part);
const char *CFSeparator(SInt16 procID);
// Steps a field by delta, wrapping inside its range (a day inside its
// month); the rest of the record (day of week, day of year) follows.
void CFStep(LongDateRec &d, ClockPart part, int delta);
// A typed digit: appended to what was typed into the field since it was
// chosen, as long as the number stays in the field's range; `typed` holds
// those digits.  False when the digit cannot go in.
bool CFDigit(LongDateRec &d, ClockPart part, char digit, std::string &typed);
// Makes every field valid (month 1..12, day inside its month, ...).
void CFNormalize(LongDateRec &d);
