// NUL-terminated strings.
#include "foundation/strings.h"

#include "platform/memory/memory.h"
#include "platform/system/system.h"

#include <cstdlib>
#include <cstring>

namespace {

using Bytes = const unsigned char *;

inline Bytes bytes(const char *s) { return reinterpret_cast<Bytes>(s); }

// ASCII case folding: equal, or the same letter A-Z / a-z.
inline bool caseMatch(unsigned char x, unsigned char y)
{
    if (x == y)
        return true;
    if (x >= 'A' && x <= 'Z')
        return y == x + 32;
    if (y >= 'A' && y <= 'Z')
        return x == y + 32;
    return false;
}

// Walks a text character by character in the current script: in a two-byte
// script a Shift_JIS lead byte and the byte after it make one character.  The
// walk starts at the text's first byte, as the Script Manager judges byte
// types, and never steps over a NUL or past `limit`.
class CharWalk {
public:
    CharWalk(const char *s, UInt32 limit) : s_(bytes(s)), limit_(limit), twoByte_(ScriptIsTwoByte(smCurrentScript)) {}
    bool atEnd() const { return i_ >= limit_ || s_[i_] == 0; }
    UInt32 offset() const { return i_; }
    // Whether the character here is a single byte.
    bool single() const { return !(twoByte_ && IsShiftJISLeadByte(s_[i_])); }
    // To the next character; a lead byte whose second byte would be the NUL or
    // lie beyond the limit steps alone, onto the end.
    void step() { i_ += (!single() && i_ + 1 < limit_ && s_[i_ + 1] != 0) ? 2 : 1; }

private:
    Bytes s_;
    UInt32 limit_;
    bool twoByte_;
    UInt32 i_ = 0;
};

char *findSgl(const char *s, char c, UInt32 n)
{
    for (CharWalk w(s, n); !w.atEnd(); w.step())
        if (w.single() && s[w.offset()] == c)
            return const_cast<char *>(s + w.offset());
    return nullptr;
}

char *findLastSgl(const char *s, char c, UInt32 n)
{
    char *last = nullptr;
    CharWalk w(s, n);
    for (; !w.atEnd(); w.step())
        if (w.single() && s[w.offset()] == c)
            last = const_cast<char *>(s + w.offset());
    // A NUL among the first n bytes: the scan back from n - 1 meets it first.
    return w.offset() < n ? nullptr : last;
}

template <bool Fold> bool matchAt(Bytes s, Bytes sub, UInt32 limit)
{
    for (UInt32 k = 0; sub[k]; ++k) {
        if (k >= limit || s[k] == 0)
            return false;
        if (Fold ? !caseMatch(s[k], sub[k]) : s[k] != sub[k])
            return false;
    }
    return true;
}

// The first occurrence of sub lying wholly below byte n.
template <bool Fold> char *search(const char *s, const char *sub, UInt32 n)
{
    if (!s || !sub)
        return nullptr;
    if (!*sub)
        return const_cast<char *>(s);
    // Candidates start with the first byte of sub, in either case when folding.
    const unsigned char first = bytes(sub)[0];
    unsigned char other = first;
    if (Fold && first >= 'A' && first <= 'Z')
        other = first + 32;
    else if (Fold && first >= 'a' && first <= 'z')
        other = first - 32;
    Bytes text = bytes(s);
    for (UInt32 i = 0; i < n && text[i]; ++i)
        if ((text[i] == first || text[i] == other) && matchAt<Fold>(text + i, bytes(sub), n - i))
            return const_cast<char *>(s + i);
    return nullptr;
}

// Case-insensitive comparison of at most n characters and at most `through`
// bytes of a (a stop after that many matching bytes).
SInt32 compareFolded(const char *a, const char *b, UInt32 n, UInt64 through)
{
    if (!a || !b)
        return 0;
    Bytes x = bytes(a), y = bytes(b);
    for (UInt64 i = 0; i < n && i < through; ++i) {
        if (!caseMatch(x[i], y[i]))
            return SInt32(x[i]) - SInt32(y[i]);
        if (x[i] == 0)
            return 0;
    }
    return 0;
}

void changeCase(char *s, UInt8 skipQuoted, char from, char to)
{
    if (!s)
        return;
    bool quoted = false;
    for (; *s; ++s) {
        if (*s == '"') {
            quoted = !quoted;
            continue;
        }
        if ((skipQuoted && quoted) || *s < from || *s > to)
            continue;
        *s = char(*s + ('a' - 'A') * (from == 'a' ? -1 : 1));
    }
}

}  // namespace

UInt32 PavStdStrLen(const char *s) { return s ? UInt32(std::strlen(s)) : 0; }

