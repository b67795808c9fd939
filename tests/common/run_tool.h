// Runs an outside program the way the tests compare with one: fixed
// arguments and no shell (a test's bytes never become a command line), the
// input through a temporary file, the whole output read back.
#pragma once

#include <string>
#include <vector>

namespace test_common {

// Debian's own python3, the one scripts/install-deps.sh installs with the
// modules the tests import.  Every python3 a test runs is this one, named by
// its path: another python3 first on PATH (pyenv, a virtual environment)
// may lack those modules or answer differently.
inline constexpr char kSystemPython[] = "/usr/bin/python3";

// Runs argv[0] (an absolute path, or a name looked up on PATH) with the
// other arguments and `input` on its standard input; its standard error is
// dropped.  True when it could be started and waited for; `out` receives its
// standard output and `status` its exit status (-1 when it did not exit).
bool RunTool(const std::vector<std::string> &argv, const std::string &input, std::string *out,
             int *status = nullptr);

// RunTool() of kSystemPython with `args` (a script and its arguments, or
// "-c" and a program).
bool RunPython(const std::vector<std::string> &args, const std::string &input, std::string *out, int *status = nullptr);

}  // namespace test_common
