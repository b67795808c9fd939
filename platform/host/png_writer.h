// Writing pixels as a PNG file (libpng), so a person can look at what a test
// or the program drew.
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"

// Writes the `area` of a 0x00RRGGBB pixel buffer (width x height, rowPixels
// pixels per row) as an 8-bit RGB PNG.  The area is cut to the buffer.  Answers
// noErr, paramErr (no pixels, empty area) or ioErr (the file cannot be
// written; no partial file is left).
[[nodiscard]] OSErr HostWritePNG(const std::string &path, const UInt32 *pixels, SInt32 rowPixels, SInt16 width, SInt16 height,
                   const Rect &area);

// Reads an 8-bit RGB or RGBA PNG into 0x00RRGGBB pixels (alpha dropped); for
// tests and images kept as PNG.  False when the file cannot be read.
[[nodiscard]] bool HostReadPNG(const std::string &path, std::string *errorText, std::vector<UInt32> *pixels, SInt32 *width,
                 SInt32 *height);
