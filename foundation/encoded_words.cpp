// Encoded words of header text: decoding in place and the header encoder.
#include "foundation/encoded_words.h"

#include <cstring>

#include "foundation/latin1_text.h"
#include "foundation/mime_codecs.h"
#include "foundation/strings.h"
#include "foundation/text_utils.h"

namespace {

constexpr char kCR = '\r';
constexpr char kJisOpener[] = "=?ISO-2022-JP?B?";   // 16 characters
constexpr char kLatinOpener[] = "=?ISO-8859-1?Q?";  // 15 characters
constexpr char kCloser[] = "?=";
constexpr char kJisFoldClose[] = "GyhC?=";  // ESC ( B, then the closer
constexpr char kJisFoldOpen[] = "GyRC";     // ESC $ B
constexpr SInt32 kLineMax = 76;             // RFC 2047 line limit

// Decodes the payload of a B word into out (which may lie before it).  A
// character outside the alphabet is skipped, as the body decoder skips it.
SInt32 MimWrdDecB64(const char *payload, SInt32 n, char *out)
{
    UInt8 v[4];
    SInt32 k = 0;
    SInt32 w = 0;
    for (SInt32 i = 0; i < n; i++) {
        UInt8 d = global_mim_dec[UInt8(payload[i])];
        if (d == kMimDecBad)
            continue;
        if (d == kMimDecPad)
            break;  // padding ends the payload
        v[k++] = d;
        if (k == 4) {
            out[w++] = char((v[0] << 2) | (v[1] >> 4));
            out[w++] = char((v[1] << 4) | (v[2] >> 2));
            out[w++] = char((v[2] << 6) | v[3]);
            k = 0;
        }
    }
    // A group cut short by padding or by the end of the payload.
    if (k == 1) {
        out[w++] = char(v[0] << 2);
    } else if (k == 2) {
        out[w++] = char((v[0] << 2) | (v[1] >> 4));
    } else if (k == 3) {
        out[w++] = char((v[0] << 2) | (v[1] >> 4));
        out[w++] = char((v[1] << 4) | (v[2] >> 2));
    }
    return w;
}

// Decodes the payload of a Q word to out (which may lie before it): every
// literal "_" is a blank, the pieces between them are quoted-printable.  An
// escaped underscore (=5F) stays an underscore.
SInt32 MimWrdDecQup(const char *payload, SInt32 n, char *out)
{
    SInt32 w = 0;
    SInt32 start = 0;
    for (;;) {
        SInt32 end = start;
        while (end < n && payload[end] != '_')
            end++;
        std::memmove(out + w, payload + start, size_t(end - start));
        w += QupDec(out + w, end - start);
        if (end >= n)
            break;
        out[w++] = ' ';
        start = end + 1;
    }
    return w;
}

// Blanks and line ends, the only text allowed between two adjacent words.
bool MimIsLws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

SInt32 MimDecHedOpn(char *text, SInt32 length, const char *opener, SInt32 openerLength)
{
    if (text == nullptr || length <= 0 || opener == nullptr || openerLength <= 0)
        return length;
    char key[64];
    if (openerLength >= SInt32(sizeof key))
        return length;
    std::memcpy(key, opener, size_t(openerLength));
    key[openerLength] = '\0';

    SInt32 total = length;
    SInt32 done = 0;
    SInt32 lastEnd = -1;  // where the last decoded word's bytes end
    bool any = false;
    for (;;) {
        char *p = PavStdStrStrIsvSiz(text + done, key, UInt32(total - done));
        if (p == nullptr)
            break;
        MimWrd word;
        if (!MimWrdPrs(p, SInt32(text + total - p), &word)) {
            // Not a whole word: it stays as written; look for the next one.
            done = SInt32(p - text) + openerLength;
            continue;
        }
        // White space that only separates this word from the previous one goes.
        char *start = p;
        if (lastEnd >= 0) {
            char *q = text + lastEnd;
            while (q < p && MimIsLws(*q))
                q++;
            if (q == p)
                start = text + lastEnd;
        }
        SInt32 d = MimWrdDec(&word, start);
        char *rest = p + word.length;
        SInt32 restLength = SInt32(text + total - rest);
        std::memmove(start + d, rest, size_t(restLength));
        done = SInt32(start - text) + d;
        lastEnd = done;
        total = done + restLength;
        any = true;
    }
    if (any)
        text[total] = '\0';
    return total;
}

// Appends bytes to the destination.
struct MimOut {
    char *d;
    SInt32 w = 0;
    void Put(const char *s, SInt32 n)
    {
        std::memcpy(d + w, s, size_t(n));
        w += n;
    }
    void Put(const char *s) { Put(s, SInt32(std::strlen(s))); }
    void Put(char c) { d[w++] = c; }
};

// The position of the three bytes `seq` in [from, length), or -1.
SInt32 MimFndSeq3(const char *s, SInt32 from, SInt32 length, const char *seq)
{
    for (SInt32 i = from; i + 3 <= length; i++)
        if (s[i] == seq[0] && s[i + 1] == seq[1] && s[i + 2] == seq[2])
            return i;
    return -1;
}

SInt32 MimEncJisWords(char *destination, const char *source, SInt32 length, bool fold)
{
    static const char escKanji[] = "\x1B$B";
    static const char escAscii[] = "\x1B(B";
    MimOut out{destination};
    SInt32 column = 10;
    SInt32 i = 0;
    while (i < length) {
        SInt32 e = MimFndSeq3(source, i, length, escKanji);
        if (e < 0) {
            out.Put(source + i, length - i);
            break;
        }
        SInt32 c = MimFndSeq3(source, e + 3, length, escAscii);
        if (c < 0) {
            out.Put(source + i, e + 3 - i);
            column += e + 3 - i;
            i = e + 3;
            continue;
        }
        SInt32 n = e - i;
        if (fold && column >= 74 - n) {
            out.Put(kCR);
            column = 0;
        }
        out.Put(source + i, n);
        column += n;
        if (fold && column >= 74 - 34) {
            out.Put(kCR);
            column = 0;
        }
        out.Put(kJisOpener);
        column += 16;
        const UInt8 *r = reinterpret_cast<const UInt8 *>(source + e);
        SInt32 remaining = c + 3 - e;
        for (SInt32 group = 0; remaining >= 3; group++) {
            out.Put(global_mim_enc[r[0] >> 2]);
            out.Put(global_mim_enc[((r[0] & 3) << 4) | (r[1] >> 4)]);
            out.Put(global_mim_enc[((r[1] & 15) << 2) | (r[2] >> 6)]);
            out.Put(global_mim_enc[r[2] & 63]);
            column += 4;
            r += 3;
            remaining -= 3;
            if (fold && group % 2 == 0 && group >= 2 && remaining > 3 && column >= 60) {
                out.Put(kJisFoldClose);
                out.Put(kCR);
                out.Put(kJisOpener);
                out.Put(kJisFoldOpen);
                column = 20;
            }
        }
        if (remaining == 2) {
            out.Put(global_mim_enc[r[0] >> 2]);
            out.Put(global_mim_enc[((r[0] & 3) << 4) | (r[1] >> 4)]);
            out.Put(global_mim_enc[(r[1] & 15) << 2]);
            out.Put('=');
            column += 4;
        } else if (remaining == 1) {
            out.Put(global_mim_enc[r[0] >> 2]);
            out.Put(global_mim_enc[(r[0] & 3) << 4]);
            out.Put("==");
            column += 4;
        }
        out.Put(kCloser);
        column += 2;
        i = c + 3;
    }
    return out.w;
}

// Whether a byte may stand as itself in a Q word anywhere in a header (the
// safe set of RFC 2047 for phrases).
bool MimQIsSafe(UInt8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

// Writes span[0, n) (Mac Roman) as Q words beginning at `column`; answers the
// column after the last word.
SInt32 MimEncLatinSpanWords(MimOut &out, const char *span, SInt32 n, SInt32 column)
{
    static const char hex[] = "0123456789ABCDEF";
    SInt32 openerLength = SInt32(sizeof kLatinOpener - 1);
    SInt32 closerLength = SInt32(sizeof kCloser - 1);
    // A word that starts far right still gets room for one encoded byte.
    SInt32 capacity = kLineMax - column;
    if (capacity > kMimWrdMax)
        capacity = kMimWrdMax;
    if (capacity < openerLength + 3 + closerLength)
        capacity = openerLength + 3 + closerLength;
    out.Put(kLatinOpener);
    SInt32 word = openerLength;
    char chunk[256];
    for (SInt32 at = 0; at < n; at += SInt32(sizeof chunk)) {
        SInt32 m = n - at < SInt32(sizeof chunk) ? n - at : SInt32(sizeof chunk);
        std::memcpy(chunk, span + at, size_t(m));
        LtnMapMacTooLtnPtr(chunk, m);
        for (SInt32 j = 0; j < m; j++) {
            UInt8 c = UInt8(chunk[j]);
            SInt32 size = (MimQIsSafe(c) || c == ' ') ? 1 : 3;
            if (word + size + closerLength > capacity) {
                out.Put(kCloser);
                out.Put(kCR);
                column = 1;  // after the continuation blank
                capacity = kMimWrdMax;
                out.Put(kLatinOpener);
                word = openerLength;
            }
            if (c == ' ') {
                out.Put('_');
            } else if (size == 1) {
                out.Put(char(c));
            } else {
                out.Put('=');
                out.Put(hex[c >> 4]);
                out.Put(hex[c & 15]);
            }
            word += size;
        }
    }
    out.Put(kCloser);
    return column + word + closerLength;
}

SInt32 MimEncLatinWords(char *destination, const char *source, SInt32 length)
{
    MimOut out{destination};
    Boolean twoByte = TxtScpTwoByte();
    SInt32 column = 10;
    SInt32 start = 0;
    while (start < length) {
        // The line runs to the next single-byte CR.
        SInt32 end = start;
        while (end < length) {
            SInt32 len = TxtChrLen(source, end, length, twoByte);
            if (len == 1 && source[end] == kCR)
                break;
            end += len;
        }
        SInt32 first = -1, last = -1;
        for (SInt32 i = start; i < end; i++) {
            if (UInt8(source[i]) >= 0x80) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first < 0) {
            out.Put(source + start, end - start);
            column += end - start;
        } else {
            out.Put(source + start, first - start);
            column += first - start;
            column = MimEncLatinSpanWords(out, source + first, last + 1 - first, column);
            out.Put(source + last + 1, end - (last + 1));
            column += end - (last + 1);
        }
        if (end < length) {
            out.Put(kCR);
            column = 1;
        }
        start = end + 1;
    }
    return out.w;
}

}  // namespace

bool MimWrdPrs(const char *text, SInt32 length, MimWrd *word)
{
    if (text == nullptr || word == nullptr || length < 6 || text[0] != '=' || text[1] != '?')
        return false;
    // The charset: a token up to the next "?", without blanks or controls.
    SInt32 i = 2;
    while (i < length && text[i] != '?') {
        const UInt8 c = UInt8(text[i]);
        if (c <= ' ' || c >= 0x7F || i - 2 >= kMimWrdMax)
            return false;
        i++;
    }
    if (i == 2 || i + 2 >= length || text[i + 2] != '?')
        return false;
    const char e = text[i + 1];
    if (e != 'B' && e != 'b' && e != 'Q' && e != 'q')
        return false;
    word->charset = text + 2;
    word->charsetLength = i - 2;
    // A language after "*" (RFC 2231) is not part of the charset.
    for (SInt32 k = 0; k < word->charsetLength; k++) {
        if (word->charset[k] == '*') {
            word->charsetLength = k;
            break;
        }
    }
    word->base64 = e == 'B' || e == 'b';
    // The payload: printable characters other than "?" up to "?=".
    const SInt32 from = i + 3;
    for (SInt32 k = from; k < length; k++) {
        const UInt8 c = UInt8(text[k]);
        if (c == '?') {
            if (k + 1 < length && text[k + 1] == '=') {
                word->payload = text + from;
                word->payloadLength = k - from;
                word->length = k + 2;
                return true;
            }
            return false;
        }
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return false;
}

SInt32 MimWrdDec(const MimWrd *word, char *out)
{
    if (word == nullptr || out == nullptr)
        return 0;
    return word->base64 ? MimWrdDecB64(word->payload, word->payloadLength, out)
                        : MimWrdDecQup(word->payload, word->payloadLength, out);
}

SInt32 MimDecHedB64(char *text, SInt32 length, const char *opener, SInt32 openerLength)
{
    return MimDecHedOpn(text, length, opener, openerLength);
}

SInt32 MimDecHedQup(char *text, SInt32 length, const char *opener, SInt32 openerLength)
{
    return MimDecHedOpn(text, length, opener, openerLength);
}

SInt32 MimEncHed(char *destination, const char *source, SInt32 length, SInt16 kind, UInt8 fold)
{
    if (destination == nullptr || source == nullptr || length <= 0)
        return kind == kMimEncJis || kind == kMimEncLatin ? 0 : length;
    if (kind == kMimEncJis)
        return MimEncJisWords(destination, source, length, fold != 0);
    if (kind == kMimEncLatin)
        return MimEncLatinWords(destination, source, length);
    return length;
}
