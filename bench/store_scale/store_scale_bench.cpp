// One mailbox at 10,000, 100,000 and 300,000 generated messages: each message
// incorporated as the receive job does it (through "Inc.tmp", the message
// files synced after every batch of TOVANO_BENCH_BATCH messages, 100 by
// default, as before the server's copies are deleted), then the table saved,
// unloaded and loaded again, and rebuilt from the message file.  Each phase
// reports its seconds and its microseconds per message, so that a cost
// growing with the mailbox shows as a rising per-message figure; peak_mb is
// the process's peak resident size so far (the loaded table included);
// incorporate_sync_s is the part of incorporation spent in the syncs.
// Generating the messages is not timed.
//
// Then the rebuild runs as a whole process (bench/ours_cli rebuild) beside
// python3 extracting the same summary fields from the same message file
// (summaries.py, headers only); both print one line per message and the
// outputs are checked equal.  TOVANO_BENCH_SCALE_MAX caps the sizes run
// (e.g. 10000 for a quick run).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <sys/resource.h>

#include "bench/common/bench_pairs.h"
#include "bench/common/bench_store.h"
#include "bench/common/bench_tools.h"
#include "store/general_state.h"
#include "store/incorporation.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/tables_of_contents.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

namespace {

std::string Message(std::mt19937 &rng, size_t i)
{
    char header[512];
    const int n =
        std::snprintf(header, sizeof header,
                      "Received: from relay%zu.example.org by mx.example.org; Mon, 14 Dec 2026 18:00:00 +0000\r\n"
                      "From: Sender %zu <sender%zu@example.org>\r\nTo: list@example.org\r\n"
                      "Subject: message number %zu about the store\r\n"
                      "Message-ID: <%zu.scale@example.org>\r\nDate: Mon, 14 Dec 2026 18:%02zu:00 +0900\r\n"
                      "Content-Type: text/plain; charset=us-ascii\r\n\r\n",
                      i % 13, i % 97, i % 97, i, i, i % 60);
    std::string text(header, size_t(n));
    bench_store::AppendBody(rng, 300 + rng() % 1200, &text);
    return text;
}

bool Incorporate(const std::string &message)
{
    MsgPar par = {};  // the message's record: its temporary file, then its parse
    par.inc.tmp_fn = global_fn_tmp_inc;
    PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
    if (!tmp)
        return false;
    UInt32 n = UInt32(message.size());
    const OSErr written = PavFioWrt(tmp, &n, message.data());
    if (FleMsgIncTmpEnd(tmp, 0) != 0 || written != noErr)
        return false;
    return FleMsgIncCnv(&par) == 0;
}

size_t Batch()
{
    const char *v = std::getenv("TOVANO_BENCH_BATCH");
    const long n = v && *v ? std::atol(v) : 100;
    return n < 1 ? 1 : size_t(n);
}

double PeakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void Report(benchmark::State &state, const char *phase, double seconds, size_t messages)
{
    state.counters[std::string(phase) + "_s"] = seconds;
    state.counters[std::string(phase) + "_us_per_msg"] = seconds * 1e6 / double(messages);
}

void BM_StoreScale(benchmark::State &state)
{
    const size_t messages = size_t(state.range(0));
    for (auto _ : state) {
        bench_store::OpenStore("scale-config");
        Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
        if (!inbox || FleTocFioRed(inbox, nullptr, 1, 0) != 0 || !FleTocFndBid(inbox)) {
            state.SkipWithError("no Inbox table");
            bench_store::CloseStore();
            return;
        }
        std::mt19937 rng(7);
        const size_t batch = Batch();
        double incorporate = 0, sync = 0;
        for (size_t i = 0; i < messages; i++) {
            const std::string message = Message(rng, i);
            const double at = bench_tools::Now();
            bool ok = Incorporate(message);
            const double filed = bench_tools::Now();
            if (ok && ((i + 1) % batch == 0 || i + 1 == messages)) {
                ok = FleMsgFioSyn() == 0;
                sync += bench_tools::Now() - filed;
            }
            incorporate += bench_tools::Now() - at;
            if (!ok) {
                state.SkipWithError("incorporation failed");
                break;
            }
        }
        state.counters["incorporate_sync_s"] = sync;
        state.counters["batch"] = double(batch);
        Toc *toc = FleTocFndBid(inbox);
        double start = bench_tools::Now();
        const SInt16 saved = FleTocFioWrt(toc);
        const double save = bench_tools::Now() - start;
        bench_tools::Must(FleTocMemUnl(inbox), "unloading the Inbox");
        start = bench_tools::Now();
        const SInt16 loaded = FleTocMemLod(inbox, 1);
        const double load = bench_tools::Now() - start;
        const double peak = PeakMegabytes();
        toc = FleTocFndBid(inbox);
        if (saved != 0 || loaded != 0 || !toc || toc->count != messages)
            state.SkipWithError("save or load lost messages");
        Toc *rebuilt = FleTocNew(kTocBktMbx);
        rebuilt->mbx = inbox;
        start = bench_tools::Now();
        const SInt16 built = FleMsgBldToc(rebuilt);
        const double rebuild = bench_tools::Now() - start;
        if (built != 0 || rebuilt->count != messages)
            state.SkipWithError("the rebuild missed messages");
        for (PavQdrEmt *e = rebuilt->tree ? rebuilt->tree->head : nullptr; e; e = e->next)
            FleTocSmrFre(static_cast<TocSmr *>(e->data));
        FleTocSmrFreAll(rebuilt, 1);
        state.SetIterationTime(incorporate + save + load + rebuild);
        Report(state, "incorporate", incorporate, messages);
        Report(state, "save", save, messages);
        Report(state, "load", load, messages);
        Report(state, "rebuild", rebuild, messages);
        state.counters["peak_mb"] = peak;
        char name[64];
        std::snprintf(name, sizeof name, "rebuild %zu: ours vs python3 summaries", messages);
        const std::string file = bench_store::MailboxFolder() + "/_Inbox";
        const bench_pairs::Result r =
            bench_pairs::Measure(name, {{bench_pairs::OursCli(), "rebuild"}, {}},
                                 {{"/usr/bin/python3", TOVANO_SOURCE_DIR "/bench/store_scale/summaries.py", file}, {}},
                                 size_t(FleMsgFioLen(toc)));
        if (r.ok)
            bench_pairs::Counters(state, r, "process_rebuild_");
        else
            state.SkipWithError(r.error.c_str());
        bench_store::CloseStore();
    }
}

}  // namespace

// The sizes, up to TOVANO_BENCH_SCALE_MAX when it is set.
static void Sizes(benchmark::internal::Benchmark *b)
{
    const char *v = std::getenv("TOVANO_BENCH_SCALE_MAX");
    const long max = v && *v ? std::atol(v) : 0;
    for (long n : {10000L, 100000L, 300000L})
        if (max <= 0 || n <= max)
            b->Arg(n);
}

BENCHMARK(BM_StoreScale)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench_pairs::Main(argc, argv); }
