// Text search over blocks, with a partial match carried between blocks.
#include "foundation/text_search.h"

#include <cstring>

#include "foundation/text_search_scan.h"
#include "platform/system/system.h"

namespace {

bool FndIsLineEnd(UInt8 b) { return b == '\r' || b == '\n' || b == '\0'; }

// Equal bytes, or an ASCII capital and the same small letter.
bool FndFoldEq(UInt8 a, UInt8 b)
{
    if (a == b) {
        return true;
    }
    const UInt8 lo = a < b ? a : b;
    const UInt8 hi = a < b ? b : a;
    return hi - lo == 32 && lo >= 'A' && lo <= 'Z';
}

// Byte types judged from the start of a text, one byte after the other:
// the type of the byte after one of type `prev`.
struct FndTyp {
    bool twoByte;  // the current script has two-byte characters
    SInt16 next(SInt16 prev, UInt8 b) const
    {
        if (!twoByte) {
            return smSingleByte;
        }
        if (prev == smFirstByte) {
            return smLastByte;
        }
        return IsShiftJISLeadByte(b) ? smFirstByte : smSingleByte;
    }
    SInt16 first(UInt8 b) const { return next(smSingleByte, b); }
};

// Byte types of a block's places, judged from its start, for places asked in
// increasing order; runs of ASCII are passed at once.
struct FndWlk {
    FndTyp typ;
    SInt32 place;  // the last place typed
    SInt16 type;   // its type
    SInt16 at(const UInt8 *block, SInt32 target)
    {
        if (!typ.twoByte) {
            return smSingleByte;
        }
        while (place < target) {
            if (type == smFirstByte) {
                ++place;
                type = smLastByte;
                continue;
            }
            // After a byte that opens nothing, bytes below 0x80 are single.
            const SInt32 high = FndScnHgh(block, place + 1, target + 1);
            if (high > target) {
                place = target;
                type = smSingleByte;
                break;
            }
            const SInt16 before = high - 1 == place ? type : SInt16(smSingleByte);
            place = high;
            type = typ.next(before, block[high]);
        }
        return type;
    }
};

struct FndCmp {
    UInt8 exact;
    UInt8 doubleByte;
    bool equal(UInt8 t, SInt16 tType, UInt8 p, SInt16 pType) const
    {
        if (doubleByte && tType != pType) {
            return false;
        }
        return exact ? t == p : FndFoldEq(t, p);
    }
};

// For a try carried from an earlier block: the earlier bytes equal
// pattern[0, carried).  Answers the smallest shift s in [1, carried) such that
// a try starting s bytes later still holds, i.e. pattern[s, carried) matches
// pattern[0, carried - s); 0 when none does.
SInt32 FndCinShfMin(const UInt8 *pattern, SInt32 carried, const FndTyp &typ, const FndCmp &cmp)
{
    for (SInt32 s = 1; s < carried; ++s) {
        bool holds = true;
        // Types of pattern[s + k] and pattern[k], both judged from the
        // pattern's start.
        SInt16 tType = typ.first(pattern[0]);
        for (SInt32 k = 1; k <= s; ++k) {
            tType = typ.next(tType, pattern[k]);
        }
        SInt16 pType = typ.first(pattern[0]);
        for (SInt32 k = 0; s + k < carried; ++k) {
            if (k > 0) {
                tType = typ.next(tType, pattern[s + k]);
                pType = typ.next(pType, pattern[k]);
            }
            if (!cmp.equal(pattern[s + k], tType, pattern[k], pType)) {
                holds = false;
                break;
            }
        }
        if (holds) {
            return s;
        }
    }
    return 0;
}

}  // namespace

bool FndCin_match(const char *block, SInt32 textPosition, UInt8 patternByte, SInt16 patternByteType, UInt8 doubleByte)
{
    const UInt8 t = UInt8(block[textPosition]);
    SInt16 tType = smSingleByte;
    if (doubleByte) {
        tType = CharacterByteType(block, textPosition, smCurrentScript);
    }
    return FndCmp{0, doubleByte}.equal(t, tType, patternByte, patternByteType);
}

