// Whole-process comparisons: our command beside a peer's, both started the
// same way, reading the same input and writing to a file of their own.  The
// two outputs are checked equal first; then the commands run alternately
// (which one goes first changes from pair to pair) and each pair gives the
// ratio peer time / our time, so a figure above 1 means ours is faster; both
// wall-clock and processor time are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace bench_pairs {

struct Command {
    std::vector<std::string> argv;  // argv[0] an absolute path; no shell
    std::string stdinPath;          // empty: /dev/null
};

// The path of our command-line program (bench/ours_cli), built beside the
// benchmarks.
std::string OursCli();

// The number of pairs: TOVANO_BENCH_PAIRS when set, else 5 (never fewer
// than 1).
int Pairs();

// The figures of one comparison: medians of both sides' wall-clock seconds,
// the median and worst (lowest) of the pairs' wall-clock ratios, and the
// median of their processor-time ratios (less disturbed by a busy machine).
struct Result {
    bool ok = false;
    std::string error;
    int pairs = 0;
    double ours = 0, theirs = 0, median = 0, worst = 0, cpu = 0;
    long oursFaults = 0, theirFaults = 0;  // page faults of one run of each (the last pair's)
};

// Compares `ours` with `theirs` over `bytes` of input and records the figures
// under `name` for PrintAll; error set (ok false) when either fails or the
// outputs differ.
Result Measure(const std::string &name, const Command &ours, const Command &theirs, size_t bytes);

// A benchmark of one Measure: skips with its error; the benchmark's time is
// our median, and the counters give the figures.
void Compare(benchmark::State &state, const std::string &name, const Command &ours, const Command &theirs,
             size_t bytes);

// Sets the counters ours_s, peer_s, ratio_median, ratio_worst and
// cpu_ratio_median (after `prefix`).
void Counters(benchmark::State &state, const Result &r, const std::string &prefix = {});

// Registers a benchmark named `name` of one iteration, in manual time, that
// runs `run` (for a table of comparisons, before Main).
void Register(const std::string &name, const std::function<void(benchmark::State &)> &run);

// Prints every recorded comparison: medians, MB/s of ours and the ratios.
void PrintAll();

// The whole of a comparison benchmark's main.
int Main(int argc, char **argv);

}  // namespace bench_pairs
