// Japanese text: detection and conversion between ISO-2022-JP, EUC-JP and
// Shift_JIS.
#include "foundation/japanese_text.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr UInt8 kEsc = 0x1B;
constexpr UInt8 kEucSs2 = 0x8E;    // EUC-JP single shift before a half-width katakana
constexpr UInt8 kEucSs3 = 0x8F;    // EUC-JP single shift before a JIS X 0212 pair
constexpr UInt8 kSjsGeta1 = 0x81;  // the geta mark, written for a character
constexpr UInt8 kSjsGeta2 = 0xAC;  // Shift_JIS cannot hold
// JIS X 0201 Roman's yen sign and overline, kept as the full-width forms the
// Japanese text's table writes them as (platform/system/japanese_chars.h).
constexpr UInt8 kSjsYen[2] = {0x81, 0x8F};
constexpr UInt8 kSjsOverline[2] = {0x81, 0x50};

// What an escape sequence does, for the ISO-2022-JP reader.
enum class KnjEsc {
    kAsc,       // one-byte characters: ASCII
    kRom,       // JIS X 0201 Roman: ASCII but for the yen sign and the overline
    kAscOth,    // another one-byte set (a national variant of ASCII): read
                // as ASCII after one geta mark
    kKnj,       // JIS X 0208 (or plane 1 of JIS X 0213, which holds it)
    kKana,      // JIS X 0201 katakana
    kOth,       // another two-byte set (JIS X 0212, GB 2312, KS C 5601, ...):
                // each of its characters becomes the geta mark
    kSingle,    // a single shift (ESC N, ESC O): the next character, from a
                // set we do not read, becomes the geta mark
    kDrop,      // an announcement or a designation that changes nothing here
    kUnknown,   // no escape of ISO-2022 text (ESC [, ESC % G, ESC $ with no
                // final byte, ...): what it meant is lost, and one geta
                // mark stands for it (it is two bytes long at least)
    kNeedMore,  // the sequence goes on past the block
};

// Classifies the escape sequence at p[0] (== ESC) with `avail` bytes in view.
// `used` is set to its length: ESC, intermediate bytes 0x20-0x2F (at most
// two are looked at, so that an unfinished sequence fits the carry), and a
// final byte.
KnjEsc KnjEscCls(const UInt8 *p, SInt32 avail, SInt32 *used)
{
    SInt32 k = 1;
    while (k < avail && k < 3 && p[k] >= 0x20 && p[k] <= 0x2F)
        k++;
    if (k >= avail)
        return KnjEsc::kNeedMore;
    *used = k + 1;
    const UInt8 f = p[k];
    if (f < 0x30 || f > 0x7E) {
        // No final byte: the escape ends before this byte.  A lone ESC has
        // no room for a mark in place (a mark is two bytes) and goes alone.
        *used = k;
        return k == 1 ? KnjEsc::kDrop : KnjEsc::kUnknown;
    }
    if (k == 1)
        return f == 'N' || f == 'O' ? KnjEsc::kSingle : KnjEsc::kUnknown;
    const UInt8 i1 = p[1];
    if (k == 2 && i1 == '$')
        return f == '@' || f == 'B' ? KnjEsc::kKnj : KnjEsc::kOth;
    if (k == 2 && i1 == '(') {
        if (f == 'I')
            return KnjEsc::kKana;
        // ASCII and JIS-Roman; any other one-byte set is read as ASCII
        // too, with a mark for what may differ.
        return f == 'B' ? KnjEsc::kAsc : f == 'J' ? KnjEsc::kRom : KnjEsc::kAscOth;
    }
    if (k == 3 && i1 == '$' && p[2] == '(')
        return f == 'B' || f == 'O' || f == 'Q' ? KnjEsc::kKnj : KnjEsc::kOth;
    // Designations to G1-G3 (ESC ) I, ESC $ ) C, ...: they only prepare
    // the shifts) and announcers (ESC & @, ESC SP F) change nothing here.
    const bool designation = i1 == ')' || i1 == '*' || i1 == '+' || i1 == '-' || i1 == '.' || i1 == '/';
    if (k == 2 && (designation || i1 == '&' || i1 == ' '))
        return KnjEsc::kDrop;
    if (k == 3 && i1 == '$' && (p[2] == ')' || p[2] == '*' || p[2] == '+' || p[2] == '-' || p[2] == '.' || p[2] == '/'))
        return KnjEsc::kDrop;
    return KnjEsc::kUnknown;
}

