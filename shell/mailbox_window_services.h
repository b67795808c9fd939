// What the folder windows answer the menu enabling: whether the selected
// drafts may be deleted or sent and whether a compaction may start.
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
