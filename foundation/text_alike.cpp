// Characters drawn alike folded to one form, for Find.
#include "foundation/text_alike.h"

#include <cstring>

#include "foundation/text_search.h"
#include "foundation/text_search_scan.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// The full-width forms of the half-width katakana and signs U+FF61-U+FF9F
// (the marks as the spacing ones, which Shift_JIS holds).
constexpr UInt16 kHalfWidth[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
constexpr UInt32 kVoicedMark = 0x309B;      // ゛
constexpr UInt32 kSemiVoicedMark = 0x309C;  // ゜

// The Windows table's forms (and the em dash) beside the one JIS X 0208
// names for the same Shift_JIS code.
struct Pair {
    UInt32 from, to;
};
constexpr Pair kTables[] = {
    {0xFF5E, 0x301C},  // full-width tilde: wave dash
    {0xFF0D, 0x2212},  // full-width hyphen-minus: minus sign
    {0x2225, 0x2016},  // parallel to: double vertical line
    {0xFFE0, 0x00A2},  // cent sign
    {0xFFE1, 0x00A3},  // pound sign
    {0xFFE2, 0x00AC},  // not sign
    {0x2014, 0x2015},  // em dash: horizontal bar
    {0xFFE5, 0x00A5},  // yen sign
    {0xFFE3, 0x203E},  // full-width macron: overline
    {0x3000, 0x0020},  // ideographic space
};

// The kana a mark joins with: the voiced form is the next code, the
// semi-voiced one (ハ row only) the one after it; ウ's voiced form is ヴ.
UInt32 FndLikMrk(UInt32 kana, UInt32 mark)
{
    const bool ha = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
    if (mark == kSemiVoicedMark)
        return ha ? kana + 2 : 0;
    if (mark != kVoicedMark)
        return 0;
    if (kana == 0x30A6)
        return 0x30F4;
    const bool kaSa = kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0;
    const bool ta = kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8;
    return kaSa || ta || ha ? kana + 1 : 0;
}

bool FndLikIssHlf(UInt32 c) { return c >= 0xFF61 && c <= 0xFF9F; }

// Appends the folded character c (already folded by FndLikUni) in Shift_JIS
// as the table writes it, so that a sign's duplicate codes (NEC's, IBM's)
// become its first; a character the table cannot write keeps its own bytes.
void FndLikPutSjs(UInt32 c, const char *own, size_t n, std::string *out)
{
    const int code = JapaneseUnicodeCode(c);
    if (code < 0) {
        out->append(own, n);
    } else if (code >= 0x100) {
        *out += char(code >> 8);
        *out += char(code & 0xFF);
    } else {
        *out += char(code);
    }
}

// The Unicode value of the Shift_JIS character at p (n bytes).
UInt32 FndLikSjsUni(const UInt8 *p, size_t n) { return n == 2 ? JapanesePairUnicode(p[0], p[1]) : JapaneseByteUnicode(p[0]); }

// Folds text[0, n) of Shift_JIS into *out; with `last` false a lead byte or
// half-width kana at the end is left: answers the bytes taken.  With `from`,
// the offset of the character that gave each byte appended is appended.
size_t FndLikSjsRun(const UInt8 *t, size_t n, bool last, std::string *out, std::vector<UInt32> *from = nullptr)
{
    size_t i = 0, given = out->size(), begun = 0;
    // The bytes appended since the last note came from the character at `begun`.
    const auto note = [&] {
        if (from)
            from->insert(from->end(), out->size() - given, UInt32(begun));
        given = out->size();
    };
    while (i < n) {
        note();
        begun = i;
        const UInt8 b = t[i];
        if (b < 0x80) {
            *out += char(b);
            i++;
            continue;
        }
        size_t len = IsShiftJISLeadByte(b) ? 2 : 1;
        if (i + len > n) {
            if (!last) {
                note();
                return i;
            }
            len = n - i;
        }
        UInt32 c = len == 2 ? FndLikSjsUni(t + i, 2) : JapaneseByteUnicode(b);
        if (c == 0) {
            out->append(reinterpret_cast<const char *>(t + i), len);
            i += len;
            continue;
        }
        if (FndLikIssHlf(c) && c != 0xFF9E && c != 0xFF9F) {
            // A mark may follow in the next block.
            if (i + 1 >= n && !last) {
                note();
                return i;
            }
            const UInt32 next = i + 1 < n ? JapaneseByteUnicode(t[i + 1]) : 0;
            const UInt32 kana = FndLikUni(c);
            const UInt32 joined = next == 0xFF9E || next == 0xFF9F ? FndLikMrk(kana, FndLikUni(next)) : 0;
            if (joined) {
                FndLikPutSjs(joined, reinterpret_cast<const char *>(t + i), 2, out);
                i += 2;
                continue;
            }
        }
        FndLikPutSjs(FndLikUni(c), reinterpret_cast<const char *>(t + i), len, out);
        i += len;
    }
    note();
    return n;
}

}  // namespace

