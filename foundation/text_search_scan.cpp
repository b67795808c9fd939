// Candidate scan for the text search: SSE2, or AVX2 when the processor has
// it, with a byte loop for the tail and for other processors.
#include "foundation/text_search_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Narrows a block down to places where a match could start, and separately finds bytes with the
// top bit set. A key made from the pattern holds its leading bytes and their case folds; the scan
// ors each fold into the text and compares. The key scan drops from the widest loop the processor
// allows to narrower ones, each handing on its stop index, so no place is missed. A hit is only a
// candidate: FndCin still checks byte types and the rest of the pattern.
#define FND_SCN_X86 1
#endif

namespace {

bool FndScnLineEnd(UInt8 b) { return b == '\r' || b == '\n' || b == '\0'; }

// Gives 0x20 for letters only, since or-ing it into other bytes would merge unrelated ones: '@'
// (0x40) would become '`' (0x60).
UInt8 FndScnFold(UInt8 b, UInt8 exact)
{
    const UInt8 lower = UInt8(b | 0x20);
    return !exact && lower >= 'a' && lower <= 'z' ? 0x20 : 0;
}

// This may pass places that later fail but must not reject a real start, because FndCin skips
// whatever is rejected here. The vector loops apply the same test.
bool FndScnAt(const UInt8 *block, SInt32 i, SInt32 n, const FndScnKey &key)
{
    if (UInt8(block[i] | key.firstFold) != key.first) {
        return false;
    }
    // With the next byte outside the block the try may finish in the following block. After a line
    // end the third byte is not checked, as it would have to meet the pattern's second: "a\rbc"
    // passes for "abc".
    if (!key.hasSecond || i + 1 >= n || FndScnLineEnd(block[i + 1])) {
        return true;
    }
    if (UInt8(block[i + 1] | key.secondFold) != key.second) {
        return false;
    }
    if (!key.hasThird || i + 2 >= n) {
        return true;
    }
    // The line end is accepted here for text such as "ab\rc" searched for "abc".
    return UInt8(block[i + 2] | key.thirdFold) == key.third || FndScnLineEnd(block[i + 2]);
}

SInt32 FndScnTail(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key)
{
    for (SInt32 i = from; i < n; ++i) {
        if (FndScnAt(block, i, n, key)) {
            return i;
        }
    }
    return n;
}

SInt32 FndScnHghTail(const UInt8 *block, SInt32 from, SInt32 n)
{
    for (SInt32 i = from; i < n; ++i) {
        if (block[i] & 0x80) {
            return i;
        }
    }
    return n;
}

#ifdef FND_SCN_X86

// 16 places at once (SSE2, the x86-64 baseline): the byte at p + k equals
// `want` once `fold` is or-ed in; or it is a line end.
inline __m128i FndScnEq16(const UInt8 *p, UInt8 fold, UInt8 want)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(char(fold))), _mm_set1_epi8(char(want)));
}

inline __m128i FndScnEnd16(const UInt8 *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i e = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return _mm_or_si128(e, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
}

// Bit k set when place i + k passes the key; reads p[0, 18).
inline unsigned FndScnSse2(const UInt8 *p, const FndScnKey &key)
{
    __m128i hit = FndScnEq16(p, key.firstFold, key.first);
    if (key.hasSecond) {
        __m128i next = FndScnEq16(p + 1, key.secondFold, key.second);
        if (key.hasThird) {
            next = _mm_and_si128(next, _mm_or_si128(FndScnEq16(p + 2, key.thirdFold, key.third), FndScnEnd16(p + 2)));
        }
        hit = _mm_and_si128(hit, _mm_or_si128(next, FndScnEnd16(p + 1)));
    }
    // Bit k comes from byte k, so the lowest set bit is the earliest place.
    return unsigned(_mm_movemask_epi8(hit));
}

SInt32 FndScnNxtSse2(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key)
{
    SInt32 i = from;
    // Sixteen places plus two bytes of look-ahead need 18 readable bytes. With n = 20 and from =
    // 0, one round covers places 0 to 15 and the tail takes 16 to 19.
    for (; i + 18 <= n; i += 16) {
        if (const unsigned bits = FndScnSse2(block + i, key)) {
            return i + __builtin_ctz(bits);
        }
    }
    return FndScnTail(block, i, n, key);
}

// The same 32 places at once (AVX2).
__attribute__((target("avx2"))) inline __m256i FndScnEq32(const UInt8 *p, __m256i fold, __m256i want)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    return _mm256_cmpeq_epi8(_mm256_or_si256(v, fold), want);
}

