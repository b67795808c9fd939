// Hex dumps for test messages and for tables of expected bytes: a failure
// that prints the bytes of a Shift_JIS or ISO-2022-JP text stays readable.
#pragma once

#include <string>
#include <string_view>

namespace test_common {

// Two lowercase digits a byte, no separators.
std::string Hex(std::string_view bytes);

// The bytes of a text written by Hex() (a trailing odd digit is dropped).
std::string FromHex(std::string_view hex);

}  // namespace test_common
