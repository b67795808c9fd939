/*
 * Points five slots of the shared table global_cmd_job_hok at the transfer jobs, overwriting
 * whatever they held.
 */
#include "transfer/store_job_hooks.h"

#include "shell/job_stand_ins.h"
#include "transfer/compaction.h"
#include "transfer/empty_trash.h"
#include "transfer/mail_import.h"
#include "transfer/nickname_import.h"
#include "transfer/thread_rebuild.h"

void StoJobHokIns()
{
    // Each slot is set independently, so order does not matter.
    global_cmd_job_hok.compact = CmdGarAllJob;
    global_cmd_job_hok.emptyTrash = CmdEmpJob;
    global_cmd_job_hok.importNicknames = CmdImpNicJob;
    global_cmd_job_hok.import = CmdImpJob;
    global_cmd_job_hok.rebuild = CmdRebJob;
}
