// Key-equivalent symbols drawn with anti-aliased lines.
#include "platform/menus/menu_glyphs.h"

#include <cmath>
#include <cstdio>

#include "platform/resources/resources.h"

namespace {

void poly(const RasterCanvas &c, int h, int v, const double (*pts)[2], int n, bool closed, UInt32 color)
{
    for (int i = 0; i + 1 < n; i++)
        RasterLine(c, h + pts[i][0], v + pts[i][1], h + pts[i + 1][0], v + pts[i + 1][1], color);
    if (closed)
        RasterLine(c, h + pts[n - 1][0], v + pts[n - 1][1], h + pts[0][0], v + pts[0][1], color);
}

void ring(const RasterCanvas &c, double cx, double cy, double r, UInt32 color)
{
    const int steps = 14;
    for (int i = 0; i < steps; i++) {
        double a0 = 2 * M_PI * i / steps, a1 = 2 * M_PI * (i + 1) / steps;
        RasterLine(c, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1),
                   color);
    }
}

}  // namespace

void MGPaintModifier(const RasterCanvas &c, int h, int v, EventModifiers modifier, UInt32 color)
{
    switch (modifier) {
    case cmdKey: {
        // Four loops joined by a square.
        const double lo = 3.5, hi = 8.5, r = 2.0;
        ring(c, h + lo - r + 0.5, v + lo - r + 0.5, r, color);
        ring(c, h + hi + r - 0.5, v + lo - r + 0.5, r, color);
        ring(c, h + lo - r + 0.5, v + hi + r - 0.5, r, color);
        ring(c, h + hi + r - 0.5, v + hi + r - 0.5, r, color);
        RasterLine(c, h + lo, v + lo - 1, h + lo, v + hi + 1, color);
        RasterLine(c, h + hi, v + lo - 1, h + hi, v + hi + 1, color);
        RasterLine(c, h + lo - 1, v + lo, h + hi + 1, v + lo, color);
        RasterLine(c, h + lo - 1, v + hi, h + hi + 1, v + hi, color);
        break;
    }
    case shiftKey: {
        const double pts[][2] = {{6, 1}, {11, 6}, {8.5, 6}, {8.5, 11}, {3.5, 11}, {3.5, 6}, {1, 6}};
        poly(c, h, v, pts, 7, true, color);
        break;
    }
    case optionKey: {
        const double a[][2] = {{1, 3}, {4.5, 3}, {8, 10}, {11.5, 10}};
        poly(c, h, v, a, 4, false, color);
        RasterLine(c, h + 7.5, v + 3, h + 11.5, v + 3, color);
        break;
    }
    case controlKey: {
        const double a[][2] = {{2, 8}, {6, 3}, {10, 8}};
        poly(c, h, v, a, 3, false, color);
        break;
    }
    default: break;
    }
}

bool MGPaintKeyGlyph(const RasterCanvas &c, int h, int v, SInt16 glyph, UInt32 color)
{
    switch (glyph) {
    case kMenuDeleteLeftGlyph: {
        const double pts[][2] = {{1, 6}, {4.5, 2}, {11.5, 2}, {11.5, 10}, {4.5, 10}};
        poly(c, h, v, pts, 5, true, color);
        RasterLine(c, h + 6, v + 4, h + 10, v + 8, color);
        RasterLine(c, h + 10, v + 4, h + 6, v + 8, color);
        return true;
    }
    case kMenuDeleteRightGlyph: {
        const double pts[][2] = {{11, 6}, {7.5, 2}, {0.5, 2}, {0.5, 10}, {7.5, 10}};
        poly(c, h, v, pts, 5, true, color);
        RasterLine(c, h + 2, v + 4, h + 6, v + 8, color);
        RasterLine(c, h + 6, v + 4, h + 2, v + 8, color);
        return true;
    }
    case kMenuReturnGlyph:
    case kMenuEnterGlyph: {
        const double pts[][2] = {{10.5, 2}, {10.5, 7}, {2, 7}};
        poly(c, h, v, pts, 3, false, color);
        RasterLine(c, h + 2, v + 7, h + 5, v + 4, color);
        RasterLine(c, h + 2, v + 7, h + 5, v + 10, color);
        return true;
    }
    case kMenuTabRightGlyph: {
        RasterLine(c, h + 1, v + 6, h + 10, v + 6, color);
        RasterLine(c, h + 10, v + 6, h + 7, v + 3, color);
        RasterLine(c, h + 10, v + 6, h + 7, v + 9, color);
        RasterLine(c, h + 11.5, v + 3, h + 11.5, v + 9, color);
        return true;
    }
    case kMenuUpArrowGlyph:
    case kMenuDownArrowGlyph:
    case kMenuLeftArrowGlyph:
    case kMenuRightArrowGlyph: {
        // A shaft with a head, pointing the glyph's way.
        double ax = 6, ay = 6, dx = 0, dy = 0;
        if (glyph == kMenuUpArrowGlyph)
            dy = -1;
        else if (glyph == kMenuDownArrowGlyph)
            dy = 1;
        else if (glyph == kMenuLeftArrowGlyph)
            dx = -1;
        else
            dx = 1;
        double tx = ax + dx * 5, ty = ay + dy * 5;
        RasterLine(c, h + ax - dx * 5, v + ay - dy * 5, h + tx, v + ty, color);
        RasterLine(c, h + tx, v + ty, h + tx - dx * 3 - dy * 3, v + ty - dy * 3 - dx * 3, color);
        RasterLine(c, h + tx, v + ty, h + tx - dx * 3 + dy * 3, v + ty - dy * 3 + dx * 3, color);
        return true;
    }
    default: return false;
    }
}

