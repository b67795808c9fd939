// Text widths measured with FreeType alone, as a program without our Font
// Manager would: the pinned face found by fontconfig, iconv to decode the
// bytes, each character's hinted advance rounded to whole pixels.  The
// independent judge of the engine's line widths (and the other side of its
// benchmark).
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

class FreeTypeWidths {
public:
    // `family` as fontconfig knows it ("IPAPGothic", "DejaVu Sans"), pixel
    // size; `encoding` the bytes' iconv name ("CP932", "MACINTOSH").
    FreeTypeWidths(const char *family, int pixels, const char *encoding);
    ~FreeTypeWidths();
    FreeTypeWidths(const FreeTypeWidths &) = delete;
    FreeTypeWidths &operator=(const FreeTypeWidths &) = delete;

    bool ok() const { return face_ != nullptr; }
    // Decodes bytes to characters (a character the encoding lacks is dropped).
    std::vector<uint32_t> decode(const std::string &bytes);
    // The advance of one character in whole pixels (per call: no cache).
    int advance(uint32_t codepoint);
    int width(const std::string &bytes);

private:
    void *library_ = nullptr;
    void *face_ = nullptr;
    iconv_t cd_ = iconv_t(-1);
};
