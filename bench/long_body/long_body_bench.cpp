// Typing in a long message body, as the user feels it: a body of 1 MB and
// one of 10 MB (mixed Japanese and English, one Japanese font) in the text
// engine, 1,000 keys typed at the middle (each key drawn as the window
// would), then select all with the highlight drawn.  Each figure is the
// median and the worst of several rounds; the goals are printed beside them
// (a key under 1 ms at 1 MB and under 5 ms at 10 MB, select all under 50
// ms).  TOVANO_BENCH_BODY_MB limits the sizes (e.g. 1), TOVANO_BENCH_KEYS
// sets the keys typed.  Prints figures only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"

namespace {

constexpr SInt32 kWidth = 560;
constexpr SInt32 kHeight = 700;

struct Round {
    double insert = 0, keyMean = 0, keyWorst = 0, selectAll = 0;
};

Round Once(const std::string &text)
{
    Round r;
    LongRect view{10, 10, 10 + kHeight, 10 + kWidth};
    WEReference we = nullptr;
    bench_tools::Must(WENew(&view, &view, weDoAutoScroll | weDoUndo | weDoMultipleUndo, &we), "making the text");
    double t = bench_tools::Now();
    // At worst (memFullErr) the text is left as it was.
    bench_tools::Must(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), "inserting the text");
    r.insert = bench_tools::Now() - t;
    WEActivate(we);
    // The middle, scrolled into view as a window shows the caret.
    const SInt32 middle = SInt32(text.size() / 2);
    WESetSelection(middle, middle, we);
    WEUpdate(nullptr, we);
    const char typed[] = "typing in the middle of a long body, ";
    double total = 0;
    const char *keysVar = std::getenv("TOVANO_BENCH_KEYS");
    const int keys = keysVar && *keysVar ? std::max(1, std::atoi(keysVar)) : 1000;
    for (int i = 0; i < keys; i++) {
        t = bench_tools::Now();
        WEKey(SInt16(UInt8(typed[i % (sizeof typed - 1)])), 0, we);
        const double d = bench_tools::Now() - t;
        total += d;
        r.keyWorst = std::max(r.keyWorst, d);
    }
    r.keyMean = total / keys;
    t = bench_tools::Now();
    WESetSelection(0, WEGetTextLength(we), we);
    WEUpdate(nullptr, we);
    r.selectAll = bench_tools::Now() - t;
    WEDispose(we);
    return r;
}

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
    const char *cap = std::getenv("TOVANO_BENCH_BODY_MB");
    const long maxMb = cap && *cap ? std::atol(cap) : 10;
    for (long mb : {1L, 10L}) {
        if (mb > maxMb)
            continue;
        const std::string text = bench_tools::MixedBody(size_t(mb) << 20);
        std::vector<double> insert, keyMean, keyWorst, select;
        for (int round = 0; round < 3; round++) {
            const Round r = Once(text);
            insert.push_back(r.insert);
            keyMean.push_back(r.keyMean);
            keyWorst.push_back(r.keyWorst);
            select.push_back(r.selectAll);
        }
        std::printf("a %ld MB body (%zu bytes), 3 rounds of 1,000 keys typed at the middle\n", mb, text.size());
        bench_tools::PrintMedianWorst("insert (lays it out)", insert, "s ", 1);
        bench_tools::PrintMedianWorst(mb == 1 ? "key, mean (goal 1 ms)" : "key, mean (goal 5 ms)", keyMean, "ms",
                                      1000);
        bench_tools::PrintMedianWorst("key, slowest of the round", keyWorst, "ms", 1000);
        bench_tools::PrintMedianWorst("select all, drawn (goal 50 ms)", select, "ms", 1000);
    }
    DisposeGWorld(world);
    return 0;
}
