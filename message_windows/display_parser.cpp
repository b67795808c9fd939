#include "message_windows/display_parser.h"

#include <cstring>

Boolean MalParGetNxt(const char *text, const char **partStart, const char **bodyStart, const char **next,
                     const char *delimiter)
{
    *partStart = nullptr;
    *bodyStart = nullptr;
    *next = nullptr;
    if (!text || !delimiter || !*delimiter)
        return false;
    const char *part = std::strstr(text, delimiter);
    if (!part)
        return false;
    *partStart = part;
    // A delimiter is never empty, so the byte after its start is inside the text.
    const char *blank = std::strstr(part + 1, "\r\r");
    if (!blank)
        return false;
    *bodyStart = blank + 2;
    const char *following = std::strstr(*bodyStart, delimiter);
    if (!following)
        return false;
    *next = following;
    return true;
}
