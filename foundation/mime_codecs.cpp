// Body codecs of Internet mail: base64, quoted-printable and uuencoded text.
#include "foundation/mime_codecs.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr char kCR = '\r';

constexpr std::array<UInt8, 256> MimDecTblMak()
{
    std::array<UInt8, 256> t{};
    for (auto &v : t)
        v = kMimDecBad;
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; i++)
        t[UInt8(alphabet[i])] = UInt8(i);
    t[UInt8('=')] = kMimDecPad;
    return t;
}

constexpr std::array<UInt8, 256> kDec = MimDecTblMak();

inline bool QupIsHexDgt(UInt8 c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Value of one hex digit (QupIsHexDgt holds).
inline unsigned QupHexVal(UInt8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

inline bool QupIsBlank(UInt8 c) { return c == ' ' || c == '\t'; }

#if defined(__x86_64__)

// Decodes groups of four alphabet characters 16 bytes at a time for as long
// as whole groups come; bytes outside the alphabet between groups (line
// ends, stray characters) are skipped, as the scalar loop skips them.  Stops
// before a group that holds such a byte or "=" padding (the scalar reader
// gathers it), and before the last 16 bytes.  Answers the characters used and
// adds the bytes written to *count.  dst may be src: each block is read whole
// before its bytes are stored, and they land before it.
__attribute__((target("ssse3"))) SInt32 MimDecB64Sse(const UInt8 *s, SInt32 length, UInt8 *d, SInt32 *count)
{
    SInt32 pos = 0;
    for (;;) {
        while (pos < length && kDec[s[pos]] == kMimDecBad)
            pos++;
        if (length - pos < 16)
            break;
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + pos));
        // Each byte's high nibble picks what it adds to reach its value and
        // which low nibbles are of the alphabet (a bit per high nibble in a
        // table by low nibble); bytes from 0x80 up match no bit.  "/" shares
        // its high nibble with "+" and adds 16 where "+" adds 19.
        const __m128i high = _mm_and_si128(_mm_srli_epi32(c, 4), _mm_set1_epi8(0x0F));
        const __m128i low = _mm_and_si128(c, _mm_set1_epi8(0x0F));
        const __m128i masks =
            _mm_setr_epi8(char(0xA8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8),
                          char(0xF8), char(0xF8), char(0xF8), char(0xF0), 0x54, 0x50, 0x50, 0x50, 0x54);
        const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, char(0x80), 0, 0, 0, 0, 0, 0, 0, 0);
        const __m128i outside = _mm_cmpeq_epi8(
            _mm_and_si128(_mm_shuffle_epi8(masks, low), _mm_shuffle_epi8(bits, high)), _mm_setzero_si128());
        const unsigned bad = unsigned(_mm_movemask_epi8(outside));
        const SInt32 groups = bad ? SInt32(__builtin_ctz(bad)) / 4 : 4;
        if (groups == 0)
            break;
        const __m128i adds = _mm_setr_epi8(0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m128i slash = _mm_and_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('/')), _mm_set1_epi8(-3));
        const __m128i v = _mm_add_epi8(c, _mm_add_epi8(_mm_shuffle_epi8(adds, high), slash));
        // Four 6-bit values to three bytes: pairs to 12 bits, then to 24.
        const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
        const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes =
            _mm_shuffle_epi8(quads, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        // 3 bytes a group, stored by pieces of known sizes (no byte beyond).
        const UInt64 first = UInt64(_mm_cvtsi128_si64(bytes));
        const UInt32 rest = UInt32(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        UInt8 *at = d + *count;
        switch (groups) {
        case 4:
            std::memcpy(at, &first, 8);
            std::memcpy(at + 8, &rest, 4);
            break;
        case 3:
            std::memcpy(at, &first, 8);
            at[8] = UInt8(rest);
            break;
        case 2:
            std::memcpy(at, &first, 4);
            std::memcpy(at + 4, reinterpret_cast<const UInt8 *>(&first) + 4, 2);
            break;
        default:
            std::memcpy(at, &first, 2);
            at[2] = UInt8(first >> 16);
            break;
        }
        *count += 3 * groups;
        pos += 4 * groups;
    }
    return pos;
}

bool MimDecB64HasSse()
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}

