// What besides a charset declaration makes a message Japanese at filing.
#include "store/filing_scripts.h"

#include <cstring>
#include <string>

#include "foundation/encoded_words.h"
#include "foundation/japanese_text.h"
#include "foundation/strings.h"
#include "store/header_conversion.h"

const char kFleMsgCtySjsLin[] = "Content-Type: text/plain; charset=Shift_JIS";

namespace {

constexpr char kCty[] = "Content-Type:";
constexpr SInt32 kCtyLen = sizeof kCty - 1;
constexpr char kSjs[] = "Shift_JIS";
constexpr SInt32 kSjsLen = sizeof kSjs - 1;

// The length is checked first because the name comes with a length of its own: a name shorter than
// the prefix is refused without being compared past its end.
bool NamBgn(const char *name, SInt32 length, const char *prefix)
{
    const SInt32 n = SInt32(std::strlen(prefix));
    return length >= n && PavStdStrCmpIsvSizPat(name, prefix, UInt32(n), UInt32(n)) == 0;
}

// Whether a word's charset is one of those the store reads as Japanese.
bool WrdIssJpn(const MimWrd &w)
{
    // A matching beginning is enough here, so a name with a suffix, such as ISO-2022-JP-2, counts
    // as well.
    for (const char *name : {"ISO-2022-JP", "EUC-JP", "Shift_JIS", "Shift-JIS", "Windows-31J", "CP932", "x-sjis"})
        if (NamBgn(w.charset, w.charsetLength, name))
            return true;
    return false;
}

// Whether a word's charset is a Latin one whose letters Mac Roman holds.
bool WrdIssLtn(const MimWrd &w)
{
    // The whole length must agree too: by its beginning alone ISO-8859-13 would pass for
    // ISO-8859-1.
    for (const char *name : {"ISO-8859-1", "ISO-8859-15", "Windows-1252", "CP1252"})
        if (NamBgn(w.charset, w.charsetLength, name) && w.charsetLength == SInt32(std::strlen(name)))
            return true;
    return false;
}

// Whether every byte above 0x7F of text[0, length) belongs to a whole
// character of the encoding (one cut off by the end aside).
bool WhlEuc(const UInt8 *t, UInt32 n)
{
    for (UInt32 i = 0; i < n;) {
        const UInt8 b = t[i];
        if (b < 0x80) {
            i++;
            continue;
        }
        const UInt32 need = b == 0x8F ? 3 : 2;
        // Leaving here forgives a character cut off by the end, and also keeps the tests of t[i +
        // 1] and t[i + 2] below from reading past n.
        if (i + need > n)
            return true;
        const bool ok = b == 0x8E   ? t[i + 1] >= 0xA1 && t[i + 1] <= 0xDF
                        : b == 0x8F ? t[i + 1] >= 0xA1 && t[i + 1] <= 0xFE && t[i + 2] >= 0xA1 && t[i + 2] <= 0xFE
                                    : b >= 0xA1 && b <= 0xFE && t[i + 1] >= 0xA1 && t[i + 1] <= 0xFE;
        if (!ok)
            return false;
        i += need;
    }
    return true;
}

bool WhlSjs(const UInt8 *t, UInt32 n)
{
    for (UInt32 i = 0; i < n;) {
        const UInt8 b = t[i];
        // ASCII and the half-width katakana 0xA1 to 0xDF stand alone; any other byte must lead a
        // pair.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            i++;
            continue;
        }
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)))
            return false;
        if (i + 1 >= n)
            return true;
        const UInt8 c = t[i + 1];
        if (!((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)))
            return false;
        // The second byte may lie in the ASCII range (0x5C, for one), so the pair is stepped over
        // as a whole and its second half is not judged as a character.
        i += 2;
    }
    return true;
}

}  // namespace

