// Emptying the Trash: every message of the Trash mailbox is deleted for good,
// from the last row to the first, in a background job; the folder windows
// are told to rebuild their rows before every yield so that none shows a
// deleted message.  An emptied Trash loses its message file.
#pragma once

#include "transfer/jobs.h"

// The Empty Trash command: nothing for an empty Trash; asks first when the
// preference says so; then starts the job.
void CmdEmpJob();

// Deletes the Trash's messages, the last row first, yielding through `walk`
// (none: no yields), until none is left or the job is cancelled; then marks
// the four tables the deletions touched, and when the Trash is empty starts
// its table file afresh and deletes its message file.  Answers the number of
// messages deleted.
UInt32 ThrCmdEmp_delete_all(ThrJobWlk *walk);
