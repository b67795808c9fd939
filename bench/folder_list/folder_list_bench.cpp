// A folder window on one mailbox of 10,000, 100,000 and 300,000 messages,
// headless and in-process, step by step as the user meets them: its table
// of contents loaded alone (and dropped again), then the open
// (its table read from the table-of-contents file) to the first painted
// page, the first idle (the pending re-sort by date), 100 page-downs, a sort
// by date, by subject and by sender, threads off and on again, and the quick
// filter of a subject word (its job run to the end, then Reset).  Each step
// prints its median and worst over the rounds and its cost per message, and
// at the end the ratio of the cost per message at the largest size to that
// at the smallest: flat (about 1) or N log N for the sorts, and the load at
// 300,000 over the load at 100,000.  Also the resident memory the open
// mailbox adds, per message (the hash bucket arrays, which keep their size
// once grown, are not in it).  Goals at 300,000:
// open under 0.5 s, a page down under 16 ms, a sort under 0.5 s.
// Each step is timed by the clock and by the processor time of the thread
// (the load of other work on the machine stretches the first far more).
// TOVANO_BENCH_SCALE_MAX caps the sizes, TOVANO_BENCH_SCALE_MIN skips the
// smaller ones; TOVANO_BENCH_ROUNDS sets the rounds
// (3); TOVANO_BENCH_LOAD_ONLY=1 times the load alone.  Prints figures only.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "foundation/addresses.h"
#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_idle.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_sort.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_windows.h"
#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/date_time.h"
#include "platform/text_engine/text_engine.h"
#include "platform/threads/threads.h"
#include "platform/windows/windows.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/toc_loading.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "store/toc_texts.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

// A Japanese subject (Shift_JIS) for every third message.
const char *const kJapanese[] = {
    "\x89\xEF\x8B\x63\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9",  // a meeting notice
    "\x8C\xA9\x90\xCF\x8F\x91\x82\xCC\x8C\x8F",                  // about the estimate
};

// A mailbox of `count` summaries, threads of ten (every tenth a reply),
// every eleventh with an attachment, written to its table-of-contents file
// and unloaded again.
Mbx *MakeMailbox(int count)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    char name[32];
    const int n = std::snprintf(name, sizeof name, "Bench %d", count);
    mbx->name[0] = UInt8(n);
    std::memcpy(mbx->name + 1, name, size_t(n));
    mbx->parent = kMbxIdnTop;
    mbx->thread = 1;
    mbx->sort = 6;
    const UInt16 widths[7] = {2, 3, 34, 22, 0, 30, 9};
    std::copy(widths, widths + 7, mbx->width);
    mbx->display[0] = mbx->display[2] = 1;
    bench_tools::Must(PavQdrCat(global_mbx->perm, mbx, 0), "listing the mailbox");
    bench_tools::Must(FleTocFioRed(mbx, nullptr, 1, 0), "reading the table");
    Toc *toc = FleTocFndBid(mbx);
    std::mt19937 rng(41);
    UInt32 now;
    GetDateTime(&now);
    UInt32 offset = 0, parent = 0;
    for (int i = 0; i < count; i++) {
        TocSmr *s = FleTocSmrNew(true);
        char text[96];
        if (i % 3 == 2)
            std::snprintf(text, sizeof text, "%s %d", kJapanese[(i / 3) % 2], i);
        else
            std::snprintf(text, sizeof text, "Subject of message %d about %s", i, i % 3 ? "plans" : "the meeting");
        s->subj = FleTocTxtDup(text);
        std::snprintf(text, sizeof text, "Sender %d <sender%d@example.org>", i % 500, i % 500);
        s->addr = AdsParOne(text);
        std::snprintf(text, sizeof text, "%d.bench@example.org", i);
        s->msg_id = FleTocTxtDup(text);
        s->secs = now - UInt32(rng() % (3 * 365 * 86400));
        s->dSecs = UInt32(-32400);
        s->flags = (i % 7 == 0 ? UInt32(kSmrUnread) : 0u) | (i % 11 == 0 ? UInt32(kSmrAttach) : 0u) | kSmrExpanded;
        s->off = offset;
        s->head = 600 + rng() % 400;
        s->bd = 200 + rng() % 20000;
        offset += s->head + s->bd;
        if (i % 10 == 9)
            s->part_smr_id = parent;
        else
            parent = s->smr_id;
        bench_tools::Must(FleTocSmrLnkAll(toc, s, false), "linking a summary");
    }
    bench_tools::Must(FleTocFioWrt(toc), "saving the table");
    bench_tools::Must(FleTocMemUnl(mbx), "unloading the table");
    return mbx;
}

