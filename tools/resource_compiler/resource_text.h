// The resource text format (resources/README.md): parsing text into
// resources, ready for resfork::Encode.
#pragma once

#include "platform/resources/resource_fork_format.h"

#include <string>
#include <vector>

namespace rctext {

struct Error {
    std::string file;
    int line = 0;
    std::string message;
};

// Parses one text file's contents.  `baseDir` resolves `file` and `png`
// paths.  Appends to `out`; false with `err` filled at the first error.
bool Parse(const std::string &text, const std::string &fileName, const std::string &baseDir,
           std::vector<resfork::Resource> &out, Error &err);

// Parses several files, refuses a type and id defined twice, and encodes the
// resource file.  false with `err` filled on failure.
bool CompileFiles(const std::vector<std::string> &paths, std::vector<std::uint8_t> &image, Error &err);

// Converts UTF-8 text to an encoding ("macroman", "shift_jis", "utf8").  false
// when a character has no form in it.
bool ConvertText(const std::string &utf8, const std::string &encoding, std::string &out);

}  // namespace rctext