bool KnjIsKanaSjs(UInt8 b) { return b >= 0xA1 && b <= 0xDF; }

bool KnjIsLeadSjs(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool KnjIsEucByte(UInt8 b) { return b >= 0xA1 && b <= 0xFE; }

// Whether t[i] opens an EUC-JP JIS X 0212 character: SS3 and two EUC bytes.
bool KnjIsEucSs3(const UInt8 *t, SInt32 i, SInt32 length)
{
    return t[i] == kEucSs3 && i + 2 < length && KnjIsEucByte(t[i + 1]) && KnjIsEucByte(t[i + 2]);
}

// Whether JIS X 0208 assigns the cell (row, cell), both 1-94: its 6879
// characters fill rows 1-8 in part, the kanji rows 16-47 (first level) and
// 48-84 (second level), and leave rows 9-15 and 85-94 empty.
constexpr bool KnjJisHas(int row, int cell)
{
    struct Span {
        UInt8 row, first, last;
    };
    constexpr Span kPartial[] = {
        {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89}, {2, 94, 94},  // signs
        {3, 16, 25}, {3, 33, 58}, {3, 65, 90},                                       // digits, letters
        {4, 1, 83},  {5, 1, 86},                                                     // kana
        {6, 1, 24},  {6, 33, 56}, {7, 1, 33},  {7, 49, 81},                          // Greek, Cyrillic
        {8, 1, 32},  {47, 1, 51}, {84, 1, 6},                                        // lines, last kanji
    };
    if (row == 1 || (row >= 16 && row <= 46) || (row >= 48 && row <= 83))
        return true;
    for (const Span &s : kPartial)
        if (s.row == row && cell >= s.first && cell <= s.last)
            return true;
    return false;
}

// One reading of a text, EUC-JP or Shift_JIS, weighed.  `wrong` counts the
// bytes that begin no character of the encoding (each counts once and the
// reading goes on after it) and the characters whose code the encoding's
// set leaves empty; a text with either is not in that encoding.  `odd`
// weighs the characters that are whole but rarely written: a half-width
// katakana 2, a kanji of the second level, a JIS X 0212 one or one of
// Windows' additions to Shift_JIS (NEC's row 13, the IBM kanji) 1.  A
// character cut off by the end of the text counts for neither (a text may
// be cut anywhere).
struct KnjWgh {
    SInt32 wrong = 0;
    SInt32 odd = 0;
};

// The weight of a JIS X 0208 pair (row and cell 1-94) read in `wgh`.
void KnjWghJis(int row, int cell, KnjWgh *wgh)
{
    if (!KnjJisHas(row, cell))
        wgh->wrong++;
    else if (row >= 48)
        wgh->odd++;
}

KnjWgh KnjWghRed(const UInt8 *t, SInt32 length, bool euc)
{
    constexpr SInt32 kKana = 2;
    KnjWgh wgh;
    SInt32 i = 0;
    while (i < length) {
        const UInt8 b = t[i];
        if (b < 0x80) {
            i++;
            continue;
        }
        const bool cut = i + 1 >= length;
        SInt32 need = 1;  // the bytes of the character b begins
        bool whole = true;
        if (euc) {
            if (b == kEucSs2) {
                need = 2;
                whole = cut || KnjIsKanaSjs(t[i + 1]);
                if (whole && !cut)
                    wgh.odd += kKana;
            } else if (b == kEucSs3) {
                need = 3;
                whole = (cut || KnjIsEucByte(t[i + 1])) && (i + 2 >= length || KnjIsEucByte(t[i + 2]));
                if (whole && i + 2 < length)
                    wgh.odd++;
            } else if (KnjIsEucByte(b)) {
                need = 2;
                whole = cut || KnjIsEucByte(t[i + 1]);
                if (whole && !cut)
                    KnjWghJis(b - 0xA0, t[i + 1] - 0xA0, &wgh);
            } else {
                whole = false;
            }
        } else if (KnjIsLeadSjs(b)) {
            need = 2;
            whole = cut || (t[i + 1] >= 0x40 && t[i + 1] <= 0xFC && t[i + 1] != 0x7F);
            if (whole && !cut) {
                if (b >= 0xFA) {
                    wgh.odd++;  // the IBM kanji
                } else if (b >= 0xF0) {
                    wgh.wrong++;  // the user-defined area
                } else {
                    UInt8 j1 = 0, j2 = 0;
                    KnjCnvS2J(b, t[i + 1], &j1, &j2);
                    const int row = j1 - 0x20, cell = j2 - 0x20;
                    if (row == 13 || (row >= 89 && row <= 92))
                        wgh.odd++;  // NEC's signs and its copy of the IBM kanji
                    else
                        KnjWghJis(row, cell, &wgh);
                }
            }
        } else {
            whole = KnjIsKanaSjs(b);
            if (whole)
                wgh.odd += kKana;
        }
        if (!whole) {
            wgh.wrong++;
            i++;
        } else {
            i += need;
        }
    }
    return wgh;
}

// Whether every 8-bit byte of the text is one Shift_JIS reads as half-width
// katakana (0xA1-0xDF) and the text ends inside such a run of odd length:
// EUC-JP could only read it with its last character cut off.
bool KnjIsKanaOddEnd(const UInt8 *t, SInt32 length)
{
    SInt32 run = 0;
    for (SInt32 i = 0; i < length; i++) {
        if (t[i] >= 0x80 && !KnjIsKanaSjs(t[i]))
            return false;
        run = t[i] >= 0x80 ? run + 1 : 0;
    }
    return run % 2 == 1;
}

// Keeps the tail p[0, n) (1 to 3 bytes) for the caller's next block.
void KnjCarry(const UInt8 *p, SInt32 n, char carry[3], UInt16 *carryCount)
{
    for (SInt32 i = 0; i < n; ++i) {
        carry[i] = char(p[i]);
    }
    *carryCount = UInt16(n);
}

// The ISO-2022-JP reader.  It reads src and writes dst, which is the same
// buffer unless a JIS X 0201 Roman passage may make the text grow: then src
// is a copy of the text and dst may fill `room`.  A Roman yen sign or
// overline takes its two bytes only where they leave room for the rest of the
// text (in place: where the bytes already read leave room for them, so the
// text never overtakes what is still to be read); else it keeps its byte.
SInt32 KnjCnvJisTooSjs_jis(const UInt8 *src, UInt8 *t, SInt32 length, SInt32 room, char carry[3], UInt16 *carryCount,
                           UInt16 *mode)
{
    SInt32 in = 0;
    SInt32 out = 0;
    UInt16 state = *mode & kKnjModSetMask;
    bool shiftedOut = (*mode & kKnjModShiftOut) != 0;  // SO: JIS X 0201 katakana
    if (state > kKnjModRom)
        state = kKnjModAsc;
    // Only where at least two bytes were read: the text never grows.
    auto geta = [&] {
        t[out++] = kSjsGeta1;
        t[out++] = kSjsGeta2;
    };
    auto keep = [&](SInt32 n) {
        KnjCarry(src + in, n, carry, carryCount);
        *mode = UInt16(state | (shiftedOut ? kKnjModShiftOut : 0));
        return out;
    };
    while (in < length) {
        const UInt8 b = src[in];
        if (b == kEsc) {
            SInt32 used = 0;
            switch (KnjEscCls(src + in, length - in, &used)) {
            case KnjEsc::kNeedMore: return keep(length - in);
            case KnjEsc::kAsc: state = kKnjModAsc; break;
            case KnjEsc::kRom: state = kKnjModRom; break;
            case KnjEsc::kAscOth:
                state = kKnjModAsc;
                geta();
                break;
            case KnjEsc::kUnknown: geta(); break;
            case KnjEsc::kKnj: state = kKnjModKnj; break;
            case KnjEsc::kKana: state = kKnjModKana; break;
            case KnjEsc::kOth: state = kKnjModOth; break;
            case KnjEsc::kDrop: break;
            case KnjEsc::kSingle:
                // The shift, and the character it takes from its set.
                if (in + used >= length)
                    return keep(length - in);
                if (src[in + used] > 0x20) {
                    geta();
                    used++;
                }
                break;
            }
            in += used;
            continue;
        }
        if (b == 0x0E || b == 0x0F) {
            shiftedOut = b == 0x0E;
            ++in;
            continue;
        }
        if (state == kKnjModKana || (shiftedOut && b > 0x20 && b < 0x80)) {
            // JIS X 0201 katakana 0x21-0x5F are Shift_JIS 0xA1-0xDF; anything
            // else in a katakana run (controls, space) passes unchanged.
            t[out++] = (b >= 0x21 && b <= 0x5F) ? UInt8(b + 0x80) : b;
            ++in;
            continue;
        }
        if (state == kKnjModRom && (b == 0x5C || b == 0x7E)) {
            // Every later byte writes at most one byte of its own.
            const SInt32 limit = src == t ? in + 1 : room - (length - in - 1);
            if (out + 2 <= limit) {
                const UInt8 *pair = b == 0x5C ? kSjsYen : kSjsOverline;
                t[out++] = pair[0];
                t[out++] = pair[1];
            } else {
                t[out++] = b;
            }
            ++in;
            continue;
        }
        if (state == kKnjModAsc || state == kKnjModRom || b <= 0x20 || KnjIsKanaSjs(b)) {
            t[out++] = b;
            ++in;
            continue;
        }
        if (in + 1 >= length)
            return keep(1);
        if (state == kKnjModOth) {
            geta();
        } else {
            KnjCnvJ2S(b, src[in + 1], &t[out], &t[out + 1]);
            out += 2;
        }
        in += 2;
    }
    *mode = UInt16(state | (shiftedOut ? kKnjModShiftOut : 0));
    return out;
}

// Whether a conversion of t[0, length) from `mode` meets JIS X 0201 Roman
// (whose yen sign and overline grow to two bytes).
bool KnjHasRom(const UInt8 *t, SInt32 length, UInt16 mode)
{
    if ((mode & kKnjModSetMask) == kKnjModRom)
        return true;
    for (SInt32 i = 0; i + 2 < length; i++) {
        const auto *esc = static_cast<const UInt8 *>(std::memchr(t + i, kEsc, size_t(length - 2 - i)));
        if (!esc)
            return false;
        i = SInt32(esc - t);
        if (t[i + 1] == '(' && t[i + 2] == 'J')
            return true;
    }
    return false;
}

SInt32 KnjCnvJisTooSjs_euc(UInt8 *t, SInt32 length, char carry[3], UInt16 *carryCount)
{
    SInt32 in = 0;
    SInt32 out = 0;
    while (in < length) {
        const UInt8 b = t[in];
        if (b == kEucSs3) {
            // A JIS X 0212 character has no Shift_JIS code: the geta mark
            // stands in its place.
            if (KnjIsEucSs3(t, in, length)) {
                t[out++] = kSjsGeta1;
                t[out++] = kSjsGeta2;
                in += 3;
                continue;
            }
            if (in + 2 >= length && (in + 1 >= length || KnjIsEucByte(t[in + 1]))) {
                KnjCarry(t + in, length - in, carry, carryCount);
                return out;
            }
        }
        if (b == kEucSs2 || (b >= 0xA1 && b <= 0xFE)) {
            if (in + 1 >= length) {
                KnjCarry(t + in, 1, carry, carryCount);
                return out;
            }
            if (b == kEucSs2) {
                t[out++] = t[in + 1];
            } else {
                KnjCnvE2S(UInt8(b & 0x7F), UInt8(t[in + 1] & 0x7F), &t[out], &t[out + 1]);
                out += 2;
            }
            in += 2;
            continue;
        }
        t[out++] = b;
        ++in;
    }
    return out;
}

// A trail byte's place among the 188 of its lead (0x40-0x7E, 0x80-0xFC).
unsigned KnjTrlOrd(UInt8 trail) { return unsigned(trail - 0x40 - (trail > 0x7F ? 1 : 0)); }

// The twins of the IBM extension's first 28 characters (small and capital
// Roman numerals, signs), which stand elsewhere in the NEC tables.
constexpr UInt16 kKnjIbmSigns[28] = {0xEEEF, 0xEEF0, 0xEEF1, 0xEEF2, 0xEEF3, 0xEEF4, 0xEEF5, 0xEEF6, 0xEEF7, 0xEEF8,
                                     0x8754, 0x8755, 0x8756, 0x8757, 0x8758, 0x8759, 0x875A, 0x875B, 0x875C, 0x875D,
                                     0x81CA, 0xEEFA, 0xEEFB, 0xEEFC, 0x878A, 0x8782, 0x8784, 0x81E6};

}  // namespace

