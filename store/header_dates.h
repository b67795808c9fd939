// Date header values to the seconds and zone correction of a summary.
#pragma once

#include "platform/toolbox_types.h"

// The longest Date value looked at; the rest of a longer value is ignored.
constexpr UInt32 kFleMsgDteCap = 256;

// Reads a Date value: an optional weekday, the day and the month in either
// order (the month's name short or in full, in any case), the year and the
// time in either order (so the asctime form "Sat Mar 24 21:23:03 2007"
// reads too, and so does "Sat Mar 24 21:23:03 EDT 2007" with the zone before
// the year), then an optional zone: "+hhmm", "-hhmm" or a name in any case;
// the one-letter military zones count as unknown (RFC 5322).  Sets
// *seconds to the local seconds since 1904 of the date as written and
// *correction to the seconds to add to reach GMT (+0900 gives -32400, EST
// +18000).  Never fails: what cannot be read counts as 0 (month 0 is December
// of the year before), an unknown zone as 0.  Never reads past the value's end.
void FleMsgParHedDte(UInt32 *seconds, SInt32 *correction, const char *value);
