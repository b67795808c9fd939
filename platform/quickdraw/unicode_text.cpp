// UTF-8 text in runs of the two scripts' faces.
#include "platform/quickdraw/unicode_text.h"

#include <iconv.h>

#include <algorithm>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// One converter from UTF-8 into a script's bytes, kept for the program's life:
// iconv's for Japanese, the Roman script's own table for Roman text.
class Encoder {
public:
    explicit Encoder(const char *charset) : cd_(charset ? iconv_open(charset, "UTF-8") : iconv_t(-1)), roman_(!charset) {}
    ~Encoder()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // The one character's bytes in the script; false when it has none.
    bool Encode(std::string_view character, std::string *out)
    {
        if (roman_) {
            const int b = RomanUnicodeByte(Utf8CharacterValue(character, 0, character.size()));
            if (b < 0)
                return false;
            out->assign(1, char(b));
            return true;
        }
        if (cd_ == iconv_t(-1))
            return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[4], buf[8];
        const size_t n = character.copy(in, sizeof in);
        char *ip = in, *op = buf;
        size_t il = n, ol = sizeof buf;
        if (iconv(cd_, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op == buf)
            return false;
        out->assign(buf, size_t(op - buf));
        return true;
    }

private:
    iconv_t cd_;
    bool roman_;
};

Encoder &RomanEncoder()
{
    static Encoder e(nullptr);
    return e;
}

Encoder &JapaneseEncoder()
{
    static Encoder e("CP932");
    return e;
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
    Encoder &own = japanese ? JapaneseEncoder() : RomanEncoder();
    Encoder &other = japanese ? RomanEncoder() : JapaneseEncoder();
    const SInt16 otherFont = japanese ? QDRomanFont(font) : QDJapaneseFont(font);
    std::vector<QDUnicodeRun> runs;
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, n);
        i += n;
        SInt16 runFont = font;
        const bool whole = n > 1 || UInt8(character[0]) < 0x80;
        if (!whole || !own.Encode(character, &bytes)) {
            if (whole && other.Encode(character, &bytes))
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
