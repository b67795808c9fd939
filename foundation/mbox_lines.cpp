// Recognition of mail-file separator lines.
#include "foundation/mbox_lines.h"

#include <cstring>

#include "foundation/strings.h"

namespace {

// Decides whether a line separates two messages in a mail file and reads its date on the way.
// TxtIssDvd passes over the sender, cuts the rest into tokens and gives each one of these kinds or
// counts it as another word; the order of its tests matters, since one token can fit several.
// Flags indexed by kind refuse repeats and tell which kinds came earlier. The date is written
// while tokens are still being read, so a line refused later can leave the record partly changed.
enum Kind { kTime, kYear, kDay, kRemote, kFrom, kWeekday, kMonth, kKinds };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsNoCase(const char *token, size_t n, const char *word)
{
    // The lengths are compared first, so the n bytes compared lie inside both strings.
    return std::strlen(word) == n && PavStdStrCmpIsvPat(token, word, UInt32(n)) == 0;
}

// The leading decimal number of the token, as atoi reads it (sign allowed).
long leadingNumber(const char *token, size_t n)
{
    size_t i = 0;
    bool negative = false;
    if (i < n && (token[i] == '-' || token[i] == '+')) {
        negative = token[i] == '-';
        i++;
    }
    long v = 0;
    // Further digits are read but no longer added once v reaches 100000000, so v stays below
    // 1000000000 and fits a 32-bit long.
    for (; i < n && isDigit(token[i]); i++)
        if (v < 100000000)
            v = v * 10 + (token[i] - '0');
    return negative ? -v : v;
}

int twoDigits(const char *p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The month number of a three-letter month name by its first letters.
int monthNumber(const char *t)
{
    auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch; };
    char a = lower(t[0]), b = lower(t[1]), c = lower(t[2]);
    // Holds only for the twelve names the caller has matched; the default is then September.
    switch (a) {
    case 'a': return b == 'p' ? 4 : 8;
    case 'd': return 12;
    case 'f': return 2;
    case 'j': return b == 'a' ? 1 : (c == 'n' ? 6 : 7);
    case 'm': return c == 'r' ? 3 : 5;
    case 'n': return 11;
    case 'o': return 10;
    default: return 9;
    }
}

bool isTimeToken(const char *t, size_t n, long v)
{
    if (v >= 24 || n <= 4 || t[2] != ':')
        return false;
    if (!(n == 5 || (n == 8 && t[5] == ':')))
        return false;
    // Only digits around the colons make a time.
    if (!isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[3]) || !isDigit(t[4]))
        return false;
    return n == 5 || (isDigit(t[6]) && isDigit(t[7]));
}

bool isFieldSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

}  // namespace

Boolean TxtIssDvd(const char *line, DateTimeRec *date)
{
    if (line == nullptr || std::strncmp(line, "From ", 5) != 0)
        return 0;
    const char *p = line + 5;
    bool quoted = false;
    // An unclosed quote runs to the end of the line, which is then refused.
    while (*p && (quoted || *p != ' ')) {
        if (*p == '"')
            quoted = !quoted;
        p++;
    }
    if (*p == '\0')
        return 0;
    while (*p == ' ')
        p++;
    if (strnlen(p, kTxtDvdMax + 1) > kTxtDvdMax)
        return 0;

    bool seen[kKinds] = {};
    int others = 0;
    while (*p) {
        while (*p && isFieldSeparator(*p))
            p++;
        if (*p == '\0')
            break;
        const char *t = p;
        while (*p && !isFieldSeparator(*p))
            p++;
        size_t n = size_t(p - t);
        long v = leadingNumber(t, n);
        Kind kind;
        if (isTimeToken(t, n, v)) {
            kind = kTime;
            if (!seen[kind] && date) {
                date->hour = SInt16(twoDigits(t));
                date->minute = SInt16(twoDigits(t + 3));
                date->second = SInt16(n == 8 ? twoDigits(t + 6) : 0);
            }
        } else if (!seen[kYear] && seen[kDay] && n == 2 && isDigit(t[1])) {
            // This test comes before the day's, so in "12 Mar 05" the second number is a year and
            // not a repeated day. 05 becomes 2005, while 51 becomes 1951.
            kind = kYear;
            if (date)
                date->year = SInt16(v < 51 ? 2000 + v : 1900 + v);
        } else if (n < 3 && v != 0 && v < 32) {
            kind = kDay;
            if (!seen[kind] && date)
                date->day = SInt16(v);
        } else if (n == 4 && v > 1900) {
            kind = kYear;
            if (!seen[kind] && date)
                date->year = SInt16(v);
        } else if (n == 6 && equalsNoCase(t, n, "remote")) {
            kind = kRemote;
            if (seen[kFrom])
                return 0;
        } else if (n == 4 && equalsNoCase(t, n, "from")) {
            kind = kFrom;
            // The pair counts only in this order: "remote" has to be seen before "from".
            if (!seen[kRemote])
                return 0;
        } else if (n == 3 && (equalsNoCase(t, n, "mon") || equalsNoCase(t, n, "tue") || equalsNoCase(t, n, "wed") ||
                              equalsNoCase(t, n, "thu") || equalsNoCase(t, n, "fri") || equalsNoCase(t, n, "sat") ||
                              equalsNoCase(t, n, "sun"))) {
            kind = kWeekday;
        } else if (n == 3 && [&] {
                       static const char *const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                            "jul", "aug", "sep", "oct", "nov", "dec"};
                       for (const char *m : months)
                           if (equalsNoCase(t, n, m))
                               return true;
                       return false;
                   }()) {
            kind = kMonth;
            if (!seen[kind] && date)
                date->month = SInt16(monthNumber(t));
        } else {
            // The continue passes over the repeat check, since these words have no kind; a third
            // one fails the line at the end.
            others++;
            continue;
        }
        // The branches above store a value only while the flag is clear, so it must be set after
        // them.
        if (seen[kind])
            return 0;
        seen[kind] = true;
    }
    return seen[kDay] && seen[kYear] && seen[kMonth] && seen[kTime] && others < 3;
}
