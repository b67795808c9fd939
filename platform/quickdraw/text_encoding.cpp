// Roman text through the Roman script's table, Shift_JIS through the
// Japanese script's.
#include "platform/quickdraw/text_encoding.h"

#include <array>

#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

std::array<UInt32, 256> RomanTable()
{
    std::array<UInt32, 256> roman{};
    for (int b = 0x20; b < 256; ++b)
        roman[size_t(b)] = RomanCharUnicode(UInt8(b));
    return roman;
}

}  // namespace

QDTextChar QDNextChar(const UInt8 *text, long count, long i, bool japanese)
{
    static const std::array<UInt32, 256> kRoman = RomanTable();
    UInt8 b = text[i];
    if (!japanese)
        return QDTextChar{kRoman[b], 1};
    if (IsShiftJISLeadByte(b)) {
        if (i + 1 >= count)
            return QDTextChar{0, 1};  // the character is cut: nothing of it is shown
        return QDTextChar{JapanesePairUnicode(b, text[i + 1]), 2};
    }
    return QDTextChar{b < 0x20 ? 0 : JapaneseByteUnicode(b), 1};
}
