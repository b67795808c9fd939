// What a test needs from outside the tree (nkf, Debian's python3 and its
// modules, Xvfb, a corpus of mail from a package, a private Dovecot).
//
// On a developer's machine a missing piece skips the test.  Under CI (the
// variable CI set) it fails and names the piece: an install step that broke
// must not turn into a green run that compared nothing.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/common/run_tool.h"

namespace test_common {

// True when the variable CI is set to anything but "" or "false".
bool InCi();

// The full path of a program: a name is looked up on PATH, an absolute path
// is taken as it is.  Empty when it is not there or cannot be run.
std::string FindTool(const std::string &tool);

// FindTool() for a helper that runs a tool in the middle of a test: when it
// is missing, a failure naming it (the test cannot go on without it in any
// environment) and an empty answer.
std::string ToolOrFailure(const std::string &tool);

// Each of the programs that cannot be found, joined by ", ".
std::string MissingTools(std::initializer_list<std::string> tools);

// Each of the modules Debian's python3 (kSystemPython) cannot import (that
// python3 itself when it is missing).
std::string MissingPythonModules(std::initializer_list<std::string> modules);

// Each of the files or folders that do not exist.
std::string MissingFiles(std::initializer_list<std::string> paths);

// Empty when the name "localhost" resolves to 127.0.0.1, where the tests'
// servers listen; otherwise why not, e.g. "localhost does not resolve
// (Name or service not known): /etc/hosts missing?".  Looked up once.
const std::string &LocalhostProblem();

}  // namespace test_common

// Stops the test when `missing` (a text naming what is missing) is not
// empty: a failure under CI, a skip elsewhere.  For use in a test's body or
// SetUp() (it returns from the function).
#define REQUIRE_PRESENT(missing)                                                                  \
    do {                                                                                          \
        const std::string test_common_missing_ = (missing);                                       \
        if (!test_common_missing_.empty()) {                                                      \
            if (::test_common::InCi())                                                            \
                GTEST_FAIL() << "missing under CI: " << test_common_missing_;                     \
            GTEST_SKIP() << "not installed: " << test_common_missing_;                            \
        }                                                                                         \
    } while (0)

// Fails (in any environment: a normal installation resolves it) a test that
// gives the name "localhost" to the program, naming why it cannot resolve.
#define REQUIRE_LOCALHOST()                                    \
    do {                                                       \
        if (!::test_common::LocalhostProblem().empty())        \
            GTEST_FAIL() << ::test_common::LocalhostProblem(); \
    } while (0)

#define REQUIRE_TOOL(...) REQUIRE_PRESENT(::test_common::MissingTools({__VA_ARGS__}))
#define REQUIRE_PYTHON_MODULE(...) REQUIRE_PRESENT(::test_common::MissingPythonModules({__VA_ARGS__}))
#define REQUIRE_FILE(...) REQUIRE_PRESENT(::test_common::MissingFiles({__VA_ARGS__}))
