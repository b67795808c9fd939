// MIME look-ups over header text.
#include "store/mime_parts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/charset_text.h"
#include "foundation/encoded_words.h"
#include "foundation/strings.h"
#include "foundation/text_utils.h"
#include "platform/files/file_names.h"
#include "store/header_conversion.h"
#include "store/preferences.h"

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

// White space in a field value: blanks and the line ends of folds.
bool FleMsgIssSpc(char c) { return c == ' ' || c == '\t' || c == kCR || c == '\n'; }

// The field value [s, e) with its comments each made one blank: text in
// parentheses (nested, with backslash escapes) outside quoted strings, where
// a comment may stand: before a name or a value, after a value or a blank.
// A '(' right after a character of an unquoted value is that value's own
// ("report(1).pdf", as mailers write names unquoted).  A comment left open
// runs to the end of the value.
std::string FleMsgRmkDrp(const char *s, const char *e)
{
    std::string out;
    out.reserve(size_t(e - s));
    bool quoted = false;
    int depth = 0;
    for (const char *p = s; p < e; p++) {
        const char c = *p;
        if (depth > 0) {
            if (c == '\\' && p + 1 < e)
                p++;
            else if (c == '(')
                depth++;
            else if (c == ')' && --depth == 0)
                out.push_back(' ');
            continue;
        }
        if (quoted) {
            out.push_back(c);
            if (c == '\\' && p + 1 < e)
                out.push_back(*++p);
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '(') {
            const char before = out.empty() ? ' ' : out.back();
            const bool inValue = !FleMsgIssSpc(before) && before != '=' && before != ';' && before != '"' &&
                                 before != ':';
            if (!inValue) {
                depth = 1;
                continue;
            }
        }
        if (c == '"')
            quoted = true;
        out.push_back(c);
    }
    if (depth > 0)
        out.push_back(' ');
    return out;
}

// One parameter of a field value, as it stands: name=value, the value
// without its quotes.
struct FleMsgPrm {
    const char *name;
    SInt32 nameLength;
    const char *value;
    SInt32 valueLength;
    bool quoted;
};

// The next parameter of the field value [*at, end) and the position after
// it.  A value runs to the next ';' outside double quotes, blanks around the
// name and the value trimmed; pieces without '=' (the media type, the
// disposition) are passed over.  false at the end.
bool FleMsgPrmNxt(const char **at, const char *end, FleMsgPrm *prm)
{
    while (*at < end) {
        const char *piece = *at;
        const char *stop = piece;
        bool inQuote = false;
        for (; stop < end; stop++) {
            if (inQuote && *stop == '\\' && stop + 1 < end)
                stop++;
            else if (*stop == '"')
                inQuote = !inQuote;
            else if (*stop == ';' && !inQuote)
                break;
        }
        *at = stop < end ? stop + 1 : end;
        const char *eq = static_cast<const char *>(std::memchr(piece, '=', size_t(stop - piece)));
        if (!eq)
            continue;
        const char *ns = piece;
        const char *ne = eq;
        while (ns < ne && FleMsgIssSpc(*ns))
            ns++;
        while (ne > ns && FleMsgIssSpc(ne[-1]))
            ne--;
        const char *vs = eq + 1;
        const char *ve = stop;
        while (vs < ve && FleMsgIssSpc(*vs))
            vs++;
        while (ve > vs && FleMsgIssSpc(ve[-1]))
            ve--;
        if (ns == ne)
            continue;
        prm->quoted = vs < ve && *vs == '"';
        if (prm->quoted) {
            vs++;
            // The value ends at its closing quote (at the piece's end when
            // that is missing).
            const char *q = vs;
            while (q < ve && *q != '"')
                q += *q == '\\' && q + 1 < ve ? 2 : 1;
            ve = q < ve ? q : ve;
        }
        *prm = FleMsgPrm{ns, SInt32(ne - ns), vs, SInt32(ve - vs), prm->quoted};
        return true;
    }
    return false;
}