UInt32 FndLikUni(UInt32 c)
{
    if (c < 0x80)
        return c;
    if (FndLikIssHlf(c))
        return kHalfWidth[c - 0xFF61];
    for (const Pair &p : kTables)
        if (p.from == c)
            return p.to;
    if (c >= 0xFF01 && c <= 0xFF5D)
        return c - 0xFEE0;  // full-width ASCII
    return c;
}

std::string FndLikUtf(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        const UInt32 c = Utf8CharacterValue(utf8, i, n);
        if (c < 0x80 || (n == 1 && c == 0xFFFD)) {
            out += utf8[i];
            i += n;
            continue;
        }
        UInt32 folded = FndLikUni(c);
        size_t used = n;
        if (FndLikIssHlf(c) && i + n < utf8.size()) {
            const size_t m = Utf8CharacterLength(utf8, i + n);
            const UInt32 next = Utf8CharacterValue(utf8, i + n, m);
            const UInt32 joined = next == 0xFF9E || next == 0xFF9F ? FndLikMrk(folded, FndLikUni(next)) : 0;
            if (joined) {
                folded = joined;
                used += m;
            }
        }
        if (folded == c) {
            out.append(utf8.substr(i, n));
        } else {
            // Every folded form lies in the basic plane.
            if (folded < 0x80) {
                out += char(folded);
            } else if (folded < 0x800) {
                out += char(0xC0 | (folded >> 6));
                out += char(0x80 | (folded & 0x3F));
            } else {
                out += char(0xE0 | (folded >> 12));
                out += char(0x80 | ((folded >> 6) & 0x3F));
                out += char(0x80 | (folded & 0x3F));
            }
        }
        i += used;
    }
    return out;
}

std::string_view FndLikBlk(FndLik *fold, const char *block, size_t n, bool last, std::string *scratch)
{
    const auto *t = reinterpret_cast<const UInt8 *>(block);
    if (fold->heldCount == 0 && FndScnHgh(t, 0, SInt32(n)) == SInt32(n))
        return std::string_view(block, n);
    std::string joined(reinterpret_cast<const char *>(fold->held), fold->heldCount);
    joined.append(block, n);
    scratch->clear();
    const size_t taken = FndLikSjsRun(reinterpret_cast<const UInt8 *>(joined.data()), joined.size(), last, scratch);
    fold->heldCount = UInt8(joined.size() - taken);
    std::memcpy(fold->held, joined.data() + taken, fold->heldCount);
    return *scratch;
}

std::string FndLikSjs(std::string_view sjis)
{
    std::string out;
    out.reserve(sjis.size());
    FndLikSjsRun(reinterpret_cast<const UInt8 *>(sjis.data()), sjis.size(), true, &out);
    return out;
}

std::string FndLikSjsMap(std::string_view sjis, std::vector<UInt32> *from)
{
    std::string out;
    out.reserve(sjis.size());
    from->clear();
    from->reserve(sjis.size() + 1);
    FndLikSjsRun(reinterpret_cast<const UInt8 *>(sjis.data()), sjis.size(), true, &out, from);
    from->push_back(UInt32(sjis.size()));
    return out;
}

void FndLikWrdInt(FndLikWrd *search, const char *word, bool japaneseWord, bool japaneseText, UInt8 exact)
{
    search->word = japaneseWord ? FndLikSjs(word ? word : "") : std::string(word ? word : "");
    search->exact = exact;
    search->twoByte = japaneseText;
    FndLikWrdNew(search);
}

void FndLikWrdNew(FndLikWrd *search)
{
    search->fold = FndLik{};
    search->matched = 0;
    search->skipped = 0;
}

bool FndLikWrdBlk(FndLikWrd *search, const char *block, size_t n, bool last)
{
    const auto need = SInt16(search->word.size());
    if (need == 0)
        return false;
    const std::string_view text =
        search->twoByte ? FndLikBlk(&search->fold, block, n, last, &search->scratch) : std::string_view(block, n);
    SInt32 remaining = SInt32(text.size());
    const char *at = text.data();
    while (remaining > 0) {
        const SInt32 before = remaining;
        if (!FndCin(at, search->word.c_str(), &remaining, &search->matched, &search->skipped, search->exact,
                    search->twoByte))
            return false;
        if (search->matched == need)
            return true;
        if (remaining >= before)
            return false;
        at = text.data() + (text.size() - size_t(remaining));
    }
    return false;
}

bool FndLikWrdHas(FndLikWrd *search, std::string_view text)
{
    FndLikWrdNew(search);
    return FndLikWrdBlk(search, text.data(), text.size(), true);
}
