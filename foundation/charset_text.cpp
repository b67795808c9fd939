// Text in the other charsets of mail made into the program's own text.
#include "foundation/charset_text.h"

#include <errno.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>

#include "foundation/japanese_text.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

constexpr UInt16 kChsUnset = 0xFFFF;  // a table entry not looked up yet
constexpr UInt16 kChsGeta = 0x81AC;
constexpr UInt16 kChsNone = 0x100;  // Mac Roman has no such character
constexpr SInt32 kChsNamMax = 40;
constexpr size_t kChsKeep = 16;  // bytes of an unfinished character kept

// Unicode (the basic plane) to the program's text, filled from iconv as
// characters are met.  A Shift_JIS entry is a byte below 0x100 or a pair; a
// Mac Roman entry a byte, or kChsNone.
UInt16 gChsSjs[0x10000];
UInt16 gChsMac[0x10000];
bool gChsInit = false;

void ChsTblInit()
{
    if (gChsInit)
        return;
    for (UInt32 i = 0; i < 0x10000; i++)
        gChsSjs[i] = gChsMac[i] = i < 0x80 ? UInt16(i) : kChsUnset;
    gChsInit = true;
}

UInt16 ChsSjsLookUp(UInt32 c)
{
    // The one-byte codes of the Windows table that iconv leaves out.
    if (c == 0x80)
        return 0x80;
    if (c == 0xF8F0)
        return 0xA0;
    if (c >= 0xF8F1 && c <= 0xF8F3)
        return UInt16(0xFD + (c - 0xF8F1));
    // The one table every edge reads Japanese text through.
    const int code = JapaneseUnicodeCode(c);
    return code < 0 ? kChsGeta : UInt16(code);
}

UInt16 ChsMacLookUp(UInt32 c)
{
    // The one table the windows draw Roman text with, so that a letter comes
    // in as the byte that shows it (Þ as 0xDE, as Latin-1 mail keeps it).
    const int b = RomanUnicodeByte(c);
    return b < 0 ? kChsNone : UInt16(b);
}

// The table's entry for c, looked up when first met; `none` beyond the
// basic plane.
inline UInt16 ChsTbl(UInt16 *table, UInt32 c, UInt16 (*lookUp)(UInt32), UInt16 none)
{
    if (c > 0xFFFF)
        return none;
    if (table[c] == kChsUnset)
        table[c] = lookUp(c);
    return table[c];
}

// The most bytes ChsPut writes for one character.
constexpr size_t kChsPutMax = 4;

// Writes character c at p; answers the bytes written (1 or 2, up to 4 in
// UTF-8).
inline size_t ChsPut(UInt32 c, SInt16 target, char *p)
{
    if (c < 0x80) {
        p[0] = char(c);
        return 1;
    }
    if (target == kChsTgtUtf) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x800) {
            p[0] = char(0xC0 | (c >> 6));
            p[1] = char(0x80 | (c & 0x3F));
            return 2;
        }
        if (c < 0x10000) {
            p[0] = char(0xE0 | (c >> 12));
            p[1] = char(0x80 | ((c >> 6) & 0x3F));
            p[2] = char(0x80 | (c & 0x3F));
            return 3;
        }
        p[0] = char(0xF0 | (c >> 18));
        p[1] = char(0x80 | ((c >> 12) & 0x3F));
        p[2] = char(0x80 | ((c >> 6) & 0x3F));
        p[3] = char(0x80 | (c & 0x3F));
        return 4;
    }
    if (target == kChsTgtSjs) {
        const UInt16 v = ChsTbl(gChsSjs, c, ChsSjsLookUp, kChsGeta);
        if (v < 0x100) {
            p[0] = char(v);
            return 1;
        }
        p[0] = char(v >> 8);
        p[1] = char(v & 0xFF);
        return 2;
    }
    const UInt16 v = ChsTbl(gChsMac, c, ChsMacLookUp, kChsNone);
    p[0] = v == kChsNone ? '?' : char(v);
    return 1;
}

constexpr UInt32 kChsBad = 0xFFFD;

}  // namespace

struct ChsCnv {
    SInt16 target;
    bool utf8;
    iconv_t cd;
    char keep[kChsKeep];
    size_t kept;
};

namespace {

// The bytes a UTF-8 sequence with lead byte b takes (0: no lead byte), and
// the range its second byte must fall in.
inline int ChsU8Len(UInt8 b, UInt8 *lo, UInt8 *hi)
{
    *lo = 0x80;
    *hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0)
            *lo = 0xA0;
        else if (b == 0xED)
            *hi = 0x9F;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0)
            *lo = 0x90;
        else if (b == 0xF4)
            *hi = 0x8F;
        return 4;
    }
    return 0;
}