__attribute__((target("avx2"))) inline __m256i FndScnEnd32(const UInt8 *p)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i e =
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
    return _mm256_or_si256(e, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
}

// Holds AVX2 instructions, so it may be called only after FndScnHasAvx2 answers true.
__attribute__((target("avx2"))) SInt32 FndScnNxtAvx2(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key)
{
    const __m256i f0 = _mm256_set1_epi8(char(key.firstFold));
    const __m256i c0 = _mm256_set1_epi8(char(key.first));
    const __m256i f1 = _mm256_set1_epi8(char(key.secondFold));
    const __m256i c1 = _mm256_set1_epi8(char(key.second));
    const __m256i f2 = _mm256_set1_epi8(char(key.thirdFold));
    const __m256i c2 = _mm256_set1_epi8(char(key.third));
    SInt32 i = from;
    // The look-ahead makes this 34 bytes, not 32. With n = 60, places 0 to 31 are done here, 32 to
    // 47 by SSE2 and 48 to 59 by the byte loop.
    for (; i + 34 <= n; i += 32) {
        const UInt8 *p = block + i;
        __m256i hit = FndScnEq32(p, f0, c0);
        if (key.hasSecond) {
            __m256i next = FndScnEq32(p + 1, f1, c1);
            if (key.hasThird) {
                next = _mm256_and_si256(next, _mm256_or_si256(FndScnEq32(p + 2, f2, c2), FndScnEnd32(p + 2)));
            }
            hit = _mm256_and_si256(hit, _mm256_or_si256(next, FndScnEnd32(p + 1)));
        }
        // The zero test also guards __builtin_ctz, whose result is undefined for 0.
        if (const unsigned bits = unsigned(_mm256_movemask_epi8(hit))) {
            return i + __builtin_ctz(bits);
        }
    }
    return FndScnNxtSse2(block, i, n, key);
}

SInt32 FndScnHghSse2(const UInt8 *block, SInt32 from, SInt32 n)
{
    SInt32 i = from;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + i));
        // The mask gathers each byte's top bit, which is exactly the 0x80 test, so no compare is
        // needed.
        if (const unsigned bits = unsigned(_mm_movemask_epi8(v))) {
            return i + __builtin_ctz(bits);
        }
    }
    return FndScnHghTail(block, i, n);
}

bool FndScnHasAvx2()
{
    // The processor is asked once, on the first call; later calls reuse the answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

FndScnKey FndScnKeyMak(const UInt8 *pattern, UInt8 exact)
{
    FndScnKey key{};
    key.firstFold = FndScnFold(pattern[0], exact);
    key.first = UInt8(pattern[0] | key.firstFold);
    // Each byte is read only once the one before it is known not to be NUL, so a one-byte pattern
    // is not read past its terminator.
    key.hasSecond = pattern[0] != 0 && pattern[1] != 0;
    if (key.hasSecond) {
        key.secondFold = FndScnFold(pattern[1], exact);
        key.second = UInt8(pattern[1] | key.secondFold);
        key.hasThird = pattern[2] != 0;
    }
    if (key.hasThird) {
        key.thirdFold = FndScnFold(pattern[2], exact);
        key.third = UInt8(pattern[2] | key.thirdFold);
    }
    return key;
}

SInt32 FndScnNxt(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key)
{
#ifdef FND_SCN_X86
    return FndScnHasAvx2() ? FndScnNxtAvx2(block, from, n, key) : FndScnNxtSse2(block, from, n, key);
#else
    return FndScnTail(block, from, n, key);
#endif
}

SInt32 FndScnHgh(const UInt8 *block, SInt32 from, SInt32 n)
{
#ifdef FND_SCN_X86
    return FndScnHghSse2(block, from, n);
#else
    return FndScnHghTail(block, from, n);
#endif
}
