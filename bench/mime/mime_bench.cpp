// Base64 and quoted-printable decoding of a large body (100 MB of encoded
// text by default; TOVANO_BENCH_MIME_MB sets another size) and decoding the
// encoded words of the Subject and From of 100,000 headers.  In memory, ours
// works on stored text (CR line ends) and prints its speed.  Beside the peers
// (coreutils base64 -d and python3's binascii.a2b_base64, qprint -d and
// binascii.a2b_qp, python3's email.header) ours runs as a whole process too
// (bench/ours_cli): both read the same file with LF line ends from standard
// input and write the same bytes to a file.  For headers both write each
// line with its words decoded to the bytes they carry (no character set
// conversion on either side).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_tools.h"
#include "foundation/encoded_words.h"
#include "foundation/mime_codecs.h"

namespace {

struct Input {
    std::string stored;  // CR line ends
    std::string path;    // the same with LF line ends, for the tools
};

std::string WithLf(const std::string &s)
{
    std::string out = s;
    for (char &c : out)
        if (c == '\r')
            c = '\n';
    return out;
}

const Input &Base64Input()
{
    static Input in;
    if (in.stored.empty()) {
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_MIME_MB", 100);
        std::mt19937 gen(7);
        in.stored.reserve(size + 80);
        unsigned char group[3];
        int column = 0;
        while (in.stored.size() < size) {
            for (unsigned char &b : group)
                b = static_cast<unsigned char>(gen());
            in.stored += global_mim_enc[group[0] >> 2];
            in.stored += global_mim_enc[((group[0] & 3) << 4) | (group[1] >> 4)];
            in.stored += global_mim_enc[((group[1] & 15) << 2) | (group[2] >> 6)];
            in.stored += global_mim_enc[group[2] & 63];
            column += 4;
            if (column == 76) {
                in.stored += '\r';
                column = 0;
            }
        }
        in.path = bench_tools::TempFile("b64", WithLf(in.stored));
    }
    return in;
}

const Input &QpInput()
{
    static Input in;
    if (in.stored.empty()) {
        const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_MIME_MB", 100);
        std::mt19937 gen(11);
        std::string line;
        std::string encoded(1024, '\0');
        in.stored.reserve(size + 1024);
        while (in.stored.size() < size) {
            line.clear();
            const int n = 40 + int(gen() % 120);
            for (int i = 0; i < n; i++) {
                const unsigned r = gen() % 20;
                line += r < 15 ? char('a' + gen() % 26) : r < 18 ? ' ' : char(0x80 + gen() % 128);
            }
            const SInt32 m = QupEnc(line.data(), encoded.data(), SInt32(line.size()));
            // Soft breaks "=" CR LF become "=" CR in stored text.
            for (SInt32 i = 0; i < m; i++)
                if (encoded[size_t(i)] != '\n')
                    in.stored += encoded[size_t(i)];
            in.stored += '\r';
        }
        in.path = bench_tools::TempFile("qp", WithLf(in.stored));
    }
    return in;
}

// 100,000 Subject and From values: Japanese B words, Latin-1 Q words and
// plain text, one value per line.
const Input &HeaderInput()
{
    static Input in;
    if (in.stored.empty()) {
        std::mt19937 gen(13);
        std::string out(4096, '\0');
        for (int i = 0; i < 100000; i++) {
            std::string jis = "Re: \x1B$B";
            const int chars = 4 + int(gen() % 20);
            for (int k = 0; k < chars; k++) {
                jis += char(0x30 + gen() % 0x20);
                jis += char(0x21 + gen() % 0x5E);
            }
            jis += "\x1B(B [list:" + std::to_string(i) + "]";
            SInt32 n = MimEncHed(out.data(), jis.data(), SInt32(jis.size()), kMimEncJis, 0);
            std::string subject(out.data(), size_t(n));
            std::string latin = "Ren\x8E Dupr\x8E"
                                " <rene" +
                                std::to_string(i) + "@example.fr>";
            n = MimEncHed(out.data(), latin.data(), SInt32(latin.size()), kMimEncLatin, 0);
            std::string from(out.data(), size_t(n));
            in.stored += subject + '\r' + from + '\r';
        }
        in.path = bench_tools::TempFile("headers", WithLf(in.stored));
    }
    return in;
}

template <typename Decode> void Ours(benchmark::State &state, const Input &in, const char *name, Decode decode)
{
    std::string work;
    double best = 0;
    for (auto _ : state) {
        work = in.stored;
        const double start = bench_tools::Now();
        const SInt32 n = decode(work);
        const double seconds = bench_tools::Now() - start;
        benchmark::DoNotOptimize(n);
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, in.stored.size(), best, name);
}

void BM_OursBase64(benchmark::State &state)
{
    Ours(state, Base64Input(), "ours base64 decode",
         [](std::string &w) { return MimDecB64(w.data(), w.data(), SInt32(w.size())); });
}


void BM_OursQp(benchmark::State &state)
{
    Ours(state, QpInput(), "ours quoted-printable decode",
         [](std::string &w) { return QupDec(w.data(), SInt32(w.size())); });
}


// Each value goes through the decoders of the stored-header reader: the B
// words of ISO-2022-JP, Shift_JIS and ISO-8859-1, then the Q words of
// ISO-2022-JP and ISO-8859-1.
void BM_OursHeaders(benchmark::State &state)
{
    Ours(state, HeaderInput(), "ours header words", [](std::string &w) {
        static const char *const b[] = {"=?ISO-2022-JP?B?", "=?Shift_Jis?B?", "=?ISO-8859-1?B?"};
        static const char *const q[] = {"=?ISO-2022-JP?Q?", "=?ISO-8859-1?Q?"};
        SInt32 total = 0;
        size_t start = 0;
        while (start < w.size()) {
            size_t end = w.find('\r', start);
            w[end] = '\0';
            char *line = w.data() + start;
            SInt32 n = SInt32(end - start);
            for (const char *o : b)
                n = MimDecHedB64(line, n, o, SInt32(std::char_traits<char>::length(o)));
            for (const char *o : q)
                n = MimDecHedQup(line, n, o, SInt32(std::char_traits<char>::length(o)));
            total += n;
            start = end + 1;
        }
        return total;
    });
}


const std::string kPython = "/usr/bin/python3";

void Pair(benchmark::State &state, const char *name, const Input &in, const char *ours,
          const std::vector<std::string> &peer)
{
    bench_pairs::Compare(state, name, {{bench_pairs::OursCli(), ours}, in.path}, {peer, in.path}, in.stored.size());
}

// python3 applying a binascii function to all of standard input.
std::vector<std::string> Binascii(const char *function)
{
    return {kPython, "-c",
            std::string("import sys, binascii\nsys.stdout.buffer.write(binascii.") + function +
                "(sys.stdin.buffer.read()))\n"};
}

// python3 decoding each line's encoded words to the bytes they carry.
const std::vector<std::string> kPythonHeaders = {
    kPython, "-c",
    "import sys\n"
    "from email.header import decode_header\n"
    "out = []\n"
    "for line in sys.stdin.buffer.read().decode('latin-1').split('\\n')[:-1]:\n"
    "    text = b''\n"
    "    for part, charset in decode_header(line):\n"
    "        text += part.encode('latin-1') if isinstance(part, str) else part\n"
    "    out.append(text)\n"
    "sys.stdout.buffer.write(b'\\n'.join(out) + b'\\n')\n"};

}  // namespace

BENCHMARK(BM_OursBase64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursQp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursHeaders)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    struct Peer {
        const Input &(*input)();
        const char *ours;
        std::vector<std::string> argv;
        const char *name;
    };
    const Peer peers[] = {
        {Base64Input, "base64-decode", {"/usr/bin/base64", "-d"}, "base64 decode: ours vs base64 -d"},
        {Base64Input, "base64-decode", Binascii("a2b_base64"), "base64 decode: ours vs python3 binascii"},
        {QpInput, "qp-decode", {"/usr/bin/qprint", "-d"}, "quoted-printable decode: ours vs qprint -d"},
        {QpInput, "qp-decode", Binascii("a2b_qp"), "quoted-printable decode: ours vs python3 a2b_qp"},
        {HeaderInput, "header-words", kPythonHeaders, "header words: ours vs python3 email.header"},
    };
    for (const Peer &p : peers)
        bench_pairs::Register(p.name, [p](benchmark::State &s) { Pair(s, p.name, p.input(), p.ours, p.argv); });
    return bench_pairs::Main(argc, argv);
}