// What one UTF-8 sequence read by ChsU8Nxt is.
enum class ChsU8Got { character, bad, cut };

// Reads the UTF-8 sequence that starts t[0, n) (n >= 1): a whole character
// (*c), a byte or a sequence that is none (its bytes count as one bad
// character), or the start of a character the end of the text cut off.
// Answers the bytes it takes.
inline size_t ChsU8Nxt(const UInt8 *t, size_t n, UInt32 *c, ChsU8Got *got)
{
    const UInt8 b = t[0];
    *c = b;
    *got = ChsU8Got::character;
    if (b < 0x80)
        return 1;
    UInt8 lo, hi;
    const int len = ChsU8Len(b, &lo, &hi);
    if (len == 0) {
        *got = ChsU8Got::bad;
        return 1;
    }
    UInt32 v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    size_t k = 1;
    for (; k < size_t(len) && k < n; k++) {
        const UInt8 x = t[k];
        if (x < (k == 1 ? lo : 0x80) || x > (k == 1 ? hi : 0xBF))
            break;
        v = v << 6 | (x & 0x3F);
    }
    *c = v;
    if (k != size_t(len))
        *got = k == n ? ChsU8Got::cut : ChsU8Got::bad;
    return k;
}

// Decodes UTF-8 t[0, n) into the program's text at p.  With `more`, an
// unfinished sequence at the end is not decoded: *rest tells where it
// starts.  Answers the bytes written (at most 3 for each byte read: a stray
// byte becomes U+FFFD in UTF-8).
size_t ChsU8Run(const UInt8 *t, size_t n, SInt16 target, char *p, bool more, size_t *rest)
{
    char *const start = p;
    size_t i = 0;
    while (i < n) {
        if (t[i] < 0x80) {
            *p++ = char(t[i++]);
            continue;
        }
        UInt32 c = 0;
        ChsU8Got got;
        const size_t k = ChsU8Nxt(t + i, n - i, &c, &got);
        if (got == ChsU8Got::cut && more)
            break;  // the rest of the character comes with the next piece
        p += ChsPut(got == ChsU8Got::character ? c : kChsBad, target, p);
        i += k;
    }
    *rest = i;
    return size_t(p - start);
}

// Reads UCS-4LE characters from u[0, n) (whole characters) into p.
size_t ChsUcsRun(const char *u, size_t n, SInt16 target, char *p)
{
    char *const start = p;
    for (size_t i = 0; i + 4 <= n; i += 4) {
        const UInt32 c = UInt32(UInt8(u[i])) | UInt32(UInt8(u[i + 1])) << 8 | UInt32(UInt8(u[i + 2])) << 16 |
                         UInt32(UInt8(u[i + 3])) << 24;
        p += ChsPut(c, target, p);
    }
    return size_t(p - start);
}

// Converts through iconv: in[0, n) appended to *out; with `more`, an
// unfinished character at the end is answered in *rest (its start).
void ChsIcvRun(ChsCnv *cnv, const char *in, size_t n, bool more, size_t *rest, std::string *out)
{
    char ucs[4096];
    char *ip = const_cast<char *>(in);
    size_t il = n;
    for (;;) {
        char *op = ucs;
        size_t ol = sizeof ucs;
        const size_t r = iconv(cnv->cd, &ip, &il, &op, &ol);
        const int e = r == size_t(-1) ? errno : 0;
        const size_t got = size_t(op - ucs);
        const size_t at = out->size();
        out->resize(at + got + kChsPutMax);
        out->resize(at + ChsUcsRun(ucs, got, cnv->target, out->data() + at));
        if (e == E2BIG)
            continue;
        if (e == EILSEQ || (e == EINVAL && !more)) {
            // One replacement for the byte that cannot be read; the text goes on after it.
            char p[kChsPutMax];
            out->append(p, ChsPut(kChsBad, cnv->target, p));
            ip++;
            il--;
            if (e == EINVAL)
                il = 0;
            if (il > 0)
                continue;
        }
        break;
    }
    *rest = n - il;
}

bool ChsNamOk(const char *name, SInt32 length)
{
    if (!name || length <= 0 || length > kChsNamMax)
        return false;
    for (SInt32 i = 0; i < length; i++) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

bool ChsNamIs(const char *name, SInt32 length, const char *what)
{
    const SInt32 n = SInt32(std::strlen(what));
    if (n != length)
        return false;
    for (SInt32 i = 0; i < n; i++) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != what[i])
            return false;
    }
    return true;
}