// Handles the pending update and activate events as the main loop does.
void Updates()
{
    EventRecord e;
    while (WaitNextEvent(updateMask | activMask, &e, 0, nullptr)) {
        WindowRef w = reinterpret_cast<WindowRef>(e.message);
        WinRfc *rfc = WinGetKnd(w) ? WinRfcGet(w) : nullptr;
        if (e.what == updateEvt) {
            BeginUpdate(w);
            if (rfc && !rfc->bare && rfc->update)
                rfc->update(w);
            EndUpdate(w);
        } else if (e.what == activateEvt && rfc && !rfc->bare && rfc->activate) {
            rfc->activate(w, (e.modifiers & activeFlag) != 0);
        }
    }
}

// Resident bytes of the process now.
double Resident()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

enum Step { kLoad, kOpen, kIdle, kPage, kPageWorst, kDate, kSubject, kSender, kThreadsOff, kThreadsOn, kFilter, kSteps };
const char *const kStepName[kSteps] = {"table of contents load", "open to first paint", "first idle (re-sort)", "page down, mean",
                                       "page down, slowest",  "sort by date",         "sort by subject",
                                       "sort by sender",      "threads off",          "threads on",
                                       "quick filter a word"};
// Steps whose cost may grow as N log N; the others should stay flat.
bool Sorting(int step) { return step == kIdle || step == kDate || step == kSubject || step == kSender; }

struct Round {
    double t[kSteps] = {};
    double cpu[kSteps] = {};  // processor time of the steps, which load on the machine disturbs less
    double resident = 0;  // bytes the open mailbox added
    double table = 0;     // bytes its table of contents alone added (loaded, no window)
    UInt32 shown = 0;     // rows left by the filter
};

// Processor time of this thread (the jobs' threads are switched on it).
double Cpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The processor time of the last Timed call.
double lastCpu = 0;

template <typename F> double Timed(F f)
{
    const double t = bench_tools::Now(), c = Cpu();
    f();
    Updates();
    WMFlushScreen();
    lastCpu = Cpu() - c;
    return bench_tools::Now() - t;
}

// Times a step into the round: its clock time and its processor time.
template <typename F> void Step(Round &r, int step, F f)
{
    r.t[step] = Timed(f);
    r.cpu[step] = lastCpu;
}

void Sort(WindowRef w, SInt16 key)
{
    WinFolGet(w)->srtKey = key;
    WinFolLstSrt(w);
    WinFolUpdLst(w);
}

