// Body codecs of Internet mail: base64, quoted-printable and uuencoded text.
#include "foundation/mime_codecs.h"

#include <array>
#include <cstring>

namespace {

constexpr char kCR = '\r';

constexpr std::array<UInt8, 256> MimDecTbl_core()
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

constexpr std::array<UInt8, 256> kDec = MimDecTbl_core();

// Value of one hex digit; any other character counts as 0.
inline unsigned QupHex_core(UInt8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

inline bool QupIsWhite_core(UInt8 c) { return c == ' ' || c == '\t'; }

}  // namespace

const UInt8 global_mim_dec[256] = {
#define D(i) kDec[i], kDec[i + 1], kDec[i + 2], kDec[i + 3], kDec[i + 4], kDec[i + 5], kDec[i + 6], kDec[i + 7]
    D(0),   D(8),   D(16),  D(24),  D(32),  D(40),  D(48),  D(56),  D(64),  D(72),  D(80),
    D(88),  D(96),  D(104), D(112), D(120), D(128), D(136), D(144), D(152), D(160), D(168),
    D(176), D(184), D(192), D(200), D(208), D(216), D(224), D(232), D(240), D(248),
#undef D
};

const char global_mim_enc[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

SInt32 MimDecB64(char *dst, const char *src, SInt32 length)
{
    if (dst == nullptr || src == nullptr || length < 4)
        return 0;
    const UInt8 *s = reinterpret_cast<const UInt8 *>(src);
    UInt8 *d = reinterpret_cast<UInt8 *>(dst);
    SInt32 pos = 0;
    SInt32 count = 0;
    SInt32 pad = 0;
    bool padded = false;
    while (!padded && length - pos >= 4) {
        UInt8 v[4];
        // The common case: four alphabet characters in a row.
        v[0] = kDec[s[pos]];
        v[1] = kDec[s[pos + 1]];
        v[2] = kDec[s[pos + 2]];
        v[3] = kDec[s[pos + 3]];
        SInt32 next;
        if (((v[0] | v[1] | v[2] | v[3]) & 0xC0) == 0) {
            next = pos + 4;
        } else {
            // CRs after a character are skipped; a group cut short by the end
            // of the text is not decoded.
            next = pos;
            for (int k = 0; k < 4; k++) {
                if (next >= length)
                    return count - pad;
                v[k] = kDec[s[next++]];
                while (next < length && s[next] == UInt8(kCR))
                    next++;
            }
            if (v[0] == kMimDecBad || v[1] == kMimDecBad || v[2] == kMimDecBad || v[3] == kMimDecBad)
                break;
            // Padding cannot open a group: there is nothing left to decode.
            if (v[0] == kMimDecPad)
                break;
            for (int k = 1; k < 4; k++) {
                if (v[k] == kMimDecPad) {
                    padded = true;
                    if (k == 1)
                        pad = 0;
                    else
                        pad++;
                    v[k] = 0;
                }
            }
        }
        while (next < length && s[next] == UInt8(kCR))
            next++;
        d[count] = UInt8((v[0] << 2) | (v[1] >> 4));
        d[count + 1] = UInt8((v[1] << 4) | (v[2] >> 2));
        d[count + 2] = UInt8((v[2] << 6) | v[3]);
        count += 3;
        pos = next;
    }
    return count - pad;
}

SInt32 QupDec(char *text, SInt32 length)
{
    if (text == nullptr || length <= 0)
        return 0;
    UInt8 *t = reinterpret_cast<UInt8 *>(text);
    SInt32 r = 0;
    SInt32 w = 0;
    bool softBreak = false;
    while (r < length) {
        UInt8 c = t[r];
        if (c == '=') {
            if (r + 1 >= length) {
                // "=" at the very end: a soft break with nothing after it.
                r++;
                continue;
            }
            UInt8 n = t[r + 1];
            if (QupIsWhite_core(n) || n == UInt8(kCR)) {
                softBreak = true;
                r++;
                continue;
            }
            if (r + 2 >= length) {
                // Not enough characters for a byte: keep them as they are.
                t[w++] = c;
                t[w++] = n;
                r += 2;
                continue;
            }
            t[w++] = UInt8(QupHex_core(n) * 16 + QupHex_core(t[r + 2]));
            r += 3;
            continue;
        }
        if (c == UInt8(kCR) && softBreak) {
            softBreak = false;
            r++;
            continue;
        }
        if (QupIsWhite_core(c)) {
            SInt32 e = r;
            while (e < length && QupIsWhite_core(t[e]))
                e++;
            if (e >= length || t[e] == 0)
                break;  // trailing white space is dropped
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
