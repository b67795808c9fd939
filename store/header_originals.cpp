/*
 * Decides which header lines need their original kept beside the converted text, and finds, checks
 * or strips those kept lines later. The tests for loss, addresses and subjects look at a line as
 * it came. The readers accept an original only directly after the line it belongs to, and
 * FleHedOrgRaw also converts it again and compares the result with the stored value. FleHedOrgMac
 * builds on that check before decoding to Mac Roman.
 */
#include "store/header_originals.h"

#include <cstring>
#include <initializer_list>

#include "platform/system/script.h"
#include "store/header_addresses.h"
#include "store/header_conversion.h"

bool FleHedOrgLos(const char *raw, SInt32 rawLength, const char *kept, SInt32 keptLength)
{
    if (!raw || !kept || rawLength <= 0)
        return false;
    std::string roman(raw, size_t(rawLength));
    roman.push_back('\0');
    // Decoding happens in place, so it works on a copy; a negative result means the line does not
    // qualify.
    if (FleMsgParHedMac(roman.data(), rawLength, SInt32(roman.size())) < 0)
        return false;
    for (SInt32 i = 0; i + 1 < keptLength; i++) {
        const UInt8 b = UInt8(kept[i]);
        // 0x81 0xAC is the geta mark in Shift_JIS.
        if (b == 0x81 && UInt8(kept[i + 1]) == 0xAC)
            return true;
        // Without this skip, 0x83 0x81 0xAC would show a false geta mark made of one character's
        // trail byte and the next character.
        if (IsShiftJISLeadByte(b))
            i++;  // its trail byte
    }
    return false;
}

bool FleHedOrgIss(const char *line, SInt32 length)
{
    const SInt32 tag = SInt32(std::strlen(kFleHedOrgNam));
    // The search window is exactly as long as the name, so a match can only be at the line's
    // start.
    return line && length >= tag && FleMsgFndIsv(line, 0, tag, kFleHedOrgNam) == 0;
}

bool FleHedOrgCty(const char *header, SInt32 length, std::string *line)
{
    if (!header || length <= 0)
        return false;
    constexpr char kName[] = "Content-Type:";
    const SInt32 name = SInt32(sizeof kName - 1);
    const SInt32 tag = SInt32(std::strlen(kFleHedOrgNam));
    bool afterField = false;
    for (SInt32 at = 0; at < length;) {
        const void *cr = std::memchr(header + at, '\r', size_t(length - at));
        const SInt32 end = cr ? SInt32(static_cast<const char *>(cr) - header) : length;
        const char *text = header + at;
        const SInt32 n = end - at;
        // Tested before afterField is updated, so it still speaks of the line before this one.
        if (afterField && FleHedOrgIss(text, n) && n >= tag + name && FleMsgFndIsv(text, tag, tag + name, kName) == tag) {
            // Only the tag is dropped: the result still begins with "Content-Type:".
            line->assign(text + tag, size_t(n - tag));
            return true;
        }
        afterField = n >= name && FleMsgFndIsv(text, 0, name, kName) == 0;
        at = end + 1;
    }
    return false;
}

std::string FleHedOrgCut(const char *header, SInt32 length)
{
    std::string out;
    if (!header || length <= 0)
        return out;
    out.reserve(size_t(length));
    for (SInt32 at = 0; at < length;) {
        const void *cr = std::memchr(header + at, '\r', size_t(length - at));
        // The CR is counted in, so the lines kept are copied byte for byte, and a last line
        // without a CR stays without one.
        const SInt32 end = cr ? SInt32(static_cast<const char *>(cr) - header) + 1 : length;
        if (!FleHedOrgIss(header + at, end - at))
            out.append(header + at, size_t(end - at));
        at = end;
    }
    return out;
}

