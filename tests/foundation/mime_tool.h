// Runs a reference tool for the codec tests: fixed arguments, no shell, the
// input through a temporary file, the output read back whole.
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"

namespace mime_tool {

// Runs argv[0] (an absolute path) with the given arguments and `input` on its
// standard input.  Answers true when it could be run; `out` receives its
// standard output and `status` its exit status.
bool Run(const std::vector<std::string> &argv, const std::string &input, std::string *out, int *status = nullptr);

// True when the file exists and is executable.
bool Have(const std::string &path);

// Debian's own python3 (other python3 builds first on PATH may lack the
// modules the tests use).
inline const char *Python() { return "/usr/bin/python3"; }

// Deterministic pseudo-random bytes.
std::string RandomBytes(size_t n, unsigned seed);

// Replaces every occurrence of `from` with `to`.
std::string Replace(std::string s, const std::string &from, const std::string &to);

// A new handle holding the bytes, and a handle's bytes.
Handle HandleFrom(const std::string &s);
std::string HandleText(Handle h);

}  // namespace mime_tool
