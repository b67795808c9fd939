#include "bench/common/bench_pairs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/common/bench_tools.h"

namespace bench_pairs {
namespace {

struct Figures {
    std::string name;
    size_t bytes = 0;
    Result r;
};

std::vector<Figures> &All()
{
    static std::vector<Figures> all;
    return all;
}

std::string FileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

std::string OursCli() { return TOVANO_BENCH_CLI; }

int Pairs()
{
    const char *v = std::getenv("TOVANO_BENCH_PAIRS");
    const int n = v && *v ? std::atoi(v) : 5;
    return n < 1 ? 1 : n;
}

Result Measure(const std::string &name, const Command &ours, const Command &theirs, size_t bytes)
{
    Result r;
    const std::string oursOut = bench_tools::TempFile("ours-out", {});
    const std::string theirsOut = bench_tools::TempFile("peer-out", {});
    // Both run once untimed: the outputs must be equal, and the input is then
    // in the page cache for both.
    if (bench_tools::RunToolTo(ours.argv, ours.stdinPath, oursOut) < 0 ||
        bench_tools::RunToolTo(theirs.argv, theirs.stdinPath, theirsOut) < 0) {
        r.error = name + ": a command did not run";
        return r;
    }
    if (FileText(oursOut) != FileText(theirsOut)) {
        r.error = name + ": the outputs differ";
        return r;
    }
    std::vector<double> oursTimes, theirsTimes, ratios, cpuRatios;
    const int pairs = Pairs();
    for (int i = 0; i < pairs; i++) {
        double a = 0, b = 0, aCpu = 0, bCpu = 0;
        if (i % 2 == 0) {
            a = bench_tools::RunToolTo(ours.argv, ours.stdinPath, oursOut, &aCpu);
            b = bench_tools::RunToolTo(theirs.argv, theirs.stdinPath, theirsOut, &bCpu);
        } else {
            b = bench_tools::RunToolTo(theirs.argv, theirs.stdinPath, theirsOut, &bCpu);
            a = bench_tools::RunToolTo(ours.argv, ours.stdinPath, oursOut, &aCpu);
        }
        if (a <= 0 || b <= 0) {
            r.error = name + ": a command failed";
            return r;
        }
        oursTimes.push_back(a);
        theirsTimes.push_back(b);
        ratios.push_back(b / a);
        cpuRatios.push_back(aCpu > 0 ? bCpu / aCpu : 0);
    }
    r.ok = true;
    r.pairs = pairs;
    r.ours = Median(oursTimes);
    r.theirs = Median(theirsTimes);
    r.median = Median(ratios);
    r.worst = *std::min_element(ratios.begin(), ratios.end());
    r.cpu = Median(cpuRatios);
    All().push_back({name, bytes, r});
    return r;
}

void Compare(benchmark::State &state, const std::string &name, const Command &ours, const Command &theirs, size_t bytes)
{
    Result r;
    for (auto _ : state) {
        r = Measure(name, ours, theirs, bytes);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        state.SetIterationTime(r.ours);
    }
    state.SetBytesProcessed(int64_t(bytes));
    Counters(state, r);
}

void Counters(benchmark::State &state, const Result &r, const std::string &prefix)
{
    state.counters[prefix + "ours_s"] = r.ours;
    state.counters[prefix + "peer_s"] = r.theirs;
    state.counters[prefix + "ratio_median"] = r.median;
    state.counters[prefix + "ratio_worst"] = r.worst;
    state.counters[prefix + "cpu_ratio_median"] = r.cpu;
}

void Register(const std::string &name, const std::function<void(benchmark::State &)> &run)
{
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State &state) { run(state); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void PrintAll()
{
    std::printf("\nwhole processes, outputs equal; ratio = peer time / our time: wall-clock median and worst of the "
                "pairs, and the median of processor time\n");
    std::printf("%-56s %5s %8s %8s %9s %7s %7s %7s\n", "comparison", "pairs", "ours s", "peer s", "ours MB/s", "median",
                "worst", "cpu");
    for (const Figures &f : All())
        std::printf("%-56s %5d %8.3f %8.3f %9.1f %6.2fx %6.2fx %6.2fx\n", f.name.c_str(), f.r.pairs, f.r.ours,
                    f.r.theirs, f.r.ours > 0 ? double(f.bytes) / f.r.ours / 1e6 : 0.0, f.r.median, f.r.worst, f.r.cpu);
}

int Main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintAll();
    bench_tools::PrintRatios({});
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_pairs
