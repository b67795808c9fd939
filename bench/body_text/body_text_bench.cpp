// The text of an outgoing Japanese message written for the wire (ISO-2022-JP
// lines ended by CR LF, dots doubled, long lines broken) against nkf doing
// the same conversion (nkf -j -m0 -Lw), whole process beside whole process:
// each reads the same Shift_JIS file (the rashomon story repeated, 20 MB by
// default; TOVANO_BENCH_BODY_MB sets another size) on its standard input and
// writes to a file.  The outputs are compared first; then the two runs
// alternate, and the median and worst of each are printed with their ratio.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/bench_tools.h"
#include "platform/memory/memory.h"
#include "transfer/body_text.h"
#include "transfer/outgoing_headers.h"

namespace {

const char *const kRashomon = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/rashomon-shift-jis.txt";
const char *const kNkf = "/usr/bin/nkf";
constexpr int kPairs = 7;

std::string ReadAll(std::istream &in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

// The tool mode: standard input to standard output through the body writer.
int Encode()
{
    const std::string text = ReadAll(std::cin);
    const BodTxtFmt format{kSndChrJpn, false, 0, 0};
    Handle wire = nullptr;
    if (ThrBodTxtWir(text.data(), SInt32(text.size()), &format, &wire) != 0)
        return 1;
    std::fwrite(*wire, 1, size_t(GetHandleSize(wire)), stdout);
    DisposeHandle(wire);
    return 0;
}

// Runs argv (no shell) with `input` on its standard input; its output.
std::string Output(const std::vector<std::string> &argv, const std::string &input)
{
    const std::string outPath = bench_tools::TempFile("compare", {});
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(127);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0) {
    }
    std::ifstream file(outPath, std::ios::binary);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ReadAll(file) : "<failed>";
}

struct Figures {
    double median, worst;
};
Figures Of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--encode") == 0)
        return Encode();
    std::ifstream story(kRashomon, std::ios::binary);
    if (!story || access(kNkf, X_OK) != 0) {
        std::cout << "needs " << kRashomon << " (golang-golang-x-text-dev) and " << kNkf << "\n";
        return 0;
    }
    // The story without half-width katakana (which we send as "?" and nkf
    // widens) and without lines that begin with a dot (which we double).
    std::string text;
    for (std::string line; std::getline(story, line);) {
        bool kana = false;
        for (size_t i = 0; i < line.size(); i++) {
            const UInt8 c = UInt8(line[i]);
            if ((c >= 0x81 && c <= 0x9F) || c >= 0xE0)
                i++;
            else if (c >= 0xA1 && c <= 0xDF)
                kana = true;
        }
        if (!kana && line.compare(0, 1, ".") != 0)
            text += line + "\n";
    }
    const size_t size = bench_tools::SizeFromEnv("TOVANO_BENCH_BODY_MB", 20);
    std::string input;
    while (input.size() < size)
        input += text;
    const std::string path = bench_tools::TempFile("body", input);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const std::vector<std::string> ours{self, "--encode"};
    const std::vector<std::string> nkf{kNkf, "-j", "-m0", "-Lw"};

    // The text ends with a line end, after which the body writer sends one
    // empty line more (the line the user's caret stands on); nkf does not.
    if (Output(ours, path) != Output(nkf, path) + "\r\n") {
        std::cout << "the outputs differ; nothing timed\n";
        bench_tools::RemoveTempFiles();
        return 0;
    }
    std::vector<double> oursTimes, nkfTimes;
    for (int i = 0; i < kPairs; i++) {
        oursTimes.push_back(bench_tools::RunTool(ours, path));
        nkfTimes.push_back(bench_tools::RunTool(nkf, path));
    }
    bench_tools::RemoveTempFiles();
    const Figures a = Of(oursTimes), b = Of(nkfTimes);
    const double mb = double(input.size()) / 1e6;
    std::printf("%.1f MB of Shift_JIS text to ISO-2022-JP wire lines, %d alternating pairs\n", mb, kPairs);
    std::printf("ours: median %.3f s (%.1f MB/s), worst %.3f s\n", a.median, mb / a.median, a.worst);
    std::printf("nkf:  median %.3f s (%.1f MB/s), worst %.3f s\n", b.median, mb / b.median, b.worst);
    std::printf("ours is %.2f times as fast as nkf (medians)\n", b.median / a.median);
    return 0;
}
