// Drawing of an offscreen port mirrored into PDF pages by cairo.
#include "platform/services/pdf_port.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <numbers>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"

// Mirrors what is drawn in an offscreen world onto PDF pages. The world's port points at procs,
// whose hooks first let the standard QuickDraw routine draw and then, while a page is open and
// that world is the current port, repeat the shape through cr. A document goes through
// PdfDocumentNew, then PdfDocumentBeginPage and PdfDocumentEndPage for each page, then
// PdfDocumentClose. Since procs lies inside this struct, the port must be unhooked before the
// struct is deleted.
struct PdfDocument {
    std::string path;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    GWorldPtr world = nullptr;
    CQDProcs procs{};
    Rect printable{};
    int pages = 0;
    bool pageOpen = false;
    std::map<std::tuple<int, bool, bool>, cairo_font_face_t *> faces;
};

namespace {

// The hooks receive no document argument, so they find it here; that is why PdfDocumentNew refuses
// a second one.
PdfDocument *g_doc;  // the one document being written

CGrafPtr Port()
{
    GrafPtr p;
    GetPort(&p);
    return reinterpret_cast<CGrafPtr>(p);
}

// The gate of the hooks: outside a page, or with another port current, they do only the standard
// drawing.
bool Ours() { return g_doc && g_doc->pageOpen && Port() == g_doc->world; }

void SetColour(cairo_t *cr, const RGBColor &c)
{
    // Channels run from 0 to 65535, cairo's from 0.0 to 1.0.
    cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

// A one-bit pattern as the share of its set bits, mixing the fore and back
// colours (PDF output has no dithering to match; grey stays grey).
void SetPatternColour(cairo_t *cr, CGrafPtr port, const Pattern &pat)
{
    int bits = 0;
    for (UInt8 b : pat.pat)
        bits += std::popcount(b);
    RGBColor fg, bg;
    GetPortForeColor(port, &fg);
    GetPortBackColor(port, &bg);
    // With 16 of the 64 bits set, t is 0.25: black on white then gives 0.75 in each channel, a
    // light grey.
    double t = bits / 64.0;
    cairo_set_source_rgb(cr, (fg.red * t + bg.red * (1 - t)) / 65535.0, (fg.green * t + bg.green * (1 - t)) / 65535.0,
                         (fg.blue * t + bg.blue * (1 - t)) / 65535.0);
}

// Saves cairo's state and clips to the port's clip region within its bounds.
void Begin(cairo_t *cr, CGrafPtr port, RgnHandle extra = nullptr)
{
    // Each caller must balance this with cairo_restore, which also drops the clips set below.
    cairo_save(cr);
    Rect b;
    GetPortBounds(port, &b);
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_clip(cr);
    for (RgnHandle rgn : {port->clipRgn, extra}) {
        if (!rgn)
            continue;
        // All of a region's rectangles go into one path, so the clip is their union, and each
        // cairo_clip intersects with the clip before it. An empty region leaves an empty path and
        // so hides everything, while a null one is skipped and restricts nothing.
        long n = QDRegionRectCount(rgn);
        for (long i = 0; i < n; i++) {
            Rect r = QDRegionRect(rgn, i);
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        cairo_clip(cr);
    }
}

// Fills the current path with the colour a verb uses; frames use even-odd
// fill of outer and inner paths built by the caller.
void FillVerb(cairo_t *cr, CGrafPtr port, GrafVerbParam verb)
{
    if (verb == kQDGrafVerbInvert) {
        cairo_new_path(cr);  // inversion has no meaning on paper
        return;
    }
    if (verb == kQDGrafVerbErase) {
        RGBColor bg;
        GetPortBackColor(port, &bg);
        SetColour(cr, bg);
    } else {
        SetPatternColour(cr, port, port->pnPat);
    }
    // Even-odd filling turns an inner path into a hole, so a frame comes out as a ring without a
    // separate stroke.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

void RectPath(cairo_t *cr, const Rect &r) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); }

void OvalPath(cairo_t *cr, double l, double t, double r, double b, double ow, double oh, int kind)
{
    // An empty box adds no path. When the pen eats up a whole frame, as a 2-wide pen does in a
    // shape 4 wide, the inner path vanishes and the frame fills solid.
    if (r <= l || b <= t)
        return;
    // Kind 2 is an oval, a rounded rectangle whose corner diameters are its full width and height.
    // Plain rectangles arrive with zero diameters and take the rectangle branch below.
    if (kind == 2) {
        ow = r - l;
        oh = b - t;
    }
    // Radii stop at half a side: a box 40 by 20 with diameters 60 and 10 gets rx = 20 and ry = 5.
    double rx = std::min(ow / 2, (r - l) / 2), ry = std::min(oh / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    // Without a new sub-path the first arc would be joined by a line to whatever point the path
    // ended on, such as the outer outline of a frame.
    cairo_new_sub_path(cr);
    // Draws a quarter of a unit circle stretched to rx by ry. The restore undoes only the
    // transform, since cairo's path is not part of the saved state.
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + std::numbers::pi / 2);
        cairo_restore(cr);
    };
    // With y running down, the corners go clockwise from the top right; cairo_arc links each one
    // to the last with a line, which makes the straight sides.
    corner(r - rx, t + ry, -std::numbers::pi / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, std::numbers::pi / 2);
    corner(l + rx, t + ry, std::numbers::pi);
    cairo_close_path(cr);
}

void ShapePath(cairo_t *cr, CGrafPtr port, int kind, GrafVerbParam verb, const Rect *r, SInt16 ow, SInt16 oh)
{
    OvalPath(cr, r->left, r->top, r->right, r->bottom, ow, oh, kind);
    // The inner outline is inset by the pen on every side, so its corner diameters shrink by twice
    // the pen: 16 with a pen of 2 becomes 12.
    if (verb == kQDGrafVerbFrame) {
        Point pen;
        GetPortPenSize(port, &pen);
        OvalPath(cr, r->left + pen.h, r->top + pen.v, r->right - pen.h, r->bottom - pen.v, std::max(0, ow - 2 * pen.h),
                 std::max(0, oh - 2 * pen.v), kind);
    }
}

// The shape a rectangular pen sweeps from one point to another: the convex
// hull of the pen's rectangle at both ends.
void LinePath(cairo_t *cr, Point a, Point b, Point pen)
{
    std::vector<std::pair<double, double>> pts;
    for (Point p : {a, b})
        for (int dx : {0, 1})
            for (int dy : {0, 1})
                pts.emplace_back(p.h + dx * pen.h, p.v + dy * pen.v);
    // Sorting by x and then y is what the hull construction below relies on: one pass builds one
    // side, the pass back builds the other.
    std::sort(pts.begin(), pts.end());
    auto cross = [](auto o, auto p, auto q) {
        return (p.first - o.first) * (q.second - o.second) - (p.second - o.second) * (q.first - o.first);
    };
    std::vector<std::pair<double, double>> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); i++) {
        // A cross product of zero is dropped too, which removes collinear points and the
        // duplicates that arise when both ends coincide.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            k--;
        hull[k++] = pts[i];
    }
    // t keeps the second pass from popping points of the finished first side. With a 1 by 1 pen
    // from (0,0) to (10,0) the eight points reduce to the four corners of an 11 by 1 rectangle.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            k--;
        hull[k++] = pts[i];
    }
    if (k < 2)
        return;
    cairo_move_to(cr, hull[0].first, hull[0].second);
    // The hull ends with its first point repeated, so the last entry is left out and the path is
    // closed instead.
    for (size_t i = 1; i + 1 < k; i++)
        cairo_line_to(cr, hull[i].first, hull[i].second);
    cairo_close_path(cr);
}

