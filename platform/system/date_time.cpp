// The clock, calendar conversions, the machine location and date texts.
#include "platform/system/date_time.h"

#include "platform/system/script.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr SInt64 kSecondsPerDay = 86400;

// Division rounding down for positive b, where C++ rounds toward zero: -1 / 12 gives -1, not 0.
// This keeps the remainders below from going negative for dates before an epoch.
SInt64 floorDiv(SInt64 a, SInt64 b)
{
    SInt64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12).
SInt64 daysFromCivil(SInt64 y, SInt64 m, SInt64 d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const SInt64 era = floorDiv(y, 400);
    const SInt64 yoe = y - era * 400;
    // Day of that year from 0 at 1 March; 1 January gives (153 * 10 + 2) / 5 = 306.
    const SInt64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const SInt64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from 1 March
    // of year 0. For that date era is 4 and doe 135080, so the result is 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    SInt64 year;
    int month;
    int day;
};

// The inverse of daysFromCivil, from days since 1970-01-01.
Civil civilFromDays(SInt64 z)
{
    z += 719468;
    const SInt64 era = floorDiv(z, 146097);
    const SInt64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of an era (146096)
    // still falls in year 399 and not 400.
    const SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const SInt64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    // Month 0 is March here, so 10 and 11 are January and February, which is also why the year
    // goes up by one for them below.
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

const SInt64 kEpochDays1904 = daysFromCivil(1904, 1, 1);

// Seconds since 1904 of a calendar date whose fields may be out of range.
SInt64 secondsOfFields(SInt64 year, SInt64 month, SInt64 day, SInt64 hour, SInt64 minute, SInt64 second)
{
    // Months outside 1 to 12 carry into the year: month 14 of 2023 is February 2024, and month 0
    // is the December before. Days and times are simply added, so 31 April becomes 1 May.
    const SInt64 m0 = month - 1;
    const SInt64 y = year + floorDiv(m0, 12);
    const SInt64 m = m0 - floorDiv(m0, 12) * 12 + 1;
    const SInt64 days = daysFromCivil(y, m, 1) + (day - 1) - kEpochDays1904;
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The 32-bit clock covers 1904 to 6 February 2040; times outside it stick at the nearest end
// instead of wrapping.
UInt32 clampTo32(SInt64 secs)
{
    if (secs < 0)
        return 0;
    if (secs > SInt64(0xFFFFFFFF))
        return 0xFFFFFFFFu;
    return UInt32(secs);
}

// 1 for Sunday .. 7 for Saturday; 1904-01-01 was a Friday.
int dayOfWeekOfDays1904(SInt64 days) { return int(floorDiv(days + 5, 7) * -7 + days + 5) + 1; }

struct Broken {
    SInt64 year;
    int month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

Broken breakSeconds(SInt64 secs)
{
    // Rounding down keeps the time of day in 0 to 86399 before 1904 as well: -1 second is day -1
    // with 86399 left, 23:59:59 on 31 December 1903.
    const SInt64 days = floorDiv(secs, kSecondsPerDay);
    const SInt64 rem = secs - days * kSecondsPerDay;
    const Civil c = civilFromDays(days + kEpochDays1904);
    Broken b{};
    b.year = c.year;
    b.month = c.month;
    b.day = c.day;
    b.hour = int(rem / 3600);
    b.minute = int(rem / 60 % 60);
    b.second = int(rem % 60);
    b.dayOfWeek = dayOfWeekOfDays1904(days);
    b.dayOfYear = int(days + kEpochDays1904 - daysFromCivil(c.year, 1, 1)) + 1;
    return b;
}

// The fields both calendar records share.
template <typename Rec> void fillFields(const Broken &b, Rec &d)
{
    d.year = SInt16(b.year);
    d.month = SInt16(b.month);
    d.day = SInt16(b.day);
    d.hour = SInt16(b.hour);
    d.minute = SInt16(b.minute);
    d.second = SInt16(b.second);
    d.dayOfWeek = SInt16(b.dayOfWeek);
}

// The name of the local zone, as tzdata names it, when it can be found.
std::string localZoneName()
{
    if (const char *tz = std::getenv("TZ"); tz && *tz) {
        // TZ may start with a colon or hold a full path; only the part after zoneinfo/ is the
        // name. A rule such as CET-1CEST is passed on as it is.
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        const std::string::size_type at = name.find("zoneinfo/");
        return at == std::string::npos ? name : name.substr(at + 9);
    }
    char link[512];
    // readlink does not terminate its result, so one byte is kept back for the zero. A link to
    // /usr/share/zoneinfo/Europe/Berlin yields Europe/Berlin.
    const ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
    if (n > 0) {
        link[n] = 0;
        const char *at = std::strstr(link, "zoneinfo/");
        if (at)
            return at + 9;
    }
    std::ifstream in("/etc/timezone");
    std::string name;
    if (in && std::getline(in, name))
        return name;
    return {};
}

// Parses "+DDMM" / "+DDMMSS" (digits = 2 for latitude, 3 for longitude) into
// degrees; false when malformed.
bool parseCoordinate(const std::string &s, size_t &pos, int degreeDigits, double &degrees)
{
    if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-'))
        return false;
    const double sign = s[pos] == '-' ? -1.0 : 1.0;
    size_t end = pos + 1;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9')
        ++end;
    const size_t digits = end - pos - 1;
    // The digit count tells the two forms apart: 4 or 6 for latitude, 5 or 7 for longitude. In
    // +5230+01322 the first call gives 52.5 and leaves pos at the second sign, and the next gives
    // about 13.37. On failure neither pos nor degrees changes.
    if (digits != size_t(degreeDigits + 2) && digits != size_t(degreeDigits + 4))
        return false;
    const std::string d = s.substr(pos + 1, digits);
    double deg = std::atof(d.substr(0, size_t(degreeDigits)).c_str());
    deg += std::atof(d.substr(size_t(degreeDigits), 2).c_str()) / 60.0;
    if (digits == size_t(degreeDigits + 4))
        deg += std::atof(d.substr(size_t(degreeDigits) + 2, 2).c_str()) / 3600.0;
    degrees = sign * deg;
    pos = end;
    return true;
}

bool zonePlaceFromTables(const std::string &zone, double &latitude, double &longitude)
{
    if (zone.empty())
        return false;
    // The second table is searched when the first does not give the zone's place.
    for (const char *table : {"/usr/share/zoneinfo/zone1970.tab", "/usr/share/zoneinfo/zone.tab"}) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t t1 = line.find('\t');
            const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
            if (t2 == std::string::npos)
                continue;
            // The columns are countries, coordinates, zone and an optional remark, so the zone may
            // run to the end of the line.
            const size_t t3 = line.find('\t', t2 + 1);
            if (line.compare(t2 + 1, t3 == std::string::npos ? std::string::npos : t3 - t2 - 1, zone) != 0)
                continue;
            const std::string coords = line.substr(t1 + 1, t2 - t1 - 1);
            size_t pos = 0;
            if (parseCoordinate(coords, pos, 2, latitude) && parseCoordinate(coords, pos, 3, longitude))
                return true;
        }
    }
    return false;
}

// The place of a zone, remembered for the last zone asked: the zone is read
// at every ReadLocation, which the message parser asks for every message.
bool zonePlace(const std::string &zone, double &latitude, double &longitude)
{
    static std::string cachedZone;
    static bool cachedFound = false;
    static double cachedLatitude = 0, cachedLongitude = 0;
    static bool cached = false;
    // Failures are remembered too, so an unknown zone does not cause the tables to be read again
    // at every call.
    if (!cached || zone != cachedZone) {
        cachedFound = zonePlaceFromTables(zone, cachedLatitude, cachedLongitude);
        cachedZone = zone;
        cached = true;
    }
    latitude = cachedLatitude;
    longitude = cachedLongitude;
    return cachedFound;
}

Fract fractOfDegrees(double degrees)
{
    // A Fract has 30 fraction bits and 90 degrees is 1.0, so 45 degrees is 536870912. 180 degrees
    // would be 2^31, one more than fits, hence the limits; converting an out-of-range double is
    // undefined.
    const double v = degrees / 90.0 * 1073741824.0;
    if (v >= 2147483647.0)
        return 0x7FFFFFFF;
    if (v <= -2147483648.0)
        return SInt32(-2147483647 - 1);
    return Fract(v);
}

// Length-prefixed output.
void putPString(unsigned char *result, const std::string &text)
{
    // The length must fit in one byte, so longer text is cut at 255; the caller's buffer needs
    // room for that plus the length.
    const size_t n = text.size() > 255 ? 255 : text.size();
    result[0] = static_cast<unsigned char>(n);
    std::memcpy(result + 1, text.data(), n);
}

const char *const kEnglishDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char *const kGermanDays[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char *const kGermanDayAbbrev[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
// Mac Roman: 0x8A is a-umlaut.
const char *const kGermanMonths[12] = {"Januar", "Februar", "M\x8Arz",   "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
// A hex escape takes in all hex digits that follow; it ends properly here because r is not one.
const char *const kGermanMonthAbbrev[12] = {"Jan", "Feb", "M\x8Ar", "Apr", "Mai", "Jun",
                                            "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
// Shift_JIS: the kanji of the seven days, then year, month, day and "weekday".
const char *const kJapaneseDays[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                      "\x96\xD8", "\x8B\xE0", "\x93\x79"};
const char *const kJapaneseYear = "\x94\x4E";
const char *const kJapaneseMonth = "\x8C\x8E";
const char *const kJapaneseDay = "\x93\xFA";
const char *const kJapaneseWeekday = "\x97\x6A\x93\xFA";

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    // Longer results are cut to 255 bytes.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string dateText(const DateTimeRec &d, DateForm form, LangCode lang)
{
    // A weekday or month out of range falls back to the first name rather than reading outside the
    // tables.
    const int wd = (d.dayOfWeek >= 1 && d.dayOfWeek <= 7) ? d.dayOfWeek - 1 : 0;
    const int mo = (d.month >= 1 && d.month <= 12) ? d.month - 1 : 0;
    switch (lang) {
    case langJapanese: {
        const std::string ymd =
            format("%d%s%d%s%d%s", d.year, kJapaneseYear, d.month, kJapaneseMonth, d.day, kJapaneseDay);
        if (form == shortDate)
            return format("%d/%02d/%02d", d.year, d.month, d.day);
        if (form == longDate)
            return ymd + " " + kJapaneseDays[wd] + kJapaneseWeekday;
        return ymd + "(" + kJapaneseDays[wd] + ")";
    }
    case langGerman:
        if (form == shortDate)
            return format("%02d.%02d.%d", d.day, d.month, d.year);
        if (form == longDate)
            return format("%s, %d. %s %d", kGermanDays[wd], d.day, kGermanMonths[mo], d.year);
        return format("%s, %d. %s %d", kGermanDayAbbrev[wd], d.day, kGermanMonthAbbrev[mo], d.year);
    default:
        // Two-digit year: 9 March 2005 is 3/9/05.
        if (form == shortDate)
            return format("%d/%d/%02d", d.month, d.day, d.year % 100);
        if (form == longDate)
            return format("%s, %s %d, %d", kEnglishDays[wd], kEnglishMonths[mo], d.day, d.year);
        // The abbreviations are the first three letters of the full names, as in Wed, Sep 3, 2025.
        return format("%.3s, %.3s %d, %d", kEnglishDays[wd], kEnglishMonths[mo], d.day, d.year);
    }
}

std::string timeText(const DateTimeRec &d, bool wantSeconds, LangCode lang)
{
    if (lang == langJapanese || lang == langGerman)
        return wantSeconds ? format("%02d:%02d:%02d", d.hour, d.minute, d.second)
                           : format("%02d:%02d", d.hour, d.minute);
    // Hour 0 is 12 AM, 12 is 12 PM and 13 is 1 PM.
    const int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    const char *half = d.hour < 12 ? "AM" : "PM";
    return wantSeconds ? format("%d:%02d:%02d %s", h12, d.minute, d.second, half)
                       : format("%d:%02d %s", h12, d.minute, half);
}

SInt64 monotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return SInt64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

namespace {

// tzset() with no TZ looks at /etc/localtime on every call (a stat each
// time a message is filed, several times over): it is asked again when TZ
// is not what it was, and otherwise at most once a second, so that a zone
// changed while the program runs is still followed.
void zoneRefresh()
{
    static thread_local std::string lastTz;
    static thread_local SInt64 lastAt = -1;
    static thread_local bool hadTz = false;
    const char *tz = std::getenv("TZ");
    const SInt64 now = monotonicNanoseconds();
    // hadTz tells an unset TZ from an empty one, since lastTz is empty for both.
    const bool same = (tz != nullptr) == hadTz && (!tz || lastTz == tz);
    if (same && lastAt >= 0 && now - lastAt < 1000000000)
        return;
    tzset();
    hadTz = tz != nullptr;
    lastTz = tz ? tz : "";
    lastAt = now;
}

}  // namespace

SInt32 LocalZoneOffsetAt(SInt64 unixSeconds)
{
    // localtime_r need not look at TZ itself, so the zone is refreshed first. The offset is the
    // one in force at the given moment, summer time included: Berlin gives 3600 in January and
    // 7200 in July.
    zoneRefresh();
    const time_t t = time_t(unixSeconds);
    tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return SInt32(local.tm_gmtoff);
}

UInt32 LocalSecondsFromUnix(SInt64 unixSeconds)
{
    // The seconds count local time, not UTC, so the conversions to calendar fields below apply no
    // zone.
    return clampTo32(unixSeconds + LocalZoneOffsetAt(unixSeconds) + kSecondsFrom1904To1970);
}

void GetDateTime(UInt32 *secs)
{
    if (secs)
        *secs = LocalSecondsFromUnix(SInt64(std::time(nullptr)));
}

void GetTime(DateTimeRec *d)
{
    if (!d)
        return;
    UInt32 now = 0;
    GetDateTime(&now);
    SecondsToDate(now, d);
}

void SecondsToDate(UInt32 secs, DateTimeRec *d)
{
    if (!d)
        return;
    fillFields(breakSeconds(SInt64(secs)), *d);
}

void DateToSeconds(const DateTimeRec *d, UInt32 *secs)
{
    if (!d || !secs)
        return;
    *secs = clampTo32(secondsOfFields(d->year, d->month, d->day, d->hour, d->minute, d->second));
}

void LongSecondsToDate(const LongDateTime *secs, LongDateRec *d)
{
    if (!secs || !d)
        return;
    const Broken b = breakSeconds(*secs);
    *d = LongDateRec{};
    fillFields(b, *d);
    d->dayOfYear = SInt16(b.dayOfYear);
    // Week 1 holds 1 January; weeks start on Sunday.
    const SInt64 jan1 = daysFromCivil(b.year, 1, 1) - kEpochDays1904;
    const int jan1Dow = dayOfWeekOfDays1904(jan1);
    // If 1 January is a Saturday (7), 2 January gives (1 + 6) / 7 + 1 = week 2.
    d->weekOfYear = SInt16((b.dayOfYear - 1 + jan1Dow - 1) / 7 + 1);
    d->pm = b.hour >= 12 ? 1 : 0;
}

// Only year to second are read; the weekday, day of year, week and pm fields have no effect.
void LongDateToSeconds(const LongDateRec *d, LongDateTime *secs)
{
    if (!d || !secs)
        return;
    *secs = secondsOfFields(d->year, d->month, d->day, d->hour, d->minute, d->second);
}

void ReadLocation(MachineLocation *loc)
{
    if (!loc)
        return;
    const time_t now = std::time(nullptr);
    tzset();
    tm local{};
    localtime_r(&now, &local);
    const SInt32 offset = SInt32(local.tm_gmtoff);
    double latitude = 0, longitude = 0;
    if (!zonePlace(localZoneName(), latitude, longitude)) {
        if (offset == 0) {
            // The prime meridian at Greenwich.
            latitude = 51.4778;
            longitude = -0.0014;
        } else {
            // The earth turns one degree in 240 seconds, so an offset of 3600 gives 15 degrees
            // east; the latitude stays on the equator.
            longitude = offset / 240.0;
        }
    }
    loc->latitude = fractOfDegrees(latitude);
    loc->longitude = fractOfDegrees(longitude);
    // The low 24 bits hold the offset in seconds and the top bit marks summer time: 7200 in summer
    // is 0x80001C20. A western offset such as -18000 is stored as 0x00FFB9B0, so readers must
    // extend the sign from bit 23.
    loc->gmtDelta = SInt32((UInt32(offset) & 0x00FFFFFFu) | (local.tm_isdst > 0 ? 0x80000000u : 0u));
}

// The system language alone picks the layout; the handle is ignored. The text is in that
// language's Mac encoding, not UTF-8.
void DateString(UInt32 dateTime, DateForm form, unsigned char *result, Handle)
{
    if (!result)
        return;
    DateTimeRec d{};
    SecondsToDate(dateTime, &d);
    putPString(result, dateText(d, form, GetSystemLanguage()));
}

void TimeString(UInt32 dateTime, Boolean wantSeconds, unsigned char *result, Handle)
{
    if (!result)
        return;
    DateTimeRec d{};
    SecondsToDate(dateTime, &d);
    putPString(result, timeText(d, wantSeconds != 0, GetSystemLanguage()));
}

// Sixtieths of a second on a clock that setting the date does not move. It wraps after 2^32 ticks,
// about 828 days, so intervals should be taken by unsigned subtraction.
UInt32 TickCount() { return UInt32(UInt64(monotonicNanoseconds()) * 60 / 1000000000); }

void Microseconds(UnsignedWide *microTickCount)
{
    if (microTickCount)
        *microTickCount = UInt64(monotonicNanoseconds()) / 1000;
}