// Appends a value's bytes: a quoted one loses its backslash escapes, and a
// folded one the line break with the blanks after it.
void FleMsgPrmCat(const FleMsgPrm &prm, std::string *out)
{
    const char *e = prm.value + prm.valueLength;
    for (const char *p = prm.value; p < e; p++) {
        if (*p == kCR || *p == '\n') {
            while (p + 1 < e && FleMsgIssSpc(p[1]))
                p++;
            continue;
        }
        if (prm.quoted && *p == '\\' && p + 1 < e)
            p++;
        out->push_back(*p);
    }
}

// Sections of an RFC 2231 value that are read: more would be a name longer
// than any buffer here holds.
constexpr SInt32 kFleMsgSecMax = 256;

// The value of parameter `key` in the field value [value, end).  The
// RFC 2231 forms (key*, key*0, key*0*, key*1 ...) win over the plain key=;
// their sections are joined in number order (a missing one is passed over),
// those marked with '*' percent-decoded, and the charset'language' head of
// the first one goes to *charset.  The plain form answers its first
// occurrence.  0 when absent, 1 for a plain value, 2 for an RFC 2231 one.
int FleMsgPrmGet(const char *rawValue, const char *rawEnd, const char *key, std::string *bytes, std::string *charset)
{
    bytes->clear();
    charset->clear();
    const std::string clean = FleMsgRmkDrp(rawValue, rawEnd);
    const char *value = clean.data();
    const char *end = value + clean.size();
    const SInt32 keyLength = SInt32(std::strlen(key));
    std::string plain;
    bool havePlain = false;
    struct Sec {
        SInt32 number;
        FleMsgPrm prm;
        bool encoded;
    };
    Sec secs[kFleMsgSecMax];
    SInt32 count = 0;
    FleMsgPrm prm;
    for (const char *at = value; FleMsgPrmNxt(&at, end, &prm);) {
        if (prm.nameLength < keyLength || FleMsgFndIsv(prm.name, 0, keyLength, key) != 0)
            continue;
        if (prm.nameLength == keyLength) {
            if (!havePlain)
                FleMsgPrmCat(prm, &plain);
            havePlain = true;
            continue;
        }
        const char *s = prm.name + keyLength;
        const char *e = prm.name + prm.nameLength;
        if (*s++ != '*')
            continue;
        SInt32 number = 0;
        bool encoded = true;
        if (s < e) {
            const char *digits = s;
            while (s < e && std::isdigit(UInt8(*s)) && s - digits < 4)
                number = number * 10 + (*s++ - '0');
            if (s == digits || (s < e && (*s != '*' || s + 1 != e)))
                continue;
            encoded = s < e;
        }
        bool seen = false;
        for (SInt32 i = 0; i < count; i++)
            seen = seen || secs[i].number == number;
        if (!seen && count < kFleMsgSecMax)
            secs[count++] = Sec{number, prm, encoded};
    }
    if (count == 0) {
        *bytes = plain;
        return havePlain ? 1 : 0;
    }
    // In number order (few sections: a simple selection).
    for (SInt32 i = 0; i < count; i++)
        for (SInt32 j = i + 1; j < count; j++)
            if (secs[j].number < secs[i].number)
                std::swap(secs[i], secs[j]);
    for (SInt32 i = 0; i < count; i++) {
        std::string piece;
        FleMsgPrmCat(secs[i].prm, &piece);
        size_t from = 0;
        if (i == 0 && secs[i].encoded) {
            const size_t q1 = piece.find('\'');
            const size_t q2 = q1 == std::string::npos ? q1 : piece.find('\'', q1 + 1);
            if (q2 != std::string::npos) {
                charset->assign(piece, 0, q1);
                from = q2 + 1;
            }
        }
        for (size_t k = from; k < piece.size(); k++) {
            const char c = piece[k];
            if (secs[i].encoded && c == '%' && k + 2 < piece.size() && std::isxdigit(UInt8(piece[k + 1])) && std::isxdigit(UInt8(piece[k + 2]))) {
                bytes->push_back(char(TxtDecHexTooChr(piece[k + 1], piece[k + 2])));
                k += 2;
            } else {
                bytes->push_back(c);
            }
        }
    }
    return 2;
}

