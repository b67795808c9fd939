// Header lines into the Mac character set.
#include "store/header_conversion.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/charset_text.h"
#include "foundation/encoded_words.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/text_utils.h"
#include "store/preferences.h"

namespace {

// The charset an opener declares, which its decoded bytes are converted from
// (kOth: any other charset iconv reads, kAsc: US-ASCII, whose stray 8-bit
// bytes are guessed at as plain text's are).
enum class FleMsgSrc { kJis, kSjs, kEuc, kLtn, kOth, kAsc };

struct FleMsgOpn {
    const char *opener;
    SInt16 kind;
    FleMsgSrc src;
};

// Searched in this order; the first opener present decides the line's kind
// and how the text between its words is converted.  The EUC-JP and
// Shift_JIS Q openers come last so that they never change which of the
// others wins.
constexpr FleMsgOpn kOpeners[] = {
    {"=?ISO-2022-JP?B?", kHedMimJisB, FleMsgSrc::kJis}, {"=?Shift_Jis?B?", kHedMimJisB, FleMsgSrc::kSjs},
    {"=?ISO-8859-1?B?", kHedMimLtnB, FleMsgSrc::kLtn},  {"=?ISO-2022-JP?Q?", kHedMimJisQ, FleMsgSrc::kJis},
    {"=?ISO-8859-1?Q?", kHedMimLtnQ, FleMsgSrc::kLtn},  {"=?EUC-JP?B?", kHedMimJisB, FleMsgSrc::kEuc},
    {"=?Shift_Jis?Q?", kHedMimJisQ, FleMsgSrc::kSjs},   {"=?EUC-JP?Q?", kHedMimJisQ, FleMsgSrc::kEuc},
};

const FleMsgOpn *FleMsgOpnFndFst(const char *text, SInt32 length)
{
    for (const FleMsgOpn &o : kOpeners)
        if (FleMsgFndIsv(text, 0, length, o.opener) >= 0)
            return &o;
    return nullptr;
}

bool FleMsgIsLwsChr(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool FleMsgNamIssEqu(const char *a, SInt32 an, const char *b, SInt32 bn)
{
    if (an != bn)
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (SInt32 i = 0; i < an; i++)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

SInt16 FleMsgTgtGet() { return FleTxtCstGet() == kPrfChrJpn ? kChsTgtSjs : kChsTgtMac; }

bool FleMsgSrcIssKnj(FleMsgSrc src) { return src == FleMsgSrc::kJis || src == FleMsgSrc::kSjs || src == FleMsgSrc::kEuc; }

// Undecided 8-bit text in the line's text, appended: Japanese by detection,
// else Latin-1 byte by byte.
void FleMsgCnvUnk(char *text, SInt32 n, SInt16 target, std::string *out)
{
    if (target == kChsTgtSjs) {
        FleMsgCnvKnjApp(text, n, kKnjCdeNon, out);
        return;
    }
    LtnMapLtnTooMacPtr(text, n);
    out->append(text, size_t(n));
}

// Latin-1 text appended in the line's text (Shift_JIS has no place for most
// of it: those characters become its replacement mark).
void FleMsgCnvLtn(char *text, SInt32 n, SInt16 target, std::string *out)
{
    // Without the set-up's Latin-1 table (a Japanese set-up decoding a line
    // to Mac Roman) iconv converts it.
    if ((target == kChsTgtSjs || !gLatin1ToMacTable) && ChsCnvAll("ISO-8859-1", 10, target, text, size_t(n), out))
        return;
    LtnMapLtnTooMacPtr(text, n);
    out->append(text, size_t(n));
}

// Every byte of Shift_JIS text that is no character (a lead byte without
// its trail byte, 0x80, 0xA0, 0xFD-0xFF) becomes the replacement mark.
void FleMsgSjsChk(std::string *text)
{
    std::string out;
    for (size_t i = 0; i < text->size();) {
        const UInt8 b = UInt8((*text)[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            out += char(b);
            i++;
            continue;
        }
        const UInt8 t = i + 1 < text->size() ? UInt8((*text)[i + 1]) : 0;
        if (IsShiftJISLeadByte(b) && ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) {
            out += char(b);
            out += char(t);
            i += 2;
            continue;
        }
        ChsPutUni(0xFFFD, kChsTgtSjs, &out);
        i++;
    }
    text->swap(out);
}

// The source a word's charset names.  false when nothing here reads it.
bool FleMsgWrdSrcGet(const MimWrd &w, FleMsgSrc *src)
{
    static const struct {
        const char *name;
        FleMsgSrc src;
    } kNames[] = {{"ISO-2022-JP", FleMsgSrc::kJis}, {"Shift_JIS", FleMsgSrc::kSjs}, {"EUC-JP", FleMsgSrc::kEuc},
                  {"ISO-8859-1", FleMsgSrc::kLtn},  {"US-ASCII", FleMsgSrc::kAsc}};
    for (const auto &n : kNames) {
        if (FleMsgNamIssEqu(w.charset, w.charsetLength, n.name, SInt32(std::strlen(n.name)))) {
            *src = n.src;
            return true;
        }
    }
    ChsCnv *probe = ChsCnvOpn(w.charset, w.charsetLength, kChsTgtMac);
    ChsCnvCls(probe);
    *src = FleMsgSrc::kOth;
    return probe != nullptr;
}

// Converts a run of decoded bytes from the charset its words declared to
// the line's text (`target`; Shift_JIS whenever the run is Japanese) and
// appends the result.  ISO-2022-JP starts and ends the run in its one-byte
// state, so a word that forgets its closing escape does not carry two-byte
// mode into the text after it; a character cut off at the run's end becomes
// one geta mark.
void FleMsgCnvWrdRun(char *run, SInt32 n, FleMsgSrc src, const MimWrd &word, SInt16 target, std::string *out)
{
    if (n <= 0)
        return;
    switch (src) {
    case FleMsgSrc::kLtn: FleMsgCnvLtn(run, n, target, out); return;
    case FleMsgSrc::kSjs: break;
    case FleMsgSrc::kOth:
        if (ChsCnvAll(word.charset, word.charsetLength, target, run, size_t(n), out))
            return;
        break;
    case FleMsgSrc::kAsc: FleMsgCnvUnk(run, n, target, out); return;
    case FleMsgSrc::kJis:
    case FleMsgSrc::kEuc: FleMsgCnvKnjApp(run, n, src == FleMsgSrc::kJis ? kKnjCdeJis : kKnjCdeEuc, out); return;
    }
    out->append(run, size_t(n));
}

// Plain header text between the words, converted by the line's kind to the
// line's text: Japanese kinds by detection, Latin-1 kinds from ISO-8859-1,
// and a line of other words as a line without words.
void FleMsgCnvPlnTxt(char *text, SInt32 n, SInt16 kind, SInt16 target, std::string *out)
{
    if (n <= 0)
        return;
    if (kind == kHedMimLtnB || kind == kHedMimLtnQ) {
        FleMsgCnvLtn(text, n, target, out);
        return;
    }
    if (kind == kHedMimOth)
        FleMsgCnvUnk(text, n, target, out);
    else
        FleMsgCnvKnjApp(text, n, kKnjCdeNon, out);
}

// The next whole encoded word at or after `from` that this walk decodes:
// without convert, only words of the opener o; with it, every word of a
// charset something here reads.  -1 when there is none.
SInt32 FleMsgNxtWrdFnd(const char *text, SInt32 from, SInt32 length, const FleMsgOpn *o, bool convert, MimWrd *word,
                       FleMsgSrc *src)
{
    if (!convert) {
        const SInt32 on = SInt32(std::strlen(o->opener));
        for (SInt32 pos = from; (pos = FleMsgFndIsv(text, pos, length, o->opener)) >= 0; pos += on)
            if (MimWrdPrs(text + pos, length - pos, word)) {
                *src = o->src;
                return pos;
            }
        return -1;
    }
    for (SInt32 pos = from; (pos = FleMsgFndIsv(text, pos, length, "=?")) >= 0; pos += 2)
        if (MimWrdPrs(text + pos, length - pos, word) && FleMsgWrdSrcGet(*word, src))
            return pos;
    return -1;
}

// Decodes the line's words into *out, with the white space that only
// separates two of them dropped, so that bytes of one character split across
// adjacent words join again.  Without convert only the words of opener o are
// decoded and everything is left as decoded; with convert, every word of a
// charset read here is, each run of adjacent words of one charset converted
// from it and the text between by `kind`, all of it to `target`.  A word
// that is not whole stays as written.  CR, LF and NUL bytes that words bring
// in become blanks.
void FleMsgDecWrdAll(const char *text, SInt32 length, const FleMsgOpn *o, SInt16 kind, bool convert, SInt16 target,
                     std::string *out)
{
    std::string plainCopy;
    std::string run;
    SInt32 plain = 0;  // start of the text not yet written
    MimWrd word;
    FleMsgSrc src = FleMsgSrc::kAsc;
    SInt32 pos = FleMsgNxtWrdFnd(text, 0, length, o, convert, &word, &src);
    bool afterWord = false;
    while (pos >= 0) {
        // The text before the run, unless it only separates it from the last one.
        SInt32 k = plain;
        while (k < pos && FleMsgIsLwsChr(text[k]))
            k++;
        if (!(afterWord && k == pos)) {
            plainCopy.assign(text + plain, size_t(pos - plain));
            if (convert)
                FleMsgCnvPlnTxt(plainCopy.data(), SInt32(plainCopy.size()), kind, target, out);
            else
                out->append(plainCopy);
        }
        // The run: this word and every one of the same charset after white space.
        run.clear();
        const MimWrd first = word;
        const FleMsgSrc runSrc = src;
        SInt32 next = -1;
        for (;;) {
            const size_t at = run.size();
            run.resize(at + size_t(word.payloadLength) + 1);
            run.resize(at + size_t(MimWrdDec(&word, run.data() + at)));
            pos += word.length;
            SInt32 n = pos;
            while (n < length && FleMsgIsLwsChr(text[n]))
                n++;
            MimWrd following;
            FleMsgSrc fsrc = FleMsgSrc::kAsc;
            next = FleMsgNxtWrdFnd(text, pos, length, o, convert, &following, &fsrc);
            if (next != n || n == pos || fsrc != runSrc ||
                !FleMsgNamIssEqu(following.charset, following.charsetLength, first.charset, first.charsetLength))
                break;
            word = following;
            pos = n;
        }
        const size_t at = out->size();
        if (convert)
            FleMsgCnvWrdRun(run.data(), SInt32(run.size()), runSrc, first, target, out);
        else
            out->append(run);
        for (size_t i = at; i < out->size(); i++)
            if ((*out)[i] == '\r' || (*out)[i] == '\n' || (*out)[i] == 0)
                (*out)[i] = ' ';
        plain = pos;
        afterWord = true;
        if (next >= 0) {
            // The next word was found while looking for a follower.
            FleMsgNxtWrdFnd(text, next, length, o, convert, &word, &src);
        }
        pos = next;
    }
    plainCopy.assign(text + plain, size_t(length - plain));
    if (convert)
        FleMsgCnvPlnTxt(plainCopy.data(), SInt32(plainCopy.size()), kind, target, out);
    else
        out->append(plainCopy);
}

// Decodes (and with convert, converts) the line in place within `capacity`
// bytes (its NUL included); answers the new length, *kind the kind of its
// words.  With `japanese` the line is Shift_JIS whatever its words; with
// `roman` a line without Japanese words is Mac Roman in any set-up.
SInt32 FleMsgParHedDec(char *text, SInt32 length, SInt32 capacity, SInt16 *kind, bool convert, bool japanese,
                       bool roman = false)
{
    if (kind)
        *kind = kHedMimNon;
    if (!text || length <= 0)
        return length < 0 ? 0 : length;
    const FleMsgOpn *o = FleMsgOpnFndFst(text, length);
    MimWrd probe;
    FleMsgSrc src;
    SInt16 k = o ? o->kind : SInt16(kHedMimNon);
    if (!o) {
        if (!convert || FleMsgNxtWrdFnd(text, 0, length, nullptr, true, &probe, &src) < 0)
            return length;
        k = kHedMimOth;
    }
    if (kind)
        *kind = k;
    // A line of a Japanese kind or with Japanese words is Japanese text,
    // which the store keeps in Shift_JIS in any set-up; everything else in
    // it is converted to that too, so that no byte of another charset stands
    // in it.
    SInt16 target = japanese || k == kHedMimJisB || k == kHedMimJisQ ? SInt16(kChsTgtSjs)
                    : roman                                          ? SInt16(kChsTgtMac)
                                                                     : FleMsgTgtGet();
    for (SInt32 at = 0; convert && target != kChsTgtSjs &&
                        (at = FleMsgNxtWrdFnd(text, at, length, nullptr, true, &probe, &src)) >= 0;
         at += probe.length)
        if (FleMsgSrcIssKnj(src))
            target = kChsTgtSjs;
    std::string out;
    FleMsgDecWrdAll(text, length, o, k, convert, target, &out);
    if (convert && target == kChsTgtSjs)
        FleMsgSjsChk(&out);
    const SInt32 n = FleMsgChrCut(out.data(), SInt32(out.size()), capacity - 1, target == kChsTgtSjs);
    std::memcpy(text, out.data(), size_t(n));
    text[n] = 0;
    return n;
}

}  // namespace

SInt32 FleMsgChrCut(const char *text, SInt32 length, SInt32 limit, bool twoByte)
{
    if (length <= limit)
        return length;
    if (!twoByte)
        return limit;
    SInt32 i = 0;
    while (i < limit) {
        const SInt32 n = TxtChrLen(text, i, length, true);
        if (i + n > limit)
            break;
        i += n;
    }
    return i;
}

SInt32 FleMsgFndIsv(const char *text, SInt32 from, SInt32 length, const char *sub)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const SInt32 n = SInt32(std::strlen(sub));
    for (SInt32 i = from < 0 ? 0 : from; i + n <= length; i++) {
        SInt32 k = 0;
        while (k < n && lower(text[i + k]) == lower(sub[k]))
            k++;
        if (k == n)
            return i;
    }
    return -1;
}

UInt16 FleTxtCstGet() { return global_prf && global_prf->charset == kPrfChrJpn ? kPrfChrJpn : kPrfChrLt1; }

SInt32 FleMsgParHedMim(char *text, SInt32 length, SInt16 *kind)
{
    return FleMsgParHedDec(text, length, length + 1, kind, false, false);
}

void FleMsgParCnvCst(SInt32 *length, char *text, SInt32 capacity, SInt16 code)
{
    if (!length || !text || *length <= 0 || (code != kKnjCdeJis && code != kKnjCdeEuc))
        return;
    const SInt32 n = KnjCnvTxt(text, *length, capacity - 1 > *length ? capacity - 1 : *length, code);
    text[n] = 0;
    *length = n;
}

void FleMsgParCnvKnj(SInt32 *length, char *text, SInt32 capacity)
{
    if (!length || !text || *length <= 0)
        return;
    FleMsgParCnvCst(length, text, capacity, KnjGetCde(text, *length, nullptr, nullptr));
}

void FleMsgCnvKnjApp(const char *text, SInt32 length, SInt16 code, std::string *out)
{
    if (length <= 0)
        return;
    if (code == kKnjCdeNon)
        code = KnjGetCde(text, length, nullptr, nullptr);
    const size_t at = out->size();
    out->append(text, size_t(length));
    if (code != kKnjCdeJis && code != kKnjCdeEuc)
        return;
    out->resize(at + 2 * size_t(length));
    const SInt32 n = KnjCnvTxt(out->data() + at, length, 2 * length, code);
    out->resize(at + size_t(n));
}

void MalParSub(char *text, SInt32 *length, SInt32 capacity)
{
    if (!text || !length || *length <= 0)
        return;
    if (FleTxtCstGet() == kPrfChrJpn)
        FleMsgParCnvKnj(length, text, capacity);
    else
        LtnMapLtnTooMacPtr(text, *length);
}

void FleMsgParCnvHedJpn(SInt32 *length, char *line, SInt32 capacity, bool japanese)
{
    if (!length || !line || *length <= 0 || capacity <= *length)
        return;
    SInt16 kind = kHedMimNon;
    const SInt32 n = FleMsgParHedDec(line, *length, capacity, &kind, true, japanese);
    std::string utf8;
    if (kind != kHedMimNon) {
        *length = n;
    } else if (ChsTxtIssUtf8(line, size_t(*length)) &&
               ChsCnvAll("UTF-8", 5, japanese ? kChsTgtSjs : kChsTgtMac, line, size_t(*length), &utf8)) {
        // Undeclared UTF-8 (as mailers now write headers) is read as what
        // it is, not guessed byte by byte as another encoding.
        SInt32 fit = SInt32(utf8.size());
        if (fit > capacity - 1)
            fit = FleMsgChrCut(utf8.data(), fit, capacity - 1, japanese);
        std::memcpy(line, utf8.data(), size_t(fit));
        *length = fit;
    } else if (japanese) {
        FleMsgParCnvKnj(length, line, capacity);
    } else {
        MalParSub(line, length, capacity);
    }
    line[*length] = 0;
}

SInt32 FleMsgParHedMac(char *line, SInt32 length, SInt32 capacity)
{
    if (!line || length <= 0)
        return -1;
    MimWrd word;
    FleMsgSrc src;
    bool any = false;
    for (SInt32 at = 0; (at = FleMsgNxtWrdFnd(line, at, length, nullptr, true, &word, &src)) >= 0; at += word.length) {
        if (FleMsgSrcIssKnj(src))
            return -1;
        any = true;
    }
    return any ? FleMsgParHedDec(line, length, capacity, nullptr, true, false, true) : -1;
}

void FleMsgParCnvHedCap(SInt32 *length, char *line, SInt32 capacity)
{
    FleMsgParCnvHedJpn(length, line, capacity, false);
}

void FleMsgParCnvHed(SInt32 *length, char *line)
{
    if (length)
        FleMsgParCnvHedCap(length, line, *length + 1);
}

bool FleMsgCtyCstRng(const char *line, SInt32 length, SInt32 *atOut, SInt32 *endOut)
{
    SInt32 at = FleMsgFndIsv(line, SInt32(sizeof "Content-Type:" - 1), length, "charset");
    while (at >= 0) {
        SInt32 k = at + 7;
        const bool starts = line[at - 1] == ';' || line[at - 1] == ' ' || line[at - 1] == '\t';
        while (k < length && (line[k] == ' ' || line[k] == '\t'))
            k++;
        if (starts && k < length && line[k] == '=')
            break;
        at = FleMsgFndIsv(line, at + 7, length, "charset");
    }
    if (at < 0)
        return false;
    at += 7;
    while (at < length && line[at] != '=')
        at++;
    at++;
    while (at < length && (line[at] == ' ' || line[at] == '\t'))
        at++;
    SInt32 end = at;
    if (end < length && line[end] == '"') {
        end++;
        while (end < length && line[end] != '"')
            end++;
        if (end < length)
            end++;
    } else {
        while (end < length && line[end] != ';' && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '(')
            end++;
    }
    *atOut = at;
    *endOut = end;
    return true;
}
