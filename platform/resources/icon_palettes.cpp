// Classic icon colour tables.
#include "platform/resources/icon_palettes.h"

// Maps icon colour indexes to opaque 0xFFRRGGBB values, computing the 8-bit table and looking up
// the 4-bit one. NearestIconPalette8 goes the other way by trying every index of IconPalette8.
std::uint32_t IconPalette8(std::uint8_t i)
{
    // A 6 x 6 x 6 colour cube, then ramps of red, green, blue and grey, then
    // black.
    static const std::uint8_t cube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    static const std::uint8_t ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    std::uint32_t r = 0, g = 0, b = 0;
    // Index 37 has cube steps 1, 0, 1 and gives 0xFFCCFFCC. The cube stops at 214, one short of
    // its black corner; black is index 255, which matches neither branch and keeps the zeros.
    if (i < 215) {
        r = cube[i / 36];
        g = cube[(i / 6) % 6];
        b = cube[i % 6];
    } else if (i < 255) {
        // Ten steps for each ramp: index 227 gives k = 12, so step 2 of green, 0xFF00BB00.
        const int k = i - 215, v = ramp[k % 10];
        switch (k / 10) {
        case 0: r = v; break;
        case 1: g = v; break;
        case 2: b = v; break;
        default: r = g = b = v; break;
        }
    }
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::uint32_t IconPalette4(std::uint8_t i)
{
    static const std::uint32_t colours[16] = {
        0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5, 0x0000D4, 0x02ABEA,
        0x1FB714, 0x006411, 0x562C05, 0x90713A, 0xC0C0C0, 0x808080, 0x404040, 0x000000,
    };
    // Only the low four bits count, so any byte stays inside the table.
    return 0xFF000000u | colours[i & 15];
}

std::uint8_t NearestIconPalette8(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::uint8_t best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; i++) {
        const std::uint32_t c = IconPalette8(std::uint8_t(i));
        const long dr = long((c >> 16) & 0xFF) - r, dg = long((c >> 8) & 0xFF) - g, db = long(c & 0xFF) - b;
        const long d = dr * dr + dg * dg + db * db;
        // Squared RGB distance; -1 marks that nothing has been tried yet. The strict comparison
        // leaves a tie with the lower index.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = std::uint8_t(i);
        }
    }
    return best;
}
