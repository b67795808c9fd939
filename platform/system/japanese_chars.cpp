// The Japanese script's text as Unicode.
#include "platform/system/japanese_chars.h"

#include <iconv.h>

#include <iterator>
#include <memory>

#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// The cells whose JIS X 0208 name the Windows table replaces, and the code
// each Windows form keeps instead.
struct Cell {
    UInt16 code;
    UInt32 jis;      // what the code reads as
    UInt32 windows;  // the Windows table's character for it
    UInt16 own;      // the Windows character's own code
};
constexpr Cell kCells[] = {
    {0x8160, 0x301C, 0xFF5E, 0xF9F7},  // wave dash, full-width tilde
    {0x8161, 0x2016, 0x2225, 0xF9F8},  // double vertical line, parallel to
    {0x817C, 0x2212, 0xFF0D, 0xF9F9},  // minus sign, full-width hyphen-minus
    {0x8191, 0x00A2, 0xFFE0, 0xF9FA},  // cent sign
    {0x8192, 0x00A3, 0xFFE1, 0xF9FB},  // pound sign
    {0x81CA, 0x00AC, 0xFFE2, 0xEEF9},  // not sign (0xEEF9 reads as U+FFE2 already)
};
constexpr UInt16 kEmDash = 0xF9FC;  // U+2014, beside the horizontal bar 0x815C

// Signs that Roman text held before its codes went to the Latin-1 letters and
// that neither table holds, kept in the user-defined area before the above:
// text typed or pasted with them can be kept in this script.
constexpr UInt32 kRomanSigns[] = {
    0x2264, 0x2265, 0x2248, 0x220F, 0x25CA, 0x2044, 0xFB01, 0xFB02,  // ≤ ≥ ≈ ∏ ◊ ⁄ ﬁ ﬂ
    0x0131, 0x02D8, 0x02D9, 0x02DA, 0x02DD, 0x02DB, 0x02C7, 0xF8FF,  // ı ˘ ˙ ˚ ˝ ˛ ˇ, the Apple logo
};
constexpr UInt16 kRomanSignsFirst = 0xF9E7;

// Characters written as a code that reads back as another form of them.
struct Alias {
    UInt32 c;
    UInt16 code;
};
constexpr Alias kAliases[] = {
    {0x00A5, 0x818F},  // yen sign: the full-width one
    {0x203E, 0x8150},  // overline: the full-width macron
};

