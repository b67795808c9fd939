// Japanese conversion of a large text (100 MB by default; TOVANO_BENCH_KANJI_MB
// sets another size) against nkf and iconv on the same input.  The text is
// the rashomon story repeated; ours converts it in memory, the tools read it
// from a file and write to /dev/null.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/common/bench_tools.h"
#include "foundation/japanese_text.h"

namespace {

const char *const kGoDir = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/";
const std::string kNkf = "/usr/bin/nkf";
const std::string kIconv = "/usr/bin/iconv";

struct Input {
    std::string text;
    std::string path;
};

const Input &Text(const char *file)
{
    static std::map<std::string, Input> inputs;
    Input &in = inputs[file];
    if (in.text.empty()) {
        std::ifstream f(std::string(kGoDir) + file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string one = ss.str();
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_KANJI_MB", 100);
        if (!one.empty()) {
            in.text.reserve(size + one.size());
            while (in.text.size() < size) {
                in.text += one;
            }
        }
        in.path = bench_tools::TempFile("kanji", in.text);
    }
    return in;
}

const char *const kJis = "rashomon-iso-2022-jp.txt";
const char *const kEuc = "rashomon-euc-jp.txt";
const char *const kSjs = "rashomon-shift-jis.txt";

void ToSjs(benchmark::State &state, const char *file, SInt16 code, const char *name)
{
    const Input &in = Text(file);
    if (in.text.empty()) {
        state.SkipWithError("corpus missing (scripts/install-deps.sh test)");
        return;
    }
    std::string work;
    double best = 0;
    for (auto _ : state) {
        work = in.text;
        char carry[3];
        UInt16 carryCount = 0;
        UInt16 mode = kKnjModAsc;
        const double start = bench_tools::Now();
        const SInt32 n = KnjCnvJisTooSjs(work.data(), SInt32(work.size()), code, carry, &carryCount, &mode);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(n);
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.text.size(), best, name);
}

void BM_OursJisToSjs(benchmark::State &state) { ToSjs(state, kJis, kKnjCdeJis, "ours ISO-2022-JP -> Shift_JIS"); }
void BM_OursEucToSjs(benchmark::State &state) { ToSjs(state, kEuc, kKnjCdeEuc, "ours EUC-JP -> Shift_JIS"); }

void BM_OursSjsToJis(benchmark::State &state)
{
    const Input &in = Text(kSjs);
    std::string out(3 * in.text.size() + 2, '\0');
    double best = 0;
    for (auto _ : state) {
        UInt16 flag = 0;
        UInt32 pos = 0;
        const double start = bench_tools::Now();
        const SInt32 n = KnjCnvSjsTooJis(in.text.data(), out.data(), SInt32(in.text.size()), &flag, &pos);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(n);
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.text.size(), best, "ours Shift_JIS -> ISO-2022-JP");
}

void Tool(benchmark::State &state, const char *file, std::vector<std::string> argv, const char *name)
{
    const Input &in = Text(file);
    bench_tools::TimeTool(state, argv, in.path, in.text.size(), name);
}

void BM_NkfJisToSjs(benchmark::State &s) { Tool(s, kJis, {kNkf, "-J", "-s"}, "nkf ISO-2022-JP -> Shift_JIS"); }
void BM_IconvJisToSjs(benchmark::State &s)
{
    Tool(s, kJis, {kIconv, "-f", "ISO-2022-JP", "-t", "CP932"}, "iconv ISO-2022-JP -> Shift_JIS");
}
void BM_NkfEucToSjs(benchmark::State &s) { Tool(s, kEuc, {kNkf, "-E", "-s"}, "nkf EUC-JP -> Shift_JIS"); }
void BM_IconvEucToSjs(benchmark::State &s)
{
    Tool(s, kEuc, {kIconv, "-f", "EUC-JP", "-t", "CP932"}, "iconv EUC-JP -> Shift_JIS");
}
void BM_NkfSjsToJis(benchmark::State &s) { Tool(s, kSjs, {kNkf, "-S", "-j"}, "nkf Shift_JIS -> ISO-2022-JP"); }
void BM_IconvSjsToJis(benchmark::State &s)
{
    Tool(s, kSjs, {kIconv, "-f", "CP932", "-t", "ISO-2022-JP"}, "iconv Shift_JIS -> ISO-2022-JP");
}

}  // namespace

BENCHMARK(BM_OursJisToSjs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NkfJisToSjs)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvJisToSjs)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEucToSjs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NkfEucToSjs)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvEucToSjs)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursSjsToJis)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NkfSjsToJis)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvSjsToJis)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench_tools::RunAndCompare(argc, argv,
                                      {
                                          {"ours ISO-2022-JP -> Shift_JIS", "nkf ISO-2022-JP -> Shift_JIS"},
                                          {"ours ISO-2022-JP -> Shift_JIS", "iconv ISO-2022-JP -> Shift_JIS"},
                                          {"ours EUC-JP -> Shift_JIS", "nkf EUC-JP -> Shift_JIS"},
                                          {"ours EUC-JP -> Shift_JIS", "iconv EUC-JP -> Shift_JIS"},
                                          {"ours Shift_JIS -> ISO-2022-JP", "nkf Shift_JIS -> ISO-2022-JP"},
                                          {"ours Shift_JIS -> ISO-2022-JP", "iconv Shift_JIS -> ISO-2022-JP"},
                                      });
}
