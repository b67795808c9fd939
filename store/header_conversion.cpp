// Header lines into the Mac character set.
#include "store/header_conversion.h"

#include <cstdlib>
#include <cstring>

#include "foundation/encoded_words.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "store/preferences.h"

namespace {

struct FleMsgOpn {
    const char *opener;
    SInt16 kind;
    bool base64;
};

constexpr FleMsgOpn kOpeners[] = {
    {"=?ISO-2022-JP?B?", kHedMimJisB, true}, {"=?Shift_Jis?B?", kHedMimJisB, true},
    {"=?ISO-8859-1?B?", kHedMimLtnB, true},  {"=?ISO-2022-JP?Q?", kHedMimJisQ, false},
    {"=?ISO-8859-1?Q?", kHedMimLtnQ, false},
};

// Decodes, one by one, the words of this opener; every CR, LF and NUL that a
// word decodes to becomes a blank.
SInt32 FleMsgDecWrd_core(char *text, SInt32 length, const FleMsgOpn &o)
{
    const SInt32 on = SInt32(std::strlen(o.opener));
    char *word = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (!word)
        return length;
    SInt32 pos = 0;
    bool any = false;
    while ((pos = FleMsgFndIsv(text, pos, length, o.opener)) >= 0) {
        SInt32 close = -1;
        for (SInt32 i = pos + on; i + 1 < length; i++) {
            if (text[i] == '?' && text[i + 1] == '=') {
                close = i;
                break;
            }
        }
        if (close < 0)
            break;  // an unclosed word stays, and so does the rest
        const SInt32 wl = close + 2 - pos;
        std::memcpy(word, text + pos, size_t(wl));
        word[wl] = 0;
        SInt32 dl = o.base64 ? MimDecHedB64(word, wl, o.opener, on) : MimDecHedQup(word, wl, o.opener, on);
        if (dl < 0 || dl > wl)
            dl = 0;
        for (SInt32 i = 0; i < dl; i++) {
            if (word[i] == 13 || word[i] == 10 || word[i] == 0)
                word[i] = ' ';
        }
        std::memcpy(text + pos, word, size_t(dl));
        std::memmove(text + pos + dl, text + pos + wl, size_t(length - pos - wl));
        length -= wl - dl;
        pos += dl;
        any = true;
    }
    std::free(word);
    if (any)
        text[length] = 0;
    return length;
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

SInt32 FleMsgParHedMim(char *text, SInt32 length, SInt16 *kind)
{
    if (kind)
        *kind = kHedMimNon;
    if (!text || length <= 0)
        return length < 0 ? 0 : length;
    for (const FleMsgOpn &o : kOpeners) {
        if (FleMsgFndIsv(text, 0, length, o.opener) >= 0) {
            if (kind)
                *kind = o.kind;
            return FleMsgDecWrd_core(text, length, o);
        }
    }
    return length;
}

void FleMsgParCnvKnj(SInt32 *length, char *text)
{
    if (!length || !text || *length <= 0)
        return;
    const SInt16 code = KnjGetCde(text, *length, nullptr, nullptr);
    if (code != kKnjCdeJis && code != kKnjCdeEuc)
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
    *length = FleMsgParHedMim(line, *length, &kind);
    switch (kind) {
    case kHedMimJisB:
    case kHedMimJisQ: FleMsgParCnvKnj(length, line); break;
    case kHedMimLtnB:
    case kHedMimLtnQ: LtnMapLtnTooMacPtr(line, *length); break;
    default: MalParSub(line, length); break;
    }
    line[*length] = 0;
}
