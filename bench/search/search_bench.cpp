// Search of a large mailbox file for a word (1 GB by default;
// TOVANO_BENCH_SEARCH_MB sets another size), case ignored, against
// grep -c -i -F on the same file.  Ours reads the file in 32 KB blocks as the
// find job does and counts every match; once in the Roman script and once in
// the Japanese script with the two-byte test on.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "foundation/text_search.h"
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
    std::vector<char> block(32768);
    const SInt16 length = SInt16(std::strlen(kWord));
    double best = 0;
    long count = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        const int fd = open(in.path.c_str(), O_RDONLY);
        count = 0;
        SInt16 matched = 0;
        UInt16 skipped = 0;
        for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;) {
            SInt32 remaining = SInt32(n);
            while (remaining > 0) {
                const char *at = block.data() + (n - remaining);
                if (!FndCin(at, kWord, &remaining, &matched, &skipped, 0, 1)) {
                    break;
                }
                if (matched == length) {
                    ++count;
                    matched = 0;
                    skipped = 0;
                }
            }
        }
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

void BM_Grep(benchmark::State &state)
{
    const bench_tools::BenchFile &in = File();
    bench_tools::TimeTool(state, {"/usr/bin/env", "LC_ALL=C", "grep", "-c", "-i", "-F", kWord, in.path}, {}, in.size,
                          "grep -c -i -F");
}

}  // namespace

BENCHMARK(BM_OursRoman)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJapanese)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench_tools::RunAndCompare(
        argc, argv, {{"ours FndCin", "grep -c -i -F"}, {"ours FndCin, two-byte test", "grep -c -i -F"}});
}