cairo_font_face_t *FaceFor(CGrafPtr port, bool sans = false)
{
    QDFamily family = sans ? QDFamily::sans : QDFontFamily(port->txFont);
    bool isBold = (port->txFace & ::bold) != 0, isItalic = (port->txFace & ::italic) != 0;
    auto key = std::make_tuple(int(family), isBold, isItalic);
    // Faces are cached per family, bold and italic for the life of the document. A failed match is
    // cached as null as well, so it is not looked up again.
    auto found = g_doc->faces.find(key);
    if (found != g_doc->faces.end())
        return found->second;
    // Indexed by the value of QDFamily, so the order here must follow that enumeration.
    static constexpr const char *kNames[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "IPAPGothic",
                                             "IPAGothic"};
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(kNames[int(family)]));
    FcPatternAddInteger(pat, FC_WEIGHT, isBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, isItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions before a match; the match is the closest installed
    // font, which need not be the named one.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    cairo_font_face_t *face = nullptr;
    if (match) {
        face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
    }
    // The document owns the face and PdfDocumentClose destroys it; callers only borrow it.
    g_doc->faces[key] = face;
    return face;
}

// One character of text in the port's script as UTF-8, and its byte count.
std::string CharUtf8(const UInt8 *text, long count, long i, bool japanese, int *bytes)
{
    UInt8 c = text[i];
    *bytes = 1;
    // These ranges are the Shift_JIS lead bytes: 0x82 0xA0 is one character of two bytes. A lead
    // byte at the very end of the text counts as one byte, so text[i + 1] is never read past the
    // end.
    if (japanese && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < count)
        *bytes = 2;
    // An empty result means nothing to draw, but *bytes is already set, so the caller still moves
    // on.
    if (c < 0x20 && *bytes == 1)
        return std::string();
    if (c < 0x80)
        return std::string(1, char(c));
    if (!japanese)
        return RomanTextToUtf8(std::string_view(reinterpret_cast<const char *>(text) + i, 1));
    const UInt32 u = *bytes == 2 ? JapanesePairUnicode(c, text[i + 1]) : JapaneseByteUnicode(c);
    std::string out;
    if (u)
        out = JapaneseTextToUtf8(std::string_view(reinterpret_cast<const char *>(text) + i, size_t(*bytes)));
    return out;
}

