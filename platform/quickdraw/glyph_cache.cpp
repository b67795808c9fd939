// The pinned faces through fontconfig and FreeType, and the glyph caches.
#include "platform/quickdraw/glyph_cache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The faces: each family in its regular and bold form.  Only the regular and
// bold files of fonts-dejavu-core, the two files of fonts-ipafont-gothic and
// NanumGothic of fonts-nanum (regular and bold) are used, so the same glyphs
// come out wherever the packages are installed; italic, outline and missing
// bold are made from them.  NanumGothic is no family of its own: it is the
// last face every strike looks in, for characters neither script's face has
// (Hangul above all).
struct FaceSpec {
    const char *family;
    const char *style;  // fontconfig style name
    const char *file;   // the packaged file's name, preferred among matches
};
constexpr FaceSpec kFaceSpecs[] = {
    {"DejaVu Sans", "Book", "DejaVuSans.ttf"},
    {"DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", "Book", "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", "Bold", "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Serif", "Book", "DejaVuSerif.ttf"},
    {"DejaVu Serif", "Bold", "DejaVuSerif-Bold.ttf"},
    {"IPAPGothic", "Regular", "ipagp.ttf"},
    {"IPAGothic", "Regular", "ipag.ttf"},
    {"NanumGothic", "Regular", "NanumGothic.ttf"},
    {"NanumGothic", "Bold", "NanumGothicBold.ttf"},
};
constexpr int kFaceCount = int(sizeof kFaceSpecs / sizeof kFaceSpecs[0]);
constexpr int kSansFace = 0;
constexpr int kIpaProportionalFace = 6;
constexpr int kLastFace = 8;  // its bold form follows it

struct Library {
    FT_Library ft = nullptr;
    FT_Face faces[kFaceCount] = {};
    bool anyFace = false;
    bool fcStarted = false;

    Library()
    {
        if (FT_Init_FreeType(&ft) != 0) {
            ft = nullptr;
            return;
        }
        if (!FcInit())
            return;
        fcStarted = true;
        try {
            for (int i = 0; i < kFaceCount; ++i) {
                std::string file = find_file(kFaceSpecs[i]);
                if (!file.empty() && FT_New_Face(ft, file.c_str(), 0, &faces[i]) == 0)
                    anyFace = true;
                else
                    faces[i] = nullptr;
            }
        } catch (...) {
            // Out of memory part way: nothing is kept, and the next use
            // tries again from the start.
            release();
            throw;
        }
    }
    ~Library() { release(); }

    void release()
    {
        for (FT_Face f : faces)
            if (f)
                FT_Done_Face(f);
        if (ft)
            FT_Done_FreeType(ft);
        if (fcStarted)
            FcFini();
        ft = nullptr;
        fcStarted = false;
        for (FT_Face &f : faces)
            f = nullptr;
    }

    // The file of this family and style, the packaged file's name first
    // (other packages add faces, such as condensed ones, that share the
    // family and style names); "" when not installed.
    static std::string find_file(const FaceSpec &spec)
    {
        std::string result, preferred;
        // Owned, so that a string that cannot be made frees them on its way out.
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pat(FcPatternCreate(), FcPatternDestroy);
        if (!pat)
            return result;
        FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(spec.family));
        FcPatternAddString(pat.get(), FC_STYLE, reinterpret_cast<const FcChar8 *>(spec.style));
        const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> os(
            FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr), FcObjectSetDestroy);
        const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pat.get(), os.get()),
                                                                          FcFontSetDestroy);
        if (set) {
            for (int i = 0; i < set->nfont && preferred.empty(); ++i) {
                FcChar8 *file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                std::string path = reinterpret_cast<const char *>(file);
                if (result.empty())
                    result = path;
                size_t slash = path.rfind('/');
                if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, spec.file) == 0)
                    preferred = path;
            }
        }
        return preferred.empty() ? result : preferred;
    }
};

Library &lib()
{
    static Library l;
    return l;
}

int face_index(QDFamily family, bool wantBold, bool *synthBold)
{
    int base = 0;
    switch (family) {
    case QDFamily::sans: base = 0; break;
    case QDFamily::sansMono: base = 2; break;
    case QDFamily::serif: base = 4; break;
    case QDFamily::ipaProportional: *synthBold = wantBold; return 6;
    case QDFamily::ipaFixed: *synthBold = wantBold; return 7;
    }
    if (wantBold && lib().faces[base + 1]) {
        *synthBold = false;
        return base + 1;
    }
    *synthBold = wantBold;
    return base;
}

class Strike final : public QDStrike {
public:
    Strike(QDFamily family, int size, Style face) : size_(size)
    {
        bool synth = false;
        primary_ = face_index(family, face & bold, &synth);
        synthBold_ = synth;
        italic_ = face & italic;
        outline_ = face & (outline | shadow);
        fallback_ =
            (family == QDFamily::ipaProportional || family == QDFamily::ipaFixed) ? kSansFace : kIpaProportionalFace;
        // Bold from the bold file where the strike's own face is a real bold
        // one; where its bold is made, the regular file is made bold too.
        last_ = (face & bold) && !synthBold_ && lib().faces[kLastFace + 1] ? kLastFace + 1 : kLastFace;
        compute_info();
    }

    int advance(UInt32 cp) override { return entry(cp, false).advance; }
    const QDGlyph &glyph(UInt32 cp) override { return entry(cp, true); }
    bool holds(UInt32 cp) const override
    {
        for (int i : {primary_, fallback_, last_})
            if (face(i) && FT_Get_Char_Index(face(i), cp) != 0)
                return true;
        return false;
    }
    const FontInfo &info() const override { return info_; }
    int underlinePosition() const override { return underlinePos_; }

private:
    int size_;
    int primary_, fallback_, last_;
    bool synthBold_, italic_, outline_;
    FontInfo info_{};
    int underlinePos_ = 1;
    std::unordered_map<UInt32, QDGlyph> glyphs_;

