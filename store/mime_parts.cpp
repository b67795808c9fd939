// MIME look-ups over header text.
#include "store/mime_parts.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/charset_text.h"
#include "foundation/strings.h"
#include "foundation/text_utils.h"
#include "store/header_conversion.h"

const FleMsgTbl global_flemsg_cts_typ[24] = {
    {"text/plain", 0},
    {"text/html", 1},
    {"text/enriched", 2},
    {"text/", 3},
    {"multipart/mixed", 4},
    {"multipart/report", 4},
    {"multipart/related", 5},
    {"multipart/appledouble", 6},
    {"multipart/applesingle", 7},
    {"multipart/alternative", 8},
    {"multipart/", 4},
    {"image/jpeg", 9},
    {"image/pjpeg", 9},
    {"image/x-pict", 10},
    {"image/pict", 10},
    {"image/", 11},
    {"message/rfc822", 12},
    {"application/applefile", 13},
    {"application/octet-stream", 14},
    {"application/mac-binhex40", 15},
    {"application/", 16},
    {"audio/", 17},
    {"video/", 18},
    {"", 32767},
};

const FleMsgTbl global_flemsg_trs_enc[7] = {
    {"base64", 1}, {"x-uuencode", 2}, {"uuencode", 2}, {"7bit", 3}, {"8bit", 4}, {"quoted-printable", 5}, {"", 0},
};

namespace {

constexpr char kCR = 13;

// Case-insensitive search for sub within text[0, length); NULL when absent.
const char *FleMsgFndIsvSub(const char *text, SInt32 length, const char *sub)
{
    const SInt32 at = FleMsgFndIsv(text, 0, length, sub);
    return at < 0 ? nullptr : text + at;
}

// The end of the header field that starts at p: the first CR not followed by
// a blank or TAB, or the limit.
const char *FleMsgFldEndGet(const char *p, const char *limit)
{
    for (; p < limit; p++) {
        if (*p == kCR && (p + 1 >= limit || (p[1] != ' ' && p[1] != '\t')))
            return p;
    }
    return limit;
}

// The first row of the table whose text occurs in the value.
SInt16 FleMsgTblFndRow(const FleMsgTbl *table, const char *value, SInt32 length, SInt16 none)
{
    for (const FleMsgTbl *row = table; row->text[0]; row++) {
        if (FleMsgFndIsvSub(value, length, row->text))
            return row->code;
    }
    return none;
}

// Whether `name` occurs in text[0, length) as a whole name, not as the
// start of a longer one ("iso-8859-1" is not in "iso-8859-15").
const char *FleMsgFndIsvNam(const char *text, SInt32 length, const char *name)
{
    const SInt32 n = SInt32(std::strlen(name));
    for (SInt32 at = 0; (at = FleMsgFndIsv(text, at, length, name)) >= 0; at++)
        if (at + n >= length || !std::isalnum(UInt8(text[at + n])))
            return text + at;
    return nullptr;
}

// A parameter's value by TxtPikNam: [*start, *end) within the text, an
// unquoted value also ending at ';'.  false when absent.
bool FleMsgPrmVal(const char *text, SInt32 length, const char *key, const char **start, const char **end)
{
    Boolean quoted = 0;
    TxtPikNam(text, key, length, start, end, &quoted);
    if (!*start)
        return false;
    if (!*end)
        *end = FleMsgFldEndGet(*start, text + length);
    if (!quoted) {
        for (const char *p = *start; p < *end; p++) {
            if (*p == ';') {
                *end = p;
                break;
            }
        }
    }
    return *end >= *start;
}

OSType FleMsgOstPrm(const char *text, SInt32 length, const char *key)
{
    const char *s;
    const char *e;
    if (!FleMsgPrmVal(text, length, key, &s, &e) || e - s != 8)
        return FOUR_CHAR_CODE("????");
    char hex[9];
    std::memcpy(hex, s, 8);
    hex[8] = 0;
    return TxtDecHexTooOst(hex);
}

char global_flemsg_fln[kFleMsgFlnCap];

}  // namespace

SInt16 FleMsgAnaPrtTyp(const char *text, SInt32 length, UInt8 valueGiven, SInt16 *charset)
{
    if (charset)
        *charset = kCstNon;
    if (!text || length <= 0)
        return 0;
    const char *limit = text + length;
    const char *value = text;
    if (!valueGiven) {
        const char *last = nullptr;
        for (const char *p = text; (p = FleMsgFndIsvSub(p, SInt32(limit - p), "content-type:")); p++)
            last = p;
        if (!last)
            return 0;
        value = last + 13;
    }
    if (charset) {
        const SInt32 rest = SInt32(limit - value);
        if (FleMsgFndIsvNam(value, rest, "iso-8859-1"))
            *charset = kCstLtn;
        else if (FleMsgFndIsvSub(value, rest, "iso-2022-jp"))
            *charset = kCstJis;
        else if (FleMsgFndIsvSub(value, rest, "euc-jp"))
            *charset = kCstEuc;
        else if (FleMsgFndIsvSub(value, rest, "shift_jis") || FleMsgFndIsvSub(value, rest, "shift-jis") ||
                 FleMsgFndIsvSub(value, rest, "windows-31j") || FleMsgFndIsvSub(value, rest, "sjis"))
            *charset = kCstSjs;
        else if (char name[kFleMsgCstCap]; FleMsgAnaPrtCst(value, rest, 1, name) > 0)
            *charset = kCstOth;
    }
    const char *end = FleMsgFldEndGet(value, limit);
    for (const char *p = value; p < end; p++) {
        if (*p == ';') {
            end = p;
            break;
        }
    }
    return FleMsgTblFndRow(global_flemsg_cts_typ, value, SInt32(end - value), 0);
}

