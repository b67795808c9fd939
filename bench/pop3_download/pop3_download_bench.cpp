// Downloading a whole maildrop from a private Dovecot on 127.0.0.1: our
// POP3 client (a job thread with its progress window, streaming each RETR)
// against python3's poplib, process beside process.  Each side logs in,
// fetches every message, writes the messages one after the other to a file
// with the dot-stuffing undone, and quits; the two files must be equal.  The
// runs alternate, and the median and worst of the pairs are printed.
// TOVANO_BENCH_POP3_MESSAGES sets the number of messages (1000).  Prints
// figures only; never fails a build.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "bench/common/maildrop_runs.h"
#include "tests/common/run_tool.h"
#include "tests/transfer/pop3_servers.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"

namespace fs = std::filesystem;
using namespace maildrop_runs;

namespace {

// ------------------------------------------------------------ our client

struct Download {
    const char *server = nullptr;
    FILE *out = nullptr;
    bool lineStart = true;
    bool dotSeen = false;  // a first dot at a line start, not yet written
    SInt16 err = -1;
    bool finished = false;
    std::string scratch;
};

Download *download = nullptr;

// Writes the streamed bytes with the dot-stuffing undone: a dot that begins
// a line and is followed by another dot is dropped.
SInt16 WriteUnstuffed(const char *bytes, SInt32 n, void *reference)
{
    auto *d = static_cast<Download *>(reference);
    std::string &out = d->scratch;
    out.clear();
    for (SInt32 i = 0; i < n; i++) {
        char c = bytes[i];
        if (d->dotSeen) {
            d->dotSeen = false;
            if (c != '.')
                out += '.';
        } else if (d->lineStart && c == '.') {
            d->dotSeen = true;
            d->lineStart = false;
            continue;
        }
        out += c;
        d->lineStart = c == '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), d->out) == out.size() ? 0 : 8;
}

void *DownloadBody(void *param)
{
    auto w = static_cast<WindowRef>(param);
    Download *d = download;
    char greeting[kOtpAsyRplMax + 1];
    UInt32 count = 0;
    if ((d->err = OtpAsyOpn(w, d->server, kOtpAsyPrtPop)) == 0 &&
        (d->err = OtpAsyResGet(OtpAsyEptGet(w), greeting)) == 0 && (d->err = PopAsyUSER(w, "bulk")) == 0 &&
        (d->err = PopAsyPASS(w, "bulk pass")) == 0 && (d->err = PopAsySTAT(w, &count)) == 0) {
        for (UInt32 n = 1; n <= count && d->err == 0; n++) {
            d->lineStart = true;
            d->err = PopAsyRETR(w, n, WriteUnstuffed, d);
        }
    }
    OtpAsyCls(w);
    (void)ThrJobEnd(w, ThrJobEndOrd::closeOnly);  // closing alone saves nothing: always 0
    d->finished = true;
    return nullptr;
}

int RunClient(const char *server, const char *output, const char *configDir)
{
    setenv("XDG_CONFIG_HOME", configDir, 1);
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    QDScreenInit(1280, 800);
    if (GblInt() != 0)
        return 2;
    Download d;
    d.server = server;
    d.out = std::fopen(output, "wb");
    if (!d.out)
        return 2;
    static char buffer[1 << 20];
    std::setvbuf(d.out, buffer, _IOFBF, sizeof buffer);
    download = &d;
    OtpAsySsn ssn{};
    if (!ThrJobNew(kPgsModRcv, kPgsLayNet, 1, &ssn, sizeof ssn, DownloadBody))
        return 2;
    while (!d.finished)
        (void)YieldToAnyThread();  // a yield always answers noErr
    std::fclose(d.out);
    return d.err == 0 ? 0 : 1;
}

// ------------------------------------------------------------ the driver


}  // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::string(argv[1]) == "--client")
        return RunClient(argv[2], argv[3], argv[4]);

    const char *env = std::getenv("TOVANO_BENCH_POP3_MESSAGES");
    int count = env ? std::max(1, std::atoi(env)) : 1000;
    size_t bytes = 0;
    const int serverPort = FillMaildrop("pop3_download", count, 1200, false, &bytes);
    if (!serverPort)
        return 0;

    std::string dir = (fs::temp_directory_path() / "tovano-pop3-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return 0;
    std::string self = fs::canonical("/proc/self/exe").string();
    std::string port = std::to_string(serverPort);
    std::vector<std::string> ours = {self, "--client", "127.0.0.1:" + port, dir + "/ours.out", dir};
    std::vector<std::string> theirs = {std::string(test_common::kSystemPython),
                                       std::string(TOVANO_SOURCE_DIR) + "/bench/pop3_download/poplib_download.py",
                                       "127.0.0.1",
                                       port,
                                       "bulk",
                                       "bulk pass",
                                       dir + "/theirs.out"};
    std::printf("pop3_download: %d messages, %.1f MB stored\n", count, double(bytes) / 1e6);
    std::vector<double> a, b;
    const int pairs = 5;
    for (int i = 0; i < pairs; i++) {
        double ta = TimeRun(ours), tb = TimeRun(theirs);
        if (ta < 0 || tb < 0)
            break;
        if (i == 0 && Slurp(dir + "/ours.out") != Slurp(dir + "/theirs.out")) {
            std::printf("pop3_download: the two downloads differ; no figures\n");
            break;
        }
        a.push_back(ta);
        b.push_back(tb);
    }
    if (!a.empty())
        std::printf("output checked equal: %zu bytes\n", fs::file_size(dir + "/ours.out"));
    ReportPairs("ours", a, "python3 poplib", b);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
