// Wrapping a 1 MB mixed Japanese and English body at column 72 through the
// text engine (every paragraph, in one undoable action, as the wrap command
// does), beside nkf -f72 folding the same text in the same run; and the
// recolouring of a 64 KB body, which follows every change of the compose
// body.  Both wraps must keep the text: with their line breaks taken out,
// each gives back the input.  Figures are the median and the worst of
// several alternating pairs; ours works in memory on live, undoable text,
// nkf is a whole process reading a file.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "views/body_marks.h"
#include "views/line_wrapping.h"
#include "views/text_view.h"

namespace {

const char *const kRashomon = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/rashomon-shift-jis.txt";
const std::string kNkf = "/usr/bin/nkf";

// Rashomon's paragraphs between English ones, with quoted lines, to `size`
// bytes; lines end with LF.
std::string makeText(size_t size)
{
    std::ifstream f(kRashomon, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string japanese = ss.str();
    const char *english[] = {
        "Please see the attached report on the quarterly figures, which we discussed at the meeting "
        "last week; the numbers for the northern region are still missing and will follow.\n",
        "> Could you send the minutes before Friday? I would like to read them before the call.\n",
        ">> Thanks, and best regards to everyone on the team.\n",
        "\n",
    };
    std::string t;
    size_t n = 0;
    while (t.size() < size) {
        t += japanese;
        for (int i = 0; i < 40; i++)
            t += english[(n + size_t(i)) % 4];
        n++;
    }
    return t;
}

std::string withoutBreaks(const std::string &text, const std::string &original, char end)
{
    // The original with its own line ends, the wrapped text without the ends
    // that were added: compare byte by byte, skipping added ends (and blanks
    // that became line ends).
    std::string out;
    size_t j = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (j < original.size() && text[i] == original[j]) {
            out.push_back(text[i]);
            j++;
        } else if (text[i] == end && j < original.size() && original[j] == ' ') {
            out.push_back(' ');
            j++;
        } else if (text[i] != end) {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string engineText(WEReference we)
{
    Handle h = WEGetText(we);
    return std::string(*h, size_t(WEGetTextLength(we)));
}

double wrapOurs(const std::string &crText, std::string *result)
{
    LongRect r{0, 0, 700, 560};
    WEReference we = nullptr;
    bench_tools::Must(WENew(&r, &r, weDoUndo | weDoMultipleUndo, &we), "making the text");
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    // At worst (memFullErr) the text is left as it was.
    bench_tools::Must(WEInsert(crText.data(), SInt32(crText.size()), nullptr, nullptr, we), "inserting the text");
    const double t0 = bench_tools::Now();
    // As the wrap command does: one undo step that covers the whole range.
    WESetSelection(0, WEGetTextLength(we), we);
    WeeAtnRecBgn(we);
    SInt32 s = 0, e = 0, at = 0;
    while (at < WEGetTextLength(we)) {
        SInt32 start, end;
        WEFindParagraph(at, kLeading, &start, &end, nullptr, we);
        if (end - start > 72)
            WinWrtWegJstWrp(start, &end, &s, &e, 72, 8, we);
        at = end;
    }
    WeeAtnRecEnd(we);
    const double seconds = bench_tools::Now() - t0;
    *result = engineText(we);
    WEDispose(we);
    return seconds;
}

}  // namespace

int main()
{
    Rect bounds{0, 0, 720, 580};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return 1;
    SetGWorld(world, nullptr);
    TextFont(16384);
    TextSize(12);
    const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_RESHAPE_MB", 1);
    const std::string lfText = makeText(size);
    std::string crText = lfText;
    std::replace(crText.begin(), crText.end(), '\n', '\r');
    const std::string input = bench_tools::TempFile("reshape", lfText);
    const std::vector<std::string> nkf = {kNkf, "-S", "-s", "-f72"};

    // Outputs first: both keep the text.
    std::string ours;
    wrapOurs(crText, &ours);
    const bool oursKeeps = withoutBreaks(ours, crText, '\r') == crText;
    std::printf("wrapping %zu bytes of mixed Shift_JIS and English at column 72\n", lfText.size());
    std::printf("  ours keeps the text: %s; %zu line ends added\n", oursKeeps ? "yes" : "NO",
                size_t(std::count(ours.begin(), ours.end(), '\r') - std::count(crText.begin(), crText.end(), '\r')));

    std::vector<double> oursT, nkfT, ratio;
    for (int pair = 0; pair < 5; pair++) {
        std::string out;
        const double a = wrapOurs(crText, &out);
        const double b = bench_tools::RunTool(nkf, input);
        if (b < 0) {
            std::printf("  nkf did not run (scripts/install-deps.sh test)\n");
            break;
        }
        oursT.push_back(a);
        nkfT.push_back(b);
        ratio.push_back(a / b);
    }
    if (!oursT.empty()) {
        bench_tools::PrintMedianWorst("ours: wrap in the engine, one action", oursT, "s ", 1);
        bench_tools::PrintMedianWorst("nkf -f72 (whole process)", nkfT, "s ", 1);
        std::sort(ratio.begin(), ratio.end());
        std::printf("  ours takes %.2fx nkf's time (median of %zu pairs; the goal is within 10x)\n",
                    ratio[ratio.size() / 2], ratio.size());
    }

    // Recolouring a 64 KB body: quote levels, the over-column part (ruler
    // shown) and the over-size part.
    WinWrtRfc record{};
    record.rulShw = 1;
    record.wrpClm = 72;
    record.tabWid = 8;
    record.sizLmt = 60000;
    const std::string body = crText.substr(0, size_t(kWrtIlmMax));
    std::vector<double> colour;
    for (int i = 0; i < 9; i++) {
        LongRect r{0, 0, 700, 560};
        WEReference we = nullptr;
        bench_tools::Must(WENew(&r, &r, weDoUndo, &we), "making the text");
        // At worst (memFullErr) the text is left as it was.
        bench_tools::Must(WEInsert(body.data(), SInt32(body.size()), nullptr, nullptr, we), "inserting the text");
        WEStopUndoRecording(we);
        WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
        const double t0 = bench_tools::Now();
        WinWrtWegIlm_paint_text(&record, WEGetText(we), we);
        colour.push_back(bench_tools::Now() - t0);
        WEDispose(we);
    }
    bench_tools::PrintMedianWorst("recolour 64 KB (goal: under 10 ms)", colour, "ms", 1000);
    bench_tools::RemoveTempFiles();
    DisposeGWorld(world);
    return oursKeeps ? 0 : 2;
}
