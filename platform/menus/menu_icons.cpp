// Decoding 'cicn' data and painting item icons.
#include "platform/menus/menu_icons.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/windows/raster.h"

namespace {

// A bit map header inside the record: row bytes and bounds.
struct BitsHeader {
    int rowBytes;
    int width;
    int height;
};

BitsHeader bitsAt(const UInt8 *p)
{
    BitsHeader b;
    b.rowBytes = GetU16BE(p + 4) & 0x3FFF;
    b.height = GetS16BE(p + 10) - GetS16BE(p + 6);
    b.width = GetS16BE(p + 12) - GetS16BE(p + 8);
    return b;
}

}  // namespace

bool MIDecodeColorIcon(const UInt8 *data, long size, IconImage &out)
{
    // Pixel map (50 bytes), mask bit map (14), icon bit map (14), a handle
    // field (4); then mask bits, icon bits, colour table, pixels.
    constexpr long kHeader = 50 + 14 + 14 + 4;
    if (!data || size < kHeader)
        return false;
    BitsHeader pix = bitsAt(data);
    int pixelSize = GetU16BE(data + 32);
    BitsHeader mask = bitsAt(data + 50);
    BitsHeader bw = bitsAt(data + 64);
    if (pix.width <= 0 || pix.height <= 0 || pix.width > 256 || pix.height > 256)
        return false;
    if (mask.width != pix.width || mask.height != pix.height || mask.rowBytes * 8 < mask.width)
        return false;
    if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8)
        return false;
    if (pix.rowBytes * 8 < pix.width * pixelSize)
        return false;
    long pos = kHeader;
    const long maskBytes = long(mask.rowBytes) * mask.height;
    const long bwBytes = (bw.height > 0 && bw.rowBytes > 0) ? long(bw.rowBytes) * bw.height : 0;
    if (pos + maskBytes + bwBytes + 8 > size)
        return false;
    const UInt8 *maskBits = data + pos;
    pos += maskBytes + bwBytes;
    // Colour table: seed, flags, count - 1, then (value, r, g, b) entries.
    int entries = GetS16BE(data + pos + 6) + 1;
    if (entries < 0 || entries > 256)
        return false;
    pos += 8;
    if (pos + long(entries) * 8 > size)
        return false;
    UInt32 colors[256] = {};
    for (int i = 0; i < entries; i++) {
        const UInt8 *e = data + pos + i * 8;
        int value = GetU16BE(e) & 0xFF;
        colors[value] = (UInt32(e[2]) << 16) | (UInt32(e[4]) << 8) | UInt32(e[6]);
        (void)i;
    }
    pos += long(entries) * 8;
    if (pos + long(pix.rowBytes) * pix.height > size)
        return false;
    const UInt8 *pixels = data + pos;
    out.width = pix.width;
    out.height = pix.height;
    out.argb.assign(std::size_t(pix.width) * std::size_t(pix.height), 0);
    for (int y = 0; y < pix.height; y++) {
        for (int x = 0; x < pix.width; x++) {
            bool opaque = (maskBits[y * mask.rowBytes + x / 8] >> (7 - x % 8)) & 1;
            if (!opaque)
                continue;
            int bit = x * pixelSize;
            UInt8 byte = pixels[y * pix.rowBytes + bit / 8];
            int value = (byte >> (8 - pixelSize - bit % 8)) & ((1 << pixelSize) - 1);
            out.argb[std::size_t(y) * std::size_t(pix.width) + std::size_t(x)] = 0xFF000000u | colors[value];
        }
    }
    return true;
}

bool MIItemImage(const MenuItemRecord &item, IconImage &out)
{
    if (item.iconType == kMenuIconSuiteType && item.iconHandle)
        return IconSuiteImage(reinterpret_cast<IconSuiteRef>(item.iconHandle), 16, out);
    if (item.iconType == kMenuColorIconType && item.iconHandle && *item.iconHandle)
        return MIDecodeColorIcon(reinterpret_cast<const UInt8 *>(*item.iconHandle), GetHandleSize(item.iconHandle),
                                 out);
    if (item.iconNumber == 0)
        return false;
    // The resource as it is in memory now (the program may have changed its
    // colours), else an icon suite of that id.
    Handle cicn = GetResource(FOUR_CHAR_CODE("cicn"), item.iconNumber);
    if (cicn && *cicn && MIDecodeColorIcon(reinterpret_cast<const UInt8 *>(*cicn), GetHandleSize(cicn), out))
        return true;
    IconSuiteRef suite = nullptr;
    if (GetIconSuite(&suite, item.iconNumber, kSelectorAllSmallData) != noErr || !suite)
        return false;
    bool ok = IconSuiteImage(suite, 16, out);
    (void)DisposeIconSuite(suite, kTrue);  // fails only for a null suite
    return ok;
}

void MIPaintImage(const RasterCanvas &c, const IconImage &image, const Rect &cell, int alpha)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    // Scale down images larger than the cell (nearest pixel); centre the rest.
    int cw = cell.right - cell.left, ch = cell.bottom - cell.top;
    int w = std::min(image.width, cw), h = std::min(image.height, ch);
    int left = cell.left + (cw - w) / 2, top = cell.top + (ch - h) / 2;
    for (int y = 0; y < h; y++) {
        int v = top + y;
        if (v < c.clip.top || v >= c.clip.bottom)
            continue;
        int sy = y * image.height / h;
        for (int x = 0; x < w; x++) {
            int hh = left + x;
            if (hh < c.clip.left || hh >= c.clip.right)
                continue;
            int sx = x * image.width / w;
            UInt32 p = image.argb[std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)];
            int a = int(p >> 24) * alpha / 255;
            if (a <= 0)
                continue;
            UInt32 *d = c.pixels + std::ptrdiff_t(v - c.bounds.top) * c.rowPixels + (hh - c.bounds.left);
            *d = RasterMix(*d, p & 0xFFFFFF, a);
        }
    }
}
