/*
 * Adds up the pixel widths of a string's characters. The constructor has fontconfig choose a font
 * file, opens it at one size and sets up an iconv converter to UTF-32; width() then decodes the
 * bytes and sums the advances. A constructor that stops early leaves the later members at their
 * empty values, which decode(), advance() and the destructor check for.
 */
#include "tests/platform/text_engine/freetype_widths.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace {

std::string fontFile(const char *family)
{
    std::string out;
    FcPattern *p = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern *m = FcFontMatch(nullptr, p, &result);
    FcChar8 *f = nullptr;
    // The string belongs to the matched pattern, so it is copied before the pattern is destroyed.
    if (m && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch)
        out = reinterpret_cast<const char *>(f);
    if (m)
        FcPatternDestroy(m);
    FcPatternDestroy(p);
    return out;
}

}  // namespace

FreeTypeWidths::FreeTypeWidths(const char *family, int pixels, const char *encoding)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return;
    library_ = lib;
    FT_Face face = nullptr;
    std::string file = fontFile(family);
    if (file.empty() || FT_New_Face(lib, file.c_str(), 0, &face) != 0)
        return;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    face_ = face;
    cd_ = iconv_open("UTF-32LE", encoding);
}

FreeTypeWidths::~FreeTypeWidths()
{
    if (cd_ != iconv_t(-1))
        iconv_close(cd_);
    // The face goes before its library, since closing the library also destroys the faces it still
    // owns.
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::vector<uint32_t> FreeTypeWidths::decode(const std::string &bytes)
{
    std::vector<uint32_t> out;
    if (cd_ == iconv_t(-1))
        return out;
    // Returns the converter to its initial state, so nothing carries over from an earlier call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> buf(bytes.size() + 1);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char *o = reinterpret_cast<char *>(buf.data());
        size_t outLeft = buf.size() * 4;
        size_t r = iconv(cd_, &in, &inLeft, &o, &outLeft);
        // Characters converted before a bad byte are kept; the loop then skips that byte and goes
        // on.
        out.insert(out.end(), buf.begin(), buf.begin() + long((buf.size() * 4 - outLeft) / 4));
        if (r == size_t(-1) && inLeft > 0) {
            in++;  // a byte without a character
            inLeft--;
        }
    }
    return out;
}

int FreeTypeWidths::advance(uint32_t codepoint)
{
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face)
        return 0;
    FT_Fixed adv = 0;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Get_Advance(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT, &adv) != 0)
        return 0;
    // Advances are 16.16 fixed point, and adding half a pixel rounds: 7.5 is 0x78000, which
    // becomes 0x80000 and gives 8.
    return int((adv + 0x8000) >> 16);
}

int FreeTypeWidths::width(const std::string &bytes)
{
    int w = 0;
    for (uint32_t c : decode(bytes))
        w += advance(c);
    return w;
}
