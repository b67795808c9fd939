// One-bit and colour patterns, and 'ppat' resources.
#include "platform/quickdraw/patterns.h"

#include <cstring>
#include <new>

#include "platform/quickdraw/qd_state.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace {

constexpr Pattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern kWhite{{0, 0, 0, 0, 0, 0, 0, 0}};
// 0xAA is 10101010 and 0x55 is 01010101, so set bits alternate in both directions. The light
// pattern sets 2 bits in 8 and the dark one 6 in 8.
constexpr Pattern kGray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
constexpr Pattern kLightGray{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
constexpr Pattern kDarkGray{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

// A pattern handle: master pointer and record in one block.
struct PixPatBlock {
    // Must stay the first member: the handle given out is the address of this field, and
    // DisposePixPat casts it back to the whole block.
    PixPat *master;
    PixPat pat;
};

Pattern *put(Pattern *dst, const Pattern &src)
{
    if (dst)
        *dst = src;
    return dst;
}

PixPatHandle new_block()
{
    auto *b = new (std::nothrow) PixPatBlock{};
    if (!b) {
        QDSetError(memFullErr);
        return nullptr;
    }
    b->master = &b->pat;
    b->pat.patType = 0;
    b->pat.width = b->pat.height = 8;
    b->pat.pat1Data = kBlack;
    return &b->master;
}

// Clearing the pointer lets a later call on the same pattern do nothing instead of freeing twice.
void free_pixels(PixPat *p)
{
    delete[] p->pixels;
    p->pixels = nullptr;
}

}  // namespace

Pattern *GetQDGlobalsBlack(Pattern *pat) { return put(pat, kBlack); }
Pattern *GetQDGlobalsWhite(Pattern *pat) { return put(pat, kWhite); }
Pattern *GetQDGlobalsGray(Pattern *pat) { return put(pat, kGray); }
Pattern *GetQDGlobalsLightGray(Pattern *pat) { return put(pat, kLightGray); }
Pattern *GetQDGlobalsDarkGray(Pattern *pat) { return put(pat, kDarkGray); }

PixPatHandle NewPixPat() { return new_block(); }

// Accepts only handles that came from new_block, because it deletes the enclosing block along with
// the pixels.
void DisposePixPat(PixPatHandle pp)
{
    if (!pp || !*pp)
        return;
    free_pixels(*pp);
    delete reinterpret_cast<PixPatBlock *>(pp);
}

// Fills an 8 x 8 tile with one fixed colour, so the port's foreground and background do not alter
// it. The high byte of each 16-bit component is kept: 0xABCD becomes 0xAB.
void MakeRGBPat(PixPatHandle pp, const RGBColor *color)
{
    if (!pp || !*pp || !color)
        return;
    PixPat *p = *pp;
    // Allocated before the old pixels are freed, so running out of memory leaves the pattern as it
    // was.
    auto *pixels = new (std::nothrow) UInt32[64];
    if (!pixels) {
        QDSetError(memFullErr);
        return;
    }
    free_pixels(p);
    UInt32 c = UInt32(color->red >> 8) << 16 | UInt32(color->green >> 8) << 8 | UInt32(color->blue >> 8);
    for (int i = 0; i < 64; ++i)
        pixels[i] = c;
    p->pixels = pixels;
    p->patType = 1;
    p->width = p->height = 8;
    p->pat1Data = kBlack;
}

void CopyPixPat(PixPatHandle src, PixPatHandle dst)
{
    if (!src || !*src || !dst || !*dst || src == dst)
        return;
    PixPat *s = *src, *d = *dst;
    UInt32 *pixels = nullptr;
    if (s->pixels) {
        pixels = new (std::nothrow) UInt32[size_t(s->width) * size_t(s->height)];
        if (!pixels) {
            QDSetError(memFullErr);
            return;
        }
        std::memcpy(pixels, s->pixels, size_t(s->width) * size_t(s->height) * 4);
    }
    // The record assignment also copies the source's pixel pointer; it is replaced straight after,
    // since otherwise both patterns would free the same array.
    free_pixels(d);
    *d = *s;
    d->pixels = pixels;
}

PixPatHandle NewPixPatFromData(const void *data, long size)
{
    // The pattern record: type (2), offset of its pixel map (4), offset of the
    // pixel data (4), expanded data (4), expanded valid (2), expanded map (4),
    // the one-bit pattern (8).
    const auto *d = static_cast<const UInt8 *>(data);
    // 28 is the length of the record described above: 2 + 4 + 4 + 4 + 2 + 4 + 8.
    if (!d || size < 28)
        return nullptr;
    UInt16 type = GetU16BE(d);
    if (type != 0 && type != 1)
        return nullptr;
    PixPatHandle pp = new_block();
    if (!pp)
        return nullptr;
    PixPat *p = *pp;
    // Kept for both types, so a colour pattern also has a one-bit form for PenPixPat and
    // BackPixPat to copy.
    std::memcpy(p->pat1Data.pat, d + 20, 8);
    if (type == 0)
        return pp;

    // Offsets count from the start of the record. Each is compared with the size before being
    // subtracted from it, so a huge offset cannot wrap the remaining length.
    UInt32 mapOff = GetU32BE(d + 2), dataOff = GetU32BE(d + 6);
    // The pixel map: base address (4), row bytes (2), bounds (8), version (2),
    // pack type (2), pack size (4), resolutions (8), pixel type (2), pixel size
    // (2), component count (2), component size (2), plane bytes (4), colour
    // table offset (4), reserved (4): 50 bytes.
    if (mapOff > UInt32(size) || UInt32(size) - mapOff < 50 || dataOff > UInt32(size)) {
        DisposePixPat(pp);
        return nullptr;
    }
    const UInt8 *m = d + mapOff;
    // The top two bits of this field are flags, not part of the row length.
    UInt32 rowBytes = GetU16BE(m + 4) & 0x3FFF;
    int top = SInt16(GetU16BE(m + 6)), left = SInt16(GetU16BE(m + 8)), bottom = SInt16(GetU16BE(m + 10)),
        right = SInt16(GetU16BE(m + 12));
    UInt16 pixelSize = GetU16BE(m + 32);
    UInt32 tableOff = GetU32BE(m + 42);
    int w = right - left, h = bottom - top;
    bool indexed = pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8;
    bool direct = pixelSize == 16 || pixelSize == 32;
    // A row must hold its pixels rounded up to whole bytes: 10 pixels of 1 bit need 2. The limit
    // of 1024 keeps these products well inside 32 bits.
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || (!indexed && !direct) ||
        rowBytes < (UInt32(w) * pixelSize + 7) / 8 || UInt32(size) - dataOff < rowBytes * UInt32(h)) {
        DisposePixPat(pp);
        return nullptr;
    }
    // Starts zeroed, so a pixel whose index has no entry comes out black.
    UInt32 table[256] = {};
    if (indexed) {
        // The colour table: seed (4), flags (2), last index (2), then entries
        // of value, red, green, blue (2 each).
        if (tableOff > UInt32(size) || UInt32(size) - tableOff < 8) {
            DisposePixPat(pp);
            return nullptr;
        }
        const UInt8 *t = d + tableOff;
        UInt32 count = UInt32(GetU16BE(t + 6)) + 1;
        bool devIndexed = GetU16BE(t + 4) & 0x8000;
        if (count > 256 || UInt32(size) - tableOff - 8 < count * 8) {
            DisposePixPat(pp);
            return nullptr;
        }
        for (UInt32 i = 0; i < count; ++i) {
            const UInt8 *e = t + 8 + i * 8;
            // With the flag set, an entry's position is its index; otherwise its value field is,
            // cut to 8 bits to stay inside the table.
            UInt32 idx = devIndexed ? i : (GetU16BE(e) & 0xFF);
            // Components are 16-bit big-endian, so bytes 2, 4 and 6 are the high bytes of red,
            // green and blue.
            table[idx] = UInt32(e[2]) << 16 | UInt32(e[4]) << 8 | e[6];
        }
    }
    auto *pixels = new (std::nothrow) UInt32[size_t(w) * size_t(h)];
    if (!pixels) {
        DisposePixPat(pp);
        QDSetError(memFullErr);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        const UInt8 *row = d + dataOff + size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            UInt32 px;
            if (pixelSize == 32) {
                px = UInt32(row[x * 4 + 1]) << 16 | UInt32(row[x * 4 + 2]) << 8 | row[x * 4 + 3];
            } else if (pixelSize == 16) {
                UInt16 v = GetU16BE(row + x * 2);
                // Repeating the top bits in the low ones spreads 0 to 31 over the full range: 31
                // gives 255 and 16 gives 132.
                auto five = [](int c) { return UInt32((c << 3) | (c >> 2)); };
                px = five(v >> 10 & 31) << 16 | five(v >> 5 & 31) << 8 | five(v & 31);
            } else {
                int perByte = 8 / pixelSize;
                int byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits: at 2 bits per pixel, x = 5 is in
                // byte 1 with a shift of 4.
                int shift = (perByte - 1 - x % perByte) * pixelSize;
                px = table[(byte >> shift) & ((1 << pixelSize) - 1)];
            }
            pixels[size_t(y) * size_t(w) + size_t(x)] = px;
        }
    }
    // The type changes only once the pixels are complete; the failure paths above dispose a
    // pattern that has none.
    p->patType = 1;
    p->width = SInt16(w);
    p->height = SInt16(h);
    p->pixels = pixels;
    return pp;
}

