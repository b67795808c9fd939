/*
 * Sorts Shift_JIS characters into the classes that word selection and line breaking work with.
 * WECharLength gives the size of a character, which WEWordClass takes as its byte count; the
 * bracket and line-start tests take both bytes of a two-byte character and look up the second in a
 * table chosen by the first.
 */
#include "platform/text_engine/char_classes.h"

#include <cctype>

#include "platform/system/script.h"

namespace {

bool inList(UInt8 b, const UInt8 *list, int n)
{
    for (int i = 0; i < n; i++)
        if (list[i] == b)
            return true;
    return false;
}

// The lengths of these tables are written out in the calls to inList, so adding an entry means
// changing the count there too.
constexpr UInt8 kOpening81[] = {0x65, 0x67, 0x6B, 0x6D, 0x6F, 0x71, 0x75, 0x77, 0x79};
constexpr UInt8 kClosing81[] = {0x66, 0x68, 0x6C, 0x6E, 0x70, 0x72, 0x76, 0x78, 0x7A};
constexpr UInt8 kSmallHiragana[] = {0xC1, 0x9F, 0xA1, 0xA3, 0xA5, 0xA7, 0xE1, 0xE3, 0xE5};
constexpr UInt8 kSmallKatakana[] = {0x62, 0x40, 0x42, 0x44, 0x46, 0x48, 0x83, 0x85, 0x87};
constexpr UInt8 kStops81[] = {0x42, 0x41, 0x48, 0x5B, 0x60, 0x7C};

}  // namespace

bool WEIsLeadByte(UInt8 b) { return IsShiftJISLeadByte(b); }

bool WELineBreaksToBlanks(std::string &bytes)
{
    bool changed = false;
    for (char &c : bytes)
        if (c == '\r' || c == '\n') {
            c = ' ';
            changed = true;
        }
    return changed;
}

int WECharLength(const UInt8 *text, SInt32 count, SInt32 i, bool twoByte)
{
    // A lead byte that ends the text counts as one byte, so callers don't step past count.
    return (twoByte && WEIsLeadByte(text[i]) && i + 1 < count) ? 2 : 1;
}

int WEWordClass(const UInt8 *ch, int bytes)
{
    if (bytes == 1) {
        UInt8 b = ch[0];
        // High bytes count as letters, which keeps accented Roman words whole.
        if (std::isalnum(b) || b == '_' || b >= 0x80)
            return 1;
        return 0;
    }
    UInt8 a = ch[0], b = ch[1];
    if (a == 0x82 && b >= 0x9F)
        return 2;
    if (a == 0x83 && b <= 0x96)
        return 3;
    if (a == 0x81 && b == 0x5B)  // the prolonged sound mark goes with katakana
        return 3;
    if ((a >= 0x88 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEA))
        return 4;
    if (a == 0x82 && b < 0x9F)  // full-width letters and digits
        return 1;
    // This must stay below the 0x5B test, or that mark would split katakana words.
    if (a == 0x81)
        return 0;  // symbols and punctuation
    return 5;
}

bool WEIsOpeningBracket(UInt8 first, UInt8 second) { return first == 0x81 && inList(second, kOpening81, 9); }

bool WEIsClosingBracket(UInt8 first, UInt8 second) { return first == 0x81 && inList(second, kClosing81, 9); }

bool WEIsNoLineStart(UInt8 first, UInt8 second)
{
    if (first == 0x82)
        return inList(second, kSmallHiragana, 9);
    if (first == 0x83)
        return inList(second, kSmallKatakana, 9);
    if (first == 0x81)
        return inList(second, kStops81, 6) || WEIsClosingBracket(first, second);
    return false;
}