SInt32 FleMsgAnaPrtCst(const char *text, SInt32 length, UInt8 valueGiven, char name[kFleMsgCstCap])
{
    name[0] = 0;
    if (!text || length <= 0)
        return 0;
    const char *value = text;
    if (!valueGiven) {
        SInt32 last = -1;
        for (SInt32 at = 0; (at = FleMsgFndIsv(text, at, length, "content-type:")) >= 0; at++)
            last = at;
        if (last < 0)
            return 0;
        value = text + last + 13;
        length -= last + 13;
    }
    const char *end = FleMsgFldEndGet(value, value + length);
    const char *s;
    const char *e;
    if (!FleMsgPrmVal(value, SInt32(end - value), "charset", &s, &e))
        return 0;
    while (s < e && (*s == ' ' || *s == '\t'))
        s++;
    while (e > s && (e[-1] == ' ' || e[-1] == '\t'))
        e--;
    const SInt32 n = SInt32(e - s);
    if (n <= 0 || n >= kFleMsgCstCap)
        return 0;
    // Plain ASCII is no charset to convert: stray 8-bit bytes in it are
    // guessed at as in text without a charset.
    static const char *const kAscii[] = {"us-ascii", "ascii", "ansi_x3.4-1968"};
    for (const char *a : kAscii)
        if (SInt32(std::strlen(a)) == n && FleMsgFndIsv(s, 0, n, a) == 0)
            return 0;
    std::memcpy(name, s, size_t(n));
    name[n] = 0;
    ChsCnv *probe = ChsCnvOpn(name, n, kChsTgtMac);
    if (!probe) {
        name[0] = 0;
        return 0;
    }
    ChsCnvCls(probe);
    return n;
}

SInt16 FleMsgAnaPrtEnc(const char *text, SInt32 length, UInt8 valueGiven)
{
    if (!text || length <= 0)
        return 0;
    const char *limit = text + length;
    const char *value = text;
    if (!valueGiven) {
        const char *p = FleMsgFndIsvSub(text, length, "content-transfer-encoding:");
        if (!p)
            return 0;
        value = p + 26;
    }
    const char *end = value;
    while (end < limit && *end != kCR)
        end++;
    return FleMsgTblFndRow(global_flemsg_trs_enc, value, SInt32(end - value), 0);
}

const char *FleMsgAnaPrtFln(const char *header, SInt32 length, OSType *creator, OSType *type)
{
    if (creator)
        *creator = FOUR_CHAR_CODE("????");
    if (type)
        *type = FOUR_CHAR_CODE("????");
    if (!header || length <= 0)
        return nullptr;
    if (creator)
        *creator = FleMsgOstPrm(header, length, "mac-creator");
    if (type)
        *type = FleMsgOstPrm(header, length, "mac-type");
    const char *s;
    const char *e;
    if (!FleMsgPrmVal(header, length, "filename", &s, &e) && !FleMsgPrmVal(header, length, "name", &s, &e))
        return nullptr;
    // Copy, dropping every CR with the blanks after it (a folded value).
    SInt32 n = 0;
    for (const char *p = s; p < e && n < kFleMsgFlnCap - 1;) {
        if (*p == kCR) {
            p++;
            while (p < e && (*p == ' ' || *p == '\t'))
                p++;
            continue;
        }
        global_flemsg_fln[n++] = *p++;
    }
    global_flemsg_fln[n] = 0;
    FleMsgParCnvHedCap(&n, global_flemsg_fln, kFleMsgFlnCap);
    return global_flemsg_fln;
}

char *FleMsgAnaPrtBnd(const char *header, SInt32 length)
{
    const char *s;
    const char *e;
    if (!header || length <= 0)
        return nullptr;
    // The extended form boundary*=charset'language'value (RFC 2231) names
    // the same boundary, its value percent-encoded.
    bool extended = false;
    if (!FleMsgPrmVal(header, length, "boundary", &s, &e)) {
        if (!FleMsgPrmVal(header, length, "boundary*", &s, &e))
            return nullptr;
        extended = true;
        for (int quotes = 0; quotes < 2; quotes++) {
            const char *q = static_cast<const char *>(std::memchr(s, '\'', size_t(e - s)));
            if (!q)
                break;
            s = q + 1;
        }
    }
    char *out = static_cast<char *>(std::malloc(size_t(e - s) + 3));
    if (!out)
        return nullptr;
    out[0] = '-';
    out[1] = '-';
    size_t n = 2;
    for (const char *p = s; p < e; p++) {
        if (extended && *p == '%' && e - p >= 3 && std::isxdigit(UInt8(p[1])) && std::isxdigit(UInt8(p[2]))) {
            out[n++] = char(TxtDecHexTooChr(p[1], p[2]));
            p += 2;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = 0;
    return out;
}

bool FleMsgAnaPrtInl(const char *text, SInt32 length, UInt8 valueGiven)
{
    if (!text || length <= 0)
        return false;
    const char *limit = text + length;
    const char *value = text;
    if (!valueGiven) {
        const char *p = FleMsgFndIsvSub(text, length, "content-disposition:");
        if (!p)
            return false;
        value = p + 20;
    }
    const char *end = value;
    while (end < limit && *end != kCR)
        end++;
    return FleMsgFndIsvSub(value, SInt32(end - value), "inline") != nullptr;
}
