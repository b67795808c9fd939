// Encoded words of header text: B and Q words decoded in place under the
// usual openers and under one taken from the input, and the header encoder
// of both kinds into the room it asks for.  The text is NUL-terminated as the
// decoders expect; nothing may read or write outside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/encoded_words.h"

namespace {

void Decode(const char *src, size_t size, const char *opener, SInt32 openerLength)
{
    for (int q = 0; q < 2; q++) {
        std::vector<char> text(src, src + size);
        text.push_back(0);
        const SInt32 n = q ? MimDecHedQup(text.data(), SInt32(size), opener, openerLength)
                           : MimDecHedB64(text.data(), SInt32(size), opener, openerLength);
        if (n < 0 || size_t(n) > size)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    const char *src = reinterpret_cast<const char *>(data);

    static const char *const openers[] = {"=?ISO-2022-JP?B?", "=?ISO-8859-1?Q?", "=?iso-2022-jp?q?", "=?"};
    for (const char *o : openers)
        Decode(src, size, o, SInt32(std::strlen(o)));
    // An opener from the input: the bytes up to the first NUL (at most 20).
    size_t k = 0;
    while (k < size && k < 20 && data[k] != 0)
        k++;
    std::string opener(src, k);
    Decode(src, size, opener.c_str(), SInt32(opener.size()));

    for (SInt16 kind = 0; kind < 3; kind++) {
        std::vector<char> out(20 * size + 1);
        const SInt32 n = MimEncHed(out.data(), src, SInt32(size), kind, UInt8(size & 1));
        if (n < 0 || size_t(n) > out.size())
            std::abort();
    }
    return 0;
}
