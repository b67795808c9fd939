// Checking mail from a private Dovecot on 127.0.0.1 into a new store: the
// receive job as the program runs it (login, UIDL and status, RETR into
// memory, filing into the Inbox in batches, the save at the end; no filter
// rule, so no TOP) beside what a user would run instead, process beside process:
// fetchmail delivering each message to an mbox through an MDA (the shell's
// append), and python3's poplib adding each message to an mbox with
// mailbox.mbox.add.  Before the timed runs the three are checked to hold the
// same messages: the store's (CR lines) equal to a raw poplib download (CR
// LF lines made CR), fetchmail's and python3's mbox equal to it with LF
// lines.  The runs alternate, their order turning from round to round; the
// median and worst of the pairs are printed.  TOVANO_BENCH_RECEIVE_MESSAGES
// sets the number of messages (10000, about 100 MB), TOVANO_BENCH_ROUNDS the
// number of alternated rounds (3).  Without fetchmail its
// rows are left out.  TOVANO_BENCH_SYSCALLS=1 runs one more check under
// strace and prints its system calls per message; TOVANO_BENCH_SYSCALL_TRACE
// names a file for strace to write such a check's calls to, one by one.  Prints figures only;
// never fails a build.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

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
#include "tests/common/run_tool.h"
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
    if (PavLstCat(global_aco->accounts, aco, 0) != 0)
        return 2;
    ThrJobSavSet(SaveAll);
    ThrJobMsgParHokSet();
    ThrCmdAsyRcvNew(0, aco, 1, 0);
    if (WinPgsOpnCnt() == 0)
        return 2;
    while (WinPgsOpnCnt() > 0)
        (void)YieldToAnyThread();  // a yield always answers noErr
    if (dump && !DumpInbox(dump))
        return 1;
    return 0;
}

// The messages of an mbox that mailbox.mbox.add wrote: each "From " line
// and the empty line added after each message taken out.
std::string Unmbox(const std::string &box)
{
    std::string out;
    size_t pos = 0;
    while (pos < box.size()) {
        if (box.compare(pos, 5, "From ") == 0)
            pos = box.find('\n', pos) + 1;
        size_t next = box.find("\n\nFrom ", pos);
        if (next == std::string::npos) {
            out.append(box, pos, box.size() - pos - 1);
            break;
        }
        out.append(box, pos, next + 1 - pos);
        pos = next + 2;
    }
    return out;
}

