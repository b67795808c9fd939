// The machine's time zone and clock, Date values, Message-IDs, boundaries and
// temporary names.
#include "foundation/dates_ids.h"

#include <cstdio>
#include <cstring>

#include "foundation/text_settings.h"

// Turns clock readings into the strings and numbers that outgoing mail and temporary files need.
// TxtTimGetNow writes the Date value and fills a stamp, which TxtMidGet and TxtBndGet then expand
// back into calendar fields, so it has to run before them. TxtTmpGet reads the clock itself and
// needs no stamp. The one mutable global here is the moment that TimCur stores.
const char *const global_month[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const global_dayweek[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char kTxtMidDomDefault[] = "tovano.invalid";

UInt32 global_tim_cur = 0;

namespace {

// Seconds from 1 January 1904 to 1 January 2000, 00:00:00 both.
UInt32 TimY2KSec()
{
    DateTimeRec d = {2000, 1, 1, 0, 0, 0, 0};
    UInt32 s = 0;
    DateToSeconds(&d, &s);
    return s;
}

const char *TimNamOf(const char *const *names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : "???";
}

}  // namespace

SInt32 TimGetZon()
{
    MachineLocation loc{};
    ReadLocation(&loc);
    if (loc.latitude == 0 && loc.longitude == 0 && loc.gmtDelta == 0)
        return -1;
    // The offset is a signed 24-bit number; the top byte holds other data and must be masked off.
    // Five hours west is 0xFFB9B0 here, and extending bit 23 makes it 0xFFFFB9B0, or -18000.
    SInt32 delta = loc.gmtDelta & 0x00FFFFFF;
    if (delta & 0x00800000)
        delta |= SInt32(0xFF000000u);
    return delta;
}

// Unsigned wraparound keeps the pair reversible before 2000: one second earlier encodes as
// 0xFFFFFFFF and decodes to the same moment.
UInt32 TimGetDifY2KEnc(UInt32 seconds1904) { return seconds1904 - TimY2KSec(); }

UInt32 TimGetDifY2KDec(UInt32 seconds2000) { return seconds2000 + TimY2KSec(); }

void TimCur()
{
    DateTimeRec d{};
    GetTime(&d);
    DateToSeconds(&d, &global_tim_cur);
}

// dayOfWeek is not written, so the record keeps whatever weekday it had.
void TimLngTooNml(DateTimeRec *date, const LongDateRec *longDate)
{
    if (date == nullptr || longDate == nullptr)
        return;
    date->year = longDate->year;
    date->month = longDate->month;
    date->day = longDate->day;
    date->hour = 0;
    date->minute = 0;
    date->second = 0;
}

void TxtDatFmt(char *destination, const DateTimeRec *date, SInt32 zone)
{
    if (destination == nullptr || date == nullptr)
        return;
    char sign = '+';
    if (zone < 0) {
        sign = '-';
        zone = -zone;
    }
    // Whole minutes, split below into four digits: 19800 seconds gives 330, printed as 0530. The
    // -1 of an unset location has become 1 with a minus sign, and divides to 0.
    int m = int(zone / 60);
    std::snprintf(destination, kTxtDatMax, "%3s, %02d %3s %4d %02d:%02d:%02d %c%d%d%d%d",
                  TimNamOf(global_dayweek, 7, date->dayOfWeek - 1), date->day,
                  TimNamOf(global_month, 12, date->month - 1), date->year, date->hour, date->minute, date->second, sign,
                  (m / 600) % 10, (m % 600) / 60, (m % 60) / 10, m % 10);
}

void TxtTimGetNow(char *destination, TimStm *stamp)
{
    DateTimeRec d{};
    GetTime(&d);
    TxtDatFmt(destination, &d, TimGetZon());
    if (stamp != nullptr) {
        // Taken from the same reading as the text, so the Date value and the stamp cannot fall in
        // different seconds.
        DateToSeconds(&d, &stamp->seconds);
        stamp->ticks = TickCount();
    }
}

void TxtMidGet(char *destination, const TimStm *stamp, const char *domain)
{
    if (destination == nullptr || stamp == nullptr)
        return;
    const char *address = nullptr;
    const char *server = nullptr;
    bool haveAccount = global_txt_cfg.sendAccount != nullptr && global_txt_cfg.sendAccount(&address, &server);
    // The hash multiplies the signed address bytes modulo 2^32; without an address it stays all
    // ones. Both remainders are below 0x1000, so each fits its four hex digits.
    UInt32 h = 0xFFFFFFFFu;
    if (haveAccount && address != nullptr) {
        for (const char *p = address; *p; p++)
            h *= UInt32(SInt32(SInt8(*p)));
    }
    UInt32 h1 = h % 3777;
    UInt32 h2 = h % 3771;
    DateTimeRec d{};
    SecondsToDate(stamp->seconds, &d);
    if (domain == nullptr)
        domain = haveAccount && server != nullptr ? server : kTxtMidDomDefault;
    std::snprintf(destination, kTxtMidMax, "<%4d%02d%02d%02d%02d%02d.%05lX%%%04lX%04lX@%.*s>", d.year, d.month, d.day,
                  d.hour, d.minute, d.second, static_cast<unsigned long>(stamp->ticks), static_cast<unsigned long>(h1),
                  static_cast<unsigned long>(h2), int(kTxtDomMax), domain);
}

void TxtBndGet(char *destination, const TimStm *stamp)
{
    if (destination == nullptr || stamp == nullptr)
        return;
    DateTimeRec d{};
    SecondsToDate(stamp->seconds, &d);
    std::snprintf(destination, kTxtBndMax, "%04d%02d%02d%02d%02d%02d%03d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, int((stamp->ticks % 65536) % 1000));
}

void TxtTmpFmt(unsigned char *name, const DateTimeRec *date, UInt32 ticks, const char *suffix)
{
    if (name == nullptr || date == nullptr)
        return;
    char text[256];
    int n = std::snprintf(text, sizeof text, "%d %d-%d %02d%02d%02d%02d%s", date->year, date->month, date->day,
                          date->hour, date->minute, date->second, int((ticks % 65536) % 100), suffix ? suffix : "");
    if (n < 0)
        n = 0;
    // snprintf returns the length the full text would have had, which can exceed the buffer. The
    // length byte holds at most 255, so `name` needs room for 256 bytes.
    if (n > 255)
        n = 255;
    name[0] = UInt8(n);
    std::memcpy(name + 1, text, size_t(n));
}

void TxtTmpGet(unsigned char *name, const char *suffix)
{
    DateTimeRec d{};
    GetTime(&d);
    TxtTmpFmt(name, &d, TickCount(), suffix);
}
