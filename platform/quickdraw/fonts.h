// The Font Manager: font numbers, names and scripts, on the pinned Debian
// fonts (fonts-dejavu-core for Roman text, fonts-ipafont-gothic for Japanese)
// found through fontconfig and read with FreeType.  A character a font's face
// lacks is drawn from the other script's face, else from NanumGothic
// (fonts-nanum), which is no font number of its own: Hangul and the other
// characters neither script's faces have.
//
// The table of fonts (numbers, names, faces, scripts):
//     0  system font        follows the system script: DejaVu Sans, or IPAPGothic
//     1  application font   the same
//     2  "Charcoal"         DejaVu Sans
//     4  "Monaco"           DejaVu Sans Mono (fixed width)
//    20  "DejaVu Sans"
//    21  "DejaVu Sans Mono"
//    22  "DejaVu Serif"
// 16384  "Osaka"            IPAPGothic (proportional), Japanese script
// 16385  "Osaka" + 0x81 0x7C 0x93 0x99 0x95 0x9D (fixed)  IPAGothic, Japanese
// 16386  "IPAPGothic"       Japanese
// 16387  "IPAGothic"        Japanese, fixed width
// Text in a Japanese font is Shift_JIS; in any other font Mac Roman.  Any
// other number is drawn as the application font.  "Charcoal" also draws the
// bytes 17, 5, 7 and 6 as the Command, Shift, Option and Control symbols
// (U+2318, U+21E7, U+2325, U+2303), and 23 as the Delete key's symbol
// (U+232B), as menus show shortcuts.
#pragma once

#include "platform/quickdraw/qd_types.h"

// The number of the font with this name (compared without case); 0 (the system
// font) when no font has it.
void GetFNum(ConstStr255Param name, SInt16 *familyID);
// The name of a font number; an empty string for an unknown number.
void GetFontName(SInt16 familyID, Str255 name);
// Whether the font exists at that size: every font here is scalable, so true
// for a known font at a size from 1 to 255, false otherwise.
Boolean RealFont(SInt16 fontNum, SInt16 size);
SInt16 GetDefFontSize();
SInt16 GetSysFont();
SInt16 GetAppFont();

// The fonts a font menu offers, in menu order: their count and the index-th
// name (1-based); an empty name beyond the count.
SInt16 QDFontCount();
void QDFontName(SInt16 index, Str255 name);

// The script of the text a font draws: smJapanese (1) for the Japanese fonts
// (and fonts 0 and 1 while the system script is Japanese), smRoman (0) else.
ScriptCode QDFontScript(SInt16 fontNum);

// The font that draws Shift_JIS text in place of fontNum: fontNum itself
// when its script is Japanese, else the Japanese face of the same kind:
// "Osaka" fixed (16385) for a fixed-width font, "Osaka" (16384) otherwise.
SInt16 QDJapaneseFont(SInt16 fontNum);
// The other way: the font that draws Mac Roman text in place of fontNum
// (whose script may be Japanese, as the system fonts are in a Japanese
// set-up): fontNum itself when its script is Roman, else "Monaco" (4) for
// a fixed-width font and "DejaVu Sans" (20) otherwise.
SInt16 QDRomanFont(SInt16 fontNum);

// Whether the fonts could be loaded (fontconfig found the pinned faces).  When
// not, text is measured with zero widths and not drawn, and this answers false.
Boolean QDFontsAvailable();

// The face family a font number draws with (fonts 0 and 1 by the system
// script; unknown numbers as the application font).  For QuickDraw's text code.
enum class QDFamily : UInt8 { sans, sansMono, serif, ipaProportional, ipaFixed };
QDFamily QDFontFamily(SInt16 fontNum);
