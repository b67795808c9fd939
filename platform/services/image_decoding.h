// Decoding JPEG, PNG and GIF data into 8-bit RGBA pixels (libjpeg-turbo,
// libpng, giflib).
//
// Image data comes from mail, so every size read from a header is checked
// against kImageMaxSide and kImageMaxPixels before any pixel buffer is sized:
// a header claiming 65535 x 65535 is refused without allocating.  Decoders
// never read past the data they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/toolbox_types.h"

// Largest side and largest pixel count accepted (QuickDraw rectangles are
// 16-bit, and 24 million pixels is about 96 MB of 32-bit pixels).
constexpr UInt32 kImageMaxSide = 16384;
constexpr UInt64 kImageMaxPixels = 24u * 1024u * 1024u;

// Result codes (the codec family of the old image services).
constexpr OSErr kImageErrFormat = -8960;   // codecErr: damaged data or a form the decoder refuses
constexpr OSErr kImageErrTooBig = -8962;   // codecSpoolErr: the header's size is above the caps
constexpr OSErr kImageErrUnknown = -2012;  // noCodecErr: not JPEG, PNG or GIF

enum class ImageFormat { unknown, jpeg, png, gif };

struct DecodedImage {
    UInt32 width = 0;
    UInt32 height = 0;
    // Components stored in the file: 1 grey, 2 grey + alpha, 3 colour,
    // 4 colour + alpha (PNG) or CMYK (JPEG); GIF reports 3, or 4 with a
    // transparent colour.
    int components = 0;
    // width * height pixels, 4 bytes each: red, green, blue, alpha (255 where
    // the image has no alpha).  Grey is spread over the three colours; CMYK
    // is turned into RGB as C' * K' / 255 on the non-inverted values.
    std::vector<std::uint8_t> rgba;
};

// The format named by the data's first bytes.
ImageFormat ImageSniff(std::span<const std::uint8_t> data);

// True when a width and height pass the caps (neither 0).
bool ImageSizeAllowed(UInt64 width, UInt64 height);

// Each decodes the first image of its format; noErr, kImageErrFormat,
// kImageErrTooBig, or memFullErr.  `out` is left empty on failure.
[[nodiscard]] OSErr ImageDecodeJpeg(std::span<const std::uint8_t> data, DecodedImage *out);
[[nodiscard]] OSErr ImageDecodePng(std::span<const std::uint8_t> data, DecodedImage *out);
[[nodiscard]] OSErr ImageDecodeGif(std::span<const std::uint8_t> data, DecodedImage *out);

// Decodes by the sniffed format; kImageErrUnknown for other data.
[[nodiscard]] OSErr ImageDecode(std::span<const std::uint8_t> data, DecodedImage *out);
