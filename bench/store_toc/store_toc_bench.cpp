// Tables of contents of 100,000 summaries: building them (owner table, Entire,
// both hashes) and finding a summary by id and by Message-ID, beside the same
// work done by an in-memory SQLite table with indexes and by std::unordered_map.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"

namespace {

constexpr int kSummaries = 100000;
constexpr int kMailboxes = 10;

// Built once, on the first call, and kept until the program ends, so callers may hold pointers
// into the strings. The fixed seed repeats the same ids in every run, and the index between the
// dots keeps them distinct whatever the random parts turn out to be.
const std::vector<std::string> &MessageIds()
{
    static std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        std::mt19937 rng(42);
        for (int i = 0; i < kSummaries; i++) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "%08x.%d.%u@mail%d.example.org", unsigned(rng()), i,
                          unsigned(rng() % 100000), i % 17);
            v.emplace_back(buf);
        }
        return v;
    }();
    return ids;
}

// Stops the program, naming the step, when a set-up step answers an error
// code: the figures would measure something else.
void Must(int err, const char *what)
{
    if (err == 0)
        return;
    std::fprintf(stderr, "store_toc_bench set-up: %s answered %d\n", what, err);
    std::exit(1);
}

// Makes the store's globals and the tables of kMailboxes user mailboxes.
std::vector<Toc *> StoreMake()
{
    // BM_TocBuild makes and frees the store once per iteration, so each round has to start from
    // fresh globals rather than what the last one left.
    global_fle_gen = FleGen{};
    Must(FleMbxGblNew(), "making the mailboxes");
    Must(FleMbxSysNew(), "making the system mailboxes");
    Must(FleTocGblNew(), "making the tables");
    Must(FleTocFioIntJst(), "making JustRcvd");
    Must(FleTocFioIntUnr(), "making Unread");
    Must(FleTocFioIntEntPre(), "making Entire");
    std::vector<Toc *> tables;
    // Mailbox numbers start at 1 while the vector starts at 0: tables[0] belongs to mailbox 1,
    // tables[9] to mailbox 10.
    for (int m = 1; m <= kMailboxes; m++) {
        Mbx *mbx = FleMbxNew(UInt16(m));
        Must(PavQdrCat(global_mbx->perm, mbx, 0), "listing a mailbox");
        Toc *toc = FleTocNew(kTocBktMbx);
        toc->mbx = mbx;
        Must(PavLstCat(global_toc->list, toc, 0), "listing a table");
        tables.push_back(toc);
    }
    return tables;
}

// Deals the summaries out to the tables in turn. For i = 23 the summary goes to tables[3] (mailbox
// 4) with offset 46000 and no unread flag, since 23 % 7 is 2. No id is set here, yet
// BM_TocFindById counts on the summaries having ids 1 to kSummaries afterwards.
void StoreFill(const std::vector<Toc *> &tables)
{
    const auto &ids = MessageIds();
    for (int i = 0; i < kSummaries; i++) {
        TocSmr *smr = FleTocSmrNew(1);
        // Each summary gets a heap copy of its own, apart from the shared list that later builds
        // read again.
        smr->msg_id = strdup(ids[size_t(i)].c_str());
        smr->off = UInt32(i) * 2000;
        smr->flags = (i % 7 == 0) ? UInt32(kSmrUnread) : 0u;
        Must(FleTocSmrLnkAll(tables[size_t(i % kMailboxes)], smr, 0), "linking a summary");
    }
    // Second half of the set-up of Entire: FleTocFioIntEntPre ran in StoreMake before any summary
    // was linked, this runs after the last one.
    FleTocFioIntEntPst();
}

// Tables go before mailboxes, because each table made in StoreMake points at its mailbox.
void StoreFree()
{
    FleTocGblFre();
    FleMbxGblFre();
}

// One iteration is a whole build, globals and mailboxes included; only the freeing is kept off the
// clock. Counting kSummaries items per iteration turns the time into a rate per summary.
void BM_TocBuild(benchmark::State &state)
{
    for (auto _ : state) {
        auto tables = StoreMake();
        StoreFill(tables);
        benchmark::DoNotOptimize(global_toc->entire->count);
        state.PauseTiming();
        StoreFree();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSummaries);
}

void BM_TocFindById(benchmark::State &state)
{
    StoreFill(StoreMake());
    std::mt19937 rng(7);
    for (auto _ : state) {
        // The remainder runs from 0 to 99999, so adding 1 covers exactly the ids 1 to 100000.
        UInt32 id = 1 + rng() % kSummaries;
        TocHsh *node = FleTocEmtHshFndBid(global_toc->entire, id);
        benchmark::DoNotOptimize(node);
        if (!node)
            state.SkipWithError("id not found");
    }
    state.SetItemsProcessed(state.iterations());
    StoreFree();
}