void PdfText(SInt16 byteCount, const void *textBuf, Point numer, Point denom)
{
    CGrafPtr port = Port();
    // Taken before StdText, which advances the pen past the text; the PDF glyphs must start where
    // the screen's did.
    Point pen = port->pnLoc;
    StdText(byteCount, textBuf, numer, denom);
    if (!Ours() || byteCount <= 0 || !textBuf)
        return;
    cairo_t *cr = g_doc->cr;
    cairo_font_face_t *face = FaceFor(port);
    if (!face)
        return;
    Begin(cr, port);
    RGBColor fg;
    GetPortForeColor(port, &fg);
    SetColour(cr, fg);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, port->txSize > 0 ? port->txSize : GetDefFontSize());
    const auto *text = static_cast<const UInt8 *>(textBuf);
    bool japanese = QDFontScript(port->txFont) == 1;
    // Borrowed from cr, so it is not released here.
    cairo_scaled_font_t *scaled = cairo_get_scaled_font(cr);
    // The Japanese faces draw the backslash as a yen sign: a backslash of
    // Japanese text is drawn from the sans face, as the screen draws it.
    cairo_font_face_t *sans = japanese ? FaceFor(port, true) : nullptr;
    // Each run of glyphs goes with its text, one cluster a character, so
    // that the PDF's text is the characters drawn even where the face gives
    // two of them one glyph (a wave dash and a full-width tilde).
    struct Run {
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
        std::string utf8;
    } own, backslashes;
    cairo_scaled_font_t *sansScaled = nullptr;
    if (sans) {
        cairo_save(cr);
        cairo_set_font_face(cr, sans);
        // The extra reference keeps the sans font alive once cairo_restore puts the port's own
        // face back; it is released at the end of the function.
        sansScaled = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
        cairo_restore(cr);
    }
    for (long i = 0; i < byteCount;) {
        int bytes = 1;
        std::string utf8 = CharUtf8(text, byteCount, i, japanese, &bytes);
        // Spaces need no glyph, because each character's position is measured from the start of
        // the text and not from the glyph before it.
        if (!utf8.empty() && utf8 != " ") {
            // Each glyph stands where QuickDraw placed it on the screen.
            double x = pen.h + TextWidth(text, 0, SInt16(i));
            const bool backslash = sansScaled && utf8 == "\\";
            // Glyph numbers belong to one face, so backslashes from the sans face are gathered in
            // a run of their own.
            Run &run = backslash ? backslashes : own;
            cairo_glyph_t *g = nullptr;
            int n = 0;
            if (cairo_scaled_font_text_to_glyphs(backslash ? sansScaled : scaled, x, pen.v, utf8.data(),
                                                 int(utf8.size()), &g, &n, nullptr, nullptr,
                                                 nullptr) == CAIRO_STATUS_SUCCESS) {
                run.glyphs.insert(run.glyphs.end(), g, g + n);
                // The clusters must add up to exactly the run's bytes and glyphs or cairo reports
                // an error. An accented letter of two UTF-8 bytes drawn as one glyph gives {2, 1}.
                run.clusters.push_back(cairo_text_cluster_t{int(utf8.size()), n});
                run.utf8 += utf8;
                cairo_glyph_free(g);
            }
        }
        i += bytes;
    }
    auto show = [cr](const Run &run) {
        if (!run.glyphs.empty())
            cairo_show_text_glyphs(cr, run.utf8.data(), int(run.utf8.size()), run.glyphs.data(),
                                   int(run.glyphs.size()), run.clusters.data(), int(run.clusters.size()),
                                   cairo_text_cluster_flags_t(0));
    };
    // The port's face is still set at this point; the backslashes can only follow after the switch
    // to the sans face.
    show(own);
    if (!backslashes.glyphs.empty()) {
        cairo_set_font_face(cr, sans);
        show(backslashes);
    }
    if (sansScaled)
        cairo_scaled_font_destroy(sansScaled);
    cairo_restore(cr);
}

