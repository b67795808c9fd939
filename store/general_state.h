// The few fields of the program's general record that the store sets or
// reads: the first-run mark (the spool tree was made during this start), the
// marks of an old mailbox file, and the counter of summary ids.  The shell's
// general record reaches them here.
#pragma once

#include "platform/toolbox_types.h"

struct FleGen {
    UInt8 first_run;     // a folder of the spool tree was made during this start
    UInt8 old_store4;    // the mailbox file found at start had format 4 or below
    UInt8 old_store5;    // ... format 5 or below: every table is then read in full
    UInt32 next_smr_id;  // next summary id, saved in the mailbox file
};

extern FleGen global_fle_gen;