// The Macintosh creator or type from `key` (or "x-" key) of the part's
// Content-Type, else of its Content-Disposition: exactly 8 hex digits, else
// '????'.
OSType FleMsgOstPrm(const char *header, SInt32 length, const char *key)
{
    static const char *const kFields[] = {"content-type", "content-disposition"};
    std::string bytes, charset;
    for (const char *field : kFields) {
        const char *s;
        const char *e;
        if (!FleMsgFldVal(header, length, field, field == kFields[0], &s, &e))
            continue;
        std::string xKey = std::string("x-") + key;
        if (!FleMsgPrmGet(s, e, key, &bytes, &charset) && !FleMsgPrmGet(s, e, xKey.c_str(), &bytes, &charset))
            continue;
        if (bytes.size() != 8)
            return FOUR_CHAR_CODE("????");
        return TxtDecHexTooOst(bytes.c_str());
    }
    return FOUR_CHAR_CODE("????");
}

// Whether a charset name is one of those that make text Japanese (the store
// keeps such a name in Shift_JIS in every set-up).
bool FleMsgCstIssJpn(const char *name, SInt32 length)
{
    return FleMsgFndIsv(name, 0, length, "iso-2022-jp") >= 0 || FleMsgFndIsv(name, 0, length, "euc-jp") >= 0 ||
           FleMsgFndIsv(name, 0, length, "shift_jis") >= 0 || FleMsgFndIsv(name, 0, length, "shift-jis") >= 0 ||
           FleMsgFndIsv(name, 0, length, "windows-31j") >= 0 || FleMsgFndIsv(name, 0, length, "sjis") >= 0 ||
           FleMsgFndIsv(name, 0, length, "cp932") >= 0;
}

// A charset parameter's value into name, when it names a charset iconv
// reads other than US-ASCII: its length, else 0 (name empty).
SInt32 FleMsgCstNam(const std::string &value, char name[kFleMsgCstCap])
{
    name[0] = 0;
    const SInt32 n = SInt32(value.size());
    if (n <= 0 || n >= kFleMsgCstCap)
        return 0;
    // Plain ASCII is no charset to convert: stray 8-bit bytes in it are
    // guessed at as in text without a charset.
    static const char *const kAscii[] = {"us-ascii", "ascii", "ansi_x3.4-1968"};
    for (const char *a : kAscii)
        if (SInt32(std::strlen(a)) == n && FleMsgFndIsv(value.data(), 0, n, a) == 0)
            return 0;
    ChsCnv *probe = ChsCnvOpn(value.data(), n, kChsTgtMac);
    if (!probe)
        return 0;
    ChsCnvCls(probe);
    std::memcpy(name, value.data(), size_t(n));
    name[n] = 0;
    return n;
}

// The charset code of a charset parameter's value.
SInt16 FleMsgCstCde(const std::string &name)
{
    const char *n = name.c_str();
    const SInt32 length = SInt32(name.size());
    if (FleMsgFndIsvNam(n, length, "iso-8859-1"))
        return kCstLtn;
    if (FleMsgFndIsvSub(n, length, "iso-2022-jp"))
        return kCstJis;
    if (FleMsgFndIsvSub(n, length, "euc-jp"))
        return kCstEuc;
    if (FleMsgFndIsvSub(n, length, "shift_jis") || FleMsgFndIsvSub(n, length, "shift-jis") ||
        FleMsgFndIsvSub(n, length, "windows-31j") || FleMsgFndIsvSub(n, length, "sjis"))
        return kCstSjs;
    char probe[kFleMsgCstCap];
    return FleMsgCstNam(name, probe) > 0 ? SInt16(kCstOth) : SInt16(kCstNon);
}

