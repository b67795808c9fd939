// Text in another character set through the C library's iconv (or nkf, for
// mail as Japanese mailers write it), for tests that need Shift_JIS or
// ISO-2022-JP bytes typed as UTF-8 in their source.
#pragma once

#include <string>

namespace test_common {

// `in` converted from `from` to `to` (iconv's names, e.g. "CP932"); a text
// iconv cannot convert whole is a test failure, and what it did convert is
// answered.
std::string Iconv(const std::string &in, const char *to, const char *from);

// ISO-2022-JP made by nkf from UTF-8 (the caller requires the tool): a
// header value as nkf's encoded words (nkf -M, folded as it folds, no line
// end after the last), or a text as it is.
std::string JisWords(const std::string &utf8);
std::string JisText(const std::string &utf8);

}  // namespace test_common
