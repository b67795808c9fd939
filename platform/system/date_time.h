// Date and Time: the clock in local seconds since 1904, calendar records, the
// machine's time zone, date and time texts, and the tick and microsecond
// counters.
//
// "Local seconds" count from 1 January 1904 00:00:00 of the local wall clock,
// as the mail store keeps them: the zone offset in force at each moment is
// already added.  The 32-bit count covers 1904-01-01 to 2040-02-06 06:28:15.
// The local zone is the C library's (TZ, else /etc/localtime), read again at
// every call so that a changed TZ takes effect at once.
#pragma once

#include "platform/toolbox_types.h"

using Fract = SInt32;         // 2.30 fixed point
using UnsignedWide = UInt64;  // a 64-bit unsigned count
using LongDateTime = SInt64;  // signed seconds since 1904 (long form)

// A calendar record.  month 1-12, day 1-31, dayOfWeek 1 (Sunday) to 7.
struct DateTimeRec {
    SInt16 year;
    SInt16 month;
    SInt16 day;
    SInt16 hour;
    SInt16 minute;
    SInt16 second;
    SInt16 dayOfWeek;
};

// The long calendar record (as a clock control gives it).  era is 0 (AD);
// dayOfYear counts from 1; weekOfYear from 1 (the week holding 1 January);
// pm is 1 from noon.
struct LongDateRec {
    SInt16 era;
    SInt16 year;
    SInt16 month;
    SInt16 day;
    SInt16 hour;
    SInt16 minute;
    SInt16 second;
    SInt16 dayOfWeek;
    SInt16 dayOfYear;
    SInt16 weekOfYear;
    SInt16 pm;
    SInt16 res1;
    SInt16 res2;
    SInt16 res3;
};

// The machine's place and time zone.  latitude and longitude are Fract with
// 1.0 (0x40000000) standing for 90 degrees (north and east positive).
// gmtDelta: the low 24 bits are the local time's difference from GMT in
// seconds, east positive, as a signed 24-bit number (daylight saving time
// included when in force); the high byte is the daylight-saving byte, 0x80
// while daylight saving time is in force, else 0.  All three are 0 only on a
// machine whose location was never set; a Linux machine always knows its zone,
// so at least one field is nonzero (a zone without a known place gets
// Greenwich when its offset is 0, else its mean meridian).
struct MachineLocation {
    Fract latitude;
    Fract longitude;
    SInt32 gmtDelta;
};

enum DateForm : SInt8 {
    shortDate = 0,   // 12/14/26, 2026/12/14, 14.12.2026
    longDate = 1,    // Monday, December 14, 2026
    abbrevDate = 2,  // Mon, Dec 14, 2026
};

// The local date and time now, in local seconds since 1904.
void GetDateTime(UInt32 *secs);

// The local date and time now as a calendar record.
void GetTime(DateTimeRec *d);

// The calendar record of local seconds (a pure calendar conversion; no zone is
// applied).  dayOfWeek is filled.
void SecondsToDate(UInt32 secs, DateTimeRec *d);

// The seconds of a calendar record.  Out-of-range fields carry over as on a
// calendar: month 13 is January of the next year, month 0 December of the year
// before, day 0 the last day of the month before, hour 24 the next day,
// negative values count back.  dayOfWeek is ignored.  A moment before
// 1904-01-01 00:00:00 answers 0 (no date), one after the 32-bit range answers
// 0xFFFFFFFF.
void DateToSeconds(const DateTimeRec *d, UInt32 *secs);

// The same for the long forms (any year the record can hold).  Out-of-range
// fields carry over as in DateToSeconds.
void LongSecondsToDate(const LongDateTime *secs, LongDateRec *d);
void LongDateToSeconds(const LongDateRec *d, LongDateTime *secs);

// The machine's location and current zone offset (see MachineLocation).
void ReadLocation(MachineLocation *loc);

// The date text of local seconds in the form asked for, in the system language
// (English, Japanese in Shift_JIS, German in Mac Roman), as a length-prefixed
// string.  intlHandle NULL means the system's format (the only one offered;
// any handle is ignored).  Nothing when result is NULL.
//   English  short 12/14/26    long Monday, December 14, 2026   abbrev Mon, Dec 14, 2026
//   Japanese short 2026/12/14  long 2026年12月14日 月曜日        abbrev 2026年12月14日(月)
//   German   short 14.12.2026  long Montag, 14. Dezember 2026    abbrev Mo, 14. Dez 2026
void DateString(UInt32 dateTime, DateForm form, unsigned char *result, Handle intlHandle);

// The time text of local seconds, with seconds when wantSeconds is nonzero:
// English "3:05 PM" / "3:05:09 PM", Japanese and German "15:05" / "15:05:09".
// Nothing when result is NULL.
void TimeString(UInt32 dateTime, Boolean wantSeconds, unsigned char *result, Handle intlHandle);

// Ticks (1/60 second) since the machine started; wraps after 2^32 ticks.
UInt32 TickCount();

// Microseconds since the machine started.
void Microseconds(UnsignedWide *microTickCount);

// Platform helpers (not Toolbox calls): the local seconds since 1904 of a
// moment given as seconds since the Unix epoch, by the local zone in force at
// that moment (clamped to the 32-bit range as DateToSeconds), and the local
// zone's difference from GMT in seconds (east positive) at that moment.
UInt32 LocalSecondsFromUnix(SInt64 unixSeconds);
SInt32 LocalZoneOffsetAt(SInt64 unixSeconds);

// The seconds between 1904-01-01 and 1970-01-01.
constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;