// The value of a Content-Type: [*start, *end), from a header block's last
// Content-Type field, or the text itself (to the end of its first field)
// when valueGiven.
bool FleMsgCtsVal(const char *text, SInt32 length, UInt8 valueGiven, const char **start, const char **end)
{
    if (valueGiven) {
        *start = text;
        *end = FleMsgFldEndGet(text, text + length);
        return true;
    }
    return FleMsgFldVal(text, length, "content-type", true, start, end);
}

char global_flemsg_fln[kFleMsgFlnCap];
char global_flemsg_fln_utf[kFleMsgFlnCap];

// The UTF-8 form of a plain parameter value made of RFC 2047 words (as
// some mailers name files): each word by its own charset, a blank run
// between two words dropped.  Empty when the value holds no word, a word
// of a charset iconv does not read, or a byte beyond ASCII outside words.
std::string FleMsgWrdUtf(const std::string &value)
{
    std::string out, gap;
    bool any = false, afterWord = false;
    for (size_t i = 0; i < value.size();) {
        MimWrd word;
        if (MimWrdPrs(value.data() + i, SInt32(value.size() - i), &word)) {
            std::string bytes(size_t(word.length), '\0');
            const SInt32 n = MimWrdDec(&word, bytes.data());
            std::string utf8;
            if (word.charsetLength <= 0 || word.charsetLength > 40 ||
                !ChsCnvAll(word.charset, word.charsetLength, kChsTgtUtf, bytes.data(), size_t(n > 0 ? n : 0), &utf8))
                return {};
            if (!afterWord)
                out += gap;
            gap.clear();
            out += utf8;
            any = afterWord = true;
            i += size_t(word.length);
            continue;
        }
        const char c = value[i++];
        if (UInt8(c) >= 0x80)
            return {};
        if (c == ' ' || c == '\t') {
            gap += c;
            continue;
        }
        out += gap;
        gap.clear();
        out += c;
        afterWord = false;
    }
    return any ? out + gap : std::string();
}

// Keeps a UTF-8 name as the real form of the last name read: a NUL, CR or
// LF in it would end it or split the line it is shown on, so each becomes a
// blank, as in a decoded header.
// A name made to fit kFleMsgFlnCap with its NUL.  One that is too long is
// cut between characters (of UTF-8, of Shift_JIS with twoByte, else of one
// byte each) before its extension (from its last '.' that is not its first
// byte, when at most 16 bytes follow it), which is kept.  A '/' or ':' in
// it is a character of the name like any other (a file made of it holds
// another in its place).
std::string FleMsgFlnFit(std::string name, bool utf8, bool twoByte)
{
    const size_t cap = kFleMsgFlnCap - 1;
    if (name.size() <= cap)
        return name;
    const size_t dot = name.find_last_of('.');
    const std::string extension =
        dot != std::string::npos && dot > 0 && name.size() - dot <= 16 ? name.substr(dot) : std::string();
    const size_t limit = cap - extension.size();
    const size_t head = utf8 ? files::Utf8CutLength(name, limit)
                             : size_t(FleMsgChrCut(name.data(), SInt32(name.size()), SInt32(limit), twoByte));
    return name.substr(0, head) + extension;
}

void FleMsgFlnUtfSet(std::string utf8)
{
    for (char &c : utf8)
        if (c == 0 || c == kCR || c == '\n')
            c = ' ';
    const std::string fit = FleMsgFlnFit(std::move(utf8), true, false);
    std::memcpy(global_flemsg_fln_utf, fit.data(), fit.size());
    global_flemsg_fln_utf[fit.size()] = 0;
}

}  // namespace