bool KnjIssSjs(const char *text, SInt32 length)
{
    if (!text)
        return false;
    const auto *t = reinterpret_cast<const UInt8 *>(text);
    bool high = false;
    for (SInt32 i = 0; i < length; i++) {
        const UInt8 c = t[i];
        if (c < 0x80)
            continue;
        high = true;
        if (c >= 0xA1 && c <= 0xDF)
            continue;
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead || i + 1 >= length)
            return false;
        const UInt8 trail = t[++i];
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            return false;
    }
    return high;
}

UInt16 KnjIbmTwn(UInt8 lead, UInt8 trail)
{
    if (lead < 0xFA || lead > 0xFC || trail < 0x40 || trail == 0x7F || trail > 0xFC)
        return 0;
    const unsigned at = unsigned(lead - 0xFA) * 188 + KnjTrlOrd(trail);
    if (at < 28)
        return kKnjIbmSigns[at];
    // The 360 kanji stand in the same order from 0xED40.
    const unsigned kanji = at - 28;
    if (kanji >= 360)
        return 0;
    const unsigned o = kanji % 188;
    return UInt16((0xED + kanji / 188) << 8 | (o < 63 ? 0x40 + o : 0x80 + o - 63));
}

void KnjCnvJ2S(UInt8 j1, UInt8 j2, UInt8 *s1, UInt8 *s2)
{
    UInt8 lead = UInt8(((j1 + 1) >> 1) + 0x70);
    if (lead > 0x9F) {
        lead = UInt8(lead + 0x40);
    }
    UInt8 trail;
    if (j1 & 1) {
        trail = UInt8(j2 + 0x1F);
        if (trail >= 0x7F) {
            trail = UInt8(trail + 1);
        }
    } else {
        trail = UInt8(j2 + 0x7E);
    }
    *s1 = lead;
    *s2 = trail;
}