// Moves the run at t + r that QupDec keeps unchanged (no "=", NUL or line end in
// it, no blank at its end, since a blank's fate depends on what follows it)
// to t + w (w <= r), looking at whole blocks of 16 bytes; answers its
// length, 0 when the first block has no such run.  When the output trails the
// input by 16 bytes or more (or not at all), whole blocks are stored: what
// lands past the run is written over later.
SInt32 QupCpyRun(UInt8 *t, SInt32 r, SInt32 w, SInt32 length)
{
    const bool wide = r - w >= 16 || r == w;
    SInt32 n = 0;
    while (length - (r + n) >= 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + r + n));
        // Line ends stop a run too: blanks before them go.
        const __m128i eol = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\n')));
        const unsigned stop = unsigned(_mm_movemask_epi8(_mm_or_si128(
            eol, _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('=')), _mm_cmpeq_epi8(c, _mm_setzero_si128())))));
        SInt32 run = stop ? SInt32(__builtin_ctz(stop)) : 16;
        const SInt32 whole = run;
        while (run > 0 && QupIsBlank(t[r + n + run - 1]))
            run--;
        if (wide)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(t + w + n), c);
        else
            std::memmove(t + w + n, t + r + n, size_t(run));
        n += run;
        if (whole < 16 || run < 16)
            break;
    }
    return n;
}

#endif

}  // namespace

const UInt8 global_mim_dec[256] = {
#define D(i) kDec[i], kDec[i + 1], kDec[i + 2], kDec[i + 3], kDec[i + 4], kDec[i + 5], kDec[i + 6], kDec[i + 7]
    D(0),   D(8),   D(16),  D(24),  D(32),  D(40),  D(48),  D(56),  D(64),  D(72),  D(80),
    D(88),  D(96),  D(104), D(112), D(120), D(128), D(136), D(144), D(152), D(160), D(168),
    D(176), D(184), D(192), D(200), D(208), D(216), D(224), D(232), D(240), D(248),
#undef D
};

