// Recognition of the separator line ("From " line) that opens each message of
// a mail file, with the date it carries.
#pragma once

#include "platform/system/system.h"
#include "platform/toolbox_types.h"

// The longest rest of a separator line after its sender that is looked at;
// a longer line is no separator.
constexpr size_t kTxtDvdMax = 1024;

// Whether the NUL-terminated line is a separator line: "From ", a sender
// (blanks inside double quotes belong to it), then tokens (cut at blanks,
// TABs, CRs and commas) among which a day, a month, a year (four digits above
// 1900, or two digits after the day) and a time hh:mm or hh:mm:ss, each once,
// with at most a weekday, "remote from" and two other words besides.  With a
// date record given, year, month, day, hour, minute and second are filled from
// the tokens found.
Boolean TxtIssDvd(const char *line, DateTimeRec *date);
