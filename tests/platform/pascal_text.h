// A length-prefixed copy of a C string (cut at 255 bytes), for the calls of
// the platform that take one.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/toolbox_types.h"

struct P {
    unsigned char b[256];
    explicit P(const char *s)
    {
        size_t n = std::min<size_t>(std::strlen(s), 255);
        b[0] = static_cast<unsigned char>(n);
        std::memcpy(b + 1, s, n);
    }
    operator ConstStr255Param() const { return b; }
};
