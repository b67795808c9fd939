// JPEG, PNG and GIF data as it comes in mail, over any bytes: decoded by the
// sniffed format, or (the first byte chooses) by one decoder whatever the
// bytes say.  A success must give exactly width x height pixels within the
// caps, a failure no pixels; no decoder may read past the data.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/services/image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const std::span<const std::uint8_t> in(bytes.data(), bytes.size());
    DecodedImage image;
    OSErr err;
    switch (data[0] % 4) {
    case 0: err = ImageDecodeJpeg(in, &image); break;
    case 1: err = ImageDecodePng(in, &image); break;
    case 2: err = ImageDecodeGif(in, &image); break;
    default: err = ImageDecode(in, &image); break;
    }
    if (err == noErr) {
        if (!ImageSizeAllowed(image.width, image.height) ||
            image.rgba.size() != size_t(image.width) * image.height * 4)
            std::abort();
    } else if (!image.rgba.empty()) {
        std::abort();
    }
    return 0;
}
