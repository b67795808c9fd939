// tovano_rc: compiles resource text files into one resource file.
//   tovano_rc -o OUT FILE.rsrc.txt ...    compile
//   tovano_rc --dump FILE                 list a resource file's resources
#include "tools/resource_compiler/resource_text.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Prints one line for each resource in the order the decoded image holds them; answers 0, or 1
// when the file cannot be read or decoded.
int Dump(const char *path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "tovano_rc: cannot read %s\n", path);
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    resfork::Image img;
    if (resfork::Decode(bytes.data(), bytes.size(), img) != resfork::DecodeResult::ok) {
        std::fprintf(stderr, "tovano_rc: %s is not a resource file\n", path);
        return 1;
    }
    for (const auto &r : img.resources) {
        // A type is four characters packed with the first in the highest byte, so the shifts print
        // it in reading order.
        std::printf("'%c%c%c%c' %6d  %7zu bytes  attrs 0x%02X", char(r.type >> 24), char(r.type >> 16),
                    char(r.type >> 8), char(r.type), r.id, r.data.size(), r.attributes);
        if (r.hasName)
            std::printf("  \"%s\"", r.name.c_str());
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0)
        return Dump(argv[2]);
    // Usage errors answer 2, while failures to compile or write answer 1, so a build script can
    // tell them apart.
    if (argc < 3 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: tovano_rc -o OUT FILE.rsrc.txt ...\n       tovano_rc --dump FILE\n");
        return 2;
    }
    const std::string out = argv[2];
    std::vector<std::string> inputs(argv + 3, argv + argc);
    std::vector<std::uint8_t> image;
    rctext::Error err;
    if (!rctext::CompileFiles(inputs, image, err)) {
        if (err.line)
            std::fprintf(stderr, "%s:%d: error: %s\n", err.file.c_str(), err.line, err.message.c_str());
        else
            std::fprintf(stderr, "%s: error: %s\n", err.file.empty() ? "tovano_rc" : err.file.c_str(),
                         err.message.c_str());
        return 1;
    }
    // Write beside, then rename, so that a failed build never leaves half a file.
    const std::string tmp = out + ".tmp";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before it
        // is renamed.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        if (!f) {
            std::fprintf(stderr, "tovano_rc: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    // When the rename fails the .tmp file stays on disk.
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::perror("tovano_rc: rename");
        return 1;
    }
    return 0;
}