// Names that mail uses and iconv knows under another.
const char *ChsAlias(const char *name, SInt32 length)
{
    static const struct {
        const char *mail;
        const char *iconv;
    } kAliases[] = {{"KS_C_5601-1987", "CP949"}, {"KS_C_5601", "CP949"}, {"X-GBK", "GBK"}, {"X-UNICODE-2-0-UTF-7", "UTF-7"},
                    {"UNICODE-1-1-UTF-7", "UTF-7"},
                    // The names python's email package writes in headers.
                    {"EUCGB2312_CN", "GB2312"}, {"BIG5_TW", "BIG5"}};
    for (const auto &a : kAliases)
        if (ChsNamIs(name, length, a.mail))
            return a.iconv;
    return nullptr;
}

}  // namespace

bool ChsIsUtf8(const char *name, SInt32 length)
{
    return name && (ChsNamIs(name, length, "UTF-8") || ChsNamIs(name, length, "UTF8"));
}

bool ChsTxtIssUtf8(const char *text, size_t n)
{
    if (!text)
        return false;
    const std::string_view view(text, n);
    bool wide = false;
    for (size_t i = 0; i < n;) {
        if (UInt8(text[i]) < 0x80) {
            i++;
            continue;
        }
        const size_t k = Utf8CharacterLength(view, i);
        if (k < 2)
            return false;
        wide = true;
        i += k;
    }
    return wide;
}

ChsCnv *ChsCnvOpn(const char *name, SInt32 length, SInt16 target)
{
    if (!ChsNamOk(name, length))
        return nullptr;
    ChsTblInit();
    iconv_t cd = iconv_t(-1);
    const bool utf8 = ChsIsUtf8(name, length);
    if (!utf8) {
        char buf[kChsNamMax + 1];
        const char *alias = ChsAlias(name, length);
        if (!alias) {
            std::memcpy(buf, name, size_t(length));
            buf[length] = 0;
            alias = buf;
        }
        cd = iconv_open("UCS-4LE", alias);
        if (cd == iconv_t(-1))
            return nullptr;
    }
    auto *cnv = static_cast<ChsCnv *>(std::calloc(1, sizeof(ChsCnv)));
    if (!cnv) {
        if (cd != iconv_t(-1))
            iconv_close(cd);
        return nullptr;
    }
    cnv->target = target == kChsTgtSjs || target == kChsTgtUtf ? target : SInt16(kChsTgtMac);
    cnv->utf8 = utf8;
    cnv->cd = cd;
    return cnv;
}

namespace {

// Converts in[0, n), keeping an unfinished character at the end when `more`.
void ChsCnvPiece(ChsCnv *cnv, const char *in, size_t n, bool more, std::string *out)
{
    size_t rest = 0;
    if (cnv->utf8) {
        const size_t at = out->size();
        out->resize(at + 3 * n + kChsPutMax);
        const size_t w = ChsU8Run(reinterpret_cast<const UInt8 *>(in), n, cnv->target, out->data() + at, more, &rest);
        out->resize(at + w);
    } else {
        ChsIcvRun(cnv, in, n, more, &rest, out);
    }
    cnv->kept = 0;
    if (rest < n && n - rest <= kChsKeep) {
        std::memcpy(cnv->keep, in + rest, n - rest);
        cnv->kept = n - rest;
    } else if (rest < n) {
        char p[kChsPutMax];
        out->append(p, ChsPut(kChsBad, cnv->target, p));  // no character is that long
    }
}

}  // namespace

void ChsCnvRun(ChsCnv *cnv, const char *in, size_t n, std::string *out)
{
    if (!cnv || !out || (!in && n))
        return;
    if (cnv->kept) {
        std::string joined(cnv->keep, cnv->kept);
        joined.append(in, n);
        cnv->kept = 0;
        ChsCnvPiece(cnv, joined.data(), joined.size(), true, out);
        return;
    }
    ChsCnvPiece(cnv, in, n, true, out);
}

void ChsCnvEnd(ChsCnv *cnv, std::string *out)
{
    if (!cnv || !out)
        return;
    if (cnv->kept) {
        char p[kChsPutMax];
        out->append(p, ChsPut(kChsBad, cnv->target, p));
        cnv->kept = 0;
    }
}

