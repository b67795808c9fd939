// UTF-8 text in runs of the two scripts' faces.
#include "platform/quickdraw/unicode_text.h"

#include <algorithm>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/glyph_cache.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/text_renderer.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// The one character's bytes in the script (through the script's own table);
// false when it has none.
bool Encode(bool japanese, std::string_view character, std::string *out)
{
    const UInt32 c = Utf8CharacterValue(character, 0, character.size());
    const int code = japanese ? JapaneseUnicodeCode(c) : RomanUnicodeByte(c);
    // A negative code means the table has no such character; out is then left as it was.
    if (code < 0)
        return false;
    // Codes from 0x100 up take two bytes, high byte first: 0x82A0 becomes 0x82 0xA0.
    if (code >= 0x100)
        out->assign({char(code >> 8), char(code & 0xFF)});
    else
        out->assign(1, char(code));
    return true;
}

SInt16 PortFont()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    // Without a current port the font number falls back to 0.
    return port ? GetPortTextFont(port) : SInt16(0);
}

}  // namespace

std::vector<QDUnicodeRun> QDUnicodeRuns(std::string_view utf8, SInt16 font)
{
    const bool japanese = QDFontScript(font) == smJapanese;
    const SInt16 otherFont = japanese ? QDRomanFont(font) : QDJapaneseFont(font);
    // Whether a face draws a character by its code point; any size serves.
    QDStrike *strike = QDStrikeFor(QDFontFamily(font), 12, normal);
    std::vector<QDUnicodeRun> runs;
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, n);
        i += n;
        SInt16 runFont = font;
        bool codePoints = false;
        // A character of length 1 whose byte is 0x80 or above is a stray byte, not UTF-8; it skips
        // every lookup below and ends as "?".
        const bool whole = n > 1 || UInt8(character[0]) < 0x80;
        // The order decides the face: the font's own script first, then the other script, then the
        // code point if the strike holds a glyph, and "?" last.
        if (!whole || !Encode(japanese, character, &bytes)) {
            if (whole && Encode(!japanese, character, &bytes)) {
                runFont = otherFont;
            } else if (whole && strike->holds(Utf8CharacterValue(character, 0, n))) {
                bytes.assign(character);
                codePoints = true;
            } else {
                // The font and flag keep their starting values, so the "?" joins a neighbouring
                // run in the port's font.
                bytes = "?";
            }
        }
        // A new run starts only when the font or the kind of bytes changes. In a Roman port a
        // kanji between two letters gives three runs, while plain letters stay in one.
        if (runs.empty() || runs.back().font != runFont || runs.back().codePoints != codePoints)
            runs.push_back(QDUnicodeRun{runFont, std::string(), codePoints});
        runs.back().bytes += bytes;
    }
    return runs;
}

SInt16 UnicodeTextWidth(std::string_view utf8)
{
    const SInt16 font = PortFont();
    SInt32 width = 0;
    for (const QDUnicodeRun &run : QDUnicodeRuns(utf8, font)) {
        // TextWidth reads the font from the current port, so each run's font is set there first
        // and the port's own is put back after the loop.
        TextFont(run.font);
        // The byte count has to fit an SInt16; DrawUnicodeText applies the same cap, so width and
        // drawing agree.
        const SInt16 n = SInt16(std::min<size_t>(run.bytes.size(), 0x7FFF));
        width += run.codePoints ? QDMeasureUtf8Run(QDPort(), reinterpret_cast<const UInt8 *>(run.bytes.data()), n)
                                : TextWidth(run.bytes.data(), 0, n);
    }
    TextFont(font);
    return SInt16(std::min<SInt32>(width, 0x7FFF));
}

void DrawUnicodeText(std::string_view utf8)
{
    const SInt16 font = PortFont();
    // Each run leaves the pen at its right end, which is where the next one starts.
    for (const QDUnicodeRun &run : QDUnicodeRuns(utf8, font)) {
        TextFont(run.font);
        const SInt16 n = SInt16(std::min<size_t>(run.bytes.size(), 0x7FFF));
        if (run.codePoints)
            QDDrawUtf8Run(QDPort(), reinterpret_cast<const UInt8 *>(run.bytes.data()), n);
        else
            DrawText(run.bytes.data(), 0, n);
    }
    TextFont(font);
}