bool FleMsgFldVal(const char *header, SInt32 length, const char *name, bool last, const char **start, const char **end)
{
    *start = *end = nullptr;
    if (!header || length <= 0)
        return false;
    const SInt32 n = SInt32(std::strlen(name));
    const char *limit = header + length;
    const char *found = nullptr;
    for (const char *line = header; line < limit;) {
        if (limit - line > n && line[n] == ':' && FleMsgFndIsv(line, 0, n, name) == 0) {
            found = line + n + 1;
            if (!last)
                break;
        }
        const char *cr = static_cast<const char *>(std::memchr(line, kCR, size_t(limit - line)));
        if (!cr)
            break;
        line = cr + 1;
        if (line < limit && *line == '\n')
            line++;
    }
    if (!found)
        return false;
    *start = found;
    *end = FleMsgFldEndGet(found, limit);
    return true;
}

SInt16 FleMsgAnaPrtTyp(const char *text, SInt32 length, UInt8 valueGiven, SInt16 *charset)
{
    if (charset)
        *charset = kCstNon;
    if (!text || length <= 0)
        return 0;
    const char *value;
    const char *end;
    if (!FleMsgCtsVal(text, length, valueGiven, &value, &end))
        return 0;
    if (charset) {
        std::string name, unused;
        if (FleMsgPrmGet(value, end, "charset", &name, &unused))
            *charset = FleMsgCstCde(name);
    }
    const std::string clean = FleMsgRmkDrp(value, end);
    const size_t semi = clean.find(';');
    return FleMsgTblFndRow(global_flemsg_cts_typ, clean.data(), SInt32(semi == std::string::npos ? clean.size() : semi),
                           0);
}

SInt32 FleMsgAnaPrtCst(const char *text, SInt32 length, UInt8 valueGiven, char name[kFleMsgCstCap])
{
    name[0] = 0;
    if (!text || length <= 0)
        return 0;
    const char *value;
    const char *end;
    std::string bytes, unused;
    if (!FleMsgCtsVal(text, length, valueGiven, &value, &end) || !FleMsgPrmGet(value, end, "charset", &bytes, &unused))
        return 0;
    return FleMsgCstNam(bytes, name);
}

SInt16 FleMsgAnaPrtEnc(const char *text, SInt32 length, UInt8 valueGiven)
{
    if (!text || length <= 0)
        return 0;
    const char *limit = text + length;
    const char *value = text;
    const char *unused;
    if (!valueGiven && !FleMsgFldVal(text, length, "content-transfer-encoding", false, &value, &unused))
        return 0;
    const char *end = value;
    while (end < limit && *end != kCR)
        end++;
    const std::string clean = FleMsgRmkDrp(value, end);
    return FleMsgTblFndRow(global_flemsg_trs_enc, clean.data(), SInt32(clean.size()), 0);
}

