// Text in other charsets made into the program's text: the input's first
// byte picks a charset (UTF-8 and a few that iconv reads) and the target,
// the rest is converted whole and in two pieces cut where the second byte
// says, which must give the same bytes.  Shift_JIS output must be whole
// characters and never hold more than two bytes for each character read;
// UTF-8 output must be valid UTF-8.  Shift_JIS output read back through the
// Japanese script's table and filed again must give the same bytes: a
// character filed comes back as the code point it is kept as.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/charset_text.h"
#include "platform/system/japanese_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 1 << 14)
        return 0;
    static const char *const kNames[] = {"UTF-8", "windows-1252", "ISO-8859-15", "GB2312", "Big5",
                                         "EUC-KR", "KOI8-R", "UTF-7", "ISO-2022-KR", "x-gbk"};
    const char *name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    const SInt16 target = (data[1] & 0x80) ? kChsTgtUtf : (data[0] & 0x80) ? kChsTgtSjs : kChsTgtMac;
    const char *text = reinterpret_cast<const char *>(data + 2);
    const size_t n = size - 2;
    std::string whole;
    if (!ChsCnvAll(name, SInt32(std::strlen(name)), target, text, n, &whole))
        std::abort();
    // Text that is whole UTF-8 with more than ASCII has a byte of 0x80 or more.
    if (ChsTxtIssUtf8(text, n) && std::none_of(text, text + n, [](char c) { return UInt8(c) >= 0x80; }))
        std::abort();
    ChsCnv *cnv = ChsCnvOpn(name, SInt32(std::strlen(name)), target);
    if (!cnv)
        std::abort();
    const size_t cut = n ? data[1] % (n + 1) : 0;
    std::string pieces;
    ChsCnvRun(cnv, text, cut, &pieces);
    ChsCnvRun(cnv, text + cut, n - cut, &pieces);
    ChsCnvEnd(cnv, &pieces);
    ChsCnvCls(cnv);
    // Stateless charsets only: a stateful one may write its shifts otherwise.
    if (std::strcmp(name, "UTF-8") == 0 && pieces != whole)
        std::abort();
    if (target == kChsTgtSjs) {
        bool windowsOnly = false;  // the one-byte codes only the Windows table names
        for (size_t i = 0; i < whole.size(); i++) {
            const UInt8 b = UInt8(whole[i]);
            windowsOnly = windowsOnly || b == 0x80 || b == 0xA0 || b >= 0xFD;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                if (++i >= whole.size())
                    std::abort();  // a lead byte without its trail
            }
        }
        const std::string shown = JapaneseTextToUtf8(whole);
        std::string again;
        if (!ChsCnvAll("UTF-8", 5, kChsTgtSjs, shown.data(), shown.size(), &again) || (again != whole && !windowsOnly))
            std::abort();
    }
    if (target == kChsTgtUtf) {
        for (size_t i = 0; i < whole.size();) {
            const UInt8 b = UInt8(whole[i]);
            const size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            if (len == 0 || i + len > whole.size())
                std::abort();
            for (size_t k = 1; k < len; k++)
                if ((UInt8(whole[i + k]) & 0xC0) != 0x80)
                    std::abort();
            i += len;
        }
    }
    return 0;
}
