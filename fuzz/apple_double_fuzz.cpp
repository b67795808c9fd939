// AppleDouble sidecars: the decoder on the bytes, and the reader on them as
// the "._" file of a temporary file.  A sidecar that decodes must encode and
// decode again to the same Finder information, dates and resource fork.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "platform/files/apple_double.h"

namespace {

bool Same(const files::Sidecar &a, const files::Sidecar &b)
{
    return std::memcmp(a.finderInfo, b.finderInfo, sizeof a.finderInfo) == 0 && a.hasDates == b.hasDates &&
           (!a.hasDates || std::memcmp(a.dates, b.dates, sizeof a.dates) == 0) && a.resourceFork == b.resourceFork;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 18)
        return 0;

    files::Sidecar decoded;
    if (files::DecodeSidecar(data, size, decoded)) {
        const std::vector<std::uint8_t> bytes = files::EncodeSidecar(decoded);
        files::Sidecar back;
        if (!files::DecodeSidecar(bytes.data(), bytes.size(), back) || !Same(decoded, back))
            std::abort();
        (void)files::SidecarType(decoded);
        (void)files::SidecarCreator(decoded);
        (void)files::SidecarFlags(decoded);
    }

    const std::string file = FuzzTempDir() + "/letter";
    static bool made = false;
    if (!made) {
        made = FuzzWriteFile(file, nullptr, 0);
        if (!made)
            std::abort();
    }
    if (!FuzzWriteFile(files::SidecarPath(file), data, size))
        return 0;
    files::Sidecar read;
    (void)files::ReadSidecar(file, read);
    return 0;
}
