// A folder window on a mailbox of 100,000 messages, headless: the time from
// the open (its table read from the table-of-contents file) to the first
// painted page, the first idle (the pending re-sort by date), and a scroll
// through the whole list page by page.  No other program opens this store's
// files, so there is nothing to compare with: the figures stand against the
// targets printed beside them (0.5 s, 0.5 s, 16 ms a page).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "foundation/addresses.h"
#include "folder_windows/folder_idle.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_windows.h"
#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/date_time.h"
#include "platform/windows/windows.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/toc_loading.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

constexpr int kMessages = 100000;

// A mailbox of kMessages summaries, every tenth a reply, written to its
// table-of-contents file and unloaded again.
Mbx *MakeMailbox()
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    const char name[] = "Bench";
    mbx->name[0] = sizeof name - 1;
    std::memcpy(mbx->name + 1, name, sizeof name - 1);
    mbx->parent = kMbxIdnTop;
    mbx->thread = 1;
    mbx->sort = 6;
    const UInt16 widths[7] = {2, 3, 34, 22, 0, 30, 9};
    std::copy(widths, widths + 7, mbx->width);
    mbx->display[0] = mbx->display[2] = 1;
    PavQdrCat(global_mbx->perm, mbx, 0);
    FleTocFioRed(mbx, nullptr, 1, 0);
    Toc *toc = FleTocFndBid(mbx);
    std::mt19937 rng(41);
    UInt32 now;
    GetDateTime(&now);
    UInt32 offset = 0, parent = 0;
    for (int i = 0; i < kMessages; i++) {
        TocSmr *s = FleTocSmrNew(true);
        char text[96];
        std::snprintf(text, sizeof text, "Subject of message %d about %s", i, i % 3 ? "plans" : "the meeting");
        s->subj = strdup(text);
        std::snprintf(text, sizeof text, "Sender %d <sender%d@example.org>", i % 500, i % 500);
        s->addr = AdsParOne(text);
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
        FleTocSmrLnkAll(toc, s, false);
    }
    FleTocFioWrt(toc);
    FleTocMemUnl(mbx);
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

struct Run {
    double open, idle, pageMean, pageWorst;
    SInt32 pages;
};

SInt32 rows;  // rows of a page

Run Once(Mbx *mbx)
{
    Run r{};
    const double t0 = bench_tools::Now();
    WindowRef w = WinFolOpn(mbx, true);
    if (!w) {
        std::fprintf(stderr, "the window did not open\n");
        std::exit(1);
    }
    Updates();
    WMFlushScreen();
    r.open = bench_tools::Now() - t0;
    // A window of a usual size, at the top of the list, for the rest.
    SizeWindow(w, 900, 700, true);
    WinFolRfc *fol = WinFolGet(w);
    fol->rfc.afterGrow(w);
    CtlLngSetVal(fol->rfc.lst.vScroll, 0);
    LstInt(w);
    Updates();
    const double t1 = bench_tools::Now();
    WinFolIdl(w);
    Updates();
    r.idle = bench_tools::Now() - t1;
    ControlRef bar = fol->rfc.lst.vScroll;
    double total = 0;
    rows = fol->rfc.lst.shownRows;
    while (CtlLngGetVal(bar) < CtlLngGetMax(bar)) {
        const double t = bench_tools::Now();
        WinFolKey_Nml(w, 12, 0);
        WMFlushScreen();
        const double d = bench_tools::Now() - t;
        total += d;
        r.pageWorst = std::max(r.pageWorst, d);
        r.pages++;
    }
    r.pageMean = r.pages ? total / r.pages : 0;
    WinFolCls(w);
    FleTocMemUnl(mbx);
    return r;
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
    FleMbxInt(nullptr);
    // The list font of a Japanese user: the fixed-pitch Osaka at 12 points.
    SetSystemLanguage(langJapanese);
    FntIntInt(global_fnt[kFntLst], 16385, 12);
    FntInt_baseline(global_fnt[kFntLst]);
    FntIntRow(global_win, global_fnt);
    Mbx *mbx = MakeMailbox();
    std::vector<Run> runs;
    for (int i = 0; i < 5; i++)
        runs.push_back(Once(mbx));
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run &r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto worst = [&](double Run::*field) {
        double m = 0;
        for (const Run &r : runs)
            m = std::max(m, r.*field);
        return m;
    };
    std::printf("folder window on %d messages, %zu runs (median / worst)\n", kMessages, runs.size());
    std::printf("  open to first paint   %8.1f / %8.1f ms   (target 500 ms)\n", 1e3 * median(&Run::open),
                1e3 * worst(&Run::open));
    std::printf("  first idle (re-sort)  %8.1f / %8.1f ms   (target 500 ms)%s\n", 1e3 * median(&Run::idle),
                1e3 * worst(&Run::idle), WinFolLstSrtPrc ? "" : "  -- no sort in this build: recomputation only");
    std::printf("  page down, mean       %8.2f / %8.2f ms   (target 16 ms), %d pages of %d rows\n",
                1e3 * median(&Run::pageMean), 1e3 * worst(&Run::pageMean), int(runs.front().pages), int(rows));
    std::printf("  page down, worst page %8.2f / %8.2f ms\n", 1e3 * median(&Run::pageWorst),
                1e3 * worst(&Run::pageWorst));
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