void BM_TocFindByMessageId(benchmark::State &state)
{
    StoreFill(StoreMake());
    const auto &ids = MessageIds();
    // The SQLite and map lookups use this seed too, so all of them ask for the same messages in
    // the same order.
    std::mt19937 rng(7);
    for (auto _ : state) {
        TocSmr *smr = FleTocSmrHshFndMid(ids[rng() % kSummaries].c_str());
        benchmark::DoNotOptimize(smr);
        if (!smr)
            state.SkipWithError("Message-ID not found");
    }
    state.SetItemsProcessed(state.iterations());
    StoreFree();
}

// --- SQLite, in memory, with an index on each key --------------------------

sqlite3 *SqliteFill()
{
    sqlite3 *db;
    sqlite3_open(":memory:", &db);
    // The index exists before the first row, so its upkeep is part of every insert. BEGIN leaves a
    // transaction open until the COMMIT below; without it each insert would be a transaction of
    // its own.
    sqlite3_exec(db,
                 "CREATE TABLE smr(id INTEGER PRIMARY KEY, mbx INTEGER, off INTEGER, flags INTEGER, "
                 "mid TEXT); CREATE INDEX smr_mid ON smr(mid); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins;
    sqlite3_prepare_v2(db, "INSERT INTO smr VALUES(?,?,?,?,?)", -1, &ins, nullptr);
    const auto &ids = MessageIds();
    for (int i = 0; i < kSummaries; i++) {
        sqlite3_bind_int(ins, 1, i + 1);
        sqlite3_bind_int(ins, 2, 1 + i % kMailboxes);
        sqlite3_bind_int(ins, 3, i * 2000);
        sqlite3_bind_int(ins, 4, i % 7 == 0);
        // SQLITE_STATIC makes SQLite read the string in place instead of copying it at the bind,
        // which holds because the ids outlive the statement.
        sqlite3_bind_text(ins, 5, ids[size_t(i)].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void BM_SqliteBuild(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = SqliteFill();
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSummaries);
}

// Runs a query with one parameter, bound as a Message-ID when byText is set and as an id
// otherwise. Filling the database and preparing the statement happen before the loop, so only
// bind, step, read and reset are timed.
void SqliteFind(benchmark::State &state, const char *sql, bool byText)
{
    sqlite3 *db = SqliteFill();
    sqlite3_stmt *q;
    sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
    const auto &ids = MessageIds();
    std::mt19937 rng(7);
    for (auto _ : state) {
        const unsigned i = rng() % kSummaries;
        if (byText)
            sqlite3_bind_text(q, 1, ids[i].c_str(), -1, SQLITE_STATIC);
        else
            sqlite3_bind_int(q, 1, int(i) + 1);
        if (sqlite3_step(q) != SQLITE_ROW)
            state.SkipWithError("row not found");
        // The column has to be read before the reset, which gives up the current row.
        benchmark::DoNotOptimize(sqlite3_column_int(q, 0));
        sqlite3_reset(q);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void BM_SqliteFindById(benchmark::State &state) { SqliteFind(state, "SELECT off FROM smr WHERE id = ?", false); }

void BM_SqliteFindByMessageId(benchmark::State &state) { SqliteFind(state, "SELECT off FROM smr WHERE mid = ?", true); }

// --- std::unordered_map of the same keys -----------------------------------

void BM_MapBuild(benchmark::State &state)
{
    const auto &ids = MessageIds();
    for (auto _ : state) {
        // Neither map reserves room, so rehashing as they grow counts towards the build.
        std::unordered_map<UInt32, int> byId;
        std::unordered_map<std::string, int> byMid;
        for (int i = 0; i < kSummaries; i++) {
            byId.emplace(UInt32(i + 1), i);
            byMid.emplace(ids[size_t(i)], i);
        }
        benchmark::DoNotOptimize(byMid.size());
    }
    state.SetItemsProcessed(state.iterations() * kSummaries);
}

void BM_MapFindByMessageId(benchmark::State &state)
{
    const auto &ids = MessageIds();
    // Filled ahead of the timed loop, so only the lookups are measured.
    std::unordered_map<std::string, int> byMid;
    for (int i = 0; i < kSummaries; i++)
        byMid.emplace(ids[size_t(i)], i);
    std::mt19937 rng(7);
    for (auto _ : state) {
        auto it = byMid.find(ids[rng() % kSummaries]);
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Builds are shown in milliseconds; the lookups keep the library's default of nanoseconds. Rivals
// are registered next to each other so that their figures print together.
BENCHMARK(BM_TocBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TocFindById);
BENCHMARK(BM_SqliteFindById);
BENCHMARK(BM_TocFindByMessageId);
BENCHMARK(BM_SqliteFindByMessageId);
BENCHMARK(BM_MapFindByMessageId);

BENCHMARK_MAIN();