// Goes from one "=?" to the next and decodes each word whose charset is Japanese, Latin or UTF-8;
// words in other charsets are passed over. The counts are added to what *tally already holds, so
// the caller must have set it up.
bool FleMsgHedJpnWrd(const char *header, UInt32 length, ChsU8Tly *tally)
{
    bool japanese = false;
    std::string decoded;
    const SInt32 n = SInt32(length);
    for (SInt32 pos = 0; (pos = FleMsgFndIsv(header, pos, n, "=?")) >= 0;) {
        MimWrd w;
        // What only looks like a word is passed by its two opening characters; without that step
        // the search would find the same place again for ever.
        if (!MimWrdPrs(header + pos, n - pos, &w)) {
            pos += 2;
            continue;
        }
        pos += w.length;
        const bool jpn = WrdIssJpn(w);
        const bool latin = !jpn && WrdIssLtn(w);
        if (!jpn && !latin && !ChsIsUtf8(w.charset, w.charsetLength))
            continue;
        decoded.resize(size_t(w.length));
        const SInt32 got = MimWrdDec(&w, decoded.data());
        decoded.resize(size_t(got > 0 ? got : 0));
        if (latin) {
            // A Latin letter counts as one only Mac Roman holds.
            for (char c : decoded)
                tally->macOnly += UInt8(c) >= 0xC0 ? 1 : 0;
            continue;
        }
        if (!jpn) {
            ChsU8TlyRun(tally, decoded.data(), decoded.size());
            continue;
        }
        // Each two-byte character counts as one only Shift_JIS holds: the
        // bytes above 0x7F of EUC-JP and Shift_JIS, the bytes of the
        // two-byte runs of ISO-2022-JP.
        UInt32 bytes = 0;
        bool twoByte = false;
        for (size_t i = 0; i < decoded.size(); i++) {
            const char c = decoded[i];
            // An escape is skipped whole and not counted, the loop's own step included: ESC $ B
            // takes three bytes, ESC $ ( D four. One with '$' opens a two-byte run, and any other,
            // such as ESC ( B, ends it.
            if (c == 0x1B && i + 1 < decoded.size()) {
                twoByte = decoded[i + 1] == '$';
                i += decoded[i + 1] == '$' && i + 2 < decoded.size() && decoded[i + 2] == '(' ? 3 : 2;
                continue;
            }
            if (UInt8(c) >= 0x80 || (twoByte && UInt8(c) > 0x20))
                bytes++;
        }
        // Four counted bytes make two characters; rounding up lets a single odd byte count as one.
        tally->sjsOnly += (bytes + 1) / 2;
        japanese = japanese || bytes > 0;
    }
    return japanese;
}

SInt16 FleMsgBdyJpnGss(const char *text, UInt32 length)
{
    bool plain = true;
    // ESC and SO are seven-bit but can switch character sets, so a body holding either is not
    // plain and goes on to the guess.
    for (UInt32 i = 0; plain && i < length; i++)
        plain = UInt8(text[i]) < 0x80 && text[i] != 0x1B && text[i] != 0x0E;
    if (plain)
        return kKnjCdeNon;
    const SInt16 code = KnjGetCde(text, SInt32(length), nullptr, nullptr);
    const auto *t = reinterpret_cast<const UInt8 *>(text);
    switch (code) {
    case kKnjCdeJis: return code;
    // A guess of EUC or Shift_JIS must hold for the whole text: Latin-1 0xE9 followed by a space
    // fails both tests, as 0x20 is no second byte. JIS is taken as guessed.
    case kKnjCdeEuc: return WhlEuc(t, length) ? code : SInt16(kKnjCdeNon);
    case kKnjCdeSjs: return WhlSjs(t, length) ? code : SInt16(kKnjCdeNon);
    default: return kKnjCdeNon;
    }
}

SInt32 FleMsgCtyMrkSjs(char *line, SInt32 length, UInt32 room, bool *field)
{
    if (length < kCtyLen || PavStdStrCmpIsvSizPat(line, kCty, UInt32(length), UInt32(kCtyLen)) != 0)
        return length;
    *field = true;
    // *field is set by now, so it reports the field even when the room proves too small. It is not
    // cleared for other lines, so the caller must start it as false. The new line is built in a
    // copy, which leaves the old one whole until the size is known.
    SInt32 at = 0, end = 0;
    std::string out(line, size_t(length));
    if (FleMsgCtyCstRng(line, length, &at, &end)) {
        out.replace(size_t(at), size_t(end - at), kSjs, size_t(kSjsLen));
    } else {
        // Trailing blanks and a CR are dropped and not put back, so the parameter joins the value
        // directly: "text/plain;" gets " charset=", "text/plain" gets "; charset=".
        SInt32 last = length;
        while (last > kCtyLen && (line[last - 1] == ' ' || line[last - 1] == '\t' || line[last - 1] == '\r'))
            last--;
        out.resize(size_t(last));
        out += line[last - 1] == ';' ? " charset=" : "; charset=";
        out += kSjs;
    }
    if (out.size() + 1 > room)
        return length;
    std::memcpy(line, out.data(), out.size());
    line[out.size()] = 0;
    return SInt32(out.size());
}
