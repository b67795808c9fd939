/*
 * Reads and writes whole files through binary streams, so that bytes pass unchanged.
 */
#include "tests/common/files.h"

#include <fstream>
#include <iterator>

namespace test_common {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing here brings out write errors the destructor would swallow; a failed open also
    // answers false.
    return bool(out.flush());
}

}  // namespace test_common
