// A large mailbox (20,000 messages of mixed sizes, 100 MB by default;
// TOVANO_BENCH_MBX_MB sets another size): indexing it line by line and reading
// every message back through the message-file routines, in process, and
// python's mailbox module indexing the same messages as an mbox file and
// reading each one's bytes, as a whole process.  The two are printed side by
// side for reference only: one runs in process, the other pays a process
// start, so no ratio is claimed (the whole-process comparison of the same
// work is the rebuild in store_rebuild and store_scale).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "bench/common/bench_store.h"
#include "bench/common/bench_tools.h"
#include "foundation/mbox_lines.h"
#include "platform/memory/memory.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

namespace {

struct Mailbox {
    Toc *toc = nullptr;
    std::vector<TocSmr *> smrs;
    size_t bytes = 0;
    std::string mbox;  // the same messages as an mbox file (LF line ends)
};

const Mailbox &Box()
{
    static Mailbox box;
    if (box.toc)
        return box;
    bench_store::OpenStore("mbx-config");
    box.toc = FleTocNew(kTocBktMbx);
    box.toc->mbx = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    const size_t total = bench_tools::SizeFromEnv("TOVANO_BENCH_MBX_MB", 100);
    std::mt19937 rng(7);
    std::string mbox;
    for (int i = 0; box.bytes < total; i++) {
        char header[256];
        const int n = std::snprintf(header, sizeof header,
                                    "From: sender%d@example.org\rTo: list@example.org\rSubject: message %d\r"
                                    "Message-ID: <%d.bench@example.org>\rDate: Mon, 14 Dec 2026 18:00:00 +0000\r",
                                    i % 97, i, i);
        std::string body;
        bench_store::AppendBody(rng, 500 + rng() % 9000, &body);
        TocSmr *smr = FleTocSmrNew(1);
        smr->owner = box.toc;
        bench_tools::Must(FleMsgCat(box.toc, smr, header, UInt32(n), body.data(), UInt32(body.size())),
                          "appending a message");
        box.smrs.push_back(smr);
        box.bytes += smr->head + smr->bd;
        std::string msg =
            "From sender@example.org Mon Dec 14 18:00:00 2026\n" + std::string(header, size_t(n)) + "\r" + body;
        for (char &c : msg)
            c = c == '\r' ? '\n' : c;
        box.mbox += msg;
    }
    box.mbox = bench_tools::TempFile("mbox", box.mbox);
    return box;
}

// Indexing: every line read; each separator line starts a message.
void BM_OursIndexLines(benchmark::State &state)
{
    const Mailbox &box = Box();
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    double best = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        PavFio *in = FleMsgFioOpnBid(box.toc, 0);
        size_t messages = 0;
        for (SInt32 n; (n = FleMsgRedLin(line, kFleMsgLinCap, in, 0)) >= 0;) {
            if (n > 5 && line[0] == 'F' && TxtIssDvd(line, nullptr))
                messages++;
        }
        (void)PavFioCls(in);  // a read stream
        const double seconds = bench_tools::Now() - start;
        if (messages != box.smrs.size())
            state.SkipWithError("the index missed messages");
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    std::free(line);
    bench_tools::Finish(state, box.bytes, best, "ours index lines");
}

// Reading every message back, header and body, by its summary.
void BM_OursReadMessages(benchmark::State &state)
{
    const Mailbox &box = Box();
    double best = 0;
    for (auto _ : state) {
        const double start = bench_tools::Now();
        for (const TocSmr *smr : box.smrs) {
            Handle h = nullptr;
            Handle b = nullptr;
            if (FleMsgGetMsg(&h, &b, smr) != 0)
                state.SkipWithError("a message could not be read");
            DisposeHandle(h);
            DisposeHandle(b);
        }
        const double seconds = bench_tools::Now() - start;
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
    }
    bench_tools::Finish(state, box.bytes, best, "ours read messages");
}

void BM_PythonMailbox(benchmark::State &state)
{
    const Mailbox &box = Box();
    bench_tools::TimeTool(state,
                          {"/usr/bin/python3", "-c",
                           "import mailbox, sys\n"
                           "b = mailbox.mbox(sys.argv[1], create=False)\n"
                           "n = sum(len(b.get_bytes(k)) for k in b.keys())\n",
                           box.mbox},
                          {}, box.bytes, "python mailbox index+read");
}

// Frees the summaries and the store, and removes the spool made for the run.
void BoxFre()
{
    Mailbox &box = const_cast<Mailbox &>(Box());
    for (TocSmr *smr : box.smrs)
        FleTocSmrFre(smr);
    box.smrs.clear();
    FleTocSmrFreAll(box.toc, 1);
    bench_store::CloseStore();
}

}  // namespace

BENCHMARK(BM_OursIndexLines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursReadMessages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonMailbox)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const int rc = bench_tools::RunAndCompare(argc, argv, {});
    BoxFre();
    return rc;
}
