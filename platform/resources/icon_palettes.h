// The fixed colour tables of classic 8-bit and 4-bit icons, shared by the
// icon decoder and the resource compiler (which maps PNG pixels onto them).
#pragma once

#include <cstdint>

// 0xFFRRGGBB of an index.
std::uint32_t IconPalette8(std::uint8_t index);
std::uint32_t IconPalette4(std::uint8_t index);
// The index of the 8-bit colour nearest to an RGB colour.
std::uint8_t NearestIconPalette8(std::uint8_t r, std::uint8_t g, std::uint8_t b);
