// Runs python's email package (Debian's python3, test_common::kSystemPython) through the
// reference script of the store tests and reads the corpora of mail that
// Debian's packages ship.
#pragma once

#include <string>
#include <vector>
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

// Runs mail_reference.py with the arguments and `input` on its standard input;
// false when it could not be run or failed.  `out` receives its output.
bool RunMailReference(const std::vector<std::string> &args, const std::string &input, std::string *out);
// The same for another python3 script of the tests (a path from the top of
// the tree).
bool RunReferenceScript(const std::string &script, const std::vector<std::string> &args, const std::string &input,
                        std::string *out);

// Output of a program run with the arguments (no shell), its standard input
// fed from `input`; false when it could not run or failed.
bool RunProgram(const std::vector<std::string> &argv, const std::string &input, std::string *out);
// The files in `dir` whose names start with `prefix` and end with `suffix`,
// sorted.
std::vector<std::string> FilesOf(const std::string &dir, const std::string &prefix, const std::string &suffix);

// The files of Python's email test messages and of the malformed and sample
// messages of the Go MIME library's test data; empty when not installed.
std::vector<std::string> MailCorpus();

// Splits text at each `sep` (the last piece kept even when empty).
std::vector<std::string> Split(const std::string &text, char sep);

using test_common::FromHex;
