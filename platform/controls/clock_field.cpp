// Clock control fields.
#include "platform/controls/clock_field.h"

#include <algorithm>
#include <cstdio>

namespace {

// Edits one part of a date record at a time while keeping the whole record valid. Arrow steps and
// completed typing write a field and then normalise, which clamps the fields in order and
// recomputes those that follow from the date. The digits typed so far are kept by the caller,
// which passes them back in with the next digit.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is clamped before it indexes the table, so month 0 reads as January and 13 as
    // December.
    return month == 2 && leap(year) ? 29 : days[std::clamp(month, 1, 12) - 1];
}

void range(const LongDateRec &d, ClockPart part, int *lo, int *hi)
{
    switch (part) {
    case ClockPart::year: *lo = 1904, *hi = 2999; return;
    case ClockPart::month: *lo = 1, *hi = 12; return;
    case ClockPart::day: *lo = 1, *hi = daysIn(d.year, d.month); return;
    case ClockPart::hour: *lo = 0, *hi = 23; return;
    case ClockPart::minute:
    case ClockPart::second: *lo = 0, *hi = 59; return;
    }
}

SInt16 &field(LongDateRec &d, ClockPart part)
{
    switch (part) {
    case ClockPart::year: return d.year;
    case ClockPart::month: return d.month;
    case ClockPart::day: return d.day;
    case ClockPart::hour: return d.hour;
    case ClockPart::minute: return d.minute;
    case ClockPart::second: break;
    }
    return d.second;
}

// Day of week, day of year and the afternoon flag from the date.
void derive(LongDateRec &d)
{
    // The round trip through seconds lets the date routines work out the dependent fields; just
    // those are copied back.
    LongDateTime secs = 0;
    LongDateToSeconds(&d, &secs);
    LongDateRec full{};
    LongSecondsToDate(&secs, &full);
    d.dayOfWeek = full.dayOfWeek;
    d.dayOfYear = full.dayOfYear;
    d.weekOfYear = full.weekOfYear;
    d.pm = d.hour >= 12 ? 1 : 0;
}

}  // namespace

std::vector<ClockPart> CFFields(SInt16 procID)
{
    switch (procID) {
    case 240:  // time
        return {ClockPart::hour, ClockPart::minute};
    case 241:  // time with seconds
        return {ClockPart::hour, ClockPart::minute, ClockPart::second};
    case 243:  // month and year
        return {ClockPart::year, ClockPart::month};
    default:  // date
        return {ClockPart::year, ClockPart::month, ClockPart::day};
    }
}

const char *CFSeparator(SInt16 procID) { return procID == 240 || procID == 241 ? ":" : "/"; }

std::string CFText(const LongDateRec &d, ClockPart part)
{
    char buf[16];
    LongDateRec copy = d;
    int v = field(copy, part);
    std::snprintf(buf, sizeof buf, part == ClockPart::year ? "%04d" : "%02d", v);
    return buf;
}

void CFNormalize(LongDateRec &d)
{
    // The order matters: year and month are settled before the day, whose limit they set, so day
    // 31 in February 2023 becomes 28.
    for (ClockPart p :
         {ClockPart::year, ClockPart::month, ClockPart::day, ClockPart::hour, ClockPart::minute, ClockPart::second}) {
        int lo, hi;
        range(d, p, &lo, &hi);
        field(d, p) = SInt16(std::clamp<int>(field(d, p), lo, hi));
    }
    derive(d);
}

void CFStep(LongDateRec &d, ClockPart part, int delta)
{
    CFNormalize(d);
    int lo, hi;
    range(d, part, &lo, &hi);
    int span = hi - lo + 1;
    int v = field(d, part) - lo + delta;
    // Adding span and taking the remainder again keeps the result from going negative: hour 0
    // stepped by -1 gives v = -1, span = 24 and so 23.
    field(d, part) = SInt16(lo + ((v % span) + span) % span);
    CFNormalize(d);
}

bool CFDigit(LongDateRec &d, ClockPart part, char digit, std::string &typed)
{
    if (digit < '0' || digit > '9')
        return false;
    int lo, hi;
    range(d, part, &lo, &hi);
    size_t width = part == ClockPart::year ? 4 : 2;
    std::string next = typed.size() >= width ? std::string(1, digit) : typed + digit;
    int v = std::stoi(next);
    // A number above the limit starts over with the new digit: in a month, 1 then 5 makes 15, so 5
    // is kept.
    if (v > hi)
        next = std::string(1, digit), v = digit - '0';
    typed = next;
    // A partial year ("20") is shown as typed; it becomes valid once complete.
    if (part == ClockPart::year && typed.size() < 4) {
        field(d, part) = SInt16(v);
        return true;
    }
    // A month typed as 0 is stored as 1, but typed keeps "0", so a following 5 still gives 5.
    field(d, part) = SInt16(std::clamp(v, lo, hi));
    CFNormalize(d);
    return true;
}
