/*
 * Turns bytes into lowercase hex text and back, two digits a byte, high half first.
 */
#include "tests/common/hex.h"

namespace test_common {

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up index the table properly: 0xE3 gives digits 14 and 3,
    // "e3".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

namespace {

int Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character counts as 0 without an error: "g1" becomes the byte 0x01.
    return 0;
}

}  // namespace

std::string FromHex(std::string_view hex)
{
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(Digit(hex[i]) << 4 | Digit(hex[i + 1])));
    return out;
}

}  // namespace test_common
