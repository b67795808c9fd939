// URLs in text: percent-decoding of a NUL-terminated string in place, and
// finding the first URL of a text with either set of schemes.  The picked URL
// must lie inside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/text_settings.h"
#include "foundation/url_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const char *src = reinterpret_cast<const char *>(data);

    std::string s(src, size);
    const size_t before = std::strlen(s.c_str());
    UrlDecPer(s.data());
    if (std::strlen(s.c_str()) > before)
        std::abort();

    for (Boolean more : {Boolean(0), Boolean(1)}) {
        global_txt_cfg.urlMoreSchemes = more;
        UInt32 urlLength = 7;
        const char *url = UrlPic(src, SInt32(size), &urlLength);
        if (url) {
            if (url < src || url + urlLength > src + size)
                std::abort();
        } else if (urlLength != 0) {
            std::abort();
        }
    }
    return 0;
}
