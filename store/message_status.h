// The status changes a user makes on a message (the Mail menu's Status
// submenu): read, unread, replied, not replied, forwarded, not forwarded,
// queued, not queued.  The folder window applies them to its selected rows,
// the read window to the message it shows.
#pragma once

#include "store/tables_of_contents.h"

// In the order of the submenu's commands.
enum FleSmrStt : int {
    kSmrSttRed,
    kSmrSttUnRed,
    kSmrSttRpl,
    kSmrSttUnRpl,
    kSmrSttFwd,
    kSmrSttUnFwd,
    kSmrSttQue,
    kSmrSttUnQue,
    kSmrSttCnt
};

// Whether the change applies to a message of the Draft mailbox (`draft`) or
// of any other: the queue changes in Draft only, the others everywhere else.
bool FleSmrSttApl(FleSmrStt change, bool draft);

// Makes the change on the summary: true when its flags changed (its table
// is then marked dirty; the table's unread count follows).  A sub-mailbox
// row, or a change outside the eight, is left alone.
bool FleSmrSttSet(TocSmr *smr, FleSmrStt change);
