// Runs one of this folder's python3 readers of a stored file and answers its
// output: one vector of tab-separated fields per line.  A reader that cannot
// be run or that fails is a test failure.
#pragma once

#include <string>
#include <vector>

std::vector<std::vector<std::string>> ReaderLines(const std::string &script, const std::string &file);
