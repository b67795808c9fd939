// Whole-file reads and writes for tests that compare bytes with what a tool
// or the program wrote.
#pragma once

#include <string>

namespace test_common {

// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::string &path);

// Replaces the file with `bytes`; false when it could not be written whole.
bool WriteAll(const std::string &path, const std::string &bytes);

}  // namespace test_common
