// The Roman script's text as Unicode.
#include "platform/system/roman_text.h"

#include <array>

#include "platform/system/script.h"

namespace {

// The characters of the bytes 0x80-0xFF: Mac Roman, with the Latin-1 table's
// partners in the twenty paired codes (marked).
constexpr UInt16 kRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80-87
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88-8F
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90-97
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98-9F
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0-A7
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8,
    0x00AD,  // AD: soft hyphen (Mac Roman's not-equal sign)
    0x00C6, 0x00D8,                                                  // AE-AF
    0x221E, 0x00B1,
    0x00B2,  // B2: ² (≤)
    0x00B3,  // B3: ³ (≥)
    0x00A5, 0x00B5,
    0x0160,  // B6: Š (∂)
    0x2211,
    0x017D,  // B8: Ž (∏)
    0x00B9,  // B9: ¹ (π)
    0x222B, 0x00AA, 0x00BA,
    0x00BD,  // BD: ½ (Ω)
    0x00E6, 0x00F8,                                                  // BE-BF
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192,
    0x0161,  // C5: š (≈)
    0x0394, 0x00AB,                                                  // C6-C7
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8-CF
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7,
    0x00D7,  // D7: × (◊)
    0x00FF, 0x0178,
    0x017E,  // DA: ž (⁄)
    0x20AC, 0x2039, 0x203A,
    0x00DE,  // DE: Þ (ﬁ)
    0x00A4,  // DF: ¤ (ﬂ)
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0-E7
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8-EF
    0x00F0,  // F0: ð (the Apple logo)
    0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x00A6,  // F5: ¦ (dotless i)
    0x02C6, 0x02DC, 0x00AF,
    0x00BC,  // F9: ¼ (breve)
    0x00BE,  // FA: ¾ (dot above)
    0x00D0,  // FB: Ð (ring above)
    0x00B8,
    0x00FD,  // FD: ý (double acute)
    0x00FE,  // FE: þ (ogonek)
    0x00DD,  // FF: Ý (caron)
};

// The byte of each character below U+0100 (0: none), made from the table.
struct LatinBytes {
    std::array<UInt8, 256> byte{};
    constexpr LatinBytes()
    {
        for (int c = 0; c < 0x80; c++)
            byte[size_t(c)] = UInt8(c);
        for (int b = 0; b < 128; b++)
            if (kRomanHigh[b] < 0x100)
                byte[kRomanHigh[b]] = UInt8(0x80 + b);
    }
};
constexpr LatinBytes kLatinBytes;

}  // namespace

UInt32 RomanCharUnicode(UInt8 b) { return b < 0x80 ? b : kRomanHigh[b - 0x80]; }

int RomanUnicodeByte(UInt32 c)
{
    if (c < 0x80)
        return int(c);
    if (c < 0x100)
        return kLatinBytes.byte[c] ? kLatinBytes.byte[c] : -1;
    if (c == 0x2206)
        return 0xC6;
    for (int b = 0; b < 128; b++)
        if (kRomanHigh[b] == c)
            return 0x80 + b;
    return -1;
}

UInt32 Utf8CharacterValue(std::string_view text, size_t i, size_t n)
{
    const UInt8 c = UInt8(text[i]);
    if (n == 1)
        return c < 0x80 ? c : 0xFFFD;
    UInt32 v = c & (0x7F >> n);
    for (size_t k = 1; k < n; k++)
        v = v << 6 | (UInt8(text[i + k]) & 0x3F);
    // An overlong form stands for nothing (it could smuggle in ASCII).
    if ((n == 3 && v < 0x800) || (n == 4 && v < 0x10000))
        return 0xFFFD;
    return v;
}

void Utf8AddOnce(std::string_view c, std::string *list)
{
    if (!list || c.empty())
        return;
    // Whole characters only: a match must start at a character's first byte.
    for (size_t at = list->find(c); at != std::string::npos; at = list->find(c, at + 1))
        if ((UInt8((*list)[at]) & 0xC0) != 0x80)
            return;
    list->append(c);
}

std::string RomanTextToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char ch : text) {
        const UInt32 c = RomanCharUnicode(UInt8(ch));
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string RomanTextFromUtf8(std::string_view utf8, std::string *lost, char mark)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const int b = RomanUnicodeByte(Utf8CharacterValue(utf8, i, n));
        if (b >= 0) {
            out += char(b);
        } else {
            Utf8AddOnce(utf8.substr(i, n), lost);
            if (mark)
                out += mark;
        }
        i += n;
    }
    return out;
}
