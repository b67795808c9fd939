// Japanese text: detection and conversion between ISO-2022-JP, EUC-JP and
// Shift_JIS.
#include "foundation/japanese_text.h"

namespace {

constexpr UInt8 kEsc = 0x1B;
constexpr UInt8 kEucSs2 = 0x8E;    // EUC-JP single shift before a half-width katakana
constexpr UInt8 kEucSs3 = 0x8F;    // EUC-JP single shift before a JIS X 0212 pair
constexpr UInt8 kSjsGeta1 = 0x81;  // the geta mark, written for a character
constexpr UInt8 kSjsGeta2 = 0xAC;  // Shift_JIS cannot hold

// What the three bytes after an ESC designate, for the ISO-2022-JP reader.
enum class KnjEsc { kAsc, kKnj, kKana, kNeedMore, kOther };

// Classifies the escape sequence at p[0] (== ESC) with `avail` bytes in view.
// `used` is set to the length of a recognised sequence.
KnjEsc KnjEscCls(const UInt8 *p, SInt32 avail, SInt32 *used)
{
    if (avail < 3) {
        return KnjEsc::kNeedMore;
    }
    *used = 3;
    if (p[1] == '$' && (p[2] == '@' || p[2] == 'B')) {
        return KnjEsc::kKnj;
    }
    if (p[1] == '(' && (p[2] == 'J' || p[2] == 'B')) {
        return KnjEsc::kAsc;
    }
    if (p[1] == '(' && p[2] == 'I') {
        return KnjEsc::kKana;
    }
    if (p[1] == '$' && p[2] == '(') {
        if (avail < 4) {
            return KnjEsc::kNeedMore;
        }
        if (p[3] == 'B') {
            *used = 4;
            return KnjEsc::kKnj;
        }
        *used = 4;  // copied with its final byte, unchanged
        return KnjEsc::kOther;
    }
    return KnjEsc::kOther;
}

bool KnjIsKanaSjs(UInt8 b) { return b >= 0xA1 && b <= 0xDF; }

bool KnjIsLeadSjs(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool KnjIsEucByte(UInt8 b) { return b >= 0xA1 && b <= 0xFE; }

// Whether t[i] opens an EUC-JP JIS X 0212 character: SS3 and two EUC bytes.
bool KnjIsEucSs3(const UInt8 *t, SInt32 i, SInt32 length)
{
    return t[i] == kEucSs3 && i + 2 < length && KnjIsEucByte(t[i + 1]) && KnjIsEucByte(t[i + 2]);
}

// Whether every 8-bit byte of the text forms a whole character of EUC-JP
// (euc true) or of Shift_JIS.  A character cut off at the end does not count
// as whole.
bool KnjIsWhole(const UInt8 *t, SInt32 length, bool euc)
{
    SInt32 i = 0;
    while (i < length) {
        const UInt8 b = t[i];
        if (b < 0x80) {
            i++;
            continue;
        }
        if (euc) {
            if (b == kEucSs2 && i + 1 < length && t[i + 1] >= 0xA1 && t[i + 1] <= 0xDF)
                i += 2;
            else if (KnjIsEucSs3(t, i, length))
                i += 3;
            else if (KnjIsEucByte(b) && i + 1 < length && KnjIsEucByte(t[i + 1]))
                i += 2;
            else
                return false;
        } else {
            if (KnjIsKanaSjs(b)) {
                i++;
            } else if (KnjIsLeadSjs(b) && i + 1 < length && t[i + 1] >= 0x40 && t[i + 1] <= 0xFC && t[i + 1] != 0x7F) {
                i += 2;
            } else {
                return false;
            }
        }
    }
    return true;
}

// Keeps the tail p[0, n) (1 to 3 bytes) for the caller's next block.
void KnjCarry(const UInt8 *p, SInt32 n, char carry[3], UInt16 *carryCount)
{
    for (SInt32 i = 0; i < n; ++i) {
        carry[i] = char(p[i]);
    }
    *carryCount = UInt16(n);
}

SInt32 KnjCnvJisTooSjs_jis(UInt8 *t, SInt32 length, char carry[3], UInt16 *carryCount, UInt16 *mode)
{
    SInt32 in = 0;
    SInt32 out = 0;
    UInt16 state = *mode;
    if (state > kKnjModKana) {
        state = kKnjModAsc;
    }
    while (in < length) {
        const UInt8 b = t[in];
        if (b == kEsc) {
            SInt32 used = 0;
            switch (KnjEscCls(t + in, length - in, &used)) {
            case KnjEsc::kNeedMore:
                KnjCarry(t + in, length - in, carry, carryCount);
                *mode = state;
                return out;
            case KnjEsc::kAsc: state = kKnjModAsc; break;
            case KnjEsc::kKnj: state = kKnjModKnj; break;
            case KnjEsc::kKana: state = kKnjModKana; break;
            case KnjEsc::kOther:
                for (SInt32 i = 0; i < used; ++i) {
                    t[out++] = t[in + i];
                }
                break;
            }
            in += used;
            continue;
        }
        if (state == kKnjModKana) {
            // JIS X 0201 katakana 0x21-0x5F are Shift_JIS 0xA1-0xDF; anything
            // else in a katakana run (controls, space) passes unchanged.
            t[out++] = (b >= 0x21 && b <= 0x5F) ? UInt8(b + 0x80) : b;
            ++in;
            continue;
        }
        if (state == kKnjModAsc || b <= 0x20 || KnjIsKanaSjs(b)) {
            t[out++] = b;
            ++in;
            continue;
        }
        if (in + 1 >= length) {
            KnjCarry(t + in, 1, carry, carryCount);
            *mode = state;
            return out;
        }
        KnjCnvJ2S(b, t[in + 1], &t[out], &t[out + 1]);
        out += 2;
        in += 2;
    }
    *mode = state;
    return out;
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

}  // namespace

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
        if (KnjIsEucSs3(t, i, length)) {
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
    // Half-width katakana and the extension rows of Shift_JIS can pass for
    // EUC-JP byte by byte; text that only Shift_JIS reads whole is Shift_JIS.
    if (found == kKnjCdeEuc && !KnjIsWhole(t, length, true) && KnjIsWhole(t, length, false)) {
        found = kKnjCdeSjs;
    }
    if (code) {
        *code = found;
    }
    return found;
}

SInt32 KnjCnvJisTooSjs(char *text, SInt32 length, SInt16 code, char carry[3], UInt16 *carryCount, UInt16 *mode)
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
        return KnjCnvJisTooSjs_jis(t, length, carry, carryCount, mode);
    }
    if (code == kKnjCdeEuc) {
        return KnjCnvJisTooSjs_euc(t, length, carry, carryCount);
    }
    return length;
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
