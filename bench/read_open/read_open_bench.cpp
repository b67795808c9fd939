// Opening a read window on a long message, as the user feels it: a message
// of 1 MB and one of 10 MB (plain text, mixed Japanese and English lines) is
// incorporated into the Inbox, then opened as the folder window opens it
// (WinRedOpn: the message read from its file, the display parser, the text
// engine's layout) and drawn once on the headless screen.  Each size is
// opened in several rounds; the median and the worst are printed beside the
// goal (under 0.3 s at 10 MB), by the clock and in processor time (the
// process's, system included), which a machine shared with other work
// inflates less.  Built on the read windows' test fixture, run
// as a test program that prints figures and never fails on a time.
// TOVANO_BENCH_BODY_MB limits the sizes (e.g. 1).
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "read_windows/read_window.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/shell/window_loop.h"

namespace {

// A message whose body is `bytes` long: lines of English and Japanese
// (ISO-2022-JP, as mail carries it).
std::string LongMessage(size_t bytes)
{
    std::string m = "From: Ann Example <ann@example.org>\r\n"
                    "To: bob@example.net\r\n"
                    "Subject: the long report\r\n"
                    "Message-ID: <long.report@example.org>\r\n"
                    "Date: Tue, 15 Dec 2026 09:00:00 +0900\r\n"
                    "MIME-Version: 1.0\r\n"
                    "Content-Type: text/plain; charset=ISO-2022-JP\r\n"
                    "\r\n";
    const char *lines[] = {
        "Please see the attached report; the quarterly figures follow.\r\n",
        "\x1b$B F|K\\8l$N%a!<%k$r<u?.$7$^$7$?!#\x1b(B\r\n",
        "meeting at 10:00, thanks, and best regards\r\n",
        "\x1b$B2q5D$OL@F|$N8a8e$G$9!#\x1b(B\r\n",
    };
    const size_t start = m.size();
    for (unsigned n = 0; m.size() - start < bytes; n++)
        m += lines[n % 4];
    return m;
}

// Processor seconds of the whole process (user and system).
double ProcessorNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class ReadOpenBench : public pane_test::ReadWindowTest {};

TEST_F(ReadOpenBench, OpenALongMessage)
{
    const char *cap = std::getenv("TOVANO_BENCH_BODY_MB");
    const long maxMb = cap && *cap ? std::atol(cap) : 10;
    for (long mb : {1L, 10L}) {
        if (mb > maxMb)
            continue;
        pane_test::Stored m = Incorporate(LongMessage(size_t(mb) << 20));
        ASSERT_NE(m.smr, nullptr);
        std::vector<double> open, processor;
        for (int round = 0; round < 3; round++) {
            const double t = bench_tools::Now(), p = ProcessorNow();
            WindowRef w = Open(m);
            ASSERT_NE(w, nullptr);
            window_loop::run(2);  // its update event: the first page drawn
            open.push_back(bench_tools::Now() - t);
            processor.push_back(ProcessorNow() - p);
            WinRedCls(w);
        }
        std::printf("a %ld MB message (%u bytes of body), opened 3 times\n", mb, unsigned(m.smr->bd));
        bench_tools::PrintMedianWorst("open and first paint (goal 0.3 s at 10 MB)", open, "s ", 1);
        bench_tools::PrintMedianWorst("the same in processor time", processor, "s ", 1);
    }
}

}  // namespace
