/*
 * Runs and times external programs, keeps the best rate seen under each name and prints the
 * comparison. RunToolTo does the spawning and measuring; RunTool and TimeTool build on it, and
 * Finish passes the best time on to Record. Two lists last for the whole process: the temporary
 * files made and the best rates. PrintRatios reads the rates and then deletes the files, so it
 * belongs after the last measurement.
 */
#include "bench/common/bench_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

extern char **environ;

namespace bench_tools {
namespace {

// Paths made by TempFile and not yet removed. A static inside a function is built on first use,
// whatever the order in which other files' globals are set up.
std::vector<std::string> &TempFiles()
{
    static std::vector<std::string> files;
    return files;
}

// Best bytes per second by measurement name; the map's order makes PrintRatios list them
// alphabetically.
std::map<std::string, double> &Best()
{
    static std::map<std::string, double> best;
    return best;
}

}  // namespace

size_t SizeFromEnv(const char *var, size_t defaultMegabytes)
{
    const char *v = std::getenv(var);
    const size_t mb = v && *v ? size_t(std::strtoul(v, nullptr, 10)) : defaultMegabytes;
    // The shift turns megabytes into bytes: 100 gives 104857600. A value of 0, or text that is no
    // number, becomes 1 MB, so the input is never empty.
    return (mb ? mb : 1) << 20;
}

std::string TempFile(const std::string &tag, const std::string &content)
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tovano-bench-" + tag + "-XXXXXX";
    // mkstemp replaces the XXXXXX in place, so `path` holds the real name afterwards. On failure
    // the caller gets an empty string and nothing is listed for removal.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    size_t done = 0;
    while (done < content.size()) {
        // One write may take only part of the content, so the loop goes on from the count already
        // done.
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            break;
        }
        done += size_t(n);
    }
    close(fd);
    TempFiles().push_back(path);
    return path;
}