void KnjCnvE2S(UInt8 e1, UInt8 e2, UInt8 *s1, UInt8 *s2) { KnjCnvJ2S(e1, e2, s1, s2); }

void KnjCnvS2J(UInt8 s1, UInt8 s2, UInt8 *j1, UInt8 *j2)
{
    // Lead bytes 0x81-0x9F hold rows 1-62, 0xE0-0xEF rows 63-94, two rows each.
    UInt8 row2 = UInt8(s1 >= 0xE0 ? s1 - 0xB0 : s1 - 0x70);  // (j1 + 1) / 2
    if (s2 >= 0x9F) {
        *j1 = UInt8(row2 * 2);
        *j2 = UInt8(s2 - 0x7E);
    } else {
        *j1 = UInt8(row2 * 2 - 1);
        *j2 = UInt8(s2 >= 0x80 ? s2 - 0x20 : s2 - 0x1F);
    }
}

void KnjCnvS2E(UInt8 s1, UInt8 s2, UInt8 *e1, UInt8 *e2)
{
    KnjCnvS2J(s1, s2, e1, e2);
    *e1 = UInt8(*e1 | 0x80);
    *e2 = UInt8(*e2 | 0x80);
}

SInt16 KnjGetCde(const char *text, SInt32 length, SInt16 *code, UInt16 *mode)
{
    if (mode) {
        *mode = kKnjModAsc;
    }
    const auto *t = reinterpret_cast<const UInt8 *>(text);
    SInt16 found = kKnjCdeNon;
    bool counted = false;
    SInt32 i = 0;
    while (t && i < length) {
        const UInt8 b = t[i];
        if (b == kEsc) {
            if (i + 2 >= length) {  // an ESC among the last two bytes
                return kKnjCdeJis;
            }
            const UInt8 c1 = t[i + 1];
            const UInt8 c2 = t[i + 2];
            if ((c1 == '$' && (c2 == '@' || c2 == 'B')) || (c1 == '(' && (c2 == 'J' || c2 == 'B' || c2 == 'I')) ||
                (c1 == '$' && c2 == '(' && i + 3 < length && t[i + 3] == 'B')) {
                return kKnjCdeJis;
            }
            i += 3;
            continue;
        }
        if (b < 0x80) {
            ++i;
            continue;
        }
        const bool hasNext = i + 1 < length;
        const UInt8 next = hasNext ? t[i + 1] : 0;
        // A JIS X 0212 character, or one cut off by the end of the text,
        // fits EUC-JP and Shift_JIS alike.
        const bool cutSs3 = b == kEucSs3 && i + 2 >= length && (!hasNext || KnjIsEucByte(next));
        if (KnjIsEucSs3(t, i, length) || cutSs3) {
            counted = true;
            i += 3;
            continue;
        }
        if (b <= 0x9F && b != kEucSs2) {
            found = kKnjCdeSjs;
            break;
        }
        if (KnjIsKanaSjs(b)) {
            counted = true;
            if (hasNext && next <= 0x9F) {
                found = kKnjCdeSjs;
                break;
            }
        } else if (b >= 0xE0 && b <= 0xED) {
            counted = true;
        } else if (b >= 0xEE && b <= 0xFE) {
            found = kKnjCdeEuc;
            break;
        } else if (b == kEucSs2) {
            counted = true;
        }
        i += 2;
    }
    if (found == kKnjCdeNon && counted) {
        found = kKnjCdeEuc;
    }
    // The whole text is weighed, both readings: the one with fewer bytes
    // that begin no character and fewer codes its set leaves empty wins, so
    // a sequence only one encoding allows, seen anywhere, outweighs early
    // bytes that looked like the other.  Bytes all within 0xA1-0xDF that
    // end in an odd run are half-width katakana, as EUC-JP would leave the
    // last of them unpaired.  Between two whole readings the one with fewer
    // rarely written characters wins: "テスト" in EUC-JP reads in Shift_JIS as
    // six half-width katakana.  Only a text both weigh alike is left to the
    // first decisive byte, which for bytes all within 0xA1-0xDF is EUC-JP.
    if (t) {
        const KnjWgh euc = KnjWghRed(t, length, true);
        const KnjWgh sjs = KnjWghRed(t, length, false);
        if (euc.wrong != sjs.wrong)
            found = euc.wrong < sjs.wrong ? kKnjCdeEuc : kKnjCdeSjs;
        else if (found != kKnjCdeNon && KnjIsKanaOddEnd(t, length))
            found = kKnjCdeSjs;
        else if (euc.odd != sjs.odd)
            found = euc.odd < sjs.odd ? kKnjCdeEuc : kKnjCdeSjs;
    }
    if (code) {
        *code = found;
    }
    return found;
}

