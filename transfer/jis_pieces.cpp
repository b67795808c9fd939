/*
 * Turns Shift_JIS text into ISO-2022-JP and cuts such text into pieces that each decode alone.
 * Conversion first swaps or drops the characters with lead bytes from 0xF0 up, then converts the
 * rest in one go. Cutting walks the text by whole units, tracking whether a two-byte run is open,
 * so that a cut inside one closes and reopens it.
 */
#include "transfer/jis_pieces.h"

#include "foundation/japanese_text.h"
#include "foundation/text_utils.h"

namespace {

const std::string kEnter = "\x1B$B";
const std::string kLeave = "\x1B(B";

// 0xA1 to 0xDF are left out: they are single-byte katakana.
bool IsLead(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the UTF-8 sequence at text[i] when one whole stands there,
// else 1.
size_t JisUtfLen(const std::string &text, size_t i)
{
    const UInt8 b = UInt8(text[i]);
    const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
    if (i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; k++)
        if ((UInt8(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

}  // namespace

std::string JisFromSjs(const std::string &sjis)
{
    std::string plain;
    plain.reserve(sjis.size());
    for (size_t i = 0; i < sjis.size(); i++) {
        const UInt8 b = UInt8(sjis[i]);
        if (!IsLead(b) || i + 1 == sjis.size()) {
            plain += char(b);
            continue;
        }
        // Taking the trail here keeps it from being read as a lead in the next round.
        const UInt8 trail = UInt8(sjis[++i]);
        if (b < 0xF0) {
            plain += char(b);
            plain += char(trail);
        } else if (const UInt16 twin = KnjIbmTwn(b, trail)) {
            plain += char(twin >> 8);
            plain += char(twin & 0xFF);
        } else {
            plain += '?';  // user-defined, or no character at all
        }
    }
    // Two-byte characters parted by single ASCII ones grow most: two around one letter, 5 bytes,
    // become 8 + 1 + 8 = 17, which is 3 * 5 + 2.
    std::string jis(3 * plain.size() + 2, '\0');
    UInt16 kana = 0;
    UInt32 kanaAt = 0;
    jis.resize(size_t(KnjCnvSjsTooJis(plain.data(), jis.data(), SInt32(plain.size()), &kana, &kanaAt)));
    TxtRep8bt(jis.data(), SInt32(jis.size()));
    return jis;
}

// The costs of the units are summed, so `cost` must be additive for the limits to hold. With byte
// lengths and both limits 12, a run of four kanji gives pieces of 12 bytes (three kanji) and 8.
std::vector<std::string> JisCut(const std::string &jis, size_t first, size_t limit, JisCst cost)
{
    if (cost(jis) <= first)
        return {jis};
    std::vector<std::string> pieces(1);
    size_t used = 0;
    bool kanji = false;
    for (size_t i = 0; i < jis.size();) {
        size_t len = 1;
        bool next = kanji;
        if (jis[i] == '\x1B' && i + 3 <= jis.size() &&
            (jis.compare(i, 3, kEnter) == 0 || jis.compare(i, 3, kLeave) == 0)) {
            len = 3;
            next = jis.compare(i, 3, kEnter) == 0;
        } else if (kanji && i + 2 <= jis.size()) {
            len = 2;
        } else if (!kanji) {
            len = JisUtfLen(jis, i);
        }
        const std::string unit = jis.substr(i, len);
        const size_t unitCost = cost(unit);
        // Inside a run keep room for the escape that leaves it.
        const size_t room = (pieces.size() == 1 ? first : limit) - (next ? cost(kLeave) : 0);
        // An empty piece takes its unit even over the limit, so no empty piece is left behind.
        if (!pieces.back().empty() && used + unitCost > room) {
            if (kanji)
                pieces.back() += kLeave;
            pieces.push_back(kanji ? kEnter : std::string());
            used = kanji ? cost(kEnter) : 0;
        }
        pieces.back() += unit;
        used += unitCost;
        kanji = next;
        i += len;
    }
    return pieces;
}
