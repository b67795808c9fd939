// Roman text through the Roman script's table, Shift_JIS through iconv's
// CP932, computed once per byte or byte pair and kept in tables.
#include "platform/quickdraw/text_encoding.h"

#include <iconv.h>

#include <array>
#include <memory>

#include "platform/memory/memory.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// Decodes `n` bytes with iconv to one UTF-32 character; 0 on failure.
UInt32 decode_one(iconv_t cd, const UInt8 *bytes, size_t n)
{
    if (cd == iconv_t(-1))
        return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {char(bytes[0]), n > 1 ? char(bytes[1]) : '\0'};
    char out[8];
    char *ip = in, *op = out;
    size_t il = n, ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || ol != 4)
        return 0;
    return GetU32BE(out);
}

struct Tables {
    std::array<UInt32, 256> roman{};
    std::array<UInt32, 256> sjisSingle{};
    std::unique_ptr<UInt32[]> sjisPairs;  // 0xFFFFFFFF: not yet decoded
    iconv_t cp932 = iconv_t(-1);

    Tables() : sjisPairs(new UInt32[65536])
    {
        for (int i = 0; i < 65536; ++i)
            sjisPairs[i] = 0xFFFFFFFFu;
        cp932 = iconv_open("UTF-32BE", "CP932");
        for (int b = 0; b < 256; ++b) {
            UInt8 byte = UInt8(b);
            roman[size_t(b)] = b < 0x20 ? 0 : RomanCharUnicode(byte);
            sjisSingle[size_t(b)] = (b < 0x20 || IsShiftJISLeadByte(byte)) ? 0 : decode_one(cp932, &byte, 1);
        }
    }
    ~Tables()
    {
        if (cp932 != iconv_t(-1))
            iconv_close(cp932);
    }

    UInt32 pair(UInt8 lead, UInt8 trail)
    {
        UInt32 &slot = sjisPairs[size_t(lead) << 8 | trail];
        if (slot == 0xFFFFFFFFu) {
            UInt8 b[2] = {lead, trail};
            slot = decode_one(cp932, b, 2);
        }
        return slot;
    }
};

Tables &tables()
{
    static Tables t;
    return t;
}

}  // namespace

QDTextChar QDNextChar(const UInt8 *text, long count, long i, bool japanese)
{
    UInt8 b = text[i];
    if (!japanese)
        return QDTextChar{tables().roman[b], 1};
    if (IsShiftJISLeadByte(b)) {
        if (i + 1 >= count)
            return QDTextChar{0, 1};  // the character is cut: nothing of it is shown
        return QDTextChar{tables().pair(b, text[i + 1]), 2};
    }
    return QDTextChar{tables().sjisSingle[b], 1};
}
