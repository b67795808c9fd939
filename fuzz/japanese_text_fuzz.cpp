// Japanese text: detection, then conversion to Shift_JIS in place with room
// for JIS X 0201 Roman's two-byte signs (whole, and in two pieces with the
// carried bytes put in front of the second, which must give the same result,
// ended by KnjCnvEnd; and whole by KnjCnvTxt in a buffer of the text's own
// size, which it may not outgrow, and which gives the same result for a text
// without a Roman passage), and from
// Shift_JIS to ISO-2022-JP and EUC-JP into buffers of exactly the sizes the
// header promises.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/japanese_text.h"

namespace {

const char kRoman[] = "\x1b(J";

// Appends what KnjCnvEnd writes for the bytes still carried at the end.
void End(std::vector<char> *out, UInt16 carried)
{
    char mark[2];
    const SInt32 m = KnjCnvEnd(carried, mark, 2);
    if (m != (carried ? 2 : 0))
        std::abort();
    out->insert(out->end(), mark, mark + m);
}

// Converts text whole; answers the result, ended.
std::vector<char> Whole(const char *src, size_t size, SInt16 code)
{
    std::vector<char> text(src, src + size);
    text.resize(2 * size);
    char carry[3];
    UInt16 carried = 0, mode = kKnjModAsc;
    const SInt32 n = KnjCnvJisTooSjs(text.data(), SInt32(size), SInt32(2 * size), code, carry, &carried, &mode);
    if (n < 0 || size_t(n) > 2 * size || carried > 3 || size_t(n) + carried > 2 * size)
        std::abort();
    text.resize(size_t(n));
    End(&text, carried);
    return text;
}

std::vector<char> Pieces(const char *src, size_t size, size_t cut, SInt16 code)
{
    std::vector<char> out;
    char carry[3];
    UInt16 carried = 0, mode = kKnjModAsc;
    std::vector<char> first(src, src + cut);
    first.resize(2 * cut);
    SInt32 n = KnjCnvJisTooSjs(first.data(), SInt32(cut), SInt32(2 * cut), code, carry, &carried, &mode);
    if (n < 0 || size_t(n) > 2 * cut || carried > 3)
        std::abort();
    out.insert(out.end(), first.data(), first.data() + n);
    std::vector<char> second(carry, carry + carried);
    second.insert(second.end(), src + cut, src + size);
    const size_t len = second.size();
    second.resize(2 * len);
    n = KnjCnvJisTooSjs(second.data(), SInt32(len), SInt32(2 * len), code, carry, &carried, &mode);
    if (n < 0 || size_t(n) > 2 * len || carried > 3)
        std::abort();
    out.insert(out.end(), second.data(), second.data() + n);
    End(&out, carried);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 14)
        return 0;
    // The first byte picks where the text is cut in two.
    const size_t cut = data[0] % size;
    const char *src = reinterpret_cast<const char *>(data + 1);
    size -= 1;

    SInt16 code = -1;
    UInt16 mode = 7;
    const SInt16 answer = KnjGetCde(src, SInt32(size), &code, &mode);
    if (answer < kKnjCdeNon || answer > kKnjCdeSjs || mode != kKnjModAsc)
        std::abort();
    KnjGetCde(src, SInt32(size), nullptr, nullptr);

    for (SInt16 c : {kKnjCdeJis, kKnjCdeEuc}) {
        const std::vector<char> whole = Whole(src, size, c);
        if (Pieces(src, size, cut > size ? size : cut, c) != whole)
            std::abort();
        // In place without a spare byte: the same, but a lone byte cut off
        // when nothing got shorter is a "?" in place of the mark.
        std::vector<char> text(src, src + size);
        const SInt32 t = KnjCnvTxt(text.data(), SInt32(size), SInt32(size), c);
        if (t < 0 || size_t(t) > size)
            std::abort();
        text.resize(size_t(t));
        const bool roman = c == kKnjCdeJis && std::search(src, src + size, kRoman, kRoman + 3) != src + size;
        if (!roman && text != whole && !(text.size() + 1 == whole.size() && text.back() == '?' &&
                               std::equal(text.begin(), text.end() - 1, whole.begin())))
            std::abort();
    }

    const size_t jisRoom = 3 * size + 2;
    char *jis = static_cast<char *>(std::malloc(jisRoom));
    UInt16 kanaFlag = 0;
    UInt32 kanaPosition = 0;
    const SInt32 j = KnjCnvSjsTooJis(src, jis, SInt32(size), &kanaFlag, &kanaPosition);
    if (j < 0 || size_t(j) > jisRoom || KnjCnvSjsTooJis(src, nullptr, SInt32(size), &kanaFlag, &kanaPosition) != j)
        std::abort();
    std::free(jis);

    const size_t eucRoom = 2 * size;
    char *euc = static_cast<char *>(std::malloc(eucRoom ? eucRoom : 1));
    const SInt32 e = KnjCnvSjsTooEuc(src, euc, SInt32(size));
    if (e < 0 || size_t(e) > eucRoom)
        std::abort();
    std::free(euc);
    return 0;
}
