// Japanese conversion of a large text (100 MB by default; TOVANO_BENCH_KANJI_MB
// sets another size).  The text is the rashomon story repeated.  In memory,
// ours converts it and prints its speed; beside nkf, iconv and python3's
// codecs ours runs as a whole process (bench/ours_cli): each side reads the
// same file on standard input and writes its output to a file, and the
// outputs are checked equal first.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_tools.h"
#include "foundation/japanese_text.h"

namespace {

// Measures Japanese code conversion in two ways over one set of inputs. Text() loads a sample
// story, repeats it to the wanted size and keeps it both in memory and as a temporary file. The
// BM_Ours functions time the converter on the memory copy and report their fastest pass. Pair()
// hands the file to whole processes, ours and a peer, through bench_pairs::Compare. main() adds
// those pairs from a table at run time, then starts the run.
const char *const kGoDir = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/";
const std::string kNkf = "/usr/bin/nkf";
const std::string kIconv = "/usr/bin/iconv";

// One corpus in two forms: the in-process benchmarks read text, the process pairs read path. Both
// hold the same bytes, so text.size() also serves as the byte count for the pairs.
struct Input {
    std::string text;
    std::string path;
};

const Input &Text(const char *file)
{
    // Lives for the whole run. A std::map keeps its elements in place when others are added, so a
    // reference returned earlier stays valid after another file is loaded.
    static std::map<std::string, Input> inputs;
    Input &in = inputs[file];
    if (in.text.empty()) {
        std::ifstream f(std::string(kGoDir) + file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string one = ss.str();
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_KANJI_MB", 100);
        if (!one.empty()) {
            // Only whole copies are added, so the text ends where the story ends and may pass the
            // target by less than one copy: a target of 100 bytes and a story of 30 give 120.
            // Reserving size + one.size() covers that without growing again.
            in.text.reserve(size + one.size());
            while (in.text.size() < size) {
                in.text += one;
            }
        }
        in.path = bench_tools::TempFile("kanji", in.text);
    }
    return in;
}

const char *const kJis = "rashomon-iso-2022-jp.txt";
const char *const kEuc = "rashomon-euc-jp.txt";
const char *const kSjs = "rashomon-shift-jis.txt";
const char *const kUtf8 = "rashomon-utf-8.txt";

// code names the encoding of the input and must match file. Lengths go to the converter as SInt32,
// so the text has to stay under 2 GB.
void ToSjs(benchmark::State &state, const char *file, SInt16 code, const char *name)
{
    const Input &in = Text(file);
    if (in.text.empty()) {
        state.SkipWithError("corpus missing (scripts/install-deps.sh test)");
        return;
    }
    std::string work;
    double best = 0;
    for (auto _ : state) {
        // The conversion writes over its input, so each pass starts from a fresh copy, made before
        // the clock starts. The carry count and mode start afresh too, so nothing left by one pass
        // reaches the next.
        work = in.text;
        char carry[3];
        UInt16 carryCount = 0;
        UInt16 mode = kKnjModAsc;
        const double start = bench_tools::Now();
        const SInt32 n = KnjCnvJisTooSjs(work.data(), SInt32(work.size()), SInt32(work.size()), code, carry, &carryCount, &mode);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(n);
        state.SetIterationTime(seconds);
        // Zero means no pass has been timed yet. Passes of 0.5, 0.4 and 0.6 seconds leave 0.4.
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.text.size(), best, name);
}

void BM_OursJisToSjs(benchmark::State &state) { ToSjs(state, kJis, kKnjCdeJis, "ours ISO-2022-JP -> Shift_JIS"); }
void BM_OursEucToSjs(benchmark::State &state) { ToSjs(state, kEuc, kKnjCdeEuc, "ours EUC-JP -> Shift_JIS"); }

void BM_OursSjsToJis(benchmark::State &state)
{
    const Input &in = Text(kSjs);
    // Unlike ToSjs, this direction writes to a separate buffer, sized for output longer than the
    // input: 100 bytes in leaves room for 302. It is allocated once, outside the timing, and the
    // input is never changed.
    std::string out(3 * in.text.size() + 2, '\0');
    double best = 0;
    for (auto _ : state) {
        UInt16 flag = 0;
        UInt32 pos = 0;
        const double start = bench_tools::Now();
        const SInt32 n = KnjCnvSjsTooJis(in.text.data(), out.data(), SInt32(in.text.size()), &flag, &pos);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(n);
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.text.size(), best, "ours Shift_JIS -> ISO-2022-JP");
}

const std::string kPython = "/usr/bin/python3";

// Both commands get in.path as their standard input; ours is only the conversion's name on our
// command line, while peer is a complete command.
void Pair(benchmark::State &state, const char *file, const char *ours, const std::vector<std::string> &peer,
          const char *name)
{
    const Input &in = Text(file);
    if (in.text.empty()) {
        state.SkipWithError("corpus missing (scripts/install-deps.sh test)");
        return;
    }
    bench_pairs::Compare(state, name, {{bench_pairs::OursCli(), ours}, in.path}, {peer, in.path}, in.text.size());
}

// python3 reads and writes bytes, converting through its codecs.
std::vector<std::string> Python(const char *from, const char *to)
{
    // Python("euc-jp", "shift_jis") gives a program that decodes with 'euc-jp' and encodes with
    // 'shift_jis'. The names go between single quotes as they are, so they must not contain one.
    // Using the buffer objects keeps Python's own text decoding and newline handling out of the
    // result.
    return {kPython, "-c",
            std::string("import sys\nsys.stdout.buffer.write(sys.stdin.buffer.read().decode('") + from + "').encode('" +
                to + "'))\n"};
}

}  // namespace

BENCHMARK(BM_OursJisToSjs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEucToSjs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursSjsToJis)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    struct Peer {
        const char *file, *ours;
        std::vector<std::string> argv;
        const char *name;
    };
    // In each row the file, our conversion name and the peer's options must name the same
    // conversion, since the outputs are compared. The UTF-8 row asks iconv for CP932, not
    // SHIFT_JIS as in the other rows.
    const Peer peers[] = {
        {kJis, "jis-to-sjis", {kNkf, "-J", "-s"}, "ISO-2022-JP -> Shift_JIS: ours vs nkf"},
        {kJis,
         "jis-to-sjis",
         {kIconv, "-f", "ISO-2022-JP", "-t", "SHIFT_JIS"},
         "ISO-2022-JP -> Shift_JIS: ours vs iconv"},
        {kJis, "jis-to-sjis", Python("iso-2022-jp", "shift_jis"), "ISO-2022-JP -> Shift_JIS: ours vs python3"},
        {kEuc, "euc-to-sjis", {kNkf, "-E", "-s"}, "EUC-JP -> Shift_JIS: ours vs nkf"},
        {kEuc, "euc-to-sjis", {kIconv, "-f", "EUC-JP", "-t", "SHIFT_JIS"}, "EUC-JP -> Shift_JIS: ours vs iconv"},
        {kEuc, "euc-to-sjis", Python("euc-jp", "shift_jis"), "EUC-JP -> Shift_JIS: ours vs python3"},
        {kSjs, "sjis-to-jis", {kNkf, "-S", "-j"}, "Shift_JIS -> ISO-2022-JP: ours vs nkf"},
        {kSjs,
         "sjis-to-jis",
         {kIconv, "-f", "SHIFT_JIS", "-t", "ISO-2022-JP"},
         "Shift_JIS -> ISO-2022-JP: ours vs iconv"},
        {kSjs, "sjis-to-jis", Python("shift_jis", "iso-2022-jp"), "Shift_JIS -> ISO-2022-JP: ours vs python3"},
        {kUtf8, "utf8-to-sjis", {kIconv, "-f", "UTF-8", "-t", "CP932"}, "UTF-8 -> Shift_JIS: ours vs iconv"},
    };
    // The lambda takes its own copy of the row, so it does not depend on the loop variable.
    // Registration has to come before Main, which runs what is registered.
    for (const Peer &p : peers)
        bench_pairs::Register(p.name, [p](benchmark::State &s) { Pair(s, p.file, p.ours, p.argv, p.name); });
    return bench_pairs::Main(argc, argv);
}