bool IsLead(UInt8 b) { return IsShiftJISLeadByte(b); }
bool IsTrail(UInt8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

size_t LeadIndex(UInt8 lead) { return lead <= 0x9F ? size_t(lead - 0x81) : size_t(lead - 0xE0 + 31); }
constexpr size_t kLeads = 31 + 29;

struct Tables {
    UInt32 single[256] = {};
    std::unique_ptr<UInt32[]> pairs{new UInt32[kLeads * 256]()};
    std::unique_ptr<UInt16[]> codes{new UInt16[0x10000]()};  // 0: none (ASCII NUL aside)

    Tables()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        for (int b = 0; b < 256; b++)
            single[b] = b < 0x80 ? UInt32(b) : IsLead(UInt8(b)) ? 0 : Decode(cd, UInt8(b), 0, 1);
        for (int lead = 0x81; lead <= 0xFC; lead++) {
            if (!IsLead(UInt8(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; trail++)
                if (IsTrail(UInt8(trail)))
                    pairs[LeadIndex(UInt8(lead)) * 256 + size_t(trail)] = Decode(cd, UInt8(lead), UInt8(trail), 2);
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
        for (const Cell &cell : kCells) {
            Pair(cell.code) = cell.jis;
            Pair(cell.own) = cell.windows;
        }
        Pair(kEmDash) = 0x2014;
        for (size_t k = 0; k < std::size(kRomanSigns); k++)
            Pair(UInt16(kRomanSignsFirst + k)) = kRomanSigns[k];
        // The first code of each character, in the order of preference.
        for (int b = 0x80; b < 256; b++)
            if (single[b] && single[b] < 0x10000 && !codes[single[b]])
                codes[single[b]] = UInt16(b);
        auto take = [&](UInt8 firstLead, UInt8 lastLead) {
            for (int lead = firstLead; lead <= lastLead; lead++)
                for (int trail = 0x40; trail <= 0xFC; trail++) {
                    if (!IsLead(UInt8(lead)) || !IsTrail(UInt8(trail)))
                        continue;
                    const UInt32 c = pairs[LeadIndex(UInt8(lead)) * 256 + size_t(trail)];
                    if (c && c < 0x10000 && !codes[c])
                        codes[c] = UInt16(lead << 8 | trail);
                }
        };
        take(0x81, 0x84);  // JIS X 0208's non-kanji rows
        take(0x88, 0x9F);  // and its kanji
        take(0xE0, 0xEA);
        take(0x87, 0x87);  // NEC's row 13
        take(0xED, 0xEE);  // NEC's selection of the IBM extension
        take(0xFA, 0xFC);  // the IBM extension
        take(0xF0, 0xF9);  // the user-defined area
        for (const Alias &a : kAliases)
            codes[a.c] = a.code;
    }

    UInt32 &Pair(UInt16 code) { return pairs[LeadIndex(UInt8(code >> 8)) * 256 + (code & 0xFF)]; }

    static UInt32 Decode(iconv_t cd, UInt8 lead, UInt8 trail, size_t n)
    {
        if (cd == iconv_t(-1))
            return 0;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[2] = {char(lead), char(trail)};
        char out[8];
        char *ip = in, *op = out;
        size_t il = n, ol = sizeof out;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - out != 4)
            return 0;
        return UInt32(UInt8(out[0])) | UInt32(UInt8(out[1])) << 8 | UInt32(UInt8(out[2])) << 16 |
               UInt32(UInt8(out[3])) << 24;
    }
};

const Tables &TheTables()
{
    static const Tables tables;
    return tables;
}

void PutUtf8(UInt32 c, std::string *out)
{
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

UInt32 JapaneseByteUnicode(UInt8 b) { return TheTables().single[b]; }

UInt32 JapanesePairUnicode(UInt8 lead, UInt8 trail)
{
    if (!IsLead(lead) || !IsTrail(trail))
        return 0;
    return TheTables().pairs[LeadIndex(lead) * 256 + trail];
}

int JapaneseUnicodeCode(UInt32 c)
{
    if (c < 0x80)
        return int(c);
    if (c >= 0x10000)
        return -1;
    const UInt16 code = TheTables().codes[c];
    return code ? int(code) : -1;
}

std::string JapaneseTextToUtf8(std::string_view text, std::string_view bad)
{
    const Tables &t = TheTables();
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size();) {
        const UInt8 b = UInt8(text[i]);
        if (b < 0x80) {
            out += char(b);
            i++;
            continue;
        }
        UInt32 c = 0;
        size_t n = 1;
        if (IsLead(b)) {
            if (i + 1 < text.size() && IsTrail(UInt8(text[i + 1]))) {
                c = t.pairs[LeadIndex(b) * 256 + UInt8(text[i + 1])];
                n = 2;
            }
        } else {
            c = t.single[b];
        }
        if (c)
            PutUtf8(c, &out);
        else
            out += bad;
        i += n;
    }
    return out;
}

std::string JapaneseTextFromUtf8(std::string_view utf8, std::string *lost, std::string_view mark)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const int code = JapaneseUnicodeCode(Utf8CharacterValue(utf8, i, n));
        if (code >= 0x100) {
            out += char(code >> 8);
            out += char(code & 0xFF);
        } else if (code >= 0) {
            out += char(code);
        } else {
            Utf8AddOnce(utf8.substr(i, n), lost);
            out += mark;
        }
        i += n;
    }
    return out;
}
