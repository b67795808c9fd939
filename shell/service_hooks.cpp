/*
 * Fits shell routines to the signatures the store's hook records expect and assigns them in one
 * call.
 */
#include "shell/service_hooks.h"

#include "platform/system/bits.h"
#include "shell/finder_events.h"
#include "shell/finder_info.h"
#include "shell/global_records.h"
#include "shell/internet_config.h"
#include "shell/job_stand_ins.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "store/shell_services.h"

namespace {

[[nodiscard]] SInt16 ShlFdrDelFle(const FSSpec *file) { return ExtFdrDel(file, nullptr); }

// A folder is opened the way the Finder opens anything: an open-documents
// request naming it.
[[nodiscard]] SInt16 ShlFdrOpnDoc(const FSSpec *folder)
{
    return ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, folder, nullptr, 0, 0);
}

// A missing window record counts as no job.
bool ShlIssJobRun() { return global_win && global_win->n_pgs > 0; }

void ShlIvlChkRun()
{
    // Read at each check, so a changed preference takes effect without installing the hooks again.
    const UInt8 progress = global_prf && BitTst(global_prf->bits_b, kPrfB_AutoChk) ? 1 : 0;
    CmdAsyRcv(1, nullptr, progress, 0);
}

}  // namespace

// Only addresses are stored here; the wrappers above read global_win and global_prf when called,
// so those records may be made later.
void ShlHokIns()
{
    global_shl_hok.icfOst = IcfOst;
    global_shl_hok.fdrFlgSet = FdrFlgSet;
    global_shl_hok.fdrDatSet = FdrDatSet;
    global_shl_hok.extFdrDel = ShlFdrDelFle;
    global_shl_hok.fdrOpn = ShlFdrOpnDoc;
    global_aco_ivl.jobRunning = ShlIssJobRun;
    global_aco_ivl.startCheck = ShlIvlChkRun;
}
