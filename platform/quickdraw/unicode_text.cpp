// UTF-8 text in runs of the two scripts' faces.
#include "platform/quickdraw/unicode_text.h"

#include <algorithm>

#include "platform/quickdraw/fonts.h"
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
    if (code < 0)
        return false;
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
    return port ? GetPortTextFont(port) : SInt16(0);
}

}  // namespace

std::vector<QDUnicodeRun> QDUnicodeRuns(std::string_view utf8, SInt16 font)
{
    const bool japanese = QDFontScript(font) == smJapanese;
    const SInt16 otherFont = japanese ? QDRomanFont(font) : QDJapaneseFont(font);
    std::vector<QDUnicodeRun> runs;
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, n);
        i += n;
        SInt16 runFont = font;
        const bool whole = n > 1 || UInt8(character[0]) < 0x80;
        if (!whole || !Encode(japanese, character, &bytes)) {
            if (whole && Encode(!japanese, character, &bytes))
                runFont = otherFont;
            else
                bytes = "?";
        }
        if (runs.empty() || runs.back().font != runFont)
            runs.push_back(QDUnicodeRun{runFont, std::string()});
        runs.back().bytes += bytes;
    }
    return runs;
}

SInt16 UnicodeTextWidth(std::string_view utf8)
{
    const SInt16 font = PortFont();
    SInt32 width = 0;
    for (const QDUnicodeRun &run : QDUnicodeRuns(utf8, font)) {
        TextFont(run.font);
        width += TextWidth(run.bytes.data(), 0, SInt16(std::min<size_t>(run.bytes.size(), 0x7FFF)));
    }
    TextFont(font);
    return SInt16(std::min<SInt32>(width, 0x7FFF));
}

void DrawUnicodeText(std::string_view utf8)
{
    const SInt16 font = PortFont();
    for (const QDUnicodeRun &run : QDUnicodeRuns(utf8, font)) {
        TextFont(run.font);
        DrawText(run.bytes.data(), 0, SInt16(std::min<size_t>(run.bytes.size(), 0x7FFF)));
    }
    TextFont(font);
}
