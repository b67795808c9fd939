// Character widths and font metrics per font, size and face, measured once
// through the Font Manager and kept for every instance: a table of the 256
// one-byte characters and, for Japanese fonts, the two-byte characters as
// they are met.
#pragma once

#include <vector>

#include "platform/quickdraw/qd_types.h"

struct WEFontMetrics {
    SInt16 ascent = 0;
    SInt16 descent = 0;
    SInt16 leading = 0;
    bool twoByte = false;  // Shift_JIS text (a Japanese font)
    SInt16 font = 0;
    Style face = 0;
    SInt16 size = 0;

    // The width of the character at text[0] (`bytes` 1 or 2).
    SInt16 width(const UInt8 *ch, int bytes)
    {
        if (bytes == 1)
            return single[ch[0]];
        SInt16 &w = pairs[(size_t(ch[0]) << 8) | ch[1]];
        if (w < 0)
            w = measurePair(ch);
        return w;
    }

    SInt16 single[256] = {};
    std::vector<SInt16> pairs;  // 65536 entries for two-byte fonts, -1 until measured

private:
    SInt16 measurePair(const UInt8 *ch) const;
};

// The metrics of a style; measured in a scratch port the first time.
WEFontMetrics &WEMetricsFor(SInt16 font, SInt16 size, Style face);
