/*
 * Looks for the TLS offer in server replies, comparing only the first word of each line. The POP3
 * reader splits a whole listing itself; the SMTP reader takes one line per call and only ever sets
 * its flag, so the caller clears the struct before each reply.
 */
#include "transfer/server_capabilities.h"

#include <cctype>

namespace {

bool SameWord(const char *p, size_t n, const char *word)
{
    size_t i = 0;
    for (; i < n && word[i]; i++)
        if (std::toupper(static_cast<unsigned char>(p[i])) != word[i])
            return false;
    // Both must end together: "STLSX" stops at 4 of 5 characters, "STL" leaves an "L" in the word,
    // and neither matches.
    return i == n && word[i] == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Boolean CapPopStls(const char *text, size_t length)
{
    size_t i = 0;
    while (i < length) {
        size_t start = i;
        while (i < length && text[i] != '\r' && text[i] != '\n' && text[i] != 0)
            i++;
        size_t n = i - start;
        // Only the capability's name counts; "STLS" must stand alone as the
        // first word (arguments would be unusual but harmless).
        size_t w = 0;
        while (w < n && !IsBlank(text[start + w]))
            w++;
        if (SameWord(text + start, w, "STLS"))
            return true;
        if (i < length)
            i++;
    }
    return false;
}

void CapSmtLin(CapSmt *cap, const char *line, size_t length)
{
    if (length < 4 || line[0] != '2' || line[1] != '5' || line[2] != '0' || (line[3] != '-' && line[3] != ' '))
        return;
    const char *p = line + 4;
    size_t n = length - 4;
    size_t w = 0;
    while (w < n && !IsBlank(p[w]))
        w++;
    if (SameWord(p, w, "STARTTLS"))
        cap->startTls = true;
}
