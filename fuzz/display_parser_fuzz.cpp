// Mail through the display pipeline: the message display parser collecting
// the text a reply quotes, in the Latin-1 or the Japanese setup, shown plain
// or by its MIME structure; and the received-body inserter over the same
// text with the input's mailbox switches.  What the parser collects never
// exceeds the body (decoding and conversion only shrink text), the inserter
// never inserts more than it was given, and every clickable range lies in
// the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/lists.h"
#include "foundation/text_settings.h"
#include "message_windows/body_insertion.h"
#include "message_windows/display_parser.h"
#include "message_windows/read_window_record.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "store/preferences.h"

namespace {

PrfGbl gPrf{};

void CheckInserter(const std::string &text, UInt8 option)
{
    static GWorldPtr world = [] {
        GWorldPtr w = nullptr;
        Rect r{0, 0, 200, 300};
        if (NewGWorld(&w, 0, &r, nullptr, nullptr, 0) != noErr)
            std::abort();
        return w;
    }();
    SetGWorld(world, nullptr);
    LongRect r{0, 0, 200, 300};
    WEReference we = nullptr;
    if (WENew(&r, &r, 0, &we) != noErr)
        return;
    PavLst *ranges = PavLstNew(0);
    if (ranges && WeeInsBdy(ranges, 0, text.data(), SInt32(text.size()), option, we) == 0) {
        const SInt32 length = WEGetTextLength(we);
        if (length > SInt32(text.size()))
            std::abort();
        for (PavLstEmt *e = ranges->head; e; e = e->next)
            if (WinRedRngStt(e) < 0 || WinRedRngStt(e) + SInt32(WinRedRngLen(e)) > length ||
                !(WinRedRngKnd(e) == kWinRedRngAdr || WinRedRngKnd(e) == kWinRedRngMid))
                std::abort();
    }
    PavLstFre(ranges, PavLstFreEmt, 0);
    WEDispose(we);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const UInt8 flags = data[0];
    std::string message(reinterpret_cast<const char *>(data + 1), size - 1);
    for (char &c : message)
        c = c == '\n' ? '\r' : c;
    gPrf.charset = (flags & 1) ? kPrfChrJpn : kPrfChrLt1;
    global_prf = &gPrf;
    global_txt_cfg.textCharset = SInt16(gPrf.charset);
    global_txt_cfg.urlMoreSchemes = (flags >> 1) & 1;

    const size_t blank = message.find("\r\r");
    const std::string header = blank == std::string::npos ? message : message.substr(0, blank + 1);
    std::string body = blank == std::string::npos ? std::string() : message.substr(blank + 2);
    const std::string original = body;
    Handle out = NewHandle(0);
    if (!out)
        return 0;
    if (MalPar(header.data(), UInt32(header.size()), body.data(), UInt32(body.size()), out, nullptr, nullptr,
               (flags >> 2) & 1) == 0 &&
        GetHandleSize(out) > Size(body.size()))
        std::abort();
    DisposeHandle(out);

    // The header's part is NUL-terminated by the string; the body must stay
    // so too (the walk relies on it).
    if (body.c_str()[body.size()] != 0)
        std::abort();
    if (original.size() <= size_t(kWeeInsBdyMax))
        CheckInserter(original, UInt8(flags & 0xE0));
    global_prf = nullptr;
    return 0;
}
