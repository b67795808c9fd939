// What the folder and mailbox windows answer the menu enabling: whether the
// selected drafts may be deleted or sent, whether a compaction may start,
// and the mailbox window's selection following the front folder window.
#pragma once

#include "platform/toolbox_types.h"

// 1 unless a selected draft of the Draft mailbox is waiting in or being sent
// by the running send job.  Every level of the Draft table is walked, open
// threads or not.
UInt8 WinFolIssDel();
// 1 when at least one selected draft of the Draft mailbox has not been sent.
UInt8 WinFolIssSbl();
// Whether the folder windows let a compaction start: they always do.
UInt8 WinFolAllGarStt();
// When the mailbox window is open and a folder window is in front: ends a
// rename in progress, selects the row of the folder window's mailbox (none
// when the mailbox has no row, such as a result list or one inside a closed
// mailbox), keeps the mailboxes' selected marks with it and redraws the rows.
void WinMbxLstSelAdj();
