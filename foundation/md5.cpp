// MD5 (RFC 1321) and the APOP digest (RFC 1939).
#include "foundation/md5.h"

#include <bit>
#include <cstring>

#include "foundation/strings.h"

namespace {

// Words of a block are little-endian whatever the host.
inline UInt32 Md5LodWrd(const UInt8 *p)
{
    UInt32 w;
    // memcpy reads four bytes at any alignment, which a cast to a UInt32 pointer could not do
    // portably.
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap32(w);
    }
    return w;
}

// The inverse of Md5LodWrd: the low byte goes out first, so 0x67452301 is stored as 01 23 45 67.
inline void Md5StoWrd(UInt8 *p, UInt32 w)
{
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap32(w);
    }
    std::memcpy(p, &w, 4);
}

void Md5TrsBytes(UInt32 state[4], const UInt8 *bytes)
{
    // The copy lets Md5Trs work on aligned words in host order wherever the caller's bytes lie.
    UInt32 block[16];
    for (int i = 0; i < 16; ++i) {
        block[i] = Md5LodWrd(bytes + 4 * i);
    }
    Md5Trs(state, block);
}

}  // namespace

// Each step adds the message word and the constant first, which does not
// wait for the previous step, so that only the round function, one add, the
// rotation and the last add lie on the chain from step to step.  G's two
// halves never share a bit, so they are added apart and the half without the
// newest word (b) is ready early.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// The arguments are expanded several times, so they must have no side effects, and s must lie
// between 1 and 31: the shift by 32 - s would be undefined for 0.
#define MD5_STEP(f, a, b, c, d, x, t, s)          \
    do {                                          \
        (a) += (x) + UInt32(t);                   \
        (a) += f((b), (c), (d));                  \
        (a) = ((a) << (s)) | ((a) >> (32 - (s))); \
        (a) += (b);                               \
    } while (0)
#define MD5_STEP_G(a, b, c, d, x, t, s)           \
    do {                                          \
        (a) += (x) + UInt32(t) + ((c) & ~(d));    \
        (a) += (b) & (d);                         \
        (a) = ((a) << (s)) | ((a) >> (32 - (s))); \
        (a) += (b);                               \
    } while (0)

void Md5Trs(UInt32 state[4], const UInt32 x[16])
{
    UInt32 a = state[0];
    UInt32 b = state[1];
    UInt32 c = state[2];
    UInt32 d = state[3];

    // The registers are not moved between steps. The argument order turns instead, so the steps
    // write a, d, c, b in turn and after four of them the names are back in place. The first round
    // takes the message words in order.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    // Step i of this round, counted from 0, takes word (5i + 1) mod 16: 1, 6, 11, 0 and so on.
    MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562, 5);
    MD5_STEP_G(d, a, b, c, x[6], 0xc040b340, 9);
    MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51, 14);
    MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aa, 20);
    MD5_STEP_G(a, b, c, d, x[5], 0xd62f105d, 5);
    MD5_STEP_G(d, a, b, c, x[10], 0x02441453, 9);
    MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681, 14);
    MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8, 20);
    MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6, 5);
    MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6, 9);
    MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87, 14);
    MD5_STEP_G(b, c, d, a, x[8], 0x455a14ed, 20);
    MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905, 5);
    MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8, 9);
    MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9, 14);
    MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Here step i takes word (3i + 5) mod 16: 5, 8, 11, 14, 1.
    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // Here step i takes word 7i mod 16: 0, 7, 14, 5.
    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding the old state back is what keeps the 64 steps from simply being run backwards from
    // the result.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_STEP_G
#undef MD5_H
#undef MD5_I