const char *FleMsgAnaPrtFln(const char *header, SInt32 length, OSType *creator, OSType *type)
{
    if (creator)
        *creator = FOUR_CHAR_CODE("????");
    if (type)
        *type = FOUR_CHAR_CODE("????");
    global_flemsg_fln_utf[0] = 0;
    if (!header || length <= 0)
        return nullptr;
    if (creator)
        *creator = FleMsgOstPrm(header, length, "mac-creator");
    if (type)
        *type = FleMsgOstPrm(header, length, "mac-type");
    // As mail readers look: the disposition's filename, else the type's name.
    static const struct {
        const char *field;
        bool last;
        const char *key;
    } kPlaces[] = {{"content-disposition", false, "filename"}, {"content-type", true, "name"}};
    std::string bytes, charset;
    int form = 0;
    for (const auto &place : kPlaces) {
        const char *s;
        const char *e;
        if (FleMsgFldVal(header, length, place.field, place.last, &s, &e) &&
            (form = FleMsgPrmGet(s, e, place.key, &bytes, &charset)) != 0)
            break;
    }
    if (!form)
        return nullptr;
    if (form == 1) {
        // A name of RFC 2047 words keeps their real form too.
        const std::string words = FleMsgWrdUtf(bytes);
        if (!words.empty())
            FleMsgFlnUtfSet(words);
        // Converted whole, then made to fit: a long name keeps its end.
        std::string line(bytes.size() * 2 + kFleMsgFlnCap, '\0');
        SInt32 n = SInt32(bytes.size());
        std::memcpy(line.data(), bytes.data(), bytes.size());
        FleMsgParCnvHedCap(&n, line.data(), SInt32(line.size()));
        line.resize(size_t(n));
        const std::string fit = FleMsgFlnFit(std::move(line), false, FleTxtCstGet() == kPrfChrJpn);
        std::memcpy(global_flemsg_fln, fit.data(), fit.size());
        global_flemsg_fln[fit.size()] = 0;
        return global_flemsg_fln;
    }
    // An RFC 2231 name: its bytes in the charset it names (UTF-8 when it
    // names none, or one iconv does not read), to UTF-8 and to the store's
    // text, which is Shift_JIS in a Japanese set-up or for a Japanese
    // charset, as for a header line.
    const SInt32 cn = SInt32(charset.size());
    const bool known = cn > 0 && cn <= 40 && [&] {
        ChsCnv *probe = ChsCnvOpn(charset.data(), cn, kChsTgtMac);
        ChsCnvCls(probe);
        return probe != nullptr;
    }();
    if (!known)
        charset = "UTF-8";
    std::string utf8, text;
    if (!ChsCnvAll(charset.data(), SInt32(charset.size()), kChsTgtUtf, bytes.data(), bytes.size(), &utf8))
        return nullptr;
    const bool japanese = FleTxtCstGet() == kPrfChrJpn || FleMsgCstIssJpn(charset.data(), SInt32(charset.size()));
    (void)ChsCnvAll("UTF-8", 5, japanese ? kChsTgtSjs : kChsTgtMac, utf8.data(), utf8.size(), &text);
    // A NUL, CR or LF in a name would end it or split the line it is shown
    // on: each becomes a blank, as in a decoded header.
    for (char &c : text)
        if (c == 0 || c == kCR || c == '\n')
            c = ' ';
    FleMsgFlnUtfSet(utf8);
    const std::string fit = FleMsgFlnFit(std::move(text), false, japanese);
    std::memcpy(global_flemsg_fln, fit.data(), fit.size());
    global_flemsg_fln[fit.size()] = 0;
    return global_flemsg_fln;
}

const char *FleMsgAnaPrtFlnUtf() { return global_flemsg_fln_utf[0] ? global_flemsg_fln_utf : nullptr; }

char *FleMsgAnaPrtBnd(const char *header, SInt32 length)
{
    const char *s;
    const char *e;
    std::string bytes, charset;
    if (!FleMsgFldVal(header, length, "content-type", true, &s, &e) || !FleMsgPrmGet(s, e, "boundary", &bytes, &charset))
        return nullptr;
    // Blanks that end the value are no part of it (delimiter lines may carry
    // blanks after the boundary anyway).
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.pop_back();
    char *out = static_cast<char *>(std::malloc(bytes.size() + 3));
    if (!out)
        return nullptr;
    out[0] = '-';
    out[1] = '-';
    std::memcpy(out + 2, bytes.data(), bytes.size());
    out[bytes.size() + 2] = 0;
    return out;
}

bool FleMsgAnaPrtInl(const char *text, SInt32 length, UInt8 valueGiven)
{
    if (!text || length <= 0)
        return false;
    const char *value = text;
    const char *end = text + length;
    if (!valueGiven && !FleMsgFldVal(text, length, "content-disposition", false, &value, &end))
        return false;
    // The disposition itself: the first word of the value.
    const std::string clean = FleMsgRmkDrp(value, end);
    const char *word = clean.data();
    const char *limit = word + clean.size();
    while (word < limit && FleMsgIssSpc(*word))
        word++;
    const char *stop = word;
    while (stop < limit && *stop != ';' && !FleMsgIssSpc(*stop))
        stop++;
    return stop - word == 6 && FleMsgFndIsv(word, 0, 6, "inline") == 0;
}
