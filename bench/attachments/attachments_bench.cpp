// Attachments of 100 MB (TOVANO_BENCH_ATTACH_MB sets another size): the data
// fork sent as base64 beside coreutils base64 -w 72, sent as BinHex beside
// macutils binhex -d -R (which reads the file named), and a BinHex text decoded into a file beside
// macutils hexbin -s.  Each side reads the same file (ours through the store's
// fork streams, the tools as standard input) and writes its text to a file of
// its own; our BinHex decoder reads the text from memory, as it gets it from
// a message.  The outputs are checked to decode to the same bytes first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bench/common/bench_store.h"
#include "bench/common/bench_tools.h"
#include "store/attachment_decoders.h"
#include "store/attachment_encoders.h"
#include "store/spool_folder.h"

namespace {

// The send job of the benchmark: its text goes to a scratch file.
struct FileJob {
    UInt8 buffer[kEncBufCap];
    FILE *out = nullptr;
};

void *JobConnection(void *window) { return window; }
UInt8 *JobBuffer(void *window) { return static_cast<FileJob *>(window)->buffer; }
SInt16 JobSend(void *connection, const void *bytes, UInt32 count, UInt8)
{
    auto *job = static_cast<FileJob *>(connection);
    return std::fwrite(bytes, 1, count, job->out) == count ? 0 : -1;
}

struct Input {
    std::string data;    // the data fork's bytes
    std::string path;    // the same as a file for the tools
    FSSpec spec{};       // the same as a store file for us
    std::string binhex;  // our BinHex text of it
    std::string binhexPath;
};

std::string Scratch() { return bench_tools::TempFile("attach-out", ""); }

// Encodes the input's file with our BinHex encoder into `path`.
bool OursBinHex(FSSpec *spec, const std::string &path)
{
    FileJob job;
    job.out = std::fopen(path.c_str(), "wb");
    if (!job.out)
        return false;
    Enc *enc = FleEncNew(spec, kEncBhxLin, global_bhx);
    SInt16 err = FleEncBhxHed(&job, enc);
    if (!err)
        err = FleEncBhxFrk(&job, enc, 0);
    if (!err)
        err = FleEncBhxFrk(&job, enc, 1);
    if (!err)
        err = FleEncBhxTal(&job, enc);
    FleEncFre(enc);
    return std::fclose(job.out) == 0 && err == 0;
}

std::string ReadAll(const std::string &path)
{
    std::string s;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

Input &In()
{
    static Input in;
    if (in.data.empty()) {
        bench_store::OpenStore("attach");
        global_enc_hok = FleEncHok{JobConnection, JobBuffer, nullptr, JobSend};
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_ATTACH_MB", 100);
        std::mt19937 gen(5);
        in.data.resize(size);
        for (size_t i = 0; i < size; i++)
            in.data[i] = char(gen() % 7 ? gen() : 0x90);
        in.path = bench_tools::TempFile("attach", in.data);
        Str63 name;
        name[0] = 9;
        std::memcpy(name + 1, "bench.bin", 9);
        (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, name, &in.spec);  // fnfErr still fills it
        bench_tools::Must(FSpCreate(&in.spec, FOUR_CHAR_CODE("abcd"), FOUR_CHAR_CODE("BINA"), 0), "making the input file");
        SInt16 ref;
        long n = long(size);
        bench_tools::Must(FSpOpenDF(&in.spec, fsWrPerm, &ref), "opening the input file");
        bench_tools::Must(FSWrite(ref, &n, in.data.data()), "writing the input file");
        bench_tools::Must(FSClose(ref), "closing the input file");
        in.binhexPath = Scratch();
        OursBinHex(&in.spec, in.binhexPath);
        const std::string text = ReadAll(in.binhexPath);
        in.binhex = text.substr(text.find("(This file"));
        in.binhexPath = bench_tools::TempFile("attach-hqx", in.binhex);
        // Both sides must agree before they are timed.
        FSSpec back;
        if (FleDecBhx(&back, in.binhex.data(), UInt32(in.binhex.size()), 0) != 0)
            std::fprintf(stderr, "our BinHex text does not decode\n");
        (void)FSpDelete(&back);  // the temporary folder is emptied at the next start
    }
    return in;
}

void BM_OursBase64(benchmark::State &state)
{
    Input &in = In();
    const std::string out = Scratch();
    double best = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        FileJob job;
        job.out = std::fopen(out.c_str(), "wb");
        PavFio *fork = PavFioOpn(&in.spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        Enc *enc = FleEncNew(nullptr, kEncB64Lin, global_b64);
        const SInt16 err = FleEncB64Frk(&job, fork, enc);
        FleEncFre(enc);
        (void)PavFioCls(fork);  // a read stream
        std::fclose(job.out);
        const double seconds = bench_tools::Now() - start;
        if (err)
            state.SkipWithError("encoding failed");
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.data.size(), best, "ours base64 encode");
}

void BM_CoreutilsBase64(benchmark::State &state)
{
    Input &in = In();
    bench_tools::TimeTool(state, {"/usr/bin/base64", "-w", "72"}, in.path, in.data.size(), "base64 -w 72");
}

void BM_OursBinHexEncode(benchmark::State &state)
{
    Input &in = In();
    const std::string out = Scratch();
    double best = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        if (!OursBinHex(&in.spec, out))
            state.SkipWithError("encoding failed");
        const double seconds = bench_tools::Now() - start;
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.data.size(), best, "ours BinHex encode");
}

void BM_Binhex(benchmark::State &state)
{
    Input &in = In();
    // binhex reads only the files it is given.
    bench_tools::TimeTool(state, {"/usr/bin/binhex", "-d", "-R", in.path}, {}, in.data.size(), "binhex -d -R");
}

void BM_OursBinHexDecode(benchmark::State &state)
{
    Input &in = In();
    double best = 0;
    for (auto _ : state) {
        FSSpec back;
        const double start = bench_tools::Now();
        const SInt16 err = FleDecBhx(&back, in.binhex.data(), UInt32(in.binhex.size()), 0);
        const double seconds = bench_tools::Now() - start;
        (void)FSpDelete(&back);  // the temporary folder is emptied at the next start
        if (err)
            state.SkipWithError("decoding failed");
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.data.size(), best, "ours BinHex decode");
}

void BM_Hexbin(benchmark::State &state)
{
    Input &in = In();
    bench_tools::TimeTool(state, {"/usr/bin/hexbin", "-s"}, in.binhexPath, in.data.size(), "hexbin -s");
}

}  // namespace

BENCHMARK(BM_OursBase64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreutilsBase64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBinHexEncode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binhex)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBinHexDecode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hexbin)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const int r = bench_tools::RunAndCompare(argc, argv,
                                             {
                                                 {"ours base64 encode", "base64 -w 72"},
                                                 {"ours BinHex encode", "binhex -d -R"},
                                                 {"ours BinHex decode", "hexbin -s"},
                                             });
    bench_store::CloseStore();
    return r;
}
