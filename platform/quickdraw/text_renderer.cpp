// Text runs: characters from the script's bytes, widths from the glyph cache,
// glyphs laid through the port's text mode.
#include "platform/quickdraw/text_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/glyph_cache.h"
#include "platform/quickdraw/paint_engine.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/text_encoding.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// Turns runs of bytes into characters, widths and painted glyphs. style_of resolves the port's
// font, size and face into a RunStyle; next_char then decodes one character at a time and
// char_width measures it. Measuring, locating and drawing all step through the text with this same
// pair, which keeps the pen movement equal to the measured width. draw_run paints through the
// port's clip and text mode and then moves the port's pen. The anti-aliasing flag is shared by all
// ports and read at each visible run.
bool g_antiAliased = true;

// The file TOVANO_LOG_TEXT names (appended to), where every run of text
// drawn is written as a line of UTF-8, so that a test reads the words the
// windows show; NULL without it.
std::FILE *text_log()
{
    // Opened once, on the first call, and kept for the life of the program; a null result is kept
    // as well, so setting the variable later has no effect.
    static std::FILE *log = [] {
        const char *path = std::getenv("TOVANO_LOG_TEXT");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return log;
}

void log_char(std::string &out, UInt32 c)
{
    if (c < 0x80) {
        // Line breaks become spaces, because one line of the log stands for one run.
        out.push_back(char(c == '\n' || c == '\r' ? ' ' : c));
    } else if (c < 0x800) {
        // Two-byte form: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). The longer forms below
        // split the value into six-bit groups in the same way.
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Everything about a run that stays the same from character to character, worked out once by
// style_of so that the loops need not look at the port's font again.
struct RunStyle {
    QDStrike *strike;
    bool japanese;
    int extra;       // pixels added to every character (condense, extend)
    int spaceExtra;  // pixels added to every space
    Style face;
    int size;
    bool keySymbols;  // the font draws the menu's modifier-key symbols
    bool utf8 = false;  // the bytes are UTF-8, drawn by code point
};

// The font named "Charcoal" draws four control bytes as the symbols a menu
// shows for its modifier keys, as the old system font did: 17 Command, 5
// Shift, 7 Option, 6 Control; and 23, the menu glyph of the Delete key, as
// the erase-left symbol.
constexpr SInt16 kKeySymbolFont = 2;

UInt32 key_symbol(UInt8 byte)
{
    switch (byte) {
    case 17: return 0x2318;
    case 5: return 0x21E7;
    case 7: return 0x2325;
    case 6: return 0x2303;
    case 23: return 0x232B;
    default: return 0;
    }
}

QDTextChar next_char(const RunStyle &s, const UInt8 *text, long count, long i)
{
    // UTF-8 runs are decoded first and return here, so neither the key symbols nor the font's
    // script touches their bytes.
    if (s.utf8) {
        const std::string_view all(reinterpret_cast<const char *>(text), size_t(count));
        const size_t n = Utf8CharacterLength(all, size_t(i));
        return QDTextChar{Utf8CharacterValue(all, size_t(i), n), int(n)};
    }
    // Symbols are looked up before the script, which would read these control bytes as no
    // character; a byte without a symbol falls through to the normal decoding.
    if (s.keySymbols)
        if (UInt32 symbol = key_symbol(text[i]))
            return QDTextChar{symbol, 1};
    return QDNextChar(text, count, i, s.japanese);
}

RunStyle style_of(CGrafPtr port, const Point *numer, const Point *denom)
{
    // A size of zero or less stands for 12 points.
    int size = port->txSize > 0 ? port->txSize : 12;
    // Only the vertical ratio scales the size, in whole numbers: 12 at 3/2 becomes 18, and 12 at
    // 1/20 would become 0 but is held at 1. A ratio with a zero or negative part is ignored.
    if (numer && denom && denom->v > 0 && numer->v > 0 && numer->v != denom->v)
        size = std::max(1, size * numer->v / denom->v);
    QDFamily family = QDFontFamily(port->txFont);
    Style face = port->txFace;
    RunStyle s{QDStrikeFor(family, size, face), QDFontScript(port->txFont) == 1, 0, 0, face, size,
               port->txFont == kKeySymbolFont};
    // With both condense and extend set the two adjustments cancel out.
    if (face & condense)
        s.extra -= 1;
    if (face & extend)
        s.extra += 1;
    // spExtra is 16.16 fixed point and the shift drops the fraction: 0x00018000 (1.5) adds 1 pixel
    // to each space.
    s.spaceExtra = int(port->spExtra >> 16);
    return s;
}

int char_width(const RunStyle &s, const QDTextChar &c)
{
    // A codepoint of 0 stands for no character and takes no room; draw_run skips it likewise.
    if (!c.codepoint)
        return 0;
    int w = s.strike->advance(c.codepoint) + s.extra;
    if (c.codepoint == ' ')
        w += s.spaceExtra;
    // Condense or a negative space extra can outweigh a narrow advance; the floor of 0 keeps the
    // pen from moving left.
    return std::max(0, w);
}

}  // namespace

void QDPortFontInfo(CGrafPtr port, FontInfo *info)
{
    if (!info)
        return;
    RunStyle s = style_of(port, nullptr, nullptr);
    *info = s.strike->info();
    // The strike's own widest advance does not include the condense or extend pixel, so it is
    // added here.
    info->widMax = SInt16(std::max(0, info->widMax + s.extra));
}

namespace {

long measure_run(const RunStyle &s, const UInt8 *text, long count)
{
    long width = 0;
    // Null text measures 0. The step is at least one byte, so the loop ends even if a character
    // reports no length.
    for (long i = 0; text && i < count;) {
        QDTextChar c = next_char(s, text, count, i);
        width += char_width(s, c);
        i += c.bytes ? c.bytes : 1;
    }
    return width;
}

}  // namespace

SInt16 QDMeasureTextRun(CGrafPtr port, const UInt8 *text, long count, const Point *numer, const Point *denom,
                        FontInfo *info)
{
    RunStyle s = style_of(port, numer, denom);
    if (info) {
        *info = s.strike->info();
        info->widMax = SInt16(std::max(0, info->widMax + s.extra));
    }
    // The sum is kept in a long and capped here, since a long run would otherwise wrap to a
    // negative SInt16.
    return SInt16(std::min<long>(measure_run(s, text, count), 32767));
}

SInt16 QDMeasureUtf8Run(CGrafPtr port, const UInt8 *text, long count)
{
    RunStyle s = style_of(port, nullptr, nullptr);
    // style_of leaves this flag off, so it has to be set before the run is measured; next_char
    // then reads code points instead of the font's script.
    s.utf8 = true;
    return SInt16(std::min<long>(measure_run(s, text, count), 32767));
}

void QDTextLocations(CGrafPtr port, const UInt8 *text, long count, SInt16 *locs)
{
    if (!locs)
        return;
    RunStyle s = style_of(port, nullptr, nullptr);
    long x = 0;
    locs[0] = 0;
    for (long i = 0; text && i < count;) {
        QDTextChar c = next_char(s, text, count, i);
        long left = x;
        x += char_width(s, c);
        // The offset inside a two-byte character gets its left edge. For a 7-pixel letter followed
        // by a 12-pixel two-byte character the entries are 0, 7, 7, 19.
        if (c.bytes == 2)
            locs[i + 1] = SInt16(std::min<long>(left, 32767));
        locs[i + c.bytes] = SInt16(std::min<long>(x, 32767));
        i += c.bytes;
    }
}

namespace {

void draw_run(CGrafPtr port, const RunStyle &s, const UInt8 *text, long count)
{
    const FontInfo &fi = s.strike->info();
    int penH = port->pnLoc.h, baseline = port->pnLoc.v;
    // Measured before anything is painted, because the background fill, the underline and the
    // final pen move all use this one width.
    const long width = std::min<long>(measure_run(s, text, count), 32767);
    // A negative pnVis means the pen is hidden: nothing is painted or logged, but the pen still
    // moves below.
    if (port->pnVis >= 0) {
        pixman_region32_t clip;
        pixman_region32_init(&clip);
        QDDrawableRegion(port, &clip);
        SInt16 mode = port->txMode;
        if ((mode & ~ditherCopy) == srcCopy) {
            // srcCopy text first fills its cells with the background.
            pixman_region32_t cells;
            pixman_region32_init_rect(&cells, penH, baseline - fi.ascent, unsigned(width),
                                      unsigned(fi.ascent + fi.descent));
            Pattern white;
            GetQDGlobalsWhite(&white);
            QDFillArea(port, &cells, &white, nullptr, patCopy);
            pixman_region32_fini(&cells);
        }
        int x = penH;
        std::string logged;
        {
            // The painter holds a pointer to clip, so this inner block ends its life before clip
            // is released, and also before the underline is filled.
            QDGlyphPainter painter(port, mode, &clip, !g_antiAliased);
            for (long i = 0; i < count;) {
                QDTextChar c = next_char(s, text, count, i);
                // The index moves on before the skip below, which would otherwise repeat the same
                // byte for ever.
                i += c.bytes;
                if (!c.codepoint)
                    continue;
                if (text_log())
                    log_char(logged, c.codepoint);
                const QDGlyph &g = s.strike->glyph(c.codepoint);
                // A glyph without pixels, such as a space, is not painted but still advances x.
                // The glyph's left and top place its bitmap relative to the pen and the baseline.
                if (g.width > 0)
                    painter.paint(g.bits.data(), g.mask.get(), g.width, g.height, g.stride, x + g.left,
                                  baseline - g.top);
                // Shadow lays the same glyph a second time, one pixel right and one down.
                if (s.face & shadow && g.width > 0)
                    painter.paint(g.bits.data(), g.mask.get(), g.width, g.height, g.stride, x + g.left + 1,
                                  baseline - g.top + 1);
                x += char_width(s, c);
            }
        }
        // A descent of 4 with an underline position of 5 puts the line at baseline + 3, the last
        // row of the descent. A run of zero width gets no line.
        if ((s.face & underline) && width > 0) {
            // The line stays within the descent: the row at baseline + descent
            // already belongs to the next line of text, which would erase it.
            int y = baseline + std::min<int>(s.strike->underlinePosition(), std::max<int>(0, fi.descent - 1));
            pixman_region32_t line;
            pixman_region32_init_rect(&line, penH, y, unsigned(width), 1);
            Pattern black;
            GetQDGlobalsBlack(&black);
            // The line follows the text's mode: inverting for srcXor, clearing for srcBic, and
            // laid over the port in the others.
            SInt16 lineMode = (mode & ~ditherCopy) == srcXor ? patXor : (mode & ~ditherCopy) == srcBic ? patBic : patOr;
            QDFillArea(port, &line, &black, nullptr, lineMode);
            pixman_region32_fini(&line);
        }
        pixman_region32_fini(&clip);
        // One line for each run, flushed at once so that a reader sees it while the program is
        // still running. Runs with no characters leave no line.
        if (std::FILE *log = text_log(); log && !logged.empty()) {
            logged.push_back('\n');
            std::fputs(logged.c_str(), log);
            std::fflush(log);
        }
    }
    // Reached for hidden pens too, so text drawn next starts in the right place.
    port->pnLoc.h = SInt16(std::min<long>(penH + width, 32767));
}

}  // namespace

void QDDrawTextRun(CGrafPtr port, const UInt8 *text, long count, Point numer, Point denom)
{
    if (!text || count <= 0)
        return;
    draw_run(port, style_of(port, &numer, &denom), text, count);
}

void QDDrawUtf8Run(CGrafPtr port, const UInt8 *text, long count)
{
    if (!text || count <= 0)
        return;
    RunStyle s = style_of(port, nullptr, nullptr);
    s.utf8 = true;
    draw_run(port, s, text, count);
}

bool QDSetRendererAntiAliasing(bool on)
{
    bool was = g_antiAliased;
    g_antiAliased = on;
    return was;
}