void PdfLine(Point to)
{
    CGrafPtr port = Port();
    // StdLine moves the pen to the end point, so the start has to be read first.
    Point from = port->pnLoc;
    StdLine(to);
    // A negative pnVis is a hidden pen: the line moves the pen but leaves no mark.
    if (!Ours() || port->pnVis < 0)
        return;
    Point pen;
    GetPortPenSize(port, &pen);
    if (pen.h <= 0 || pen.v <= 0)
        return;
    Begin(g_doc->cr, port);
    LinePath(g_doc->cr, from, to, pen);
    // The path is already the outline of the swept pen, so it is painted rather than framed.
    FillVerb(g_doc->cr, port, kQDGrafVerbPaint);
    cairo_restore(g_doc->cr);
}

void PdfShape(int kind, GrafVerbParam verb, const Rect *r, SInt16 ow, SInt16 oh)
{
    CGrafPtr port = Port();
    // A hidden pen suppresses frames only; the other verbs do not draw with the pen's outline.
    if (!Ours() || !r || (verb == kQDGrafVerbFrame && port->pnVis < 0))
        return;
    Begin(g_doc->cr, port);
    ShapePath(g_doc->cr, port, kind, verb, r, ow, oh);
    FillVerb(g_doc->cr, port, verb);
    cairo_restore(g_doc->cr);
}

void PdfRect(GrafVerbParam verb, const Rect *r)
{
    StdRect(verb, r);
    PdfShape(0, verb, r, 0, 0);
}

void PdfRRect(GrafVerbParam verb, const Rect *r, SInt16 ow, SInt16 oh)
{
    StdRRect(verb, r, ow, oh);
    PdfShape(1, verb, r, ow, oh);
}

void PdfOval(GrafVerbParam verb, const Rect *r)
{
    StdOval(verb, r);
    PdfShape(2, verb, r, 0, 0);
}

void PdfPoly(GrafVerbParam verb, PolyHandle poly)
{
    StdPoly(verb, poly);
    CGrafPtr port = Port();
    if (!Ours() || !poly || !*poly || (*poly)->pointCount < 2)
        return;
    cairo_t *cr = g_doc->cr;
    Begin(cr, port);
    const Polygon &p = **poly;
    if (verb == kQDGrafVerbFrame) {
        Point pen;
        GetPortPenSize(port, &pen);
        // Each segment is filled on its own, so where two meet at a corner the second simply
        // paints over the first. Put together in one even-odd path, the overlaps would turn into
        // holes.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (SInt16 i = 1; i < p.pointCount; i++) {
            LinePath(cr, p.polyPoints[i - 1], p.polyPoints[i], pen);
            SetPatternColour(cr, port, port->pnPat);
            cairo_fill(cr);
        }
    } else {
        cairo_move_to(cr, p.polyPoints[0].h, p.polyPoints[0].v);
        for (SInt16 i = 1; i < p.pointCount; i++)
            cairo_line_to(cr, p.polyPoints[i].h, p.polyPoints[i].v);
        cairo_close_path(cr);
        FillVerb(cr, port, verb);
    }
    cairo_restore(cr);
}

