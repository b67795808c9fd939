// Header text from mail through the store's readers: dates, encoded words,
// the memory line reader with a small capacity, the MIME look-ups (a file
// name and its UTF-8 form stay inside their buffers), the
// Message-ID picker and the header list.  Nothing may read or write outside
// the input or the buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory/memory.h"
#include "store/header_conversion.h"
#include "store/header_dates.h"
#include "store/header_lists.h"
#include "store/message_files.h"
#include "store/mime_parts.h"
#include "store/thread_links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    const SInt32 length = SInt32(size);

    UInt32 secs = 0;
    SInt32 corr = 0;
    FleMsgParHedDte(&secs, &corr, text.data());

    std::vector<char> line = text;
    SInt32 n = length;
    FleMsgParCnvHed(&n, line.data());
    if (n > length)
        std::abort();
    // With room to grow (words of other charsets may), the line stays in it.
    std::vector<char> wide(2 * size + 1);
    std::memcpy(wide.data(), data, size);
    n = length;
    FleMsgParCnvHedCap(&n, wide.data(), SInt32(wide.size()));
    if (n < 0 || size_t(n) >= wide.size() || wide[size_t(n)] != 0)
        std::abort();

    char small[9];
    UInt32 index = 0;
    for (int guard = 0; guard <= length + 1; guard++) {
        if (FleMsgRedLinMem(small, sizeof small, text.data(), &index, UInt32(size), UInt8(guard & 1)) < 0)
            break;
    }

    SInt16 charset = 0;
    FleMsgAnaPrtTyp(text.data(), length, 0, &charset);
    FleMsgAnaPrtEnc(text.data(), length, 0);
    FleMsgAnaPrtInl(text.data(), length, 0);
    OSType creator = 0;
    OSType type = 0;
    const char *name = FleMsgAnaPrtFln(text.data(), length, &creator, &type);
    const char *real = FleMsgAnaPrtFlnUtf();
    if ((name && std::strlen(name) >= size_t(kFleMsgFlnCap)) || (real && (!name || std::strlen(real) >= size_t(kFleMsgFlnCap))))
        std::abort();
    char charsetName[kFleMsgCstCap];
    if (FleMsgAnaPrtCst(text.data(), length, 0, charsetName) >= kFleMsgCstCap)
        std::abort();
    std::free(FleMsgAnaPrtBnd(text.data(), length));
    SInt32 tokenLength = 0;
    MidPic(text.data(), length, &tokenLength);

    Handle h = NewHandle(Size(size));
    if (h) {
        if (size)
            std::memcpy(*h, data, size);
        TocSmr smr{};
        smr.head = UInt32(size);
        PavLst *list = PavLstNew(0);
        UInt16 separator = 0;
        (void)FleMsgRcpBld(list, &separator, h, &smr);  // a refusal is an answer like any other
        FleMsgRcpFre(list);
        DisposeHandle(h);
    }
    return 0;
}