const char *FndCin(const char *block, const char *pattern, SInt32 *remaining, SInt16 *matched, UInt16 *skipped,
                   UInt8 exact, UInt8 doubleByte)
{
    if (!block || !pattern || !remaining || !matched || !skipped || pattern[0] == '\0' || *remaining <= 0 ||
        *matched < 0) {
        return nullptr;
    }
    const SInt32 patternLength = SInt32(std::strlen(pattern));
    if (*matched >= patternLength) {
        return nullptr;
    }
    const auto *blk = reinterpret_cast<const UInt8 *>(block);
    const auto *pat = reinterpret_cast<const UInt8 *>(pattern);
    const SInt32 n = *remaining;
    const FndTyp typ{doubleByte != 0 && GetSystemScript() == smJapanese};
    const FndCmp cmp{exact, doubleByte};
    const FndScnKey key = FndScnKeyMak(pat, exact);
    const SInt16 firstPatType = typ.first(pat[0]);
    // The byte type of pattern[k], judged from the pattern's start.
    auto patTypeAt = [&](SInt32 k) {
        SInt16 t = firstPatType;
        for (SInt32 i = 1; i <= k; ++i) {
            t = typ.next(t, pat[i]);
        }
        return t;
    };

    SInt32 m = *matched;
    UInt16 sk = *skipped;
    SInt32 carried = m;  // pattern bytes of the open try that lie before this block
    SInt32 cand = 0;     // where the open try (or the next one) starts
    SInt32 pos = 0;      // next text byte of the open try
    SInt32 rem = n;
    FndWlk walk{typ, 0, typ.first(blk[0])};
    SInt16 candType = walk.type;
    SInt16 posType = walk.type;  // the type of blk[pos], or of blk[pos - 1] until known
    bool posTypeKnown = true;
    SInt16 patType = patTypeAt(m);  // the type of pat[m]

    while (rem != 0) {
        if (m == 0) {
            // Jump to the next place where a try can begin.
            const SInt32 hit = FndScnNxt(blk, cand, n, key);
            rem -= hit - cand;
            cand = hit;
            if (rem == 0) {
                break;
            }
            candType = walk.at(blk, cand);
            if (cmp.equal(blk[cand], candType, pat[0], firstPatType)) {
                m = 1;
                sk = 0;
                pos = cand + 1;
                posType = candType;
                posTypeKnown = false;
                if (patternLength > 1) {
                    patType = typ.next(firstPatType, pat[1]);
                }
            } else {
                ++cand;
            }
            --rem;
            continue;
        }
        if (m == patternLength) {
            break;
        }
        if (!posTypeKnown) {
            posType = typ.next(posType, blk[pos]);
            posTypeKnown = true;
        }
        if (FndIsLineEnd(blk[pos])) {
            // One line-end byte is passed over per comparison: a match may
            // span a CR but not a CR LF pair.
            --rem;
            ++sk;
            ++pos;
            if (rem == 0) {
                break;
            }
            posType = typ.next(posType, blk[pos]);
        }
        if (cmp.equal(blk[pos], posType, pat[m], patType)) {
            ++pos;
            posTypeKnown = false;
            --rem;
            ++m;
            if (m < patternLength) {
                patType = typ.next(patType, pat[m]);
            }
            continue;
        }
        // The try failed.
        if (carried > 0) {
            // It began before this block, whose earlier bytes are gone: try the
            // later starts inside them against the pattern, then block[0].
            const SInt32 shift = FndCinShfMin(pat, carried, typ, cmp);
            carried = shift ? carried - shift : 0;
            m = carried;
            sk = 0;
            cand = 0;
            pos = 0;
            rem = n;
            walk = FndWlk{typ, 0, typ.first(blk[0])};
            candType = walk.type;
            posType = walk.type;
            posTypeKnown = true;
            patType = patTypeAt(m);
            continue;
        }
        rem += m + sk - 1;
        m = 0;
        ++cand;
    }

    *remaining = rem;
    *matched = SInt16(m);
    *skipped = sk;
    return block + cand;
}
