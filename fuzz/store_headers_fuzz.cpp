// Header text from mail through the store's readers: dates, encoded words,
// the memory line reader with a small capacity, the MIME look-ups (a file
// name and its UTF-8 form stay inside their buffers), the
// Message-ID picker, the header list, which script a message declares and
// the walk that keeps UTF-8 text parts of a multipart body in Shift_JIS
// (fed whole lines and pieces), what else makes a message Japanese (its
// header's words, an undeclared body) and the Content-Type made to say so.  Nothing may read or write outside the
// input or the buffers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "store/filing_scripts.h"
#include "store/header_conversion.h"
#include "store/header_dates.h"
#include "store/header_lists.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/mime_parts.h"
#include "store/thread_links.h"
#include "store/utf8_text_parts.h"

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

    // The input as a header and, after its first empty line, a body.
    const char *split = static_cast<const char *>(std::memchr(text.data(), '\r', size));
    while (split && size_t(split - text.data()) + 1 < size && split[1] != '\r')
        split = static_cast<const char *>(std::memchr(split + 1, '\r', size - size_t(split + 1 - text.data())));
    const UInt32 head = split ? UInt32(split - text.data()) + 1 : UInt32(size);
    (void)FleMsgIssJpnDcl(text.data(), head, text.data() + head, UInt32(size) - head);
    // What else makes a message Japanese: its header's words, a body that
    // reads as Japanese, and the Content-Type made to say so in its room.
    ChsU8Tly words = {};
    (void)FleMsgHedJpnWrd(text.data(), head, &words);
    const SInt16 guess = FleMsgBdyJpnGss(text.data() + head, UInt32(size) - head);
    if (guess < 0 || guess > 3)
        std::abort();
    for (const UInt32 room : {UInt32(size) + 1, UInt32(size) + 24}) {
        std::vector<char> field(text.begin(), text.end());
        field.resize(room);
        bool isField = false;
        const SInt32 grown = FleMsgCtyMrkSjs(field.data(), length, room, &isField);
        if (grown < 0 || UInt32(grown) + 1 > room || (grown != length && field[size_t(grown)] != 0))
            std::abort();
    }
    for (int pieces = 0; pieces < 2; pieces++) {
        FleMsgU8p *convert = FleMsgU8pNew(text.data(), head, true);
        FleMsgU8p *tally = FleMsgU8pNew(text.data(), head, false);
        std::string out;
        for (UInt32 at = head; at < size;) {
            const char *end = static_cast<const char *>(std::memchr(text.data() + at, '\r', size - at));
            const UInt32 stop = end ? UInt32(end - text.data()) : UInt32(size);
            // Whole lines, or pieces of at most 5 bytes.
            for (UInt32 from = at; from < stop || from == at;) {
                const UInt32 n = pieces ? std::min<UInt32>(5, stop - from) : stop - from;
                const bool ended = from + n == stop && end;
                FleMsgU8pLin(convert, text.data() + from, n, ended, &out);
                FleMsgU8pLin(tally, text.data() + from, n, ended, nullptr);
                from += n;
                if (n == 0)
                    break;
            }
            at = stop + 1;
        }
        FleMsgU8pEnd(convert, &out);
        FleMsgU8pEnd(tally, nullptr);
        (void)FleMsgU8pIssSjs(tally);
        (void)FleMsgU8pMor(tally);
        // Converted text never holds a NUL, which would end a stored body.
        if (out.find('\0') != std::string::npos && std::memchr(text.data() + head, 0, size - head) == nullptr)
            std::abort();
        FleMsgU8pFre(convert);
        FleMsgU8pFre(tally);
    }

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
