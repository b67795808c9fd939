// Header lines into the Mac character set.
#include "store/header_conversion.h"

#include <cstdlib>
#include <cstring>

#include "foundation/encoded_words.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "store/preferences.h"

namespace {

// The charset an opener declares, which its decoded bytes are converted from.
enum class FleMsgSrc { kJis, kSjs, kEuc, kLtn };

struct FleMsgOpn {
    const char *opener;
    SInt16 kind;
    FleMsgSrc src;
};

// Searched in this order; the first opener present decides which words of a
// line are decoded.  The EUC-JP and Shift_JIS Q openers come last so that
// they never change which of the others wins.
constexpr FleMsgOpn kOpeners[] = {
    {"=?ISO-2022-JP?B?", kHedMimJisB, FleMsgSrc::kJis}, {"=?Shift_Jis?B?", kHedMimJisB, FleMsgSrc::kSjs},
    {"=?ISO-8859-1?B?", kHedMimLtnB, FleMsgSrc::kLtn},  {"=?ISO-2022-JP?Q?", kHedMimJisQ, FleMsgSrc::kJis},
    {"=?ISO-8859-1?Q?", kHedMimLtnQ, FleMsgSrc::kLtn},  {"=?EUC-JP?B?", kHedMimJisB, FleMsgSrc::kEuc},
    {"=?Shift_Jis?Q?", kHedMimJisQ, FleMsgSrc::kSjs},   {"=?EUC-JP?Q?", kHedMimJisQ, FleMsgSrc::kEuc},
};

const FleMsgOpn *FleMsgOpnFnd_core(const char *text, SInt32 length)
{
    for (const FleMsgOpn &o : kOpeners)
        if (FleMsgFndIsv(text, 0, length, o.opener) >= 0)
            return &o;
    return nullptr;
}

bool FleMsgIsLws_core(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Converts a run of decoded bytes from the charset its words declared.
// ISO-2022-JP starts and ends the run in its one-byte state, so a word that
// forgets its closing escape does not carry two-byte mode into the text
// after it; bytes of a character cut off at the run's end are kept as they
// are.  Never lengthens the run.
SInt32 FleMsgCnvRun_core(char *run, SInt32 n, FleMsgSrc src)
{
    if (n <= 0)
        return 0;
    if (src == FleMsgSrc::kLtn) {
        LtnMapLtnTooMacPtr(run, n);
        return n;
    }
    if (src == FleMsgSrc::kSjs)
        return n;
    char carry[3];
    UInt16 carried = 0;
    UInt16 mode = kKnjModAsc;
    SInt32 m = KnjCnvJisTooSjs(run, n, src == FleMsgSrc::kJis ? kKnjCdeJis : kKnjCdeEuc, carry, &carried, &mode);
    for (UInt16 k = 0; k < carried && m < n; k++)
        run[m++] = carry[k];
    return m;
}

// Plain header text between the words, converted by the kind of the line's
// words: Japanese kinds by detection, Latin-1 kinds byte by byte.
SInt32 FleMsgCnvPln_core(char *text, SInt32 n, SInt16 kind)
{
    if (n <= 0)
        return 0;
    if (kind == kHedMimLtnB || kind == kHedMimLtnQ) {
        LtnMapLtnTooMacPtr(text, n);
        return n;
    }
    FleMsgParCnvKnj(&n, text);
    return n;
}

// Decodes the words of opener o into out (room for length + 1 bytes), with
// the white space that only separates two of them dropped, so that bytes of
// one character split across adjacent words join again.  With convert, each
// run of adjacent words is converted from its declared charset and the text
// between runs by the kind; without, everything is left as decoded.  A word
// that is not whole stays as written.  CR, LF and NUL bytes that words decode
// to become blanks.  Answers the length written.
SInt32 FleMsgDecWrd_core(const char *text, SInt32 length, const FleMsgOpn &o, char *out, bool convert)
{
    const SInt32 on = SInt32(std::strlen(o.opener));
    SInt32 w = 0;
    SInt32 plain = 0;  // start of the text not yet written
    SInt32 pos = 0;
    while ((pos = FleMsgFndIsv(text, pos, length, o.opener)) >= 0) {
        MimWrd word;
        if (!MimWrdPrs(text + pos, length - pos, &word)) {
            pos += on;
            continue;
        }
        // The text before the run.
        std::memcpy(out + w, text + plain, size_t(pos - plain));
        w += convert ? FleMsgCnvPln_core(out + w, pos - plain, o.kind) : pos - plain;
        // The run: this word and every one that follows it after white space.
        const SInt32 runStart = w;
        for (;;) {
            const SInt32 d = MimWrdDec(&word, out + w);
            for (SInt32 i = w; i < w + d; i++) {
                if (out[i] == '\r' || out[i] == '\n' || out[i] == 0)
                    out[i] = ' ';
            }
            w += d;
            pos += word.length;
            SInt32 next = pos;
            while (next < length && FleMsgIsLws_core(text[next]))
                next++;
            MimWrd following;
            if (next == pos || length - next < on || FleMsgFndIsv(text, next, next + on, o.opener) != next ||
                !MimWrdPrs(text + next, length - next, &following))
                break;
            word = following;
            pos = next;
        }
        if (convert)
            w = runStart + FleMsgCnvRun_core(out + runStart, w - runStart, o.src);
        plain = pos;
    }
    std::memcpy(out + w, text + plain, size_t(length - plain));
    w += convert ? FleMsgCnvPln_core(out + w, length - plain, o.kind) : length - plain;
    return w;
}

// Decodes (and with convert, converts) the line in place; answers the new
// length, *kind the kind of its words.
SInt32 FleMsgParHed_core(char *text, SInt32 length, SInt16 *kind, bool convert)
{
    if (kind)
        *kind = kHedMimNon;
    if (!text || length <= 0)
        return length < 0 ? 0 : length;
    const FleMsgOpn *o = FleMsgOpnFnd_core(text, length);
    if (!o)
        return length;
    if (kind)
        *kind = o->kind;
    char *out = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (!out)
        return length;
    const SInt32 n = FleMsgDecWrd_core(text, length, *o, out, convert);
    std::memcpy(text, out, size_t(n));
    text[n] = 0;
    std::free(out);
    return n;
}

}  // namespace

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

SInt32 FleMsgParHedMim(char *text, SInt32 length, SInt16 *kind) { return FleMsgParHed_core(text, length, kind, false); }

void FleMsgParCnvCst(SInt32 *length, char *text, SInt16 code)
{
    if (!length || !text || *length <= 0 || (code != kKnjCdeJis && code != kKnjCdeEuc))
        return;
    char carry[3];
    UInt16 carried = 0;
    UInt16 mode = kKnjModAsc;
    SInt32 n = KnjCnvJisTooSjs(text, *length, code, carry, &carried, &mode);
    for (UInt16 k = 0; k < carried && n < *length; k++)
        text[n++] = carry[k];
    text[n] = 0;
    *length = n;
}

void FleMsgParCnvKnj(SInt32 *length, char *text)
{
    if (!length || !text || *length <= 0)
        return;
    FleMsgParCnvCst(length, text, KnjGetCde(text, *length, nullptr, nullptr));
}

void MalParSub(char *text, SInt32 *length)
{
    if (!text || !length || *length <= 0)
        return;
    if (FleTxtCstGet() == kPrfChrJpn)
        FleMsgParCnvKnj(length, text);
    else
        LtnMapLtnTooMacPtr(text, *length);
}

void FleMsgParCnvHed(SInt32 *length, char *line)
{
    if (!length || !line || *length <= 0)
        return;
    SInt16 kind = kHedMimNon;
    const SInt32 n = FleMsgParHed_core(line, *length, &kind, true);
    if (kind == kHedMimNon)
        MalParSub(line, length);
    else
        *length = n;
    line[*length] = 0;
}