Round Once(Mbx *mbx)
{
    Round r{};
    // The table alone, read from its file and dropped again.
    Step(r, kLoad, [&] { bench_tools::Must(FleTocMemLod(mbx, 1), "loading the table"); });
    bench_tools::Must(FleTocMemUnl(mbx), "unloading the table");
    // Its memory, from a load that is not timed: memory given back to the
    // system first, so that the load cannot reuse pages freed before.
    malloc_trim(0);
    const double empty = Resident();
    bench_tools::Must(FleTocMemLod(mbx, 1), "loading the table");
    r.table = Resident() - empty;
    bench_tools::Must(FleTocMemUnl(mbx), "unloading the table");
    if (std::getenv("TOVANO_BENCH_LOAD_ONLY"))
        return r;
    malloc_trim(0);
    const double before = Resident();
    // The round before left the mailbox sorted by sender: every round's
    // open leaves the same re-sort, by date, for the first idle.
    mbx->sort = 6;
    WindowRef w = nullptr;
    Step(r, kOpen, [&] { w = WinFolOpn(mbx, true); });
    if (!w) {
        std::fprintf(stderr, "the window did not open\n");
        std::exit(1);
    }
    r.resident = Resident() - before;
    // A window of a usual size, at the top of the list, for the rest.
    SizeWindow(w, 900, 700, true);
    WinFolRfc *fol = WinFolGet(w);
    fol->rfc.afterGrow(w);
    CtlLngSetVal(fol->rfc.lst.vScroll, 0);
    LstInt(w);
    Updates();
    Step(r, kIdle, [&] { WinFolIdl(w); });
    double total = 0, totalCpu = 0;
    const int pages = 100;
    for (int i = 0; i < pages; i++) {
        const double d = Timed([&] { WinFolKey_Nml(w, 12, 0); });
        total += d;
        totalCpu += lastCpu;
        if (d > r.t[kPageWorst]) {
            r.t[kPageWorst] = d;
            r.cpu[kPageWorst] = lastCpu;
        }
    }
    r.t[kPage] = total / pages;
    r.cpu[kPage] = totalCpu / pages;
    Step(r, kDate, [&] { Sort(w, 6); });
    Step(r, kSubject, [&] { Sort(w, 3); });
    Step(r, kSender, [&] { Sort(w, 4); });
    // The display button turns threads, threads collapsed, flat, threads.
    ControlRef display = fol->ctl[kFolCtlDsp];
    const Point nowhere{0, 0};
    while (fol->dspMod != 2)
        WinFolCon_Btn(display, nowhere, true);
    Updates();
    Step(r, kThreadsOff, [&] { WinFolCon_Btn(display, nowhere, true); });
    Step(r, kThreadsOn, [&] { WinFolCon_Btn(display, nowhere, true); });
    if (!fol->barShw[kFolBarQfl])
        WinFolMnuSelViw(w, MnuCmdQut(61));
    Updates();
    WEReference field = fol->tedFld[kFolTedSbj];
    WESetSelection(0, WEGetTextLength(field), field);
    bench_tools::Must(WEInsert("meeting", 7, nullptr, nullptr, field), "typing the filter");
    Step(r, kFilter, [&] {
        WinFolExt(w);
        while (WinPgsOpnCnt() > 0)
            (void)YieldToAnyThread();  // a yield always answers noErr
    });
    r.shown = UInt32(fol->extVis);
    WinFolUne(w);
    WinFolMnuSelViw(w, MnuCmdQut(61));
    WinFolCls(w);
    bench_tools::Must(FleTocMemUnl(mbx), "unloading the table");
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    const std::string home = bench_tools::TempFile("folder_list", "");
    std::remove(home.c_str());
    std::filesystem::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    QDScreenInit(1280, 800);
    if (GblInt() != 0 || FleDirInt() != 0 || FleMbxGblNew() != 0 || FleMbxSysNew() != 0 || FleMbxFioWrt() != 0 ||
        FleMbxGblNew() != 0 || FleTocGblNew() != 0) {
        std::fprintf(stderr, "the store could not be made\n");
        return 1;
    }
    FleTocFioIns();
    bench_tools::Must(FleMbxInt(nullptr), "reading the mailboxes");
    // The list font of a Japanese user: the fixed-pitch Osaka at 12 points.
    SetSystemLanguage(langJapanese);
    FntIntInt(global_fnt[kFntLst], 16385, 12);
    FntInt_baseline(global_fnt[kFntLst]);
    FntIntRow(global_win, global_fnt);
    const char *cap = std::getenv("TOVANO_BENCH_SCALE_MAX");
    const long max = cap && *cap ? std::atol(cap) : 0;
    const char *floor = std::getenv("TOVANO_BENCH_SCALE_MIN");
    const long min = floor && *floor ? std::atol(floor) : 0;
    const char *roundsVar = std::getenv("TOVANO_BENCH_ROUNDS");
    const int rounds = roundsVar && *roundsVar ? std::max(1, std::atoi(roundsVar)) : 3;
    const bool loadOnly = std::getenv("TOVANO_BENCH_LOAD_ONLY") != nullptr;
    std::vector<int> sizes;
    std::vector<std::vector<double>> perMessage, perMessageCpu;  // [size][step] ns per message
    for (int count : {10000, 100000, 300000}) {
        if ((max > 0 && count > max) || count < min)
            continue;
        Mbx *mbx = MakeMailbox(count);
        std::vector<Round> runs;
        for (int i = 0; i < rounds; i++)
            runs.push_back(Once(mbx));
        std::printf("folder window on %d messages, %d rounds (median / worst)\n", count, rounds);
        std::vector<double> cost, costCpu;
        for (int step = 0; step < kSteps; step++) {
            if (loadOnly && step != kLoad)
                continue;
            std::vector<double> v, c;
            for (const Round &r : runs) {
                v.push_back(r.t[step]);
                c.push_back(r.cpu[step]);
            }
            const double med = Median(v), worst = *std::max_element(v.begin(), v.end()), cpu = Median(c);
            const bool perPage = step == kPage || step == kPageWorst;
            std::printf("  %-22s %9.2f / %9.2f ms, processor %9.2f ms  %8.1f ns a message (processor %8.1f)\n",
                        kStepName[step], 1e3 * med, 1e3 * worst, 1e3 * cpu, perPage ? 0.0 : 1e9 * med / count,
                        perPage ? 0.0 : 1e9 * cpu / count);
            cost.push_back(1e9 * med / count);
            costCpu.push_back(1e9 * cpu / count);
        }
        std::vector<double> resident, table;
        for (const Round &r : runs) {
            resident.push_back(r.resident);
            table.push_back(r.table);
        }
        std::printf("  resident memory the table of contents alone adds: %.1f MB, %.0f bytes a message\n",
                    Median(table) / 1e6, Median(table) / count);
        if (!loadOnly)
            std::printf("  resident memory the open mailbox adds: %.1f MB, %.0f bytes a message; the filter left %u rows\n",
                    Median(resident) / 1e6, Median(resident) / count, unsigned(runs.front().shown));
        sizes.push_back(count);
        perMessage.push_back(cost);
        perMessageCpu.push_back(costCpu);
    }
    if (sizes.size() > 1) {
        const double n0 = sizes.front(), n1 = sizes.back();
        std::printf("cost a message at %d beside %d (flat: 1; N log N: %.2f)\n", sizes.back(), sizes.front(),
                    std::log2(n1) / std::log2(n0));
        for (int step = 0; step < kSteps; step++) {
            if (step == kPage || step == kPageWorst || (loadOnly && step != kLoad))
                continue;  // a page costs the same whatever the size
            std::printf("  %-22s %6.2fx, processor %6.2fx%s\n", kStepName[step],
                        perMessage.back()[size_t(step)] / perMessage.front()[size_t(step)],
                        perMessageCpu.back()[size_t(step)] / perMessageCpu.front()[size_t(step)],
                        Sorting(step) ? "  (a sort)" : "");
        }
        if (!loadOnly)
            std::printf("  page down (time a page) %5.2fx\n", perMessage.back()[kPage] * n1 / (perMessage.front()[kPage] * n0));
    }
    // The load's time at 300,000 over its time at 100,000 (goal: 3.2 or less).
    const auto at = [&](int n) { return std::find(sizes.begin(), sizes.end(), n) - sizes.begin(); };
    const size_t i1 = size_t(at(100000)), i3 = size_t(at(300000));
    if (i1 < sizes.size() && i3 < sizes.size())
        std::printf("table of contents load at 300000 over 100000: %.2fx, processor %.2fx\n",
                    3 * perMessage[i3][kLoad] / perMessage[i1][kLoad], 3 * perMessageCpu[i3][kLoad] / perMessageCpu[i1][kLoad]);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