void GetMenuKeyGlyphName(SInt16 glyph, Str255 name)
{
    if (!name)
        return;
    name[0] = 0;
    // The function keys are named by their numbers.
    int function = 0;
    if (glyph >= kMenuF1Glyph && glyph <= kMenuF4Glyph)
        function = glyph - kMenuF1Glyph + 1;
    else if (glyph >= kMenuF5Glyph && glyph < kMenuF5Glyph + 8)
        function = glyph - kMenuF5Glyph + 5;
    else if (glyph >= kMenuF13Glyph && glyph <= kMenuF15Glyph)
        function = glyph - kMenuF13Glyph + 13;
    if (function) {
        name[0] = UInt8(std::snprintf(reinterpret_cast<char *>(name + 1), 255, "F%d", function));
        return;
    }
    // The items of the key names, in order.
    static constexpr SInt16 kNamed[] = {kMenuEscapeGlyph,  kMenuSpaceGlyph,          kMenuEnterGlyph,
                                        kMenuReturnGlyph,  kMenuPageUpGlyph,         kMenuPageDownGlyph,
                                        kMenuCapsLockGlyph, kMenuLeftArrowGlyph,     kMenuRightArrowGlyph,
                                        kMenuUpArrowGlyph, kMenuDownArrowGlyph,      kMenuNorthwestArrowGlyph,
                                        kMenuSoutheastArrowGlyph, kMenuHelpGlyph,    kMenuControlISOGlyph};
    constexpr SInt16 kKeyNames = 215;
    for (size_t i = 0; i < sizeof kNamed / sizeof kNamed[0]; i++)
        if (kNamed[i] == glyph) {
            GetIndStringOfSystemLanguage(name, kKeyNames, SInt16(i + 1));
            return;
        }
}

std::string MGKeyGlyphText(SInt16 glyph)
{
    switch (glyph) {
    case kMenuF1Glyph:
    case kMenuF2Glyph:
    case kMenuF3Glyph:
    case kMenuF4Glyph:
    case kMenuEscapeGlyph:
    case kMenuSpaceGlyph: {
        Str255 name;
        GetMenuKeyGlyphName(glyph, name);
        return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
    }
    default: return std::string();
    }
}

void MGPaintCheck(const RasterCanvas &c, int h, int v, UInt32 color)
{
    RasterLine(c, h + 1, v + 6, h + 4, v + 10, color);
    RasterLine(c, h + 1.6, v + 6, h + 4.6, v + 10, color);
    RasterLine(c, h + 4, v + 10, h + 10, v + 1, color);
    RasterLine(c, h + 4.6, v + 10, h + 10.6, v + 1, color);
}

void MGPaintSubmenuArrow(const RasterCanvas &c, int h, int v, UInt32 color)
{
    for (int i = 0; i < 5; i++)
        RasterVLine(c, SInt16(h + i), SInt16(v + i), SInt16(v + 10 - i), color);
}
