// Rebuilding the table of contents of a large mailbox (100,000 messages, about
// 150 MB by default; TOVANO_BENCH_REBUILD_MB sets another size, the message
// count following it) from its message file through the message parser.  In
// process, ours prints its speed, and python's mailbox module indexing the
// same messages as an mbox file is timed for reference.  The comparison is
// between whole processes: bench/ours_cli rebuilding the table beside python3
// extracting the same summary fields from the same file
// (bench/store_scale/summaries.py, headers only), outputs checked equal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <sys/stat.h>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_store.h"
#include "bench/common/bench_tools.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

namespace {

constexpr size_t kMessagesAt150 = 100000;

struct Mailbox {
    Mbx *mbx = nullptr;
    size_t messages = 0;
    size_t bytes = 0;
    std::string mbox;  // the same messages as an mbox file (LF line ends)
};

const Mailbox &Box()
{
    static Mailbox box;
    if (box.mbx)
        return box;
    bench_store::OpenStore("rebuild-config");
    box.mbx = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    const size_t total = bench_tools::SizeFromEnv("TOVANO_BENCH_REBUILD_MB", 150);
    const size_t count = total * kMessagesAt150 / (150u << 20) + 1;
    const size_t average = total / count;
    std::mt19937 rng(11);
    std::string file;
    file.reserve(total + (1u << 20));
    for (size_t i = 0; i < count; i++) {
        char header[512];
        const int n =
            std::snprintf(header, sizeof header,
                          "From sender@example.org Mon Dec 14 18:00:00 2026\r"
                          "Received: from relay%zu.example.org by mx.example.org; Mon, 14 Dec 2026 18:00:00 +0000\r"
                          "From: Sender %zu <sender%zu@example.org>\rTo: list@example.org\r"
                          "Subject: message number %zu about the store\r"
                          "Message-ID: <%zu.bench@example.org>\rDate: Mon, 14 Dec 2026 18:%02zu:00 +0900\r"
                          "Content-Type: text/plain; charset=us-ascii\r\r",
                          i % 13, i % 97, i % 97, i, i, i % 60);
        file.append(header, size_t(n));
        const size_t want = average > size_t(n) + 100 ? average - size_t(n) : 100;
        bench_store::AppendBody(rng, want / 2 + rng() % want, &file);
    }
    box.messages = count;
    box.bytes = file.size();
    // Our message file, with CR line ends.
    Toc probe = {};
    probe.mbx = box.mbx;
    PavFio *out = FleMsgFioOpnBid(&probe, 1);
    UInt32 written = UInt32(file.size());
    if (PavFioWrt(out, &written, file.data()) != noErr || PavFioCls(out) != noErr)
        std::abort();
    for (char &c : file)
        c = c == '\r' ? '\n' : c;
    box.mbox = bench_tools::TempFile("rebuild-mbox", file);
    return box;
}

void FreeTable(Toc *toc)
{
    for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
        FleTocSmrFre(static_cast<TocSmr *>(e->data));
    FleTocSmrFreAll(toc, 1);
}

void BM_OursRebuild(benchmark::State &state)
{
    const Mailbox &box = Box();
    double best = 0;
    for (auto _ : state) {
        Toc *toc = FleTocNew(kTocBktMbx);
        toc->mbx = box.mbx;
        const double start = bench_tools::Now();
        const SInt16 err = FleMsgBldToc(toc);
        const double seconds = bench_tools::Now() - start;
        if (err != 0 || toc->count != box.messages)
            state.SkipWithError("the rebuild missed messages");
        state.SetIterationTime(seconds);
        best = best == 0 || seconds < best ? seconds : best;
        FreeTable(toc);
    }
    bench_tools::Finish(state, box.bytes, best, "ours rebuild");
}

void BM_PythonIndex(benchmark::State &state)
{
    const Mailbox &box = Box();
    bench_tools::TimeTool(state,
                          {"/usr/bin/python3", "-c",
                           "import mailbox, sys\n"
                           "b = mailbox.mbox(sys.argv[1], create=False)\n"
                           "n = len(b.keys())\n",
                           box.mbox},
                          {}, box.bytes, "python mailbox index");
}

void BM_RebuildVsPython(benchmark::State &state)
{
    const Mailbox &box = Box();
    bench_pairs::Compare(state, "rebuild: ours vs python3 summaries", {{bench_pairs::OursCli(), "rebuild"}, {}},
                         {{"/usr/bin/python3", TOVANO_SOURCE_DIR "/bench/store_scale/summaries.py",
                           bench_store::MailboxFolder() + "/_Inbox"},
                          {}},
                         box.bytes);
}

void BoxFre() { bench_store::CloseStore(); }

}  // namespace

BENCHMARK(BM_OursRebuild)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonIndex)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildVsPython)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const int rc = bench_pairs::Main(argc, argv);
    BoxFre();
    return rc;
}