void ChsCnvCls(ChsCnv *cnv)
{
    if (!cnv)
        return;
    if (cnv->cd != iconv_t(-1))
        iconv_close(cnv->cd);
    std::free(cnv);
}

bool ChsCnvAll(const char *name, SInt32 length, SInt16 target, const char *in, size_t n, std::string *out)
{
    ChsCnv *cnv = ChsCnvOpn(name, length, target);
    if (!cnv)
        return false;
    ChsCnvPiece(cnv, in, n, false, out);
    ChsCnvEnd(cnv, out);
    ChsCnvCls(cnv);
    return true;
}

void ChsPutUni(UInt32 c, SInt16 target, std::string *out)
{
    if (!out)
        return;
    ChsTblInit();
    char p[kChsPutMax];
    out->append(p, ChsPut(c, target, p));
}

bool ChsCnvBck(const char *name, SInt32 length, SInt16 source, const char *in, size_t n, std::string *out)
{
    if (!ChsNamOk(name, length))
        return false;
    char buf[kChsNamMax + 1];
    const char *alias = ChsAlias(name, length);
    if (!alias) {
        std::memcpy(buf, name, size_t(length));
        buf[length] = 0;
        alias = buf;
    }
    // Either script's text goes through its own table (as UTF-8), the one
    // its characters were read in through, not iconv's Mac Roman or CP932.
    const std::string utf8 = source == kChsTgtSjs ? JapaneseTextToUtf8(std::string_view(in, n), "?")
                                                  : RomanTextToUtf8(std::string_view(in, n));
    iconv_t cd = iconv_open(alias, "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    std::string result;
    char chunk[4096];
    char *ip = const_cast<char *>(utf8.data());
    size_t il = utf8.size();
    while (il > 0) {
        char *op = chunk;
        size_t ol = sizeof chunk;
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        result.append(chunk, size_t(op - chunk));
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        // A character the charset lacks, or a broken one: one mark for it.
        const size_t skip = Utf8CharacterLength(std::string_view(ip, il), 0);
        ip += skip;
        il -= skip;
        // The mark in the charset's own form (after a shift back, for one with shifts).
        char *mp = const_cast<char *>("?");
        size_t ml = 1;
        op = chunk;
        ol = sizeof chunk;
        if (iconv(cd, &mp, &ml, &op, &ol) == size_t(-1)) {
            iconv_close(cd);
            return false;
        }
        result.append(chunk, size_t(op - chunk));
    }
    char *op = chunk;
    size_t ol = sizeof chunk;
    iconv(cd, nullptr, nullptr, &op, &ol);
    result.append(chunk, size_t(op - chunk));
    iconv_close(cd);
    out->append(result);
    return true;
}

namespace {

void ChsU8TlyOne(ChsU8Tly *tally, UInt32 c)
{
    if (c < 0x80)
        return;
    const bool sjs = c <= 0xFFFF && (c == 0x3013 || ChsTbl(gChsSjs, c, ChsSjsLookUp, kChsGeta) != kChsGeta);
    const bool mac = c <= 0xFFFF && ChsTbl(gChsMac, c, ChsMacLookUp, kChsNone) != kChsNone;
    if (sjs && !mac)
        tally->sjsOnly++;
    else if (mac && !sjs)
        tally->macOnly++;
}

}  // namespace

void ChsU8TlyRun(ChsU8Tly *tally, const char *in, size_t n)
{
    if (!tally || (!in && n))
        return;
    ChsTblInit();
    std::string joined;
    const UInt8 *t = reinterpret_cast<const UInt8 *>(in);
    if (tally->kept) {
        joined.assign(reinterpret_cast<const char *>(tally->keep), tally->kept);
        joined.append(in, n);
        t = reinterpret_cast<const UInt8 *>(joined.data());
        n = joined.size();
        tally->kept = 0;
    }
    size_t i = 0;
    while (i < n) {
        UInt32 c = 0;
        ChsU8Got got;
        const size_t k = ChsU8Nxt(t + i, n - i, &c, &got);
        if (got == ChsU8Got::character)
            ChsU8TlyOne(tally, c);
        else if (got == ChsU8Got::bad)
            tally->bad++;
        else if (got == ChsU8Got::cut) {
            std::memcpy(tally->keep, t + i, k);  // the rest comes with the next piece
            tally->kept = UInt8(k);
        }
        i += k;
    }
}

bool ChsU8TlyIssSjs(const ChsU8Tly *tally) { return tally && tally->sjsOnly > tally->macOnly; }