PixPatHandle GetPixPat(SInt16 patID)
{
    Handle h = GetResource(FOUR_CHAR_CODE("ppat"), patID);
    if (!h || !*h)
        return nullptr;
    // The resource stays the Resource Manager's; the pattern is a copy.
    return NewPixPatFromData(*h, long(GetHandleSize(h)));
}

void PenPixPat(PixPatHandle pp)
{
    if (!pp || !*pp)
        return;
    CGrafPtr port = QDPort();
    port->pnPixPat = pp;
    // This is a copy, so later changes to the pattern reach the port through pnPixPat but not
    // through pnPat.
    port->pnPat = (*pp)->pat1Data;
}

void BackPixPat(PixPatHandle pp)
{
    if (!pp || !*pp)
        return;
    CGrafPtr port = QDPort();
    port->bkPixPat = pp;
    port->bkPat = (*pp)->pat1Data;
}

UInt32 QDPatternPixel(const Pattern *pat, PixPatHandle pp, SInt32 x, SInt32 y, UInt32 fg, UInt32 bg)
{
    if (pp && *pp && (*pp)->patType == 1 && (*pp)->pixels) {
        const PixPat *p = *pp;
        // % keeps the sign of x, so the width is added and the remainder taken again: x = -3 with
        // width 8 gives 5.
        SInt32 px = ((x % p->width) + p->width) % p->width, py = ((y % p->height) + p->height) % p->height;
        return p->pixels[size_t(py) * size_t(p->width) + size_t(px)] & 0xFFFFFF;
    }
    // The one-bit form of `pp` comes before `pat`, and black stands in when both are absent.
    const Pattern &one = (pp && *pp) ? (*pp)->pat1Data : (pat ? *pat : kBlack);
    bool bit = (one.pat[y & 7] >> (7 - (x & 7))) & 1;
    return bit ? fg : bg;
}

Boolean QDPatternIsBlack(const Pattern *pat)
{
    // A null pattern counts as neither black nor white.
    return (pat && std::memcmp(pat->pat, kBlack.pat, 8) == 0) ? kTrue : kFalse;
}

Boolean QDPatternIsWhite(const Pattern *pat)
{
    return (pat && std::memcmp(pat->pat, kWhite.pat, 8) == 0) ? kTrue : kFalse;
}
