// Sorting a message list and searching text without regard to case, against
// the tools a user would reach for: sort(1) -n on the same keys, grep(1) -i on
// the same text (both reading a file), with std::sort and strcasestr as
// in-memory references.  Prints the figures; never fails.
#include <benchmark/benchmark.h>

#include "foundation/lists.h"
#include "foundation/strings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times sorting and caseless searching, each through our routine, a library routine and a
// command-line tool. The sorts share the keys from Keys() and the searches the text from
// Haystack(), both built once on first use. For the tools, TempFile() puts the same data on disk
// and RunTool() times a child process reading it; a tool that fails marks its benchmark as
// skipped. The in-process cases use the library's own clock, while the tool cases supply their
// times by hand.
extern char **environ;

namespace {

constexpr int kKeys = 200000;

const std::vector<UInt32> &Keys()
{
    static std::vector<UInt32> keys = [] {
        // The fixed seed gives the same keys in every run, so figures from different runs describe
        // the same input.
        std::mt19937 rng(1904);
        std::vector<UInt32> v(kKeys);
        for (UInt32 &k : v)
            k = rng();
        return v;
    }();
    return keys;
}

std::string TempFile(const std::string &content)
{
    // Must be a writable array, because mkstemp replaces the X's in place with the name it chose.
    // The caller unlinks the file.
    char path[] = "/tmp/tovano-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    const ssize_t n = write(fd, content.data(), content.size());
    close(fd);
    // write() may take fewer bytes than asked; a path is returned only when the whole content went
    // in, so no tool is timed on a shortened input.
    return n == ssize_t(content.size()) ? path : std::string();
}

// Runs argv (no shell) with stdin from a file and stdout to /dev/null; the
// wall-clock seconds, or -1.
double RunTool(const std::vector<std::string> &args, const std::string &input)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // These pointers borrow the strings in args, which outlive the spawn. The closing null pointer
    // marks the end of the list for posix_spawn.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The clock runs from before the spawn until the child has been waited for, so a tool's figure
    // includes process start and reading its input.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawn does not search PATH, so args[0] must be a full path. The child gets our
    // environment, including any locale settings, which affect how sort and grep work.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Exit status 1 is accepted because grep uses it for "no match"; higher values, such as 2 for
    // trouble or 127 for a failed exec, and death by a signal give -1.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? secs : -1;
}

// Compares instead of subtracting, since keys span all 32 bits: 1 - 4000000000 wraps to 294967297,
// which would put 1 after 4000000000.
int CompareKeys(void *a, void *b)
{
    const UInt32 x = *static_cast<UInt32 *>(a), y = *static_cast<UInt32 *>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void BM_PavLstSrt(benchmark::State &state)
{
    std::vector<UInt32> keys = Keys();
    for (auto _ : state) {
        state.PauseTiming();
        // A new list for each pass, as a list already sorted would time a different case. Building
        // and freeing it happen while the clock is paused.
        PavLst *list = PavLstNew(0);
        for (UInt32 &k : keys)
            if (PavLstCat(list, &k, 0) != 0)
                std::abort();  // a list short of keys would time another sort
        state.ResumeTiming();
        PavLstSrt(list, CompareKeys);
        state.PauseTiming();
        PavLstFre(list, PavLstFreEmt, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}
BENCHMARK(BM_PavLstSrt)->Unit(benchmark::kMillisecond);

void BM_StdSort(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Copied afresh with the clock paused, so every pass sorts the keys in their original
        // random order.
        std::vector<UInt32> keys = Keys();
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

void BM_SortTool(benchmark::State &state)
{
    std::string text;
    for (UInt32 k : Keys())
        text += std::to_string(k) + "\n";
    const std::string path = TempFile(text);
    for (auto _ : state) {
        const double secs = RunTool({"/usr/bin/sort", "-n"}, path);
        if (secs < 0) {
            state.SkipWithError("sort(1) did not run");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        state.SetIterationTime(secs);
    }
    unlink(path.c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}
BENCHMARK(BM_SortTool)->UseManualTime()->Unit(benchmark::kMillisecond);

// A mailbox-sized text of header lines; the needle occurs once, at the end.
const std::string &Haystack()
{
    // The filler reaches at least 32 MB before the needle is added, so a search has to cross the
    // whole text, which is why the full size is counted as bytes processed. The needle's letter
    // case differs from the search string's, so an exact-case search would find nothing.
    static std::string text = [] {
        std::string t;
        while (t.size() < (32u << 20))
            t += "Received: from mail.example.org by relay.example.net with ESMTP; Mon, 14 Dec 2026\n";
        t += "X-Mailing-List: <Needle-List@example.org>\n";
        return t;
    }();
    return text;
}

void BM_PavStdStrStrIsv(benchmark::State &state)
{
    const std::string &text = Haystack();
    for (auto _ : state)
        benchmark::DoNotOptimize(PavStdStrStrIsv(text.c_str(), "needle-list@EXAMPLE.org"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PavStdStrStrIsv)->Unit(benchmark::kMillisecond);

void BM_Strcasestr(benchmark::State &state)
{
    const std::string &text = Haystack();
    for (auto _ : state)
        benchmark::DoNotOptimize(strcasestr(text.c_str(), "needle-list@EXAMPLE.org"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Strcasestr)->Unit(benchmark::kMillisecond);

void BM_GrepTool(benchmark::State &state)
{
    const std::string path = TempFile(Haystack());
    for (auto _ : state) {
        // With -F the dots in the needle are plain characters, not wildcards, as in the two
        // in-memory searches.
        const double secs = RunTool({"/usr/bin/grep", "-i", "-F", "-c", "needle-list@EXAMPLE.org"}, path);
        if (secs < 0) {
            state.SkipWithError("grep(1) did not run");
            break;
        }
        state.SetIterationTime(secs);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Haystack().size()));
}
BENCHMARK(BM_GrepTool)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
