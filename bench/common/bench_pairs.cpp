/*
 * Times whole processes against each other and reports how they compare. Measure runs both
 * commands untimed to compare their output files, then times them in turn through
 * bench_tools::RunToolTo and adds the figures to a list that lives as long as the process. Compare
 * wraps one such measurement as a benchmark, in the manual-time, single-iteration form that
 * Register sets up. Main notes the clock and load before the benchmarks run, and PrintAll reads
 * that note and the list after them.
 */
#include "bench/common/bench_pairs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include <sched.h>
#include <unistd.h>

#include "bench/common/bench_tools.h"

namespace bench_pairs {
namespace {

// One row of PrintAll's table, added by Measure only when its whole comparison succeeded.
struct Figures {
    std::string name;
    size_t bytes = 0;
    std::string peer;  // the peer's program
    Result r;
};

// The load average over the last minute, as /proc/loadavg gives it.
double LoadAverage()
{
    // Stays -1 when the file cannot be opened or parsed, so the report shows -1.00 rather than a
    // believable load.
    double one = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = -1;
        std::fclose(f);
    }
    return one;
}

std::string ClockNow()
{
    // The format gives 23 characters and a NUL, which fit. UTC keeps reports from machines in
    // different time zones comparable.
    char text[32];
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// The processors this process may run on ("2" under taskset -c 2), and how
// many the machine has.
std::string AllowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Child processes inherit this mask, so it holds for the timed commands as well as for the
    // benchmark itself.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "unknown";
    std::string list;
    for (int i = 0; i < CPU_SETSIZE; i++)
        if (CPU_ISSET(i, &set))
            list += (list.empty() ? "" : ",") + std::to_string(i);
    return list + " of " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
}

// Declared early because VersionOf reads its scratch file with it.
std::string FileText(const std::string &path);

// The first line a program prints for --version (python3 prints its own
// version so), or "" when it prints none.
std::string VersionOf(const std::string &program)
{
    const std::string out = bench_tools::TempFile("version", {});
    // RunToolTo accepts exit status 0 or 1; a program that answers --version with 2 or more, or
    // does not start, gets no version text. Only standard output is caught.
    if (bench_tools::RunToolTo({program, "--version"}, {}, out) < 0)
        return {};
    std::string text = FileText(out);
    // Without a newline find gives npos, the largest size_t, so min falls back to the full length
    // and the text stays whole.
    text.resize(std::min(text.find('\n'), text.size()));
    return text;
}

// How this build was compiled: the benchmark and ours_cli share it.
const char *BuildKind()
{
#if defined(__SANITIZE_ADDRESS__)
    return "SANITIZED (AddressSanitizer): these figures do not measure the program; use scripts/build.sh plain";
#elif !defined(__OPTIMIZE__)
    return "NOT OPTIMISED: these figures do not measure the program; use scripts/build.sh plain";
#else
    return "optimised, no sanitizers";
#endif
}

// What Main notes before the first benchmark; PrintAll sets it beside the clock and load at the
// end.
struct Conditions {
    std::string started;
    double loadAtStart = -1;
};

Conditions &Start()
{
    static Conditions c;
    return c;
}

// The comparisons in the order they were measured, which is also the order PrintAll lists them in.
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

// Takes a copy, so sorting leaves the caller's pair order alone. An even count averages the middle
// two: 1, 2, 4, 10 gives (2 + 4) / 2 = 3. An empty list gives 0.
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
    // An empty value counts as unset and gives 5. Text that is no number reads as 0, which the
    // next line raises to 1, so the medians have at least one pair.
    const int n = v && *v ? std::atoi(v) : 5;
    return n < 1 ? 1 : n;
}

