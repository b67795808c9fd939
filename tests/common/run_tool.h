// Runs an outside program the way the tests compare with one: fixed
// arguments and no shell (a test's bytes never become a command line), the
// input through a temporary file, the whole output read back.
#pragma once

#include <string>
#include <vector>

namespace test_common {

// Runs argv[0] (an absolute path, or a name looked up on PATH) with the
// other arguments and `input` on its standard input; its standard error is
// dropped.  True when it could be started and waited for; `out` receives its
// standard output and `status` its exit status (-1 when it did not exit).
bool RunTool(const std::vector<std::string> &argv, const std::string &input, std::string *out,
             int *status = nullptr);

}  // namespace test_common
