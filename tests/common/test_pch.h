// What nearly every test file includes, compiled once for all the test
// programs as their precompiled header (cmake/tovano.cmake): GoogleTest and
// the common standard headers, whose parsing took about a third of each test
// file's compile.  Only headers from outside the tree: a header of ours here
// would make every test file compile again whenever it changed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