void RemoveTempFiles()
{
    for (const std::string &path : TempFiles()) {
        unlink(path.c_str());
    }
    TempFiles().clear();
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Must(int err, const char *what)
{
    if (err == 0)
        return;
    std::fprintf(stderr, "benchmark set-up: %s answered %d\n", what, err);
    std::exit(1);
}

double RunTool(const std::vector<std::string> &argv, const std::string &stdinPath)
{
    // Output goes to a real file: some tools (grep) stop at the first match
    // when they see their output is /dev/null.
    static const std::string out = TempFile("out", {});
    return RunToolTo(argv, stdinPath, out);
}

double RunToolTo(const std::vector<std::string> &argv, const std::string &stdinPath, const std::string &out,
                 double *cpu, long *faults)
{
    // Tested before spawning, so a tool that is not installed gives -1 like other failures.
    if (access(argv[0].c_str(), X_OK) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these itself as descriptors 0 and 1; its standard error stays that of the
    // benchmark. O_TRUNC keeps the tail of a longer earlier output from surviving in the file.
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> args;
    for (const std::string &a : argv) {
        // posix_spawn wants char pointers that are not const. They point into argv's strings,
        // which outlive the call.
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    // The clock runs from just before the spawn until the child is reaped, so process start-up
    // counts for every tool alike.
    const double start = Now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait, so it is tried again. wait4 gives this child's own usage,
    // not a sum over the earlier ones.
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    const double seconds = Now() - start;
    // User and system time together, so work the kernel does for the tool is counted too.
    if (cpu) {
        *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    if (faults) {
        *faults = usage.ru_minflt + usage.ru_majflt;
    }
    // grep -c answers 1 when it counted nothing; only a signal or 2+ fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        return -1;
    }
    return seconds;
}

void Record(const std::string &name, double bytesPerSecond)
{
    // A new name starts at 0, so its first positive rate is kept and later ones replace it only
    // when higher.
    double &best = Best()[name];
    if (bytesPerSecond > best) {
        best = bytesPerSecond;
    }
}

void Finish(benchmark::State &state, size_t bytes, double bestSeconds, const std::string &name)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    if (bestSeconds > 0) {
        // The rate comes from the fastest run, not the average: 104857600 bytes in 0.5 s is
        // 209715200 bytes per second, which PrintRatios shows as 209.7.
        Record(name, double(bytes) / bestSeconds);
    }
}

void TimeTool(benchmark::State &state, const std::vector<std::string> &argv, const std::string &stdinPath, size_t bytes,
              const std::string &name)
{
    double best = 0;
    for (auto _ : state) {
        const double seconds = RunTool(argv, stdinPath);
        if (seconds < 0) {
            state.SkipWithError((argv[0] + " did not run").c_str());
            return;
        }
        state.SetIterationTime(seconds);
        // 0 means no run yet, so the first time is taken as it is.
        best = best == 0 || seconds < best ? seconds : best;
    }
    Finish(state, bytes, best, name);
}

// Names in `pairs` must match those given to Finish or Record exactly, or the pair prints as "not
// measured".
void PrintRatios(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    std::printf("\n%-40s %12s\n", "measurement", "MB/s");
    for (const auto &[name, rate] : Best()) {
        std::printf("%-40s %12.1f\n", name.c_str(), rate / 1e6);
    }
    std::printf("\n");
    for (const auto &[ours, theirs] : pairs) {
        const auto a = Best().find(ours);
        const auto b = Best().find(theirs);
        if (a == Best().end() || b == Best().end() || b->second <= 0) {
            std::printf("%s vs %s: not measured\n", ours.c_str(), theirs.c_str());
            continue;
        }
        // Rates are divided, not times, so ours goes on top: 200 MB/s against 100 MB/s prints
        // 2.00x, and above 1 means ours is faster.
        std::printf("%s vs %s: %.2fx\n", ours.c_str(), theirs.c_str(), a->second / b->second);
    }
    RemoveTempFiles();
}

}  // namespace bench_tools

namespace bench_tools {

int RunAndCompare(int argc, char **argv, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

void PrintMedianWorst(const char *name, std::vector<double> seconds, const char *unit, double scale)
{
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    // Index size / 2 is the upper middle of an even count, the third of four, with no averaging.
    // `scale` converts seconds to `unit`, for example 1000 for "ms".
    std::printf("  %-40s median %9.3f %s   worst %9.3f %s\n", name, seconds[seconds.size() / 2] * scale, unit,
                seconds.back() * scale, unit);
}

// Paragraphs of Japanese sentences (Shift_JIS) with English words, lines
// ended by CR and every fifth followed by a blank line, to at least `bytes`.
std::string MixedBody(size_t bytes)
{
    const char *japanese[] = {
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x81\x5B\x83\x8B\x82\xF0\x8E\xF3\x90\x4D\x82\xB5\x82\xDC\x82\xB5\x82"
        "\xBD\x81\x42",
        "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\x81\x42",
        "\x89\xEF\x8B\x63\x82\xCD\x96\xBE\x93\xFA\x82\xCC\x8C\xDF\x8C\xE3\x82\xC5\x82\xB7\x81\x42",
    };
    const char *english[] = {"Please see the attached report ", "meeting at 10:00 ", "Re: quarterly figures ",
                             "thanks, and best regards "};
    std::string t;
    unsigned n = 0;
    while (t.size() < bytes) {
        for (int s = 0; s < 6; s++) {
            // The two lists have different lengths and step differently with n, so neighbouring
            // paragraphs pair the sentences differently. Nothing is random: the same size gives
            // the same text on every run.
            t += japanese[(n + unsigned(s)) % 3];
            t += english[(n * 7 + unsigned(s)) % 4];
        }
        // Paragraphs 4, 9, 14 and so on get the second CR. The size is tested only between
        // paragraphs, so the text can run past `bytes` by part of one.
        t += (n % 5 == 4) ? "\r\r" : "\r";
        n++;
    }
    return t;
}

}  // namespace bench_tools
