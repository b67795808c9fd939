// The table of fonts: numbers, names, families and scripts.
#include "platform/quickdraw/fonts.h"

#include <cctype>
#include <cstring>

#include "platform/quickdraw/glyph_cache.h"
#include "platform/system/script.h"

namespace {

// Answers font queries by scanning one constant table by number or by name. Numbers 0 and 1 have
// no row: some calls test for them explicitly, and the others let them miss and take a default
// that follows the system script, read afresh on each such call. Script derives from family, and
// the two substitution calls build on both, so a row's family decides all of those answers.
struct FontEntry {
    SInt16 number;
    const char *name;  // Mac Roman or Shift_JIS bytes
    QDFamily family;
};

// Menu order: the Roman fonts, then the Japanese ones.
constexpr FontEntry kFonts[] = {
    {2, "Charcoal", QDFamily::sans},
    {20, "DejaVu Sans", QDFamily::sans},
    {21, "DejaVu Sans Mono", QDFamily::sansMono},
    {22, "DejaVu Serif", QDFamily::serif},
    {4, "Monaco", QDFamily::sansMono},
    {16384, "Osaka", QDFamily::ipaProportional},
    {16385, "Osaka\x81\x7C\x93\x99\x95\x9D", QDFamily::ipaFixed},
    {16386, "IPAPGothic", QDFamily::ipaProportional},
    {16387, "IPAGothic", QDFamily::ipaFixed},
};

const FontEntry *find_number(SInt16 n)
{
    for (const FontEntry &f : kFonts)
        if (f.number == n)
            return &f;
    return nullptr;
}

bool japanese_system() { return GetSystemScript() == smJapanese; }

// Cuts the text at 255 bytes, the most a length byte can state, and writes no terminating zero:
// "Monaco" gives 6 and then its six bytes.
void to_pstring(const char *s, Str255 out)
{
    size_t n = std::min<size_t>(std::strlen(s), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, s, n);
}

// Compares without case for ASCII letters; other bytes exactly.
bool same_name(ConstStr255Param a, const char *b)
{
    size_t n = std::strlen(b);
    if (a[0] != n)
        return false;
    // The lengths are known to be equal here, so neither index runs past its string. The cast
    // keeps bytes such as 0x81 non-negative, as std::tolower requires.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(a[1 + i]) != std::tolower(UInt8(b[i])))
            return false;
    return true;
}

}  // namespace

void GetFNum(ConstStr255Param name, SInt16 *familyID)
{
    if (!familyID)
        return;
    *familyID = systemFont;
    // The result is already systemFont here, so a null name gives the same answer as an unmatched
    // one.
    if (!name)
        return;
    for (const FontEntry &f : kFonts)
        if (same_name(name, f.name)) {
            *familyID = f.number;
            return;
        }
}

void GetFontName(SInt16 familyID, Str255 name)
{
    if (!name)
        return;
    name[0] = 0;
    // Neither number has a row, so find_number would leave the name empty. The name does not lead
    // back to the number: GetFNum on "Osaka" gives 16384.
    if (familyID == systemFont || familyID == applFont) {
        to_pstring(japanese_system() ? "Osaka" : "Charcoal", name);
        return;
    }
    if (const FontEntry *f = find_number(familyID))
        to_pstring(f->name, name);
}

Boolean RealFont(SInt16 fontNum, SInt16 size)
{
    bool known = fontNum == systemFont || fontNum == applFont || find_number(fontNum);
    return (known && size >= 1 && size <= 255) ? kTrue : kFalse;
}

SInt16 GetDefFontSize() { return 12; }

SInt16 GetSysFont() { return systemFont; }

SInt16 GetAppFont() { return applFont; }

SInt16 QDFontCount() { return SInt16(sizeof kFonts / sizeof kFonts[0]); }

void QDFontName(SInt16 index, Str255 name)
{
    if (!name)
        return;
    name[0] = 0;
    if (index >= 1 && index <= QDFontCount())
        to_pstring(kFonts[index - 1].name, name);
}

QDFamily QDFontFamily(SInt16 fontNum)
{
    if (const FontEntry *f = find_number(fontNum))
        return f->family;
    // Reached by 0, 1 and unknown numbers alike.
    return japanese_system() ? QDFamily::ipaProportional : QDFamily::sans;
}

ScriptCode QDFontScript(SInt16 fontNum)
{
    QDFamily f = QDFontFamily(fontNum);
    return (f == QDFamily::ipaProportional || f == QDFamily::ipaFixed) ? smJapanese : smRoman;
}

SInt16 QDJapaneseFont(SInt16 fontNum)
{
    if (QDFontScript(fontNum) == smJapanese)
        return fontNum;
    return QDFontFamily(fontNum) == QDFamily::sansMono ? SInt16(16385) : SInt16(16384);
}

SInt16 QDRomanFont(SInt16 fontNum)
{
    if (QDFontScript(fontNum) == smRoman)
        return fontNum;
    // Fonts of Japanese script get here: 16387 becomes 4, while 16384, or 0 on a Japanese system,
    // becomes 20. The trip is not reversible: 22 goes to 16384 and comes back as 20.
    return QDFontFamily(fontNum) == QDFamily::ipaFixed ? SInt16(4) : SInt16(20);
}

Boolean QDFontsAvailable() { return QDGlyphFacesAvailable() ? kTrue : kFalse; }