    FT_Face face(int i) const { return lib().faces[i]; }

    bool prepare(FT_Face f) const
    {
        if (!f || FT_Set_Pixel_Sizes(f, 0, FT_UInt(size_)) != 0)
            return false;
        if (italic_) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Set_Transform(f, &shear, nullptr);
        } else {
            FT_Set_Transform(f, nullptr, nullptr);
        }
        return true;
    }

    void compute_info()
    {
        FT_Face f = face(primary_);
        if (!prepare(f))
            return;
        const FT_Size_Metrics &m = f->size->metrics;
        int asc = int((m.ascender + 63) >> 6);
        int desc = int((-m.descender + 63) >> 6);
        int height = int((m.height + 63) >> 6);
        info_.ascent = SInt16(asc);
        info_.descent = SInt16(desc);
        info_.leading = SInt16(std::max(0, height - asc - desc));
        info_.widMax = SInt16(((m.max_advance + 63) >> 6) + (synthBold_ ? 1 : 0) + (outline_ ? 1 : 0));
        if (f->units_per_EM)
            underlinePos_ = std::max(1, int(std::lround(-double(f->underline_position) * size_ / f->units_per_EM)));
    }

    QDGlyph &entry(UInt32 cp, bool render)
    {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end() && (it->second.rendered || !render))
            return it->second;
        QDGlyph &g = glyphs_[cp];
        load(cp, render, &g);
        return g;
    }

    // Measures (and renders) one character: from the primary face, else the
    // fallback face, else the last face, else the primary face's
    // missing-glyph box.
    void load(UInt32 cp, bool render, QDGlyph *g)
    {
        FT_Face f = face(primary_);
        // The IPA faces draw the backslash as a yen sign (the old Japanese
        // forms of ASCII): a backslash is taken from the fallback face, so
        // that the window shows a yen sign only where the text holds one.
        const bool ipa = fallback_ == kSansFace;
        FT_UInt index = f && !(ipa && cp == 0x5C) ? FT_Get_Char_Index(f, cp) : 0;
        for (int other : {fallback_, last_}) {
            if (index || !face(other))
                continue;
            if (const FT_UInt alt = FT_Get_Char_Index(face(other), cp)) {
                f = face(other);
                index = alt;
            }
        }
        if (!prepare(f) || FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
            g->rendered = true;
            return;
        }
        FT_GlyphSlot slot = f->glyph;
        int adv = int((slot->advance.x + 32) >> 6);
        if (synthBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
            adv += 1;
        }
        if (outline_)
            adv += 1;
        g->advance = adv;
        if (!render)
            return;
        g->rendered = true;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return;
        const FT_Bitmap &bm = slot->bitmap;
        int w = int(bm.width), h = int(bm.rows);
        if (w <= 0 || h <= 0)
            return;
        int pad = outline_ ? 1 : 0;
        g->left = slot->bitmap_left - pad;
        g->top = slot->bitmap_top + pad;
        g->width = w + 2 * pad;
        g->height = h + 2 * pad;
        g->stride = (g->width + 3) & ~3;
        g->bits.assign(size_t(g->stride) * size_t(g->height), 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(&g->bits[size_t(y + pad) * size_t(g->stride) + size_t(pad)], bm.buffer + long(y) * bm.pitch,
                        size_t(w));
        if (outline_) {
            // Hollow letters: the glyph grown by one pixel, less the glyph.
            std::vector<UInt8> grown(g->bits.size(), 0);
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) {
                    int m = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int yy = y + dy, xx = x + dx;
                            if (yy >= 0 && yy < g->height && xx >= 0 && xx < g->width)
                                m = std::max<int>(m, g->bits[size_t(yy) * size_t(g->stride) + size_t(xx)]);
                        }
                    int inner = g->bits[size_t(y) * size_t(g->stride) + size_t(x)];
                    grown[size_t(y) * size_t(g->stride) + size_t(x)] = UInt8(std::max(0, m - inner));
                }
            g->bits.swap(grown);
        }
        g->mask.reset(pixman_image_create_bits(PIXMAN_a8, g->width, g->height,
                                               reinterpret_cast<uint32_t *>(g->bits.data()), g->stride),
                      [](pixman_image_t *img) {
                          if (img)
                              pixman_image_unref(img);
                      });
    }
};

struct StrikeKey {
    QDFamily family;
    int size;
    Style face;
    bool operator<(const StrikeKey &o) const
    {
        if (family != o.family)
            return family < o.family;
        if (size != o.size)
            return size < o.size;
        return face < o.face;
    }
};

}  // namespace

QDStrike *QDStrikeFor(QDFamily family, int size, Style face)
{
    static std::map<StrikeKey, std::unique_ptr<Strike>> strikes;
    static StrikeKey lastKey{QDFamily::sans, -1, 0};
    static Strike *last = nullptr;
    size = std::clamp(size, 1, 255);
    face = Style(face & (bold | italic | outline | shadow));
    StrikeKey key{family, size, face};
    if (last && !(key < lastKey) && !(lastKey < key))
        return last;
    auto &slot = strikes[key];
    if (!slot)
        slot = std::make_unique<Strike>(family, size, face);
    lastKey = key;
    last = slot.get();
    return last;
}

bool QDGlyphFacesAvailable() { return lib().anyFace; }
