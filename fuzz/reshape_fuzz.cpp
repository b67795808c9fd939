// Wrapping and re-flowing mail text: the input's first bytes choose the
// column, the tab width, the wrapping mode and whether quoted blocks are
// re-flowed; the rest is the body (Shift_JIS in a Japanese font).  Every wrap
// must end, keep every byte (a line end is only ever added, or put where a
// blank was), start every line on a character, and keep the selection inside
// the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "platform/text_engine/text_engine.h"
#include "store/preferences.h"
#include "views/line_wrapping.h"
#include "views/quote_reflow.h"

namespace {

std::string textOf(WEReference we)
{
    Handle h = WEGetText(we);
    return std::string(*h, size_t(WEGetTextLength(we)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 1 << 13)
        return 0;
    static PrfGbl prf{};
    global_prf = &prf;
    static GWorldPtr world = [] {
        GWorldPtr w = nullptr;
        Rect r{0, 0, 200, 200};
        if (NewGWorld(&w, 0, &r, nullptr, nullptr, 0) != noErr)
            std::abort();
        return w;
    }();
    SetGWorld(world, nullptr);
    TextFont(16384);
    TextSize(12);
    const SInt16 column = SInt16(data[0] % 90);
    prf.tab_width = UInt8(data[1] % 10);
    if (data[1] & 0x80)
        BitSet(prf.bits_b, kPrfB_WrapPrecise);
    else
        BitClr(prf.bits_b, kPrfB_WrapPrecise);
    const bool reflow = data[2] & 1;
    const std::string input(reinterpret_cast<const char *>(data + 3), size - 3);

    LongRect r{0, 0, 200, 200};
    WEReference we = nullptr;
    if (WENew(&r, &r, weDoUndo, &we) != noErr)
        return 0;
    // At worst (memFullErr) the text is left as it was.
    (void)WEInsert(input.data(), SInt32(input.size()), nullptr, nullptr, we);
    const std::string before = textOf(we);
    SInt32 s = SInt32(data[2]) % (SInt32(before.size()) + 1), e = SInt32(before.size());
    if (reflow) {
        WinWrtWegJstAut(s, &s, &e, column, prf.tab_width, 0, 0, we);
    } else {
        SInt32 at = 0;
        while (at < WEGetTextLength(we)) {
            SInt32 start, end;
            WEFindParagraph(at, kLeading, &start, &end, nullptr, we);
            WinWrtWegJstWrp(start, &end, &s, &e, column, 0, we);
            if (end <= at)
                std::abort();
            at = end;
        }
    }
    const std::string after = textOf(we);
    const SInt32 length = SInt32(after.size());
    if (s < 0 || e < s || e > length)
        std::abort();
    if (!reflow) {
        // Every byte kept; line ends only added or in place of a blank.  A
        // line end beside a blank may be either, so every reading is kept.
        std::vector<size_t> at{0}, next;
        for (char c : after) {
            next.clear();
            for (size_t j : at) {
                if (j < before.size() && (c == before[j] || (c == '\r' && before[j] == ' ')))
                    next.push_back(j + 1);
                if (c == '\r')
                    next.push_back(j);
            }
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            if (next.empty())
                std::abort();
            at.swap(next);
        }
        if (std::find(at.begin(), at.end(), before.size()) == at.end())
            std::abort();
    }
    for (SInt32 i = 1; i < length; i++)
        if (after[size_t(i - 1)] == '\r' && WECharByte(i, we) == 1)
            std::abort();
    WEDispose(we);
    return 0;
}
