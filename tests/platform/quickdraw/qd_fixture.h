// A fixture for pixel tests: an offscreen world made current for each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/quickdraw/quickdraw.h"

// Gives each test its own 64 by 48 offscreen world to draw in and reads the result straight from
// its memory. SetUp saves the current port and device before switching to the world, and TearDown
// restores them before disposing of it, so a disposed world is not left current. The pixel helpers
// treat the image as 32-bit pixels and bypass the drawing calls.
class QDWorld : public ::testing::Test {
protected:
    static constexpr SInt16 kW = 64, kH = 48;

    void SetUp() override
    {
        Rect r{0, 0, kH, kW};
        ASSERT_EQ(NewGWorld(&world_, 0, &r, nullptr, nullptr, 0), noErr);
        GetGWorld(&savedPort_, &savedDevice_);
        SetGWorld(world_, nullptr);
    }
    void TearDown() override
    {
        SetGWorld(savedPort_, savedDevice_);
        DisposeGWorld(world_);
    }

    // The pixel at local (h, v) as 0x00RRGGBB.
    UInt32 px(int h, int v) const { return px_of(world_, h, v); }
    // Subtracting the bounds' origin keeps local coordinates right after SetOrigin; nothing is
    // range-checked, so (h, v) must lie inside bounds.
    static UInt32 px_of(GWorldPtr w, int h, int v)
    {
        PixMapHandle pm = GetGWorldPixMap(w);
        const Rect &b = (*pm)->bounds;
        auto *row = reinterpret_cast<const UInt32 *>((*pm)->baseAddr + long(v - b.top) * (*pm)->rowBytes);
        return row[h - b.left] & 0xFFFFFF;
    }
    // Writes one unbroken run of pixels, which needs rows of exactly kW * 4 bytes.
    void fill(UInt32 colour)
    {
        PixMapHandle pm = GetGWorldPixMap(world_);
        auto *p = reinterpret_cast<UInt32 *>((*pm)->baseAddr);
        for (int i = 0; i < kW * kH; ++i)
            p[i] = colour;
    }
    // The right and bottom edges are excluded, and colour needs a zero top byte because px masks
    // it off.
    long count(UInt32 colour, const Rect &r) const
    {
        long n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                n += px(h, v) == colour;
        return n;
    }
    static RGBColor rgb(UInt32 p) { return QDRGBFromPixel(p); }

    GWorldPtr world_ = nullptr;
    CGrafPtr savedPort_ = nullptr;
    GDHandle savedDevice_ = nullptr;
};
