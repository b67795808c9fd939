#include "transfer/store_job_hooks.h"

#include "shell/job_stand_ins.h"
#include "transfer/compaction.h"

void StoJobHokIns() { global_cmd_job_hok.compact = CmdGarAllJob; }
