// Tovano: a desktop mail client.
//
// main() gives the shell what the layers above it provide (the windows' and
// the text views' hooks, the mailbox window's among them; the mail jobs'
// saver and yields, the receive job, the sending hook, the network) and hands
// over to it; the shell runs the program and ends the process.
#include <cstdio>
#include <cstring>

#include "compose_windows/compose_window.h"
#include "program/window_hooks.h"
#include "shell/global_records.h"
#include "shell/list_saving.h"
#include "shell/program_start.h"
#include "shell/quit_signals.h"
#include "store/accounts.h"
#include "transfer/compose_command.h"
#include "transfer/jobs.h"
#include "transfer/receive_job.h"
#include "transfer/send_hook.h"
#include "transfer/send_job.h"
#include "transfer/store_job_hooks.h"
#include "transfer/tcp_connection.h"
#include "transfer/template_command.h"
#include "views/object_hooks.h"

namespace {

// The quit signals are answered from the first moment the program's own
// code runs, before its static objects are made and main() is reached:
// only the loading of the libraries comes before.
__attribute__((constructor(101))) void QuitSignalsFirst()
{
    // A failure is told on stderr by ShlMan's SigQutIns.
    (void)SigQutHdlIns();
}

void InstallUpperLayers()
{
    WinHokIns();
    WeeHokIns();
    ThrJobMsgParHokSet();
    ThrJobSavSet(SafSav);
    ThrCmdAsyRcvIns();
    CmdCmpIns();
    CmdTepEdtIns();
    CmdSndIns();
    WinWrtOpnDrfIns();
    SmtEncHokIns();
    StoJobHokIns();
    global_aco_ivl.dialUpOpen = [] { return OtpAsyPppIssOpn() != 0; };
}

constexpr const char *kUsage =
    "Usage: tovano [FILE | mailto:ADDRESS]...\n"
    "A mail client: POP3 in, SMTP out, every mailbox in a store of its own.\n"
    "\n"
    "With no argument it opens the store in $XDG_CONFIG_HOME/TovanoSpool\n"
    "(~/.config/TovanoSpool). A file of another store opens that store instead,\n"
    "e.g. its preferences file \".../TovanoSpool/Mail Spool/Pfs\"; a mailto: link\n"
    "starts a new message. A second start on a store already open hands its\n"
    "files and links to the program running on it and ends.\n"
    "\n"
    "  -h, --help     print this and end\n"
    "  -V, --version  print the version and end\n"
    "\n"
    "LC_ALL, else LANG, chooses a new store's language (ja_JP.* Japanese).\n"
    "TOVANO_HOST=headless runs without a screen; TOVANO_LOG_ALERTS=1 writes\n"
    "each alert the program puts up on standard error.\n";

}  // namespace

int main(int argc, char **argv)
{
    const auto first = [&](const char *brief, const char *whole) {
        return argc > 1 && (std::strcmp(argv[1], brief) == 0 || std::strcmp(argv[1], whole) == 0);
    };
    if (first("-V", "--version")) {
        std::printf("tovano 0.1\n");
        return 0;
    }
    if (first("-h", "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    ShlMan(argc, argv, ShlUpp{InstallUpperLayers, OtpAsyInt, OtpAsyFin});
}
