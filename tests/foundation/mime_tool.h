// Small helpers of the codec tests (the reference tools themselves run
// through tests/common/run_tool.h).
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"
#include "tests/common/run_tool.h"

namespace mime_tool {

// Debian's own python3 (other python3 builds first on PATH may lack the
// modules the tests use).
inline const char *Python() { return test_common::kSystemPython; }

// Deterministic pseudo-random bytes.
std::string RandomBytes(size_t n, unsigned seed);

// Replaces every occurrence of `from` with `to`.
std::string Replace(std::string s, const std::string &from, const std::string &to);

// A new handle holding the bytes, and a handle's bytes.
Handle HandleFrom(const std::string &s);
std::string HandleText(Handle h);

}  // namespace mime_tool