SInt32 KnjCnvJisTooSjs(char *text, SInt32 length, SInt32 room, SInt16 code, char carry[3], UInt16 *carryCount,
                       UInt16 *mode)
{
    UInt16 unusedCount = 0;
    UInt16 unusedMode = kKnjModAsc;
    char unusedCarry[3];
    carryCount = carryCount ? carryCount : &unusedCount;
    mode = mode ? mode : &unusedMode;
    carry = carry ? carry : unusedCarry;
    *carryCount = 0;
    if (!text || length <= 0) {
        return length < 0 ? 0 : length;
    }
    auto *t = reinterpret_cast<UInt8 *>(text);
    if (code == kKnjCdeJis) {
        // A Roman passage that may grow past the bytes read is read from a
        // copy (without memory for one, it grows only where it can in place).
        std::unique_ptr<UInt8[]> copy;
        if (room > length && KnjHasRom(t, length, *mode)) {
            copy.reset(new (std::nothrow) UInt8[size_t(length)]);
            if (copy)
                std::memcpy(copy.get(), t, size_t(length));
        }
        return KnjCnvJisTooSjs_jis(copy ? copy.get() : t, t, length, room, carry, carryCount, mode);
    }
    if (code == kKnjCdeEuc) {
        return KnjCnvJisTooSjs_euc(t, length, carry, carryCount);
    }
    return length;
}

