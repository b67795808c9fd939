// Shift_JIS as Unicode and as ISO-2022-JP.
#include "foundation/shift_jis_unicode.h"

#include <iconv.h>

#include <bitset>

#include "foundation/japanese_text.h"
#include "foundation/mac_roman_text.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// Tells whether Shift_JIS text fits ISO-2022-JP, and converts between Shift_JIS, UTF-8 and Mac
// Roman. The test checks byte ranges, swaps an IBM extension character for its twin, turns the
// pair into EUC bytes and looks these up in a table built once through iconv. The conversions do
// not use that table; those between Shift_JIS and Mac Roman go through UTF-8.
bool IsLead(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(UInt8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Which JIS X 0208 cells hold a character, read once from glibc's EUC-JP
// (whose two-byte set is JIS X 0208 and nothing more: the same 6879
// characters that python3's ISO-2022-JP reader takes).
const std::bitset<94 * 94> &JisCells()
{
    static const std::bitset<94 * 94> cells = [] {
        std::bitset<94 * 94> set;
        iconv_t cd = iconv_open("UTF-8", "EUC-JP");
        // Without a converter the set stays empty for the whole run, so text with any two-byte
        // character fails the test while plain ASCII still passes.
        if (cd == iconv_t(-1))
            return set;
        for (unsigned row = 0; row < 94; row++)
            for (unsigned cell = 0; cell < 94; cell++) {
                char in[2] = {char(0xA1 + row), char(0xA1 + cell)};
                char out[8];
                char *ip = in, *op = out;
                size_t il = 2, ol = sizeof out;
                if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0)
                    set.set(row * 94 + cell);
                // Puts the converter back in its initial state, so a rejected cell cannot affect
                // the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        iconv_close(cd);
        return set;
    }();
    return cells;
}

}  // namespace

bool SjsTxtIssJis(std::string_view text)
{
    const auto &cells = JisCells();
    for (size_t i = 0; i < text.size(); i++) {
        UInt8 lead = UInt8(text[i]);
        if (lead < 0x80)
            continue;
        if (!IsLead(lead) || i + 1 == text.size() || !IsTrail(UInt8(text[i + 1])))
            return false;
        UInt8 trail = UInt8(text[++i]);
        // Must come before the limit below: the extension characters have lead bytes above 0xEF,
        // their twins do not.
        if (const UInt16 twin = KnjIbmTwn(lead, trail)) {
            lead = UInt8(twin >> 8);
            trail = UInt8(twin & 0xFF);
        }
        if (lead > 0xEF)
            return false;
        UInt8 e1 = 0, e2 = 0;
        KnjCnvS2E(lead, trail, &e1, &e2);
        // The range checks keep the index inside the set. For example 0x88 0x9F becomes 0xB0 0xA1,
        // index 15 * 94 + 0 = 1410.
        if (e1 < 0xA1 || e1 > 0xFE || e2 < 0xA1 || e2 > 0xFE || !cells.test(size_t(e1 - 0xA1) * 94 + (e2 - 0xA1)))
            return false;
    }
    return true;
}

std::string SjsTxtTooUtf(std::string_view text) { return JapaneseTextToUtf8(text); }

std::string UtfTxtTooSjs(std::string_view utf8, std::string *lost) { return JapaneseTextFromUtf8(utf8, lost, "?"); }

std::string MacTxtTooSjs(std::string_view text, std::string *lost) { return UtfTxtTooSjs(MacTxtTooUtf(text), lost); }

std::string SjsTxtTooMac(std::string_view text, std::string *lost)
{
    return RomanTextFromUtf8(SjsTxtTooUtf(text), lost, '?');
}