bool FleHedOrgAdr(const char *raw, SInt32 length, bool japanese)
{
    if (!raw || length <= 0 || FleMsgFndIsv(raw, 0, length, "=?") < 0)
        return false;
    // Becomes the length of the matching name, where the address list starts; -1 means no address
    // line.
    SInt32 colon = -1;
    for (const char *name : {"From:", "To:", "Cc:", "Reply-To:", "Sender:"}) {
        const SInt32 n = SInt32(std::strlen(name));
        if (length >= n && FleMsgFndIsv(raw, 0, n, name) == 0)
            colon = n;
    }
    if (colon < 0)
        return false;
    for (const FleHedAdr &a : FleHedAdrPar(std::string_view(raw + colon, size_t(length - colon)))) {
        std::string held;
        if (!a.words.empty())
            return true;
        // Only the conversion's verdict counts; held is thrown away. A "=?" still in the parsed
        // name also calls for the original.
        if (!a.name.empty() && (!FleHedAdrCnv(a.name, japanese ? smJapanese : smRoman, &held) ||
                                a.name.find_first_of(",;:<>\"@\\()[]") != std::string::npos ||
                                a.name.find("=?") != std::string::npos))
            return true;
    }
    return false;
}

bool FleHedOrgSbj(const char *raw, SInt32 rawLength, bool japanese)
{
    constexpr SInt32 kName = 8;  // "Subject:"
    if (!raw || rawLength <= kName || FleMsgFndIsv(raw, 0, kName, "Subject:") != 0 ||
        FleMsgFndIsv(raw, 0, rawLength, "=?") < 0)
        return false;
    std::string held;
    // The subject is taken to UTF-8 first, and true means that the store's script could not take
    // it.
    return !FleHedAdrCnv(FleHedTxtUtf(std::string_view(raw + kName, size_t(rawLength - kName))),
                         japanese ? smJapanese : smRoman, &held);
}

bool FleHedOrgRaw(const char *stored, SInt32 length, const char *next, SInt32 size, const char *name, bool japanese,
                  std::string *value)
{
    if (!stored || !next || size <= 0)
        return false;
    const SInt32 tag = SInt32(std::strlen(kFleHedOrgNam));
    const SInt32 nameLength = SInt32(std::strlen(name));
    const void *cr = std::memchr(next, '\r', size_t(size));
    const SInt32 n = cr ? SInt32(static_cast<const char *>(cr) - next) : size;
    if (n < tag + nameLength || !FleHedOrgIss(next, n) || FleMsgFndIsv(next, tag, tag + nameLength, name) != tag)
        return false;
    const std::string original(next + tag + nameLength, size_t(n - tag - nameLength));
    std::string check = original;
    SInt32 checked = SInt32(check.size());
    // Conversion is in place and may lengthen the text, so room is added after the input length is
    // saved: 10 bytes get 46.
    check.resize(check.size() * 3 + 16);
    FleMsgParCnvHedJpn(&checked, check.data(), SInt32(check.size()), japanese);
    // Compared with leading blanks still on, so stored must be the value from just after the
    // colon; the blanks go only afterwards.
    if (check.compare(0, size_t(checked), stored, size_t(length)) != 0)
        return false;
    const size_t start = original.find_first_not_of(" \t");
    // A value of blanks alone comes out empty.
    value->assign(original, start == std::string::npos ? original.size() : start);
    return true;
}

bool FleHedOrgMac(const char *stored, SInt32 length, const char *next, SInt32 size, const char *name,
                  std::string *value)
{
    std::string original;
    if (!FleHedOrgRaw(stored, length, next, size, name, true, &original))
        return false;
    // FleHedOrgRaw has cut the leading blanks; one is put back for decoding and removed again
    // below.
    std::string text = " " + original;
    // Measured before the NUL is added, which counts as room for the decoder but not as text.
    const SInt32 size0 = SInt32(text.size());
    text.push_back('\0');
    const SInt32 decoded = FleMsgParHedMac(text.data(), size0, SInt32(text.size()));
    if (decoded < 0)
        return false;
    text.resize(size_t(decoded));
    const size_t start = text.find_first_not_of(" \t");
    value->assign(text, start == std::string::npos ? text.size() : start);
    return true;
}
