// Search of a large mailbox file for a word (1 GB by default;
// TOVANO_BENCH_SEARCH_MB sets another size), case ignored.  Ours reads the
// file in 32 KB blocks as the find job does and counts every match, once in
// the Roman script and once in the Japanese script with the two-byte test on:
// in process it prints its speed; beside grep -c -i -F (in the C locale and
// in a UTF-8 one) it runs as a whole process (bench/ours_cli) naming the
// same file and printing the same count (one match a line at most here).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_tools.h"
#include "bench/common/match_count.h"
#include "platform/system/system.h"

namespace {

const char *const kWord = "rendezvous";

// Messages with headers and ordinary text; one line in about 2,000 holds the
// word, in varying case.
const bench_tools::BenchFile &File()
{
    static bench_tools::BenchFile in;
    if (in.path.empty()) {
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_SEARCH_MB", 1024);
        const char *const lines[] = {
            "From ???@??? Mon Dec 14 17:23:22 2026\n",
            "Received: from mail.example.org by mx.example.net; Mon, 14 Dec 2026 17:23:22 +0000\n",
            "Subject: Re: the minutes of the last meeting\n",
            "From: Someone Else <someone@example.org>\n",
            "\n",
            "Thank you for the notes; I have read them and added a few remarks below.\n",
            "The figures for the third quarter are still missing from the table.\n",
            "> Could we move the meeting to Thursday afternoon instead of Friday?\n",
            "Best regards, and see you next week.\n",
        };
        std::string text;
        text.reserve(size + 4096);
        unsigned k = 0;
        while (text.size() < size) {
            for (const char *line : lines) {
                text += line;
            }
            if (++k % 200 == 0) {
                text += (k / 200) % 2 ? "Our RENDEZVOUS point is the station.\n" : "a rendezVous at noon\n";
            }
        }
        in.size = text.size();
        in.path = bench_tools::TempFile("search", text);
    }
    return in;
}

void Ours(benchmark::State &state, bool japanese, const char *name)
{
    const bench_tools::BenchFile &in = File();
    japanese ? SetSystemLanguage(langJapanese) : SetSystemLanguage(langEnglish);
    double best = 0;
    long count = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        const int fd = open(in.path.c_str(), O_RDONLY);
        count = CountMatches(fd, kWord);
        close(fd);
        const double seconds = bench_tools::Now() - start;
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    ResetSystemLanguageFromLocale();
    state.counters["matches"] = double(count);
    bench_tools::Finish(state, in.size, best, name);
}

void BM_OursRoman(benchmark::State &s) { Ours(s, false, "ours FndCin"); }
void BM_OursJapanese(benchmark::State &s) { Ours(s, true, "ours FndCin, two-byte test"); }

void Pair(benchmark::State &state, const char *ours, const char *locale, const std::string &name)
{
    const bench_tools::BenchFile &in = File();
    bench_pairs::Compare(
        state, name, {{bench_pairs::OursCli(), ours, kWord, in.path}, {}},
        {{"/usr/bin/env", std::string("LC_ALL=") + locale, "grep", "-c", "-i", "-F", kWord, in.path}, {}}, in.size);
}

void BM_VsGrepC(benchmark::State &s) { Pair(s, "count", "C", "search: ours vs grep -c -i -F (C)"); }
void BM_VsGrepUtf8(benchmark::State &s) { Pair(s, "count", "C.UTF-8", "search: ours vs grep -c -i -F (C.UTF-8)"); }
void BM_JapaneseVsGrepC(benchmark::State &s)
{
    Pair(s, "count-japanese", "C", "search, two-byte test: ours vs grep -c -i -F (C)");
}
void BM_JapaneseVsGrepUtf8(benchmark::State &s)
{
    Pair(s, "count-japanese", "C.UTF-8", "search, two-byte test: ours vs grep -c -i -F (C.UTF-8)");
}

}  // namespace

BENCHMARK(BM_OursRoman)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJapanese)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VsGrepC)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VsGrepUtf8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapaneseVsGrepC)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapaneseVsGrepUtf8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench_pairs::Main(argc, argv); }
