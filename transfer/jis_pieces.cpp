#include "transfer/jis_pieces.h"

#include "foundation/japanese_text.h"
#include "foundation/text_utils.h"

namespace {

const std::string kEnter = "\x1B$B";
const std::string kLeave = "\x1B(B";

bool IsLead(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A trail byte's place among the 188 of its lead (0x40-0x7E, 0x80-0xFC).
unsigned TrailOrdinal(UInt8 trail) { return unsigned(trail - 0x40 - (trail > 0x7F ? 1 : 0)); }

// The twins of the IBM extension's first 28 characters (small and capital
// Roman numerals, signs), which stand elsewhere in the NEC tables.
constexpr UInt16 kIbmSigns[28] = {0xEEEF, 0xEEF0, 0xEEF1, 0xEEF2, 0xEEF3, 0xEEF4, 0xEEF5, 0xEEF6, 0xEEF7, 0xEEF8,
                                  0x8754, 0x8755, 0x8756, 0x8757, 0x8758, 0x8759, 0x875A, 0x875B, 0x875C, 0x875D,
                                  0x81CA, 0xEEFA, 0xEEFB, 0xEEFC, 0x878A, 0x8782, 0x8784, 0x81E6};

// The NEC-selected twin of an IBM extension character (0xFA40-0xFC4B); 0
// for any other code.  Its 360 kanji stand in the same order from 0xED40.
UInt16 IbmTwin(UInt8 lead, UInt8 trail)
{
    if (lead < 0xFA || lead > 0xFC || trail < 0x40 || trail == 0x7F || trail > 0xFC)
        return 0;
    const unsigned at = unsigned(lead - 0xFA) * 188 + TrailOrdinal(trail);
    if (at < 28)
        return kIbmSigns[at];
    const unsigned kanji = at - 28 + TrailOrdinal(0x40);
    if (kanji >= 360)
        return 0;
    const unsigned o = kanji % 188;
    return UInt16((0xED + kanji / 188) << 8 | (o < 63 ? 0x40 + o : 0x80 + o - 63));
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
        const UInt8 trail = UInt8(sjis[++i]);
        if (b < 0xF0) {
            plain += char(b);
            plain += char(trail);
        } else if (const UInt16 twin = IbmTwin(b, trail)) {
            plain += char(twin >> 8);
            plain += char(twin & 0xFF);
        } else {
            plain += '?';  // user-defined, or no character at all
        }
    }
    std::string jis(3 * plain.size() + 2, '\0');
    UInt16 kana = 0;
    UInt32 kanaAt = 0;
    jis.resize(size_t(KnjCnvSjsTooJis(plain.data(), jis.data(), SInt32(plain.size()), &kana, &kanaAt)));
    TxtRep8bt(jis.data(), SInt32(jis.size()));
    return jis;
}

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
        }
        const std::string unit = jis.substr(i, len);
        const size_t unitCost = cost(unit);
        // Inside a run keep room for the escape that leaves it.
        const size_t room = (pieces.size() == 1 ? first : limit) - (next ? cost(kLeave) : 0);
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
