// Faces and glyphs: the pinned font files found through fontconfig, opened
// with FreeType, and a cache of measured and rendered glyphs per font, size
// and style (not for use outside platform/quickdraw).
#pragma once

#include <pixman.h>

#include <memory>
#include <vector>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/qd_types.h"

// One glyph at one size and style: its advance in whole pixels and its
// anti-aliased coverage image (rows of `stride` bytes, stride a multiple of
// 4), placed `left` pixels right of the pen and `top` pixels above the
// baseline.
struct QDGlyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool rendered = false;
    std::vector<UInt8> bits;
    std::shared_ptr<pixman_image_t> mask;  // an a8 image over `bits`, for compositing
};

// A font at a size in a style: the glyphs it has given so far.
class QDStrike {
public:
    virtual ~QDStrike() = default;
    // The advance of a character (Unicode), measured once and cached.
    virtual int advance(UInt32 codepoint) = 0;
    // The glyph with its image, rendered once and cached.
    virtual const QDGlyph &glyph(UInt32 codepoint) = 0;
    // Whether its face, the other script's face or the last face (for
    // characters neither script has) has a glyph for the character.
    virtual bool holds(UInt32 codepoint) const = 0;
    virtual const FontInfo &info() const = 0;
    // Underline position (pixels below the baseline) and thickness.
    virtual int underlinePosition() const = 0;
};

// The strike for a family at a pixel size (clamped to 1..255) with the style
// bits that change glyphs (bold, italic, outline, shadow).  Never NULL; when
// the faces are missing it measures 0 and draws nothing.
QDStrike *QDStrikeFor(QDFamily family, int size, Style face);

// Whether fontconfig found the pinned faces.
bool QDGlyphFacesAvailable();
