// Candidate scan for the text search: SSE2, or AVX2 when the processor has
// it, with a byte loop for the tail and for other processors.
#include "foundation/text_search_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FND_SCN_X86 1
#endif

namespace {

bool FndScnLineEnd(UInt8 b) { return b == '\r' || b == '\n' || b == '\0'; }

UInt8 FndScnFold(UInt8 b, UInt8 exact)
{
    const UInt8 lower = UInt8(b | 0x20);
    return !exact && lower >= 'a' && lower <= 'z' ? 0x20 : 0;
}

bool FndScnAt(const UInt8 *block, SInt32 i, SInt32 n, const FndScnKey &key)
{
    if (UInt8(block[i] | key.firstFold) != key.first) {
        return false;
    }
    if (!key.hasSecond || i + 1 >= n) {
        return true;
    }
    const UInt8 next = block[i + 1];
    return UInt8(next | key.secondFold) == key.second || FndScnLineEnd(next);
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

#ifdef FND_SCN_X86

// Places i .. i+15 (SSE2; baseline on x86-64): bit k set when i+k passes.
// Needs block[i, i+17).
inline unsigned FndScnSse2(const UInt8 *p, const FndScnKey &key)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i e0 = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(char(key.firstFold))),
                                      _mm_set1_epi8(char(key.first)));
    if (!key.hasSecond) {
        return unsigned(_mm_movemask_epi8(e0));
    }
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
    __m128i e1 = _mm_cmpeq_epi8(_mm_or_si128(w, _mm_set1_epi8(char(key.secondFold))),
                                _mm_set1_epi8(char(key.second)));
    e1 = _mm_or_si128(e1, _mm_cmpeq_epi8(w, _mm_set1_epi8('\r')));
    e1 = _mm_or_si128(e1, _mm_cmpeq_epi8(w, _mm_set1_epi8('\n')));
    e1 = _mm_or_si128(e1, _mm_cmpeq_epi8(w, _mm_setzero_si128()));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(e0, e1)));
}

SInt32 FndScnNxtSse2(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key)
{
    SInt32 i = from;
    for (; i + 17 <= n; i += 16) {
        if (const unsigned bits = FndScnSse2(block + i, key)) {
            return i + __builtin_ctz(bits);
        }
    }
    return FndScnTail(block, i, n, key);
}

__attribute__((target("avx2"))) SInt32 FndScnNxtAvx2(const UInt8 *block, SInt32 from, SInt32 n,
                                                      const FndScnKey &key)
{
    const __m256i f0 = _mm256_set1_epi8(char(key.firstFold));
    const __m256i c0 = _mm256_set1_epi8(char(key.first));
    const __m256i f1 = _mm256_set1_epi8(char(key.secondFold));
    const __m256i c1 = _mm256_set1_epi8(char(key.second));
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i nul = _mm256_setzero_si256();
    SInt32 i = from;
    for (; i + 33 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + i));
        __m256i hit = _mm256_cmpeq_epi8(_mm256_or_si256(v, f0), c0);
        if (key.hasSecond) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + i + 1));
            __m256i e1 = _mm256_cmpeq_epi8(_mm256_or_si256(w, f1), c1);
            e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(w, cr));
            e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(w, lf));
            e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(w, nul));
            hit = _mm256_and_si256(hit, e1);
        }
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
        if (const unsigned bits = unsigned(_mm_movemask_epi8(v))) {
            return i + __builtin_ctz(bits);
        }
    }
    for (; i < n; ++i) {
        if (block[i] & 0x80) {
            return i;
        }
    }
    return n;
}

bool FndScnHasAvx2()
{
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
    key.hasSecond = pattern[0] != 0 && pattern[1] != 0;
    if (key.hasSecond) {
        key.secondFold = FndScnFold(pattern[1], exact);
        key.second = UInt8(pattern[1] | key.secondFold);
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
    for (SInt32 i = from; i < n; ++i) {
        if (block[i] & 0x80) {
            return i;
        }
    }
    return n;
#endif
}
