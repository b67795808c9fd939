// UTF-8 text (names as the file system or a mail part gives them) drawn and
// measured in the current port: the text is cut into runs, each in a face
// that holds its characters, since a font here draws only its own script.
//
// A character the port font's script holds stays in the port font; one only
// the other script holds (kanji in a Roman port, "é" in a Japanese one) goes
// to that script's face of the same kind (QDJapaneseFont / QDRomanFont); one
// neither holds (Polish "ą", accented Greek, Hangul) is drawn from its code
// point by whichever face has a glyph for it (the port font's, the other
// script's, the last face's: fonts.h), and as "?" in the port font only when
// none has.  The port's size, face and mode apply to every run; its font is
// what it was afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/quickdraw/qd_types.h"

// One run: the font it is drawn in and its bytes in that font's script, or,
// for characters neither script holds, in UTF-8 (`codePoints`).
struct QDUnicodeRun {
    SInt16 font;
    std::string bytes;
    bool codePoints = false;
};

// The runs of `utf8` for a port whose font is `font`.  A byte that begins no
// UTF-8 character counts as a character neither script holds.
std::vector<QDUnicodeRun> QDUnicodeRuns(std::string_view utf8, SInt16 font);

// The width of the text in the current port, run by run, as DrawUnicodeText
// moves the pen.
SInt16 UnicodeTextWidth(std::string_view utf8);

// Draws the text at the pen and moves the pen past it.
void DrawUnicodeText(std::string_view utf8);
