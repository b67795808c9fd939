/*
 * Builds test input as repeatable bytes or edited text, and carries it into and out of handles
 * with zero bytes kept.
 */
#include "mime_tool.h"

#include "platform/memory/memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>


namespace mime_tool {

std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(gen() & 0xFF);
    return s;
}

Handle HandleFrom(const std::string &s)
{
    Handle h = NewHandle(Size(s.size()));
    // A failed allocation is returned as null for the caller to check.
    if (h != nullptr && !s.empty())
        std::memcpy(*h, s.data(), s.size());
    return h;
}

// The handle must not be null.
std::string HandleText(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

std::string Replace(std::string s, const std::string &from, const std::string &to)
{
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Going on behind the inserted text lets "a" become "aa" without matching itself again;
        // `from` must not be empty.
        pos += to.size();
    }
    return s;
}

}  // namespace mime_tool
