// Helpers shared by the codec benchmarks: test files, timing a reference tool
// run on the same input, and the figures printed at the end of a run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bench_tools {

// The size to use: the environment variable `var` in megabytes when set, else
// `defaultMegabytes`.
size_t SizeFromEnv(const char *var, size_t defaultMegabytes);

// A test file and its size.
struct BenchFile {
    std::string path;
    size_t size = 0;
};

// Writes `content` to a new temporary file and answers its path; the file is
// removed by RemoveTempFiles (called at the end of PrintRatios).
std::string TempFile(const std::string &tag, const std::string &content);
void RemoveTempFiles();

// Runs argv (argv[0] an absolute path; no shell) with standard input from
// `stdinPath` (or /dev/null when empty) and standard output to a scratch file.
// Answers the wall-clock seconds, or a negative number when the tool could
// not run or failed.
double RunTool(const std::vector<std::string> &argv, const std::string &stdinPath = {});
// The same with standard output to the file `out` (made or emptied first);
// *cpu (when given) receives the processor seconds the process used, its own
// and the system's on its behalf; *faults (when given) the page faults it
// took (a tool that reads its whole input into memory takes one for each
// page, and on a machine busy with memory each of them costs far more).
double RunToolTo(const std::vector<std::string> &argv, const std::string &stdinPath, const std::string &out,
                 double *cpu = nullptr, long *faults = nullptr);

// Seconds of a monotonic clock.
double Now();

// Stops the benchmark program, naming the step, when a step of its set-up
// (making a store, loading or saving a table) answers an error code: figures
// from a set-up that failed would measure something else.
void Must(int err, const char *what);

// Prints the median and the worst of a series of timings (seconds, shown
// multiplied by `scale` in `unit`) under `name`.
void PrintMedianWorst(const char *name, std::vector<double> seconds, const char *unit, double scale);

// Records the best throughput seen for a named measurement.
void Record(const std::string &name, double bytesPerSecond);

// Ends a manual-time benchmark: the bytes processed per iteration and the
// best throughput, recorded under `name`.
void Finish(benchmark::State &state, size_t bytes, double bestSeconds, const std::string &name);

// A benchmark of a reference tool: runs argv (stdin from `stdinPath`) once per
// iteration as manual time and finishes with `bytes` under `name`.
void TimeTool(benchmark::State &state, const std::vector<std::string> &argv, const std::string &stdinPath, size_t bytes,
              const std::string &name);

// Prints each recorded throughput and, for every (ours, theirs) pair, how
// many times faster ours is.
void PrintRatios(const std::vector<std::pair<std::string, std::string>> &pairs);

// The whole of a benchmark's main: runs the registered benchmarks, then
// prints the figures and the ratios of `pairs`.
int RunAndCompare(int argc, char **argv, const std::vector<std::pair<std::string, std::string>> &pairs);

// A message body of mixed Japanese (Shift_JIS) and English paragraphs, CR
// line ends, at least `bytes` long.
std::string MixedBody(size_t bytes);

}  // namespace bench_tools
