// Body codecs on mail text: base64 into a buffer of exactly the size the
// decoder asks for, in place, and in two pieces (which must give the bytes of
// the whole), quoted-printable and uuencoded text in place,
// and the quoted-printable encoder with the room its contract names.  Nothing
// may read or write outside the input or those buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/mime_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const SInt32 length = SInt32(size);
    const char *src = reinterpret_cast<const char *>(data);

    // Base64: 3 bytes per 4 source characters, in a buffer of that size only.
    const size_t room = size / 4 * 3;
    char *dst = static_cast<char *>(std::malloc(room ? room : 1));
    const SInt32 n = MimDecB64(dst, src, length);
    if (n < 0 || size_t(n) > room)
        std::abort();
    std::vector<char> copy(src, src + size);
    if (MimDecB64(copy.data(), copy.data(), length) != n || (n > 0 && std::memcmp(copy.data(), dst, size_t(n)) != 0))
        std::abort();
    std::free(dst);

    // In two pieces, the first's unused rest put in front of the second: the
    // bytes of the whole.
    const SInt32 cut = length ? SInt32(data[0]) * length / 256 : 0;
    std::vector<char> first(src, src + cut);
    SInt32 used = 0;
    SInt32 m = MimDecB64Prt(first.data(), first.data(), cut, &used);
    if (m < 0 || used > cut)
        std::abort();
    std::vector<char> joined(first.begin(), first.begin() + m);
    if (used >= 0) {
        std::vector<char> second(src + used, src + size);
        m = MimDecB64Prt(second.data(), second.data(), SInt32(second.size()), &used);
        joined.insert(joined.end(), second.begin(), second.begin() + m);
    }
    if (SInt32(joined.size()) != n || (n > 0 && std::memcmp(joined.data(), copy.data(), size_t(n)) != 0))
        std::abort();

    std::vector<char> qp(src, src + size);
    const SInt32 q = QupDec(qp.data(), length);
    if (q < 0 || q > length)
        std::abort();

    std::vector<char> uu(src, src + size);
    const SInt32 u = UuuDec(uu.data(), length);
    if (u < 0 || u > length)
        std::abort();

    // The encoder: 3 bytes per source byte plus 3 per 70 written.
    const size_t encRoom = 3 * size + 3 * (3 * size / 70 + 1);
    std::vector<char> enc(encRoom);
    const SInt32 e = QupEnc(src, enc.data(), length);
    if (e < 0 || size_t(e) > encRoom)
        std::abort();
    return 0;
}
