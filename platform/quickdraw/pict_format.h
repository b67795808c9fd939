// The byte-level pieces of PICT version 2 shared by the recorder and the
// player: opcodes, the QuickDraw records on top of the layer's bounded
// big-endian reader and writer, regions and PackBits (not for use outside
// platform/quickdraw).
#pragma once

#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/qd_types.h"

enum : UInt16 {
    kPictNop = 0x0000,
    kPictClip = 0x0001,
    kPictBkPat = 0x0002,
    kPictTxFont = 0x0003,
    kPictTxFace = 0x0004,
    kPictTxMode = 0x0005,
    kPictSpExtra = 0x0006,
    kPictPnSize = 0x0007,
    kPictPnMode = 0x0008,
    kPictPnPat = 0x0009,
    kPictFillPat = 0x000A,
    kPictOvSize = 0x000B,
    kPictOrigin = 0x000C,
    kPictTxSize = 0x000D,
    kPictTxRatio = 0x0010,
    kPictVersion = 0x0011,
    kPictPnLocHFrac = 0x0015,
    kPictChExtra = 0x0016,
    kPictRGBFgCol = 0x001A,
    kPictRGBBkCol = 0x001B,
    kPictHiliteMode = 0x001C,
    kPictHiliteColor = 0x001D,
    kPictDefHilite = 0x001E,
    kPictOpColor = 0x001F,
    kPictLine = 0x0020,
    kPictLineFrom = 0x0021,
    kPictShortLine = 0x0022,
    kPictShortLineFrom = 0x0023,
    kPictLongText = 0x0028,
    kPictDHText = 0x0029,
    kPictDVText = 0x002A,
    kPictDHDVText = 0x002B,
    kPictFontName = 0x002C,
    kPictRect = 0x0030,  // + verb; 0x0038 + verb: the same rectangle again
    kPictRRect = 0x0040,
    kPictOval = 0x0050,
    kPictPoly = 0x0070,
    kPictRgn = 0x0080,
    kPictBitsRect = 0x0090,
    kPictBitsRgn = 0x0091,
    kPictPackBitsRect = 0x0098,
    kPictPackBitsRgn = 0x0099,
    kPictDirectBitsRect = 0x009A,
    kPictDirectBitsRgn = 0x009B,
    kPictShortComment = 0x00A0,
    kPictLongComment = 0x00A1,
    kPictEnd = 0x00FF,
    kPictHeader = 0x0C00,
};

// Appends big-endian values, with the QuickDraw records on top.
struct PictWriter : ByteWriter {
    void rect(const Rect &r)
    {
        s16(r.top);
        s16(r.left);
        s16(r.bottom);
        s16(r.right);
    }
    void point(Point p)
    {
        s16(p.v);
        s16(p.h);
    }
    void rgb(const RGBColor &c)
    {
        u16(c.red);
        u16(c.green);
        u16(c.blue);
    }
};

// Reads big-endian values without passing the end (see ByteReader), with the
// QuickDraw records on top.
struct PictReader : ByteReader {
    using ByteReader::ByteReader;
    Rect rect()
    {
        Rect r;
        r.top = s16();
        r.left = s16();
        r.bottom = s16();
        r.right = s16();
        return r;
    }
    Point point()
    {
        Point pt;
        pt.v = s16();
        pt.h = s16();
        return pt;
    }
    RGBColor rgb()
    {
        RGBColor c;
        c.red = u16();
        c.green = u16();
        c.blue = u16();
        return c;
    }
};

// A region in the stored form: size, bounding box, and for a region that is
// not a rectangle its rows of inversion points.  False, with nothing written,
// for a region whose stored form would pass the 64 KB its size field counts.
[[nodiscard]] bool QDWriteRegion(PictWriter *w, RgnHandle rgn);
// Reads one into `rgn`; false for damaged data.
[[nodiscard]] bool QDReadRegion(PictReader *r, RgnHandle rgn);

// PackBits: appends the packed form of `n` bytes to `out`; unpacks from `in`
// (at most inSize bytes) exactly `n` bytes into `out`, answering the bytes
// read, or -1 when the data is short or would overrun `out`.
void QDPackBits(const UInt8 *src, long n, std::vector<UInt8> *out);
long QDUnpackBits(const UInt8 *in, long inSize, UInt8 *out, long n);
