// Reading a message file byte by byte the way the store's line reader does
// (a CR looks one byte ahead and pushes it back), through PavFio, against
// stdio's getc and against `wc -l`, which a user would run to count lines.
// TOVANO_BENCH_FIO_MB sets the file's size (64 MB by default).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/file_streams.h"

namespace {

struct Input {
    std::string path;
    size_t size = 0;
    FSSpec spec{};
};

const Input &File()
{
    static Input in;
    if (!in.path.empty())
        return in;
    const char *mb = std::getenv("TOVANO_BENCH_FIO_MB");
    in.size = size_t(mb ? std::atoi(mb) : 64) << 20;
    char tmpl[] = "/tmp/tovano-bench-fio-XXXXXX";
    const int fd = mkstemp(tmpl);
    close(fd);
    in.path = tmpl;
    std::string line = "Received: from mail.example.org by mx.example.net; Mon, 14 Dec 2026\r";
    std::ofstream f(in.path, std::ios::binary);
    for (size_t n = 0; n < in.size; n += line.size())
        f << line;
    f.close();
    if (PathToFSSpec(in.path.c_str(), &in.spec) != noErr)
        std::abort();  // a set-up that failed would measure nothing
    return in;
}

void Report(benchmark::State &state, size_t bytes, size_t lines)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["lines"] = double(lines);
}

void BM_PavFioLines(benchmark::State &state)
{
    const Input &in = File();
    size_t lines = 0;
    for (auto _ : state) {
        PavFio *s = PavFioOpn(&in.spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        UInt8 b;
        lines = 0;
        while (PavFioGtc(s, &b) == noErr) {
            if (b == '\r') {
                lines++;
                if (PavFioGtc(s, &b) == noErr && b != '\n')
                    PavFioUgt(s, b);
            }
        }
        (void)PavFioCls(s);  // a read stream
    }
    Report(state, in.size, lines);
}

void BM_StdioGetcLines(benchmark::State &state)
{
    const Input &in = File();
    size_t lines = 0;
    for (auto _ : state) {
        FILE *f = std::fopen(in.path.c_str(), "rb");
        lines = 0;
        int c;
        while ((c = getc_unlocked(f)) != EOF) {
            if (c == '\r') {
                lines++;
                c = getc_unlocked(f);
                if (c != EOF && c != '\n')
                    ungetc(c, f);
            }
        }
        std::fclose(f);
    }
    Report(state, in.size, lines);
}

void BM_WcLines(benchmark::State &state)
{
    const Input &in = File();
    const std::string cmd = "tr '\\r' '\\n' < '" + in.path + "' | wc -l > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("tr | wc failed");
    Report(state, in.size, 0);
}

}  // namespace

BENCHMARK(BM_PavFioLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StdioGetcLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(File().path.c_str());
    return 0;
}
