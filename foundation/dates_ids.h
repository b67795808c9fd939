// Clock and time zone, and the strings derived from the current moment when
// mail goes out (Date header, Message-ID, MIME boundary), plus unique names
// for temporary files.
#pragma once

#include "platform/system/system.h"
#include "platform/toolbox_types.h"

// One moment of a message being sent.  Date, Message-ID and boundary of one
// message are all made from the same stamp.
struct TimStm {
    UInt32 seconds;  // local date and time, seconds since 1 January 1904
    UInt32 ticks;    // TickCount taken right after
};

// "Jan".."Dec" and "Sun".."Sat", the English names of the Date value.
extern const char *const global_month[12];
extern const char *const global_dayweek[7];

// Room the writers below need, terminating NUL included.
constexpr size_t kTxtDatMax = 64;
constexpr size_t kTxtDomMax = 255;  // a longer domain is cut
constexpr size_t kTxtMidMax = 65 + kTxtDomMax;
constexpr size_t kTxtBndMax = 48;

// The machine's difference from GMT in seconds, east positive; -1 when the
// location was never set.
SInt32 TimGetZon();

// Seconds since 1904 to seconds since 1 January 2000 00:00:00, and back.
UInt32 TimGetDifY2KEnc(UInt32 seconds1904);
UInt32 TimGetDifY2KDec(UInt32 seconds2000);

// "Now" as last sampled by TimCur, in local seconds since 1904.  It is
// refreshed at start-up, when the program is resumed and by the find window,
// not continuously.
extern UInt32 global_tim_cur;
void TimCur();

// Year, month and day of a long date record into a date record, the time set
// to 00:00:00.  Nothing when either is NULL.
void TimLngTooNml(DateTimeRec *date, const LongDateRec *longDate);

// The Date value for a calendar moment and a zone offset in seconds (east
// positive; the -1 of an unset location writes "-0000"):
// "Tue, 05 Mar 2002 14:07:09 +0900".  `destination` holds kTxtDatMax bytes.
void TxtDatFmt(char *destination, const DateTimeRec *date, SInt32 zone);

// Writes the Date value for now and fills the stamp with the same moment and
// the tick count.
void TxtTimGetNow(char *destination, TimStm *stamp);

// Writes a Message-ID "<YYYYMMDDhhmmss.TICKS%HHHHhhhh@domain>" from the
// stamp, a hash of the default sending account's address and the domain: the
// argument when given, else that account's SMTP server, else a placeholder
// that names no real host.  The domain is cut at kTxtDomMax bytes;
// `destination` holds kTxtMidMax bytes.
void TxtMidGet(char *destination, const TimStm *stamp, const char *domain);

// Domain used in our Message-IDs when no account supplies one.
extern const char kTxtMidDomDefault[];

// Writes a MIME boundary "YYYYMMDDhhmmssNNN" (NNN: the stamp's ticks modulo
// 65536, modulo 1000).  `destination` holds kTxtBndMax bytes.
void TxtBndGet(char *destination, const TimStm *stamp);

// A temporary file name "Y M-D hhmmssTT<suffix>" for now (TT: the tick count
// modulo 65536, modulo 100) as a length-prefixed string cut at 255 bytes.
// No '/' in it: that would be a ':' on disk, which no desktop takes for part
// of a file's name.
void TxtTmpGet(unsigned char *name, const char *suffix);
// The same for a given moment and tick count.
void TxtTmpFmt(unsigned char *name, const DateTimeRec *date, UInt32 ticks, const char *suffix);
