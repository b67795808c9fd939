// The text engine on a 1 MB message of mixed Japanese and English
// (Shift_JIS, one Japanese font): inserting it (which lays it out), laying it
// out again, paging through it (drawing every page), and typing in its middle.
// Beside the layout, the loop a program without the engine would run: iconv
// to decode, FreeType's advance for every character (no cache), a greedy wrap
// with the same rule (breaks after blanks and beside two-byte characters).
// The two must find the same line starts; the figures are the median and the
// worst of several alternating pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "tests/platform/text_engine/freetype_widths.h"

namespace {

constexpr SInt32 kWidth = 560;
constexpr SInt32 kHeight = 700;
constexpr size_t kTarget = 1 << 20;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The greedy wrap of a program of its own: widths from FreeType per
// character each time, the engine's breaking rule.  Answers the line starts
// (byte offsets).
std::vector<SInt32> freetypeWrap(FreeTypeWidths &ft, const std::string &text, SInt32 width)
{
    std::vector<uint32_t> cps = ft.decode(text);
    std::vector<SInt32> offsets(cps.size() + 1);
    SInt32 at = 0;
    for (size_t i = 0; i < cps.size(); i++) {
        offsets[i] = at;
        at += cps[i] < 0x80 ? 1 : 2;
    }
    offsets[cps.size()] = at;
    std::vector<SInt32> starts;
    size_t i = 0, n = cps.size();
    while (i < n) {
        size_t lineStart = i;
        starts.push_back(offsets[i]);
        SInt32 x = 0;
        long lastBreak = -1;
        bool prevWide = false;
        size_t end = n;
        while (i < n) {
            uint32_t c = cps[i];
            if (c == '\r') {
                end = i + 1;
                break;
            }
            int w = ft.advance(c);
            if (c == ' ') {
                x += w;
                i++;
                lastBreak = long(i);
                prevWide = false;
                continue;
            }
            bool wide = c >= 0x80;
            if ((wide || prevWide) && i > lineStart)
                lastBreak = long(i);
            if (x + w > width && i > lineStart) {
                end = lastBreak > long(lineStart) ? size_t(lastBreak) : i;
                break;
            }
            x += w;
            i++;
            prevWide = wide;
        }
        i = end;
    }
    if (text.empty() || text.back() == '\r')
        starts.push_back(SInt32(text.size()));
    return starts;
}

std::vector<SInt32> engineStarts(WEReference we)
{
    std::vector<SInt32> out;
    for (SInt32 i = 0; i < WECountLines(we); i++) {
        SInt32 s;
        WEGetLineRange(i, &s, nullptr, we);
        out.push_back(s);
    }
    return out;
}

struct Figures {
    std::vector<double> insert, layout, loop, page, key;
};

}  // namespace

int main()
{
    Rect bounds{0, 0, SInt16(kHeight + 20), SInt16(kWidth + 20)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return 1;
    SetGWorld(world, nullptr);
    TextFont(16384);
    TextSize(12);
    std::string text = bench_tools::MixedBody(kTarget);
    FreeTypeWidths ft("IPAPGothic", 12, "CP932");
    if (!ft.ok()) {
        std::printf("IPAPGothic not found\n");
        return 1;
    }
    LongRect r{10, 10, 10 + kHeight, 10 + kWidth};
    Figures f;
    std::vector<SInt32> ours, theirs;
    size_t pages = 0;
    for (int pair = 0; pair < 5; pair++) {
        WEReference we = nullptr;
        bench_tools::Must(WENew(&r, &r, weDoUndo | weDoMultipleUndo, &we), "making the text");
        double t0 = now();
        // At worst (memFullErr) the text is left as it was.
        bench_tools::Must(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), "inserting the text");
        f.insert.push_back(now() - t0);
        t0 = now();
        (void)WECalText(we);  // fails only for a null instance
        f.layout.push_back(now() - t0);
        ours = engineStarts(we);

        t0 = now();
        theirs = freetypeWrap(ft, text, kWidth);
        f.loop.push_back(now() - t0);

        // Paging: every page drawn once.
        WEActivate(we);
        LongRect d;
        WEGetDestRect(&d, we);
        SInt32 height = d.bottom - d.top;
        pages = 0;
        t0 = now();
        for (SInt32 top = 0; top < height; top += kHeight) {
            WEScroll(0, -std::min<SInt32>(kHeight, height - top), we);
            pages++;
        }
        f.page.push_back((now() - t0) / double(pages));

        // Typing in the middle of the text: each key re-lays out its paragraph.
        WESetSelection(SInt32(text.size() / 2), SInt32(text.size() / 2), we);
        t0 = now();
        const char *typed = "typing in the middle ";
        for (const char *p = typed; *p; p++)
            WEKey(SInt16(UInt8(*p)), 0, we);
        f.key.push_back((now() - t0) / double(std::strlen(typed)));
        WEDispose(we);
    }
    bool same = ours == theirs;
    std::printf("text engine on %zu bytes of mixed Japanese and English, %d pixels wide: %zu lines\n", text.size(),
                int(kWidth), ours.size());
    std::printf("  line starts %s the FreeType loop's (%zu lines)\n", same ? "equal" : "DIFFER FROM", theirs.size());
    bench_tools::PrintMedianWorst("insert (lays the text out)", f.insert, "s ", 1);
    bench_tools::PrintMedianWorst("layout again (WECalText)", f.layout, "s ", 1);
    bench_tools::PrintMedianWorst("FreeType loop (iconv, advances, wrap)", f.loop, "s ", 1);
    bench_tools::PrintMedianWorst("page drawn", f.page, "ms", 1000);
    bench_tools::PrintMedianWorst("key typed in the middle", f.key, "ms", 1000);
    std::vector<double> ratio;
    for (size_t i = 0; i < f.layout.size(); i++)
        ratio.push_back(f.loop[i] / f.layout[i]);
    std::sort(ratio.begin(), ratio.end());
    std::printf("  layout is %.1fx the speed of the FreeType loop (median of %zu pairs); %zu pages\n",
                ratio[ratio.size() / 2], ratio.size(), pages);
    DisposeGWorld(world);
    return same ? 0 : 2;
}