void PdfRgn(GrafVerbParam verb, RgnHandle rgn)
{
    StdRgn(verb, rgn);
    CGrafPtr port = Port();
    if (!Ours() || !rgn)
        return;
    cairo_t *cr = g_doc->cr;
    Begin(cr, port);
    long n = QDRegionRectCount(rgn);
    for (long i = 0; i < n; i++)
        RectPath(cr, QDRegionRect(rgn, i));
    if (verb == kQDGrafVerbFrame) {
        // The inset copy's rectangles lie over the region's own, and the even-odd rule in FillVerb
        // cuts them out, leaving a border as thick as the pen. The copy is needed because InsetRgn
        // changes the region it is given.
        RgnHandle inner = NewRgn();
        CopyRgn(rgn, inner);
        Point pen;
        GetPortPenSize(port, &pen);
        InsetRgn(inner, pen.h, pen.v);
        long m = QDRegionRectCount(inner);
        for (long i = 0; i < m; i++)
            RectPath(cr, QDRegionRect(inner, i));
        DisposeRgn(inner);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    FillVerb(cr, port, verb == kQDGrafVerbFrame ? GrafVerbParam(kQDGrafVerbPaint) : verb);
    cairo_restore(cr);
}

void PdfBits(const BitMap *src, const Rect *srcRect, const Rect *dstRect, SInt16 mode, RgnHandle mask)
{
    StdBits(src, srcRect, dstRect, mode, mask);
    CGrafPtr port = Port();
    // Only 32-bit sources are mirrored; other depths reach the offscreen world alone.
    if (!Ours() || !src || !srcRect || !dstRect || src->pixelSize != 32 || !src->baseAddr)
        return;
    Rect s;
    // Keeps the copy below inside the source's pixels when srcRect reaches beyond its bounds.
    if (!SectRect(srcRect, &src->bounds, &s))
        return;
    // The scale comes from the whole srcRect, not the clipped part, so clipping does not stretch
    // what remains.
    int sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
    if (sw <= 0 || sh <= 0)
        return;
    // The pixels are 0x00RRGGBB words, cairo's RGB24 layout; copied so the
    // page keeps them after the source changes.
    int w = s.right - s.left, h = s.bottom - s.top;
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(img);
    unsigned char *data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    // Copied row by row because the two strides may differ; the offsets are taken from the bounds'
    // corner, which need not be (0,0).
    for (int y = 0; y < h; y++)
        std::memcpy(data + y * stride,
                    src->baseAddr + long(s.top - src->bounds.top + y) * src->rowBytes + (s.left - src->bounds.left) * 4,
                    size_t(w) * 4);
    cairo_surface_mark_dirty(img);
    cairo_t *cr = g_doc->cr;
    Begin(cr, port, mask);
    // From here one unit is one source pixel, counted from srcRect's corner. If srcRect runs from
    // -2 to 8, the bitmap starts at 0 and the target spans 100 to 120, then sx is 2 and the image
    // begins at 100 + 2 * 2 = 104.
    double sx = double(dstRect->right - dstRect->left) / sw, sy = double(dstRect->bottom - dstRect->top) / sh;
    cairo_translate(cr, dstRect->left, dstRect->top);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, img, s.left - srcRect->left, s.top - srcRect->top);
    // Nearest keeps enlarged pixels sharp instead of blending them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, s.left - srcRect->left, s.top - srcRect->top, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

}  // namespace

