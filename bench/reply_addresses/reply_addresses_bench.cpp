// Reply to All's Cc on a list's mail: the addresses of To and Cc taken each
// once, those the reply already goes to left out (`To: & Cc:` of a
// template), on letters whose Cc names 10,000, 100,000 and 300,000
// addresses, every tenth one an earlier address written in capitals.  The
// field then keeps what fits (64 KB).  Each size prints its time and its
// cost per address, which stays flat when every address is looked up once
// (it would grow with the list were each compared with those before it).
// Prints figures only.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <string>

#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "store/header_lists.h"
#include "store/tables_of_contents.h"
#include "store/template_parameters.h"
#include "store/templates.h"

namespace {

// The letter's header, CR-ended lines as the store keeps them.
std::string Header(int count)
{
    std::string cc;
    for (int i = 1; i <= count; i++) {
        std::string address = "a" + std::to_string(i % 10 == 0 ? i / 10 : i) + "@far.example";
        if (i % 10 == 0)
            for (char &c : address)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        cc += (i > 1 ? ",\r " : "") + ("Person " + std::to_string(i) + " <" + address + ">");
    }
    return "From: boss@x.example\rTo: list@example.net, a1@far.example\rCc: " + cc + "\rSubject: Everyone\r\r";
}

void BM_ToAndCcEachOnce(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::string text = Header(count);
    Handle header = nullptr;
    if (PtrToHand(text.data(), &header, long(text.size())) != noErr) {
        state.SkipWithError("no memory for the header");
        return;
    }
    TocSmr smr{};
    smr.head = UInt32(text.size());
    PavLst *records = PavLstNew(0);
    if (!records || FleMsgRcpBld(records, nullptr, header, &smr) != 0) {
        state.SkipWithError("the header's records");
        return;
    }
    const FleWegCnvCtx ctx{&smr, header, records, nullptr};
    size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Handle out = nullptr;
        if (FleWegCnvTepPrm(&out, kWeePrmToCc, &ctx) != 0 || !out) {
            state.SkipWithError("the expansion failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = size_t(GetHandleSize(out));
        DisposeHandle(out);
    }
    state.counters["field_bytes"] = double(bytes);
    // By the clock, microseconds.
    state.counters["us_per_address"] = seconds * 1e6 / double(state.iterations()) / double(count);
    FleMsgRcpFre(records);
    DisposeHandle(header);
}
BENCHMARK(BM_ToAndCcEachOnce)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
