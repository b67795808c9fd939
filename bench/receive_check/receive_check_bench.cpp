// Checking mail from a private Dovecot on 127.0.0.1 into a new store: the
// receive job as the program runs it (login, UIDL and status, TOP for the
// filters, RETR into "Inc.tmp", filing into the Inbox, the save at the end)
// against python3's poplib retrieving the same maildrop into a file, process
// beside process.  Before the timed runs, the stored messages (CR lines) are
// checked equal to poplib's (CR LF lines made CR).  The runs alternate; the
// median and worst of the pairs are printed.  TOVANO_BENCH_RECEIVE_MESSAGES
// sets the number of messages (10000, about 100 MB).  Prints figures only;
// never fails a build.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/progress_window.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/pop_status.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "bench/common/maildrop_runs.h"
#include "tests/transfer/pop3_servers.h"
#include "transfer/jobs.h"
#include "transfer/receive_job.h"

namespace fs = std::filesystem;
using namespace maildrop_runs;

namespace {

SInt16 SaveAll()
{
    if (SInt16 err = FleTocFioWrtAll())
        return err;
    if (SInt16 err = FleMbxFioWrt())
        return err;
    return FleStsFioWrt();
}

// The Inbox's messages in file order, as stored, one after the other.
bool DumpInbox(const char *path)
{
    Toc *toc = FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
    if (!toc)
        return false;
    std::vector<const TocSmr *> all;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        all.push_back(static_cast<const TocSmr *>(e->data));
    std::sort(all.begin(), all.end(), [](const TocSmr *a, const TocSmr *b) { return a->off < b->off; });
    FILE *out = std::fopen(path, "wb");
    if (!out)
        return false;
    for (const TocSmr *smr : all) {
        Handle header = nullptr, body = nullptr;
        if (FleMsgGetMsg(&header, &body, smr) != 0)
            return false;
        std::string h(*header, size_t(GetHandleSize(header)));
        h = h.substr(h.find('\r') + 1);  // without the separator line
        std::fwrite(h.data(), 1, h.size(), out);
        std::fwrite(*body, 1, smr->bd, out);
        DisposeHandle(header);
        DisposeHandle(body);
    }
    return std::fclose(out) == 0;
}

// One whole check, as a process of its own: a new store in `configDir`, one
// account keeping its mail on the server.
int RunClient(const char *server, const char *configDir, const char *dump)
{
    setenv("XDG_CONFIG_HOME", configDir, 1);
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    QDScreenInit(1280, 800);
    if (GblInt() != 0 || FleDirInt() != 0)
        return 2;
    FleTocFioIns();
    if (FleMbxInt(nullptr) != 0)
        return 2;
    Aco *aco = FleAcoNew(kTrue);
    aco->txt[kAcoTxtNam] = strdup("bulk");
    aco->txt[kAcoTxtPop] = strdup(server);
    aco->txt[kAcoTxtUsr] = strdup("bulk");
    std::free(aco->txt[kAcoTxtPas]);
    aco->txt[kAcoTxtPas] = strdup("bulk pass");
    aco->pas_len = UInt16(std::strlen("bulk pass"));
    FleAcoFlgSet(aco, kAcoFlgSavPas, true);
    FleAcoFlgSet(aco, kAcoFlgLeave, true);
    aco->pop_ok = 1;
    PavLstCat(global_aco->accounts, aco, 0);
    ThrJobSavSet(SaveAll);
    ThrJobMsgParHokSet();
    ThrCmdAsyRcvNew(0, aco, 1, 0);
    if (WinPgsOpnCnt() == 0)
        return 2;
    while (WinPgsOpnCnt() > 0)
        YieldToAnyThread();
    if (dump && !DumpInbox(dump))
        return 1;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--client")
        return RunClient(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);

    const char *env = std::getenv("TOVANO_BENCH_RECEIVE_MESSAGES");
    int count = env ? std::max(1, std::atoi(env)) : 10000;
    size_t bytes = 0;
    const int serverPort = FillMaildrop("receive_check", count, 350, true, &bytes);
    if (!serverPort)
        return 0;

    std::string dir = (fs::temp_directory_path() / "tovano-receive-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return 0;
    std::string self = fs::canonical("/proc/self/exe").string();
    std::string port = std::to_string(serverPort);
    auto ours = [&](int run, bool dump) {
        std::string store = dir + "/store" + std::to_string(run);
        fs::create_directories(store);
        std::vector<std::string> argv = {self, "--client", "127.0.0.1:" + port, store};
        if (dump)
            argv.push_back(dir + "/ours.out");
        double t = TimeRun(argv);
        std::error_code ec;
        fs::remove_all(store, ec);
        return t;
    };
    std::vector<std::string> theirs = {TestPython3(),
                                       std::string(TOVANO_SOURCE_DIR) + "/bench/pop3_download/poplib_download.py",
                                       "127.0.0.1",
                                       port,
                                       "bulk",
                                       "bulk pass",
                                       dir + "/theirs.out"};
    std::printf("receive_check: %d messages, %.1f MB on the server\n", count, double(bytes) / 1e6);
    if (ours(0, true) < 0 || TimeRun(theirs) < 0)
        return 0;
    std::string want = Slurp(dir + "/theirs.out"), have = Slurp(dir + "/ours.out");
    want.erase(std::remove(want.begin(), want.end(), '\n'), want.end());  // CR LF lines made CR
    if (have != want) {
        std::printf("receive_check: the store holds other bytes than poplib fetched; no figures\n");
        return 0;
    }
    std::printf("stored messages checked equal to poplib's: %zu bytes\n", have.size());
    std::vector<double> a, b;
    const int pairs = 3;
    for (int i = 0; i < pairs; i++) {
        double ta = ours(i + 1, false), tb = TimeRun(theirs);
        if (ta < 0 || tb < 0)
            break;
        a.push_back(ta);
        b.push_back(tb);
    }
    ReportPairs("ours (into the store)", a, "python3 poplib", b);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
