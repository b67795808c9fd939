// MD5 of a large file (1 GB by default; TOVANO_BENCH_MD5_MB sets another
// size).  In process, ours reads it in 1 MB blocks and prints its speed;
// beside openssl dgst -md5 and md5sum ours runs as a whole process
// (bench/ours_cli) naming the same file and printing the same line.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_tools.h"
#include "foundation/md5.h"

namespace {

// Measures MD5 over one large generated file that File() builds on first use and every benchmark
// shares. BM_OursMd5 reads and hashes it in process, block by block, and reports its fastest pass.
// Pair() instead runs our command-line program and a peer tool on the same path through
// bench_pairs::Compare.
const bench_tools::BenchFile &File()
{
    static bench_tools::BenchFile in;
    if (in.path.empty()) {
        in.size = bench_tools::SizeFromEnv("TOVANO_BENCH_MD5_MB", 1024);
        std::string data(in.size, '\0');
        // A xorshift generator with a fixed start, so the content is the same in every run. The
        // start must not be zero, because zero shifts and xors to zero forever.
        UInt32 x = 2463534242u;
        // Fills whole groups of four bytes; a size of 10 writes at 0 and 4 and leaves bytes 8 and
        // 9 zero.
        for (size_t i = 0; i + 4 <= data.size(); i += 4) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            data[i] = char(x);
            data[i + 1] = char(x >> 8);
            data[i + 2] = char(x >> 16);
            data[i + 3] = char(x >> 24);
        }
        in.path = bench_tools::TempFile("md5", data);
    }
    return in;
}

void BM_OursMd5(benchmark::State &state)
{
    const bench_tools::BenchFile &in = File();
    std::vector<char> block(1 << 20);
    double best = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        // Opening, reading and closing are inside the timing, as the peers also read the file
        // themselves.
        const int fd = open(in.path.c_str(), O_RDONLY);
        Md5Ctx ctx;
        Md5Int(&ctx);
        for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;) {
            // Passes the count actually read, so a short block, such as the last, adds no stale
            // bytes. It is at most 1048576, well within UInt32.
            Md5Upd(&ctx, block.data(), UInt32(n));
        }
        Md5Fin(&ctx);
        close(fd);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(ctx.digest);
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.size, best, "ours md5");
}

void Pair(benchmark::State &state, const char *ours, const std::vector<std::string> &peer, const char *name)
{
    const bench_tools::BenchFile &in = File();
    std::vector<std::string> args = peer;
    // Both sides take the file name as their last argument, so neither needs standard input and
    // those fields stay empty.
    args.push_back(in.path);
    bench_pairs::Compare(state, name, {{bench_pairs::OursCli(), ours, in.path}, {}}, {args, {}}, in.size);
}

void BM_VsOpenssl(benchmark::State &s) { Pair(s, "md5", {"/usr/bin/openssl", "dgst", "-md5"}, "md5: ours vs openssl"); }
void BM_VsMd5sum(benchmark::State &s) { Pair(s, "md5sum", {"/usr/bin/md5sum"}, "md5: ours vs md5sum"); }

}  // namespace

BENCHMARK(BM_OursMd5)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VsOpenssl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VsMd5sum)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench_pairs::Main(argc, argv); }