// Returns at the first failure with ok still false and nothing recorded, so PrintAll lists only
// comparisons that ran to the end with equal outputs.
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
    // Compares the complete contents in memory, before any timing. The timed runs below overwrite
    // the same two files and are not compared again.
    if (FileText(oursOut) != FileText(theirsOut)) {
        r.error = name + ": the outputs differ";
        return r;
    }
    std::vector<double> oursTimes, theirsTimes, ratios, cpuRatios;
    const int pairs = Pairs();
    for (int i = 0; i < pairs; i++) {
        double a = 0, b = 0, aCpu = 0, bCpu = 0;
        // Even pairs start with ours and odd ones with the peer, so neither side steadily gains
        // from running second. With 5 pairs ours leads in pairs 0, 2 and 4.
        if (i % 2 == 0) {
            a = bench_tools::RunToolTo(ours.argv, ours.stdinPath, oursOut, &aCpu, &r.oursFaults);
            b = bench_tools::RunToolTo(theirs.argv, theirs.stdinPath, theirsOut, &bCpu, &r.theirFaults);
        } else {
            b = bench_tools::RunToolTo(theirs.argv, theirs.stdinPath, theirsOut, &bCpu, &r.theirFaults);
            a = bench_tools::RunToolTo(ours.argv, ours.stdinPath, oursOut, &aCpu, &r.oursFaults);
        }
        // RunToolTo answers -1 on failure; refusing 0 as well keeps the division below defined.
        if (a <= 0 || b <= 0) {
            r.error = name + ": a command failed";
            return r;
        }
        oursTimes.push_back(a);
        theirsTimes.push_back(b);
        ratios.push_back(b / a);
        // Very short runs can show no processor time at all; 0 then stands for "no ratio" instead
        // of a division by zero.
        cpuRatios.push_back(aCpu > 0 ? bCpu / aCpu : 0);
    }
    r.ok = true;
    r.pairs = pairs;
    r.ours = Median(oursTimes);
    r.theirs = Median(theirsTimes);
    // The median of the pair ratios, not the ratio of the two medians. Ours 1, 2, 4 s against 2,
    // 2, 12 s gives ratios 2, 1, 3 and so a median of 2, while both sides' medians are 2 s.
    // Slowness that hits both halves of a pair largely cancels out this way.
    r.median = Median(ratios);
    r.worst = *std::min_element(ratios.begin(), ratios.end());
    r.cpu = Median(cpuRatios);
    // The program the peer runs: past env and its NAME=value settings.
    std::string peer;
    // Stops at the first argument that is neither a leading /usr/bin/env nor contains '='. For
    // /usr/bin/env LC_ALL=C /usr/bin/sort this picks /usr/bin/sort, whose version PrintAll then
    // asks for.
    for (size_t i = 0; i < theirs.argv.size() && peer.empty(); i++)
        if (!(i == 0 && theirs.argv[i] == "/usr/bin/env") && theirs.argv[i].find('=') == std::string::npos)
            peer = theirs.argv[i];
    All().push_back({name, bytes, peer, r});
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
        // Reports our median of the pairs, not the time Measure took, which also covers the peer
        // and the untimed runs.
        state.SetIterationTime(r.ours);
    }
    // The bytes of a single iteration, matching the one iteration that Register sets.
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
    // The lambda holds its own copy of `run`, because the benchmark is called long after Register
    // has returned.
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State &state) { run(state); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void PrintAll()
{
    std::printf("\nwhole processes, outputs equal; ratio = peer time / our time: wall-clock median and worst of the "
                "pairs, and the median of processor time\n");
    std::printf("%-56s %8s %5s %8s %8s %9s %7s %7s %7s %15s\n", "comparison", "input MB", "pairs", "ours s",
                "peer s", "ours MB/s", "median", "worst", "cpu", "faults ours/peer");
    for (const Figures &f : All())
        std::printf("%-56s %8.1f %5d %8.3f %8.3f %9.1f %6.2fx %6.2fx %6.2fx %7ld/%ld\n", f.name.c_str(),
                    double(f.bytes) / 1e6, f.r.pairs, f.r.ours, f.r.theirs,
                    f.r.ours > 0 ? double(f.bytes) / f.r.ours / 1e6 : 0.0, f.r.median, f.r.worst, f.r.cpu,
                    f.r.oursFaults, f.r.theirFaults);
    // What the figures were taken under: enough to tell one run from another.
    std::printf("\nconditions\n");
    std::printf("  build: %s\n", BuildKind());
    std::printf("  ours: %s\n", OursCli().c_str());
    std::set<std::string> peers;
    // The set lets a peer used in several comparisons be asked for its version and printed once.
    // Asking starts a process, which is harmless here since the timing is over.
    for (const Figures &f : All())
        if (!f.peer.empty() && peers.insert(f.peer).second) {
            const std::string version = VersionOf(f.peer);
            std::printf("  peer: %s%s%s\n", f.peer.c_str(), version.empty() ? "" : ", ", version.c_str());
        }
    std::printf("  processors allowed: %s\n", AllowedProcessors().c_str());
    std::printf("  from %s (load average %.2f) to %s (load average %.2f)\n", Start().started.c_str(),
                Start().loadAtStart, ClockNow().c_str(), LoadAverage());
}

// The order matters: the starting conditions are taken before any benchmark adds load, and
// PrintRatios comes after PrintAll because it ends by deleting the temporary files, among them
// those PrintAll makes to read peer versions.
int Main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Start() = {ClockNow(), LoadAverage()};
    benchmark::RunSpecifiedBenchmarks();
    PrintAll();
    bench_tools::PrintRatios({});
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_pairs