// Returns null for bad arguments, while another document is open, or when the file or the
// offscreen world cannot be made.
PdfDocument *PdfDocumentNew(const char *path, SInt16 paperWidth, SInt16 paperHeight, const Rect *printable)
{
    if (g_doc || !path || !printable || paperWidth <= 0 || paperHeight <= 0)
        return nullptr;
    auto *doc = new PdfDocument;
    doc->path = path;
    doc->printable = *printable;
    doc->surface = cairo_pdf_surface_create(path, paperWidth, paperHeight);
    if (cairo_surface_status(doc->surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo hands back a surface object even on failure, and it still has to be destroyed.
        cairo_surface_destroy(doc->surface);
        delete doc;
        return nullptr;
    }
    cairo_pdf_surface_set_metadata(doc->surface, CAIRO_PDF_METADATA_CREATOR, "Tovano");
    doc->cr = cairo_create(doc->surface);
    // Puts the port's (0,0) at the printable area's corner, so the hooks can pass port coordinates
    // to cairo unchanged.
    cairo_translate(doc->cr, printable->left, printable->top);
    // Rect lists top, left, bottom, right: a printable area from (18,18) to 594 across and 774
    // down gives {0, 0, 756, 576}.
    Rect local{0, 0, SInt16(printable->bottom - printable->top), SInt16(printable->right - printable->left)};
    if (NewGWorld(&doc->world, 32, &local, nullptr, nullptr, 0) != noErr || !doc->world) {
        cairo_destroy(doc->cr);
        cairo_surface_destroy(doc->surface);
        // Destroying the surface can write the file out, so it is removed only after that.
        std::remove(path);
        delete doc;
        return nullptr;
    }
    // Fills the whole table with the standard routines first; entries not replaced below keep
    // working but leave nothing in the PDF.
    SetStdCProcs(&doc->procs);
    doc->procs.textProc = PdfText;
    doc->procs.lineProc = PdfLine;
    doc->procs.rectProc = PdfRect;
    doc->procs.rRectProc = PdfRRect;
    doc->procs.ovalProc = PdfOval;
    doc->procs.polyProc = PdfPoly;
    doc->procs.rgnProc = PdfRgn;
    doc->procs.bitsProc = PdfBits;
    doc->world->grafProcs = &doc->procs;
    g_doc = doc;
    return doc;
}

CGrafPtr PdfDocumentPort(PdfDocument *doc) { return doc ? doc->world : nullptr; }

OSErr PdfDocumentBeginPage(PdfDocument *doc)
{
    if (!doc || doc->pageOpen)
        return paramErr;
    // The caller's port is put back afterwards, so the caller must select PdfDocumentPort itself
    // before drawing.
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(doc->world, nullptr);
    // Every page starts from the same pen, colours, font and clip, whatever the page before left
    // behind.
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
    TextFont(0);
    TextSize(0);
    TextFace(0);
    Rect b;
    GetPortBounds(doc->world, &b);
    ClipRect(&b);
    EraseRect(&b);  // not on the page yet: pageOpen is still false
    SetGWorld(savePort, saveDevice);
    doc->pageOpen = true;
    return noErr;
}

OSErr PdfDocumentEndPage(PdfDocument *doc)
{
    if (!doc || !doc->pageOpen)
        return paramErr;
    cairo_show_page(doc->cr);
    doc->pageOpen = false;
    doc->pages++;
    // A cairo error sticks to the context, so a failure anywhere earlier in the drawing also shows
    // up here.
    return cairo_status(doc->cr) == CAIRO_STATUS_SUCCESS ? noErr : ioErr;
}

int PdfDocumentPageCount(const PdfDocument *doc) { return doc ? doc->pages : 0; }

// Ends an open page, finishes the file and frees doc whatever the result, so the pointer must not
// be used afterwards.
OSErr PdfDocumentClose(PdfDocument *doc)
{
    if (!doc)
        return paramErr;
    if (doc->pageOpen)
        (void)PdfDocumentEndPage(doc);  // the document's own status, checked below, says whether it was written
    cairo_destroy(doc->cr);
    // Finishing writes out the rest of the PDF, so the status is read only after it, and before
    // the surface is destroyed.
    cairo_surface_finish(doc->surface);
    bool ok = cairo_surface_status(doc->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(doc->surface);
    for (auto &[key, face] : doc->faces)
        if (face)
            cairo_font_face_destroy(face);
    // The table is part of doc, so the port lets go of it before the world is disposed of and doc
    // is deleted.
    doc->world->grafProcs = nullptr;
    DisposeGWorld(doc->world);
    // A document that could not be written completely leaves no file behind.
    if (!ok)
        std::remove(doc->path.c_str());
    if (g_doc == doc)
        g_doc = nullptr;
    delete doc;
    return ok ? noErr : ioErr;
}
