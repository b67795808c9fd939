/*
 * Walks a CR-separated, NUL-ended text through a position the caller keeps. The header reader is
 * called until it answers false, which leaves the position at the body for the body reader to go
 * on from. A header's value is a pointer into the caller's line buffer, good only until the next
 * read overwrites it.
 */
#include "transfer/server_headers.h"

#include <cstring>

namespace {

// Appends text[0, n) to the line, keeping its NUL within `size`.
void RcvLinCatTxt(char *line, std::size_t size, std::size_t *used, const char *text, std::size_t n)
{
    // *used never passes size - 1, so this cannot wrap: with size 8 and 5 used, 2 bytes still fit
    // before the NUL.
    std::size_t room = size - 1 - *used;
    if (n > room)
        n = room;
    std::memcpy(line + *used, text, n);
    *used += n;
    line[*used] = 0;
}

// The end of the line that starts at p: its CR or the text's NUL.
const char *RcvLinEndFnd(const char *p)
{
    while (*p && *p != '\r')
        p++;
    return p;
}

const char *RcvLinNxtStt(const char *end) { return *end == '\r' ? end + 1 : end; }

}  // namespace

bool RcvHedNxt(const char **pos, char *line, std::size_t size)
{
    const char *p = *pos;
    line[0] = 0;
    for (;;) {
        if (!*p || *p == '\r') {
            *pos = RcvLinNxtStt(p);  // past the empty line, or at the end
            return false;
        }
        const char *end = RcvLinEndFnd(p);
        if (*p == '+') {
            p = RcvLinNxtStt(end);
            continue;
        }
        std::size_t used = 0;
        RcvLinCatTxt(line, size, &used, p, std::size_t(end - p));
        p = RcvLinNxtStt(end);
        // The fold's own blank is kept: "Subject: a", CR, " b" becomes "Subject: a b".
        while (*p == ' ' || *p == '\t') {
            end = RcvLinEndFnd(p);
            RcvLinCatTxt(line, size, &used, p, std::size_t(end - p));
            p = RcvLinNxtStt(end);
        }
        *pos = p;
        return true;
    }
}

const char *RcvHedVal(const char *line, const char *name)
{
    std::size_t n = std::strlen(name);
    for (std::size_t i = 0; i < n; i++) {
        unsigned char a = static_cast<unsigned char>(line[i]), b = static_cast<unsigned char>(name[i]);
        if (!a)
            return nullptr;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + 32);
        if (a != b)
            return nullptr;
    }
    // One blank at most is dropped, so a second one stays in the value.
    const char *v = line + n;
    return *v == ' ' || *v == '\t' ? v + 1 : v;
}

bool RcvBdyNxt(const char **pos, char *line, std::size_t size, bool *last)
{
    const char *p = *pos;
    line[0] = 0;
    // *last is not written here; it holds an answer only after true.
    if (!*p)
        return false;
    const char *end = RcvLinEndFnd(p);
    std::size_t used = 0;
    RcvLinCatTxt(line, size, &used, p, std::size_t(end - p));
    *pos = RcvLinNxtStt(end);
    *last = **pos == 0;
    return true;
}