const char global_mim_enc[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

SInt32 MimDecB64Prt(char *dst, const char *src, SInt32 length, SInt32 *used)
{
    SInt32 scratch = 0;
    if (!used)
        used = &scratch;
    *used = 0;
    if (dst == nullptr || src == nullptr || length <= 0)
        return 0;
    const UInt8 *s = reinterpret_cast<const UInt8 *>(src);
    UInt8 *d = reinterpret_cast<UInt8 *>(dst);
    SInt32 pos = 0;
    SInt32 count = 0;
    for (;;) {
#if defined(__x86_64__)
        if (length - pos >= 16 && MimDecB64HasSse())
            pos += MimDecB64Sse(s + pos, length - pos, d, &count);
#endif
        const SInt32 start = pos;
        *used = start;
        UInt8 v[4];
        // The common case: four alphabet characters in a row.
        if (length - pos >= 4) {
            v[0] = kDec[s[pos]];
            v[1] = kDec[s[pos + 1]];
            v[2] = kDec[s[pos + 2]];
            v[3] = kDec[s[pos + 3]];
            if (((v[0] | v[1] | v[2] | v[3]) & 0xC0) == 0) {
                d[count] = UInt8((v[0] << 2) | (v[1] >> 4));
                d[count + 1] = UInt8((v[1] << 4) | (v[2] >> 2));
                d[count + 2] = UInt8((v[2] << 6) | v[3]);
                count += 3;
                pos += 4;
                continue;
            }
        }
        // Otherwise gather the group one character at a time.  Every byte
        // outside the alphabet (line ends, blanks a gateway inserted, stray
        // punctuation, a line of other text) is skipped, as RFC 2045 asks of
        // a decoder; only "=" padding ends the data.
        int k = 0;
        while (k < 4 && pos < length) {
            const UInt8 c = kDec[s[pos++]];
            if (c == kMimDecBad)
                continue;
            if (c == kMimDecPad) {
                *used = -1;
                if (k < 2)
                    return count;  // padding this early holds no byte
                // The group counts only with all its "=" marks ("xx==" or
                // "xxx="); nothing after them is decoded.
                int missing = 3 - k;
                while (missing > 0 && pos < length) {
                    const UInt8 p = kDec[s[pos++]];
                    if (p == kMimDecPad)
                        missing--;
                    else if (p != kMimDecBad)
                        break;
                }
                if (missing > 0) {
                    if (pos >= length && k >= 2)
                        *used = start;  // the rest of the marks may come with the next piece
                    return count;
                }
                d[count++] = UInt8((v[0] << 2) | (v[1] >> 4));
                if (k == 3)
                    d[count++] = UInt8((v[1] << 4) | (v[2] >> 2));
                return count;
            }
            v[k++] = c;
        }
        if (k < 4) {
            if (k == 0)
                *used = pos;  // only bytes outside the alphabet were left
            return count;     // a final group cut short is not decoded
        }
        d[count] = UInt8((v[0] << 2) | (v[1] >> 4));
        d[count + 1] = UInt8((v[1] << 4) | (v[2] >> 2));
        d[count + 2] = UInt8((v[2] << 6) | v[3]);
        count += 3;
    }
}

SInt32 MimDecB64(char *dst, const char *src, SInt32 length) { return MimDecB64Prt(dst, src, length, nullptr); }

SInt32 QupDec(char *text, SInt32 length)
{
    if (text == nullptr || length <= 0)
        return 0;
    UInt8 *t = reinterpret_cast<UInt8 *>(text);
    SInt32 r = 0;
    SInt32 w = 0;
    while (r < length) {
#if defined(__x86_64__)
        if (const SInt32 run = QupCpyRun(t, r, w, length)) {
            w += run;
            r += run;
            if (r >= length)
                break;
        }
#endif
        UInt8 c = t[r];
        if (c == '=') {
            if (r + 2 < length && QupIsHexDgt(t[r + 1]) && QupIsHexDgt(t[r + 2])) {
                t[w++] = UInt8(QupHexVal(t[r + 1]) * 16 + QupHexVal(t[r + 2]));
                r += 3;
                continue;
            }
            // "=" with only blanks before the line end is a soft break: the
            // "=", the blanks and the line end all go.
            SInt32 e = r + 1;
            while (e < length && QupIsBlank(t[e]))
                e++;
            if (e >= length || t[e] == UInt8(kCR) || t[e] == '\n') {
                if (e < length && t[e] == UInt8(kCR))
                    e++;
                if (e < length && t[e] == '\n')
                    e++;
                r = e;
                continue;
            }
            // Not an escape: the "=" stands for itself, and so does what follows.
            t[w++] = c;
            r++;
            continue;
        }
        if (QupIsBlank(c)) {
            SInt32 e = r;
            while (e < length && QupIsBlank(t[e]))
                e++;
            if (e >= length || t[e] == 0)
                break;  // trailing white space is dropped
            if (t[e] == UInt8(kCR) || t[e] == '\n') {
                r = e;  // so are blanks at a line's end: transport padding
                continue;
            }
            while (r < e)
                t[w++] = t[r++];
            continue;
        }
        t[w++] = c;
        r++;
    }
    return w;
}

SInt32 QupEnc(const char *src, char *dst, SInt32 length)
{
    if (src == nullptr || dst == nullptr || length <= 0)
        return 0;
    static const char hex[] = "0123456789ABCDEF";
    const UInt8 *s = reinterpret_cast<const UInt8 *>(src);
    SInt32 w = 0;
    SInt32 column = 0;
    for (SInt32 i = 0; i < length; i++) {
        UInt8 c = s[i];
        bool plain = (c >= 33 && c <= 126 && c != '=') || (c == ' ' && i != length - 1);
        if (plain) {
            dst[w++] = char(c);
            column++;
        } else {
            dst[w++] = '=';
            dst[w++] = hex[c >> 4];
            dst[w++] = hex[c & 15];
            column += 3;
        }
        if (column > 70) {
            dst[w++] = '=';
            dst[w++] = '\r';
            dst[w++] = '\n';
            column = 0;
        }
    }
    return w;
}

SInt32 UuuDec(char *text, SInt32 length)
{
    if (text == nullptr || length <= 0)
        return 0;
    UInt8 *t = reinterpret_cast<UInt8 *>(text);
    static const char begin[] = "begin ";
    const UInt8 *found = nullptr;
    for (SInt32 i = 0; i + 6 <= length; i++) {
        if (std::memcmp(t + i, begin, 6) == 0) {
            found = t + i;
            break;
        }
    }
    if (found == nullptr)
        return 0;
    const UInt8 *cr = static_cast<const UInt8 *>(std::memchr(found, kCR, size_t(length - (found - t))));
    if (cr == nullptr)
        return 0;
    SInt32 r = SInt32(cr - t) + 1;
    SInt32 w = 0;
    while (r < length) {
        // An empty line ends the block like a line with count 0.
        if (t[r] == UInt8(kCR))
            break;
        SInt32 n = (t[r] - 32) & 63;
        if (n == 0)
            break;
        SInt32 e = r + 1;
        while (e < length && t[e] != UInt8(kCR))
            e++;
        // Bytes up to `consumed` have been read and may be overwritten.
        SInt32 k = r + 1;
        SInt32 got = 0;
        while (got < n) {
            UInt32 v = 0;
            for (int j = 0; j < 4; j++) {
                v <<= 6;
                if (k < e)
                    v |= UInt32((t[k++] - 32) & 63);
            }
            SInt32 consumed = k < e ? k : (e < length ? e + 1 : e);
            SInt32 take = n - got < 3 ? n - got : 3;
            if (w + take > consumed)
                return w;  // the line claims more than the buffer can hold in place
            UInt8 bytes[3] = {UInt8(v >> 16), UInt8(v >> 8), UInt8(v)};
            for (SInt32 j = 0; j < take; j++)
                t[w++] = bytes[j];
            got += take;
        }
        r = e + 1;
    }
    return w;
}
