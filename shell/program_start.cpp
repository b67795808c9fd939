#include "shell/program_start.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/dates_ids.h"
#include "foundation/debug_log.h"
#include "foundation/latin1_text.h"
#include "foundation/random_numbers.h"
#include "foundation/toolbox_basics.h"
#include "platform/apple_events/launch.h"
#include "platform/host/host.h"
#include "platform/quickdraw/screen.h"
#include "platform/services/appearance.h"
#include "platform/system/gestalt.h"
#include "shell/apple_event_handlers.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/loading_dialog.h"
#include "shell/pictures.h"
#include "shell/program_end.h"
#include "shell/quit_signals.h"
#include "shell/service_hooks.h"
#include "shell/start_reports.h"
#include "shell/text_services.h"
#include "store/store_reports.h"

namespace {

ShlUpp shl_upp;

// The program's creator, which Apple events sent to ourselves name.
constexpr OSType kShlCrt = FOUR_CHAR_CODE("Qvut");

}  // namespace

SInt16 EnvChk()
{
    SInt32 r = 0;
    if (Gestalt(gestaltSystemVersion, &r) == noErr && r <= 0x070F)
        return kErrSystemTooOld;
    if (!global_ges->drag)
        return kErrNoDragManager;
    if (!global_ges->threads)
        return kErrNoThreads;
    if (!global_ges->appearance)
        return kErrNoAppearance;
    if (Gestalt(gestaltOpenTpt, &r) != noErr || r == 0 || !(r & gestaltOpenTptTCPPresentMask))
        return kErrNoTcp;
    return 0;
}

void ShlNetFin()
{
    if (shl_upp.netFin)
        shl_upp.netFin();
}

SInt16 ShlInt(const ShlUpp &upper)
{
    shl_upp = upper;
    PavMscInt();
    if (SInt16 err = GblInt())
        return err;  // shown by GblInt
    (void)RegisterAppearanceClient();  // registered already is as good
    AESetApplicationSignature(kShlCrt);
    AevInt();
    ShlHokIns();
    DlgTocHokInt();
    if (shl_upp.install)
        shl_upp.install();
    TsmInt();
    (void)LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129);  // without its tables Latin-1 text passes unchanged
    MovInt();
    PavDbgPrtInt(0);
    SInt16 err = EnvChk();
    if (!err && shl_upp.netInt)
        err = shl_upp.netInt();
    if (err) {
        DlgInfNew(kDlgInfKndStp, err, nullptr);
        return err;
    }
    PavRdmInt();
    TimCur();
    return 0;
}

void ShlExt(int status)
{
    AELaunchShutdown();
    HostStop();
    std::fflush(nullptr);
    std::_Exit(status);
}

void ShlMan(int argc, char **argv, const ShlUpp &upper)
{
    // First of all (the program may have installed the handlers even
    // earlier), so that a signal gets one answer from the first moment of a
    // start: a logout, a hang-up or Ctrl-C quits as the Quit command does,
    // with the store saved and the launch socket removed.  One that comes
    // before the event loop runs is taken by its first pass; a second start
    // that hands over ends with 0 all the same.
    if (!SigQutIns())
        std::fprintf(stderr, "tovano: the quit signals could not be set up; a signal ends the program unsaved\n");
    // Before anything is shown or read: a second start on the same store
    // only hands its events to the running instance.
    Boolean forwarded = false;
    AELaunchSetStoreProc(AevStoPth);
    const OSErr err = AELaunchFromCommandLine(argc, argv, &forwarded);
    if (err != noErr) {
        std::fprintf(stderr, "tovano: the mail store is in use by another start that cannot be reached (%d)\n",
                     int(err));
        std::_Exit(1);
    }
    if (forwarded)
        std::_Exit(0);
    // The screen the size of the program's window, which the host gave the
    // display's usable area.
    SInt16 width = kQDDefaultScreenWidth, height = kQDDefaultScreenHeight;
    HostStart()->screenSize(&width, &height);
    QDScreenInit(width, height);
    if (const SInt16 err = ShlInt(upper)) {
        ShlRptLin(err, DlgInfPrmGet());
        ShlExt(1);
    }
    EvtLop();
    Fin();
}