std::string WithoutCR(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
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
    // A run that dumps the Inbox for the check of equal outputs, or one under
    // strace (counting, or tracing the calls one by one): without the dump,
    // whose reading back of every message is no part of a check of mail.
    enum class Run { timed, dump, counted, traced };
    auto ours = [&](int run, Run how) {
        std::string store = dir + "/store" + std::to_string(run);
        fs::create_directories(store);
        std::vector<std::string> argv = {self, "--client", "127.0.0.1:" + port, store};
        if (how == Run::dump)
            argv.push_back(dir + "/ours.out");
        if (how == Run::counted)
            argv.insert(argv.begin(), {"/usr/bin/strace", "-f", "-c", "-o", dir + "/syscalls.txt"});
        // The calls themselves, in order, into a file of the caller's.
        if (how == Run::traced)
            argv.insert(argv.begin(), {"/usr/bin/strace", "-f", "-ttt", "-o", std::getenv("TOVANO_BENCH_SYSCALL_TRACE")});
        double t = TimeRun(argv);
        std::error_code ec;
        fs::remove_all(store, ec);
        return t;
    };
    const std::string py = std::string(test_common::kSystemPython);
    std::vector<std::string> raw = {py,
                                    std::string(TOVANO_SOURCE_DIR) + "/bench/pop3_download/poplib_download.py",
                                    "127.0.0.1",
                                    port,
                                    "bulk",
                                    "bulk pass",
                                    dir + "/raw.out"};
    auto python = [&] {
        fs::remove(dir + "/python.mbox");
        return TimeRun({py, std::string(TOVANO_SOURCE_DIR) + "/bench/receive_check/poplib_mbox.py", "127.0.0.1", port,
                        "bulk", "bulk pass", dir + "/python.mbox"});
    };
    // fetchmail keeps its state in a folder of its own; every message is
    // fetched (-a) and kept on the server (-k), delivered through an MDA.
    const bool haveFetchmail = access("/usr/bin/fetchmail", X_OK) == 0;
    const std::string rc = dir + "/fetchmailrc";
    {
        std::ofstream f(rc);
        f << "poll 127.0.0.1 port " << port << " protocol pop3 user \"bulk\" password \"bulk pass\" is \"bulk\" here sslproto \"\"\n";
    }
    chmod(rc.c_str(), 0600);
    setenv("FETCHMAILHOME", dir.c_str(), 1);
    auto fetchmail = [&] {
        fs::remove(dir + "/fetchmail.out");
        return TimeRun({"/usr/bin/fetchmail", "-f", rc, "-a", "-k", "--invisible", "--norewrite", "--nosyslog",
                        "--mda", "/bin/cat >> " + dir + "/fetchmail.out"});
    };
    std::printf("receive_check: %d messages, %.1f MB on the server\n", count, double(bytes) / 1e6);
    if (ours(0, Run::dump) < 0 || TimeRun(raw) < 0 || python() < 0 || (haveFetchmail && fetchmail() < 0))
        return 0;
    if ((std::getenv("TOVANO_BENCH_SYSCALLS") && ours(0, Run::counted) < 0) ||
        (std::getenv("TOVANO_BENCH_SYSCALL_TRACE") && ours(0, Run::traced) < 0))
        return 0;
    std::string want = Slurp(dir + "/raw.out"), have = Slurp(dir + "/ours.out");
    want.erase(std::remove(want.begin(), want.end(), '\n'), want.end());  // CR LF lines made CR
    if (have != want) {
        std::printf("receive_check: the store holds other bytes than poplib fetched; no figures\n");
        return 0;
    }
    std::printf("stored messages checked equal to poplib's: %zu bytes\n", have.size());
    if (std::getenv("TOVANO_BENCH_SYSCALLS")) {
        // strace's table: percent, seconds, usecs/call, calls, errors, name.
        std::istringstream table(Slurp(dir + "/syscalls.txt"));
        std::string line;
        std::printf("system calls of our check, per message:\n");
        while (std::getline(table, line)) {
            std::istringstream f(line);
            std::vector<std::string> w;
            for (std::string x; f >> x;)
                w.push_back(x);
            if (w.size() >= 5 && std::isdigit(static_cast<unsigned char>(w[0][0])))
                std::printf("  %-16s %8.2f\n", w.back().c_str(), std::atof(w[3].c_str()) / count);
        }
    }
    const std::string lf = WithoutCR(Slurp(dir + "/raw.out"));
    if (Unmbox(Slurp(dir + "/python.mbox")) != lf) {
        std::printf("receive_check: python3's mbox holds other messages; no figures\n");
        return 0;
    }
    if (haveFetchmail && Slurp(dir + "/fetchmail.out") != lf) {
        std::printf("receive_check: fetchmail delivered other messages; no figures\n");
        return 0;
    }
    std::printf("python3's mbox%s checked equal too\n", haveFetchmail ? " and fetchmail's" : "");
    std::vector<double> a, b, c;
    const char *rounds = std::getenv("TOVANO_BENCH_ROUNDS");
    const int pairs = rounds ? std::max(1, std::atoi(rounds)) : 3;
    for (int i = 0; i < pairs; i++) {
        double ta = 0, tb = 0, tc = 0;
        for (int k = 0; k < 3; k++) {
            switch ((i + k) % 3) {
            case 0: ta = ours(i + 1, Run::timed); break;
            case 1: tb = python(); break;
            default: tc = haveFetchmail ? fetchmail() : 0; break;
            }
        }
        if (ta < 0 || tb < 0 || tc < 0)
            break;
        a.push_back(ta);
        b.push_back(tb);
        c.push_back(tc);
    }
    ReportPairs("ours (into the store)", a, "python3 poplib + mailbox.mbox.add", b);
    if (haveFetchmail)
        ReportPairs("ours (into the store)", a, "fetchmail, MDA appending to an mbox", c);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