void Md5Int(Md5Ctx *context)
{
    // The buffer needs no clearing: with a zero count none of its bytes are taken as input until
    // Md5Upd has filled them.
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void Md5Upd(Md5Ctx *context, const void *bytes, UInt32 length)
{
    const auto *in = static_cast<const UInt8 *>(bytes);
    UInt32 used = (context->count[0] >> 3) & 63;  // bytes already in the buffer
    // The shift loses the top three bits of length, which the last add below puts into the high
    // word.
    const UInt32 bitsLow = length << 3;
    context->count[0] += bitsLow;
    // A sum below what was added has wrapped: 0xFFFFFFF8 + 16 gives 8, so one is carried into the
    // high word.
    if (context->count[0] < bitsLow) {
        ++context->count[1];
    }
    context->count[1] += length >> 29;

    if (used) {
        const UInt32 room = 64 - used;
        // The early return keeps the bytes gathered so far; going on would copy the new ones to
        // the start of the buffer.
        if (length < room) {
            std::memcpy(context->buffer + used, in, length);
            return;
        }
        std::memcpy(context->buffer + used, in, room);
        Md5TrsBytes(context->state, context->buffer);
        in += room;
        length -= room;
    }
    for (; length >= 64; in += 64, length -= 64) {
        Md5TrsBytes(context->state, in);
    }
    // The buffer is empty here, either from the start or because its block was just transformed,
    // so the rest goes in at offset 0.
    if (length) {
        std::memcpy(context->buffer, in, length);
    }
}

void Md5Fin(Md5Ctx *context)
{
    UInt8 bits[8];
    // The length is saved before padding, because Md5Upd counts the padding bytes too.
    Md5StoWrd(bits, context->count[0]);
    Md5StoWrd(bits + 4, context->count[1]);
    static const UInt8 kPadding[64] = {0x80};
    const UInt32 used = (context->count[0] >> 3) & 63;
    // Padding runs up to byte 56 of a block, leaving eight for the length. With 10 bytes used it
    // is 46 long; with 60 used it is 60 and spills into another block. It is 1 to 64 bytes long,
    // which kPadding covers.
    const UInt32 padLength = used < 56 ? 56 - used : 120 - used;
    Md5Upd(context, kPadding, padLength);
    // These eight bytes fill the block exactly, so Md5Upd transforms it and the state is final.
    Md5Upd(context, bits, 8);
    for (int i = 0; i < 4; ++i) {
        Md5StoWrd(context->digest + 4 * i, context->state[i]);
    }
}

UInt8 Md5GetStm(char *out, const char *greeting)
{
    if (!out || !greeting) {
        return 0;
    }
    // Only one-byte characters count: a '<' or '>' that is the second byte of
    // a two-byte character is passed over.  The byte after the '<' starts a
    // character, so the second search may judge byte types from there.
    const char *open = PavStdStrChrSgl(greeting, '<');
    if (!open) {
        return 0;
    }
    const char *close = PavStdStrChrSgl(open + 1, '>');
    if (!close) {
        return 0;
    }
    const long length = long(close - open) + 1;
    if (length > kMd5StmMax) {
        return 0;
    }
    std::memcpy(out, open, size_t(length));
    out[length] = '\0';
    return 1;
}

UInt8 Md5StmIss(const char *stamp)
{
    const size_t n = stamp ? std::strlen(stamp) : 0;
    // A null stamp counts as empty, and the length test comes first so that neither index falls
    // outside the text. "<@>" is the shortest that can pass.
    if (n < 3 || stamp[0] != '<' || stamp[n - 1] != '>')
        return 0;
    bool at = false;
    for (size_t i = 1; i + 1 < n; i++) {
        const UInt8 c = UInt8(stamp[i]);
        // The range 0x21 to 0x7E leaves out blanks, controls and bytes with the high bit set.
        if (c < 0x21 || c > 0x7E || c == '<' || c == '>')
            return 0;
        at = at || c == '@';
    }
    return at ? 1 : 0;
}

UInt8 Md5Gen(const char *greeting, const char *password, char *out)
{
    char stamp[kMd5StmMax + 1];
    // These checks come before out is written, and Md5StmIss reads stamp only after Md5GetStm has
    // filled it.
    if (!out || !Md5GetStm(stamp, greeting) || !Md5StmIss(stamp)) {
        return 0;
    }
    Md5Ctx context;
    Md5Int(&context);
    Md5Upd(&context, stamp, UInt32(std::strlen(stamp)));
    // A null password adds nothing, so the digest then covers the time stamp alone.
    if (password) {
        Md5Upd(&context, password, UInt32(std::strlen(password)));
    }
    Md5Fin(&context);
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half goes first: 0x3F becomes "3f".
        out[2 * i] = kHex[context.digest[i] >> 4];
        out[2 * i + 1] = kHex[context.digest[i] & 15];
    }
    out[32] = '\0';
    return 1;
}
