// Text in another character set through the C library's iconv, for tests that
// need Shift_JIS or ISO-2022-JP bytes typed as UTF-8 in their source.
#pragma once

#include <string>

namespace test_common {

// `in` converted from `from` to `to` (iconv's names, e.g. "CP932"); a text
// iconv cannot convert whole is a test failure, and what it did convert is
// answered.
std::string Iconv(const std::string &in, const char *to, const char *from);

}  // namespace test_common