SInt32 KnjCnvEnd(UInt16 carryCount, char *out, SInt32 room)
{
    if (carryCount == 0 || !out || room <= 0)
        return 0;
    if (room < 2) {
        out[0] = '?';
        return 1;
    }
    out[0] = char(kSjsGeta1);
    out[1] = char(kSjsGeta2);
    return 2;
}

SInt32 KnjCnvTxt(char *text, SInt32 length, SInt32 room, SInt16 code)
{
    char carry[3];
    UInt16 carryCount = 0;
    UInt16 mode = kKnjModAsc;
    const SInt32 n = KnjCnvJisTooSjs(text, length, room, code, carry, &carryCount, &mode);
    if (!text || n < 0)
        return n;
    return n + KnjCnvEnd(carryCount, text + n, (room > length ? room : length) - n);
}

SInt32 KnjCnvSjsTooJis(const char *source, char *destination, SInt32 length, UInt16 *kanaFlag, UInt32 *kanaPosition)
{
    static constexpr UInt8 kOpen[3] = {kEsc, '$', 'B'};
    static constexpr UInt8 kClose[3] = {kEsc, '(', 'B'};
    const auto *s = reinterpret_cast<const UInt8 *>(source);
    auto *d = reinterpret_cast<UInt8 *>(destination);
    SInt32 out = 0;
    bool inRun = false;
    auto put = [&](const UInt8 *bytes, SInt32 n) {
        if (d) {
            for (SInt32 k = 0; k < n; ++k) {
                d[out + k] = bytes[k];
            }
        }
        out += n;
    };
    SInt32 i = 0;
    while (s && i < length) {
        const UInt8 b = s[i];
        if (b >= 0x80 && !KnjIsKanaSjs(b) && i + 1 < length) {
            if (!inRun) {
                put(kOpen, 3);
                inRun = true;
            }
            UInt8 pair[2];
            KnjCnvS2J(b, s[i + 1], &pair[0], &pair[1]);
            put(pair, 2);
            i += 2;
            continue;
        }
        if (inRun) {
            put(kClose, 3);
            inRun = false;
        }
        if (KnjIsKanaSjs(b) && kanaPosition && *kanaPosition == 0) {
            if (kanaFlag) {
                *kanaFlag = 4;
            }
            *kanaPosition = UInt32(i) + 1;
        }
        put(&b, 1);
        ++i;
    }
    if (inRun) {
        put(kClose, 3);
    }
    return out;
}

SInt32 KnjCnvSjsTooEuc(const char *source, char *destination, SInt32 length)
{
    const auto *s = reinterpret_cast<const UInt8 *>(source);
    auto *d = reinterpret_cast<UInt8 *>(destination);
    SInt32 out = 0;
    SInt32 i = 0;
    while (s && d && i < length) {
        const UInt8 b = s[i];
        if (KnjIsLeadSjs(b) && i + 1 < length) {
            KnjCnvS2E(b, s[i + 1], &d[out], &d[out + 1]);
            out += 2;
            i += 2;
        } else if (KnjIsKanaSjs(b)) {
            d[out++] = kEucSs2;
            d[out++] = b;
            ++i;
        } else {
            d[out++] = b;
            ++i;
        }
    }
    return out;
}