void PavStdStrCpy(char *dst, const char *src)
{
    if (dst && src)
        std::memmove(dst, src, std::strlen(src) + 1);
}

void PavStdStrCpySiz(char *dst, const char *src, UInt32 size)
{
    if (!dst || !src || size == 0)
        return;
    const size_t n = strnlen(src, size - 1);
    std::memmove(dst, src, n);
    dst[n] = 0;
}

void PavStdStrCat(char *dst, const char *src)
{
    if (dst && src)
        std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
}

UInt32 PavStdStrIdx(const char *s, char c)
{
    const char *p = PavStdStrChr(s, c);
    return p ? UInt32(p - s) : 0;
}

char *PavStdStrChr(const char *s, char c) { return PavStdStrChrSiz(s, c, UINT32_MAX); }

char *PavStdStrChrSgl(const char *s, char c) { return s ? findSgl(s, c, UINT32_MAX) : nullptr; }

char *PavStdStrChrSiz(const char *s, char c, UInt32 n)
{
    if (!s)
        return nullptr;
    for (UInt32 i = 0; i < n && s[i]; ++i)
        if (s[i] == c)
            return const_cast<char *>(s + i);
    return nullptr;
}

char *PavStdStrChrSizSgl(const char *s, char c, UInt32 n) { return s && n ? findSgl(s, c, n) : nullptr; }

char *PavStdStrChrRevSiz(const char *s, char c, UInt32 n)
{
    if (!s || n == 0 || strnlen(s, n) < n)
        return nullptr;
    for (UInt32 i = n; i-- > 0;)
        if (s[i] == c)
            return const_cast<char *>(s + i);
    return nullptr;
}

char *PavStdStrChrRevSizSgl(const char *s, char c, UInt32 n) { return s && n ? findLastSgl(s, c, n) : nullptr; }

SInt32 PavStdStrCmp(const char *a, const char *b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        if (*a != *b)
            return SInt32(static_cast<signed char>(*a)) - SInt32(static_cast<signed char>(*b));
        if (!*a)
            return 0;
    }
}

SInt32 PavStdStrCmpIsv(const char *a, const char *b) { return compareFolded(a, b, UINT32_MAX, UINT64_MAX); }

SInt32 PavStdStrCmpIsvPat(const char *a, const char *b, UInt32 n) { return compareFolded(a, b, n, UINT64_MAX); }

SInt32 PavStdStrCmpIsvSizPat(const char *a, const char *b, UInt32 aLength, UInt32 n)
{
    return compareFolded(a, b, n, UInt64(aLength) + 1);
}

char *PavStdStrStr(const char *s, const char *sub) { return search<false>(s, sub, UINT32_MAX); }

char *PavStdStrStrSiz(const char *s, const char *sub, UInt32 n) { return search<false>(s, sub, n); }

char *PavStdStrStrIsv(const char *s, const char *sub) { return search<true>(s, sub, UINT32_MAX); }

char *PavStdStrStrIsvSiz(const char *s, const char *sub, UInt32 n) { return search<true>(s, sub, n); }

void PavStrTooUpr(char *s, UInt8 skipQuoted) { changeCase(s, skipQuoted, 'a', 'z'); }

void PavStrTooLwr(char *s, UInt8 skipQuoted) { changeCase(s, skipQuoted, 'A', 'Z'); }

UInt32 PavStrUnqChr(char *s, char c)
{
    if (!s)
        return 0;
    UInt32 out = 0;
    for (UInt32 in = 0; s[in]; ++in)
        if (!(s[in] == c && out > 0 && s[out - 1] == c))
            s[out++] = s[in];
    s[out] = 0;
    return out;
}

void PavStrRplChr(char *s, UInt32 n, char from, char to)
{
    if (!s)
        return;
    for (UInt32 i = 0; i < n && s[i]; ++i)
        if (s[i] == from)
            s[i] = to;
}

UInt32 PavStrDelChr(char *s, char c)
{
    if (!s)
        return 0;
    UInt32 out = 0;
    for (UInt32 in = 0; s[in]; ++in)
        if (s[in] != c)
            s[out++] = s[in];
    s[out] = 0;
    return out;
}

char *PavStrCpy(const char *s)
{
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    auto *copy = static_cast<char *>(std::malloc(n));
    if (copy)
        std::memcpy(copy, s, n);
    return copy;
}

char *PavStrCpyHdl(Handle h)
{
    if (!h || !*h)
        return nullptr;
    const Size size = GetHandleSize(h);
    if (size < 0)
        return nullptr;
    auto *copy = static_cast<char *>(std::malloc(size_t(size) + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, *h, size_t(size));
    copy[size] = 0;
    return copy;
}
