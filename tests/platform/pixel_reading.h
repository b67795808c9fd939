// The current port's pixels in a rectangle, row by row, as 0xRRGGBB.
#pragma once

#include <vector>

#include "platform/quickdraw/drawing.h"

inline std::vector<UInt32> PixelsIn(const Rect &r)
{
    std::vector<UInt32> out;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            out.push_back((UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | (c.blue >> 8));
        }
    return out;
}
