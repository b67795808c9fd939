// Date header values.
#include "store/header_dates.h"

#include <cstring>

#include "platform/system/system.h"

namespace {

// A reader over the NUL-terminated work area: every position past the end
// reads as NUL, so fixed steps never leave the value.
struct DteRdr {
    char text[kFleMsgDteCap];
    UInt32 len;
    UInt32 i;

    char at(UInt32 k) const { return k < len ? text[k] : 0; }
    char cur() const { return at(i); }
    void step(UInt32 n) { i = i + n > len ? len : i + n; }
    void skipSpaces()
    {
        while (cur() == ' ' || cur() == '\t')
            step(1);
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    // A run of at most max digits; -1 when none.
    SInt32 number(UInt32 max)
    {
        SInt32 v = -1;
        for (UInt32 k = 0; k < max && digit(cur()); k++) {
            v = (v < 0 ? 0 : v * 10) + (cur() - '0');
            step(1);
        }
        return v;
    }
};

char DteLowChr(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool DteIssLtrAsc(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The month (1-12) whose name, abbreviated to three letters or written in
// full, begins at the reader, in any case; 0 when none does.
SInt16 DteMonNamNum(const DteRdr &r)
{
    static const char *const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    const char a = DteLowChr(r.cur());
    const char b = DteLowChr(r.at(r.i + 1));
    const char c = DteLowChr(r.at(r.i + 2));
    for (int m = 0; m < 12; m++) {
        if (a == kMonths[m][0] && b == kMonths[m][1] && c == kMonths[m][2])
            return SInt16(m + 1);
    }
    return 0;
}

// The month from its name, 0 when unknown; the reader moves past the name's
// letters and one separator.
SInt16 DteMonRed(DteRdr &r)
{
    const SInt16 m = DteMonNamNum(r);
    UInt32 n = 0;
    while (n < 9 && DteIssLtrAsc(r.at(r.i + n)))
        n++;
    r.step(n < 3 ? 3 : n);
    if (r.cur() != 0 && !DteRdr::digit(r.cur()))
        r.step(1);
    return m;
}

// Whether the text at the reader begins with a month's name.
bool DteIssMonNam(const DteRdr &r) { return DteMonNamNum(r) != 0; }

// The day: one or two digits, then one separator.
SInt16 DteDayRed(DteRdr &r)
{
    const SInt32 d = r.number(2);
    if (r.cur() != 0 && !DteRdr::digit(r.cur()))
        r.step(1);
    return SInt16(d < 0 ? 0 : d);
}

// The year: four digits as they stand, two digits 2000 + n below 51 and
// 1900 + n from 51, three 1900 + n; then one separator.
SInt16 DteYerRed(DteRdr &r)
{
    const UInt32 start = r.i;
    SInt32 y = r.number(4);
    const UInt32 digits = r.i - start;
    if (y < 0)
        y = 0;
    else if (digits <= 2)
        y += y < 51 ? 2000 : 1900;
    else if (digits == 3)
        y += 1900;
    if (r.cur() != 0 && !DteRdr::digit(r.cur()))
        r.step(1);
    return SInt16(y);
}

// The time hh:mm[:ss]; missing fields are 0.
void DteTimRed(DteRdr &r, DateTimeRec &d)
{
    SInt16 *fields[3] = {&d.hour, &d.minute, &d.second};
    for (int f = 0; f < 3; f++) {
        if (f > 0) {
            if (r.cur() != ':')
                break;
            r.step(1);
        }
        const SInt32 v = r.number(2);
        *fields[f] = SInt16(v < 0 ? 0 : v);
    }
}

// Hours east of GMT of a zone name (three letters or more, in any case);
// 0 for any other, the one-letter military zones among them: their sign was
// given wrongly in the first mail standard, so they say nothing certain.
SInt32 DteZonNam(const DteRdr &r)
{
    UInt32 n = 0;
    while (DteIssLtrAsc(r.at(r.i + n)))
        n++;
    if (n < 3)
        return 0;
    const char z[3] = {DteLowChr(r.cur()), DteLowChr(r.at(r.i + 1)), DteLowChr(r.at(r.i + 2))};
    static const struct {
        const char *name;
        SInt32 hours;
    } kZones[] = {{"est", -5}, {"edt", -4}, {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6},
                  {"pst", -8}, {"pdt", -7}, {"lst", -7}, {"ldt", -6}, {"jst", 9}};
    for (const auto &zone : kZones) {
        if (std::strncmp(z, zone.name, 3) == 0)
            return zone.hours;
    }
    return 0;
}

// The zone at the reader ("+hhmm", "-hhmm" or a name) as the seconds to add
// to reach GMT; the reader moves past it.
SInt32 DteZonOfsRed(DteRdr &r)
{
    const char c = r.cur();
    if (c == '+' || c == '-') {
        r.step(1);
        const UInt32 start = r.i;
        const SInt32 hhmm = r.number(4);
        if (r.i - start != 4)
            return 0;
        const SInt32 s = c == '+' ? -1 : 1;
        return s * ((hhmm / 100) * 3600 + (hhmm % 100) * 60);
    }
    if (c == 0 || c == ' ')
        return 0;
    const SInt32 corr = -DteZonNam(r) * 3600;
    while (DteIssLtrAsc(r.cur()))
        r.step(1);
    return corr;
}

}  // namespace

void FleMsgParHedDte(UInt32 *seconds, SInt32 *correction, const char *value)
{
    DteRdr r{};
    if (value) {
        r.len = UInt32(strnlen(value, kFleMsgDteCap - 1));
        std::memcpy(r.text, value, r.len);
    }
    r.text[r.len] = 0;
    DateTimeRec d{};

    r.skipSpaces();
    if (!DteRdr::digit(r.cur()) && !DteIssMonNam(r)) {
        // A weekday with its comma or its blank.
        while ((r.cur() >= 'A' && r.cur() <= 'Z') || (r.cur() >= 'a' && r.cur() <= 'z'))
            r.step(1);
        if (r.cur() == ',' || r.cur() == ' ' || r.cur() == '.')
            r.step(1);
    }
    r.skipSpaces();
    if (DteRdr::digit(r.cur())) {
        d.day = DteDayRed(r);
        r.skipSpaces();
        d.month = DteMonRed(r);
    } else {
        d.month = DteMonRed(r);
        r.skipSpaces();
        d.day = DteDayRed(r);
    }
    r.skipSpaces();
    bool zoneRead = false;
    SInt32 corr = 0;
    if (r.at(r.i + 1) == ':' || r.at(r.i + 2) == ':') {
        DteTimRed(r, d);
        r.skipSpaces();
        // The asctime form of some programs puts the zone before the year
        // ("Sat Mar 24 21:23:03 EDT 2007").
        if (DteIssLtrAsc(r.cur()) || r.cur() == '+' || r.cur() == '-') {
            corr = DteZonOfsRed(r);
            zoneRead = true;
            r.skipSpaces();
        }
        d.year = DteYerRed(r);
    } else {
        d.year = DteYerRed(r);
        r.skipSpaces();
        DteTimRed(r, d);
    }
    UInt32 secs = 0;
    DateToSeconds(&d, &secs);
    if (seconds)
        *seconds = secs;

    r.skipSpaces();
    if (!zoneRead)
        corr = DteZonOfsRed(r);
    if (correction)
        *correction = corr;
}
