// Mail through the display pipeline: the message display parser collecting
// the text a reply quotes, in the Latin-1 or the Japanese setup, shown plain
// or by its MIME structure; the same message shown in a read window's pane
// on the headless screen (pictures off); and the received-body inserter over
// the body with the input's mailbox switches.  What the parser collects
// never exceeds eight times the body (decoding shrinks text; a conversion
// from another charset writes two bytes for each character, and a few
// charsets give several characters for one byte), the
// pane holds exactly the placards the record counts, each with a record
// whose lengths lie inside its data and a real name ended inside its field,
// the text Send Again takes is bounded alike, each placard's media type and
// Content-ID are ones a header may hold, the inserter never inserts more than it
// was given, and every clickable range lies in the text.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/lists.h"
#include "fuzz/fuzz_files.h"
#include "foundation/text_settings.h"
#include "views/body_insertion.h"
#include "views/display_parser.h"
#include "shell/read_window_record.h"
#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "views/contents_objects.h"
#include "views/object_hooks.h"
#include "views/text_view.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "store/preferences.h"

namespace {

// A read window with its pane on the headless screen, made once.
struct Pane {
    WindowRef window = nullptr;
    WinRedRfc *record = nullptr;
    WEReference we = nullptr;
};

Pane &ThePane()
{
    static Pane p = [] {
        Pane made;
        setenv("TOVANO_HOST", "headless", 1);
        HostStartDriver("headless");
        QDScreenInit(800, 600);
        setenv("XDG_CONFIG_HOME", FuzzTempDir().c_str(), 1);
        // What the one-time set-up makes lives as long as the process (the
        // font library and the window's event handlers keep blocks the leak
        // checker cannot see): none of it is the parser's.
        __lsan_disable();
        GWorldPtr world = nullptr;
        Rect small{0, 0, 8, 8};
        if (NewGWorld(&world, 0, &small, nullptr, nullptr, 0) != noErr)
            std::abort();
        SetGWorld(world, nullptr);
        FontInfo info;
        GetFontInfo(&info);
        if (GblInt() != 0)
            std::abort();
        FntInt();
        WeeHokIns();
        Rect bounds{40, 40, 500, 560};
        made.window = WinNewWin(&bounds,
                                reinterpret_cast<ConstStr255Param>("\x04"
                                                                   "Fuzz"),
                                kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true,
                                WinRfcNew(kWinKndRed, sizeof(WinRedRfc), 0));
        made.record = WinRedRfcGet(made.window);
        if (!made.record)
            std::abort();
        made.record->bdy_rng = PavLstNew(0);
        SetPortWindowPort(made.window);
        LongRect r{4, 4, 456, 516};
        if (WeeNew(&r, &made.we) != 0 || WeeHokObj(made.we, FOUR_CHAR_CODE("Cnts")) != noErr)
            std::abort();
        made.record->we = made.we;
        __lsan_enable();
        return made;
    }();
    return p;
}

void CheckPane(const std::string &header, const std::string &original, UInt8 forcePlain)
{
    Pane &p = ThePane();
    SetPortWindowPort(p.window);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, p.we);
    WESetSelection(0, WEGetTextLength(p.we), p.we);
    (void)WEDelete(p.we);  // memFullErr at worst: the text is left as it was
    PavLstFre(p.record->bdy_rng, PavLstFreEmt, 1);
    std::string body = original;
    if (MalPar(header.data(), UInt32(header.size()), body.data(), UInt32(body.size()), nullptr, p.window, p.we,
               forcePlain) != 0)
        std::abort();
    WEFeatureFlag(weFInhibitRedraw, weBitClear, p.we);
    SInt16 count = 0;
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(-1, &obj, p.we); at >= 0 && obj; at = WEFindNextObject(at, &obj, p.we)) {
        count++;
        const WeeCts *r = static_cast<const WeeCts *>(WEGetObjectRefCon(obj));
        const Size size = GetHandleSize(WEGetObjectDataHandle(obj));
        if (!r || r->dataLength != UInt32(size) ||
            (r->noHeader ? r->bodyLength : r->headerLength + r->bodyLength) > UInt32(size))
            std::abort();
        if (std::memchr(r->realName, 0, sizeof r->realName) == nullptr)
            std::abort();
        // What a file made of the part says of it is a media type and a
        // Content-ID as they may be written, or nothing.
        if (std::memchr(r->mediaType, 0, sizeof r->mediaType) == nullptr ||
            std::memchr(r->contentId, 0, sizeof r->contentId) == nullptr ||
            (r->mediaType[0] && !MediaTypeIs(r->mediaType)) || (r->contentId[0] && !ContentIdIs(r->contentId)))
            std::abort();
    }
    if (count != p.record->obj_cnt)
        std::abort();
    const SInt32 length = WEGetTextLength(p.we);
    for (PavLstEmt *e = p.record->bdy_rng->head; e; e = e->next)
        if (WinRedRngStt(e) < 0 || WinRedRngStt(e) + SInt32(WinRedRngLen(e)) > length)
            std::abort();
}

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

// The start-up (records, fonts, the headless screen) once, before any input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Text in both scripts measured once, so the font library's own set-up
    // happens here and not inside the first input.
    Pane &p = ThePane();
    const char text[] = "x \x93\xfa\r";
    // At worst (memFullErr) the text is left as it was.
    (void)WEInsert(text, SInt32(sizeof text - 1), nullptr, nullptr, p.we);
    WESetSelection(0, WEGetTextLength(p.we), p.we);
    (void)WEDelete(p.we);  // memFullErr at worst: the text is left as it was
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const UInt8 flags = data[0];
    std::string message(reinterpret_cast<const char *>(data + 1), size - 1);
    for (char &c : message)
        c = c == '\n' ? '\r' : c;
    PrfGbl &prf = *global_prf;
    prf.charset = (flags & 1) ? kPrfChrJpn : kPrfChrLt1;
    BitSet(prf.bits_b, kPrfB_RedMime);  // pictures off: the image decoders have their own targets
    if ((flags >> 1) & 1)
        BitSet(prf.bits_b, kPrfB_MoreLinks);
    else
        BitClr(prf.bits_b, kPrfB_MoreLinks);
    global_txt_cfg.textCharset = SInt16(prf.charset);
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
        GetHandleSize(out) > 8 * Size(body.size()))
        std::abort();
    DisposeHandle(out);
    // The text alone, as Send Again takes it, is no more than the quote.
    std::string again = original;
    out = NewHandle(0);
    if (!out)
        return 0;
    if (MalParTxt(header.data(), UInt32(header.size()), again.data(), UInt32(again.size()), out) == 0 &&
        GetHandleSize(out) > 8 * Size(again.size()))
        std::abort();
    DisposeHandle(out);

    // The header's part is NUL-terminated by the string; the body must stay
    // so too (the walk relies on it).
    if (body.c_str()[body.size()] != 0)
        std::abort();
    if (flags & 0x10)
        CheckPane(header, original, (flags >> 2) & 1);
    if (original.size() <= size_t(kWeeInsBdyMax))
        CheckInserter(original, UInt8(flags & 0xE0));
    return 0;
}
