#include "shell/list_saving.h"

#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "store/filters.h"
#include "store/mailbox_file.h"
#include "store/nicknames.h"
#include "store/pop_status.h"
#include "store/signatures.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_files.h"

SInt16 SafSav()
{
    if (!global_fle || global_fle->saving)
        return 0;
    global_fle->saving = 1;
    CsrSetAlt(kCsrBsy);
    // Each writer leaves its list untouched and dirty when it fails, so the
    // next save tries again; the other lists are independent of it.
    SInt16 (*const writers[])() = {FleMbxFioWrt,    FleSigFioWrt, FleFilFioWrt,
                                   FleTocFioWrtAll, FleStsFioWrt, FleNicFioWrt};
    SInt16 first = 0;
    for (auto write : writers) {
        const SInt16 err = write();
        if (err) {
            DlgInfNew(kDlgInfKndStp, err, nullptr);
            if (!first)
                first = err;
        }
    }
    global_fle->saving = 0;
    return first;
}
