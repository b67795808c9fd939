// The store's settings lists, each behind one `global_` pointer with a dirty
// flag that says the list differs from its file: signatures, filter rules,
// the POP status of the accounts, nicknames and find sets.  The shell makes
// them, zero-filled with an empty list each, when it makes its global records
// (GblInt); until then every pointer is NULL.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"

struct SigGbl {
    UInt8 dirty;
    PavLst *list;
};
struct FilGbl {
    UInt8 dirty;
    PavLst *list;
};
struct StsGbl {
    UInt8 dirty;
    PavLst *list;
};
struct NicGbl {
    UInt8 dirty;
    PavLst *list;
};
struct FndGbl {
    UInt8 dirty;
    UInt32 options;  // the find window's option bits, kept as they are
    PavLst *list;    // FndSet records, in the order of the set menu
};

extern SigGbl *global_sig;
extern FilGbl *global_fil;
extern StsGbl *global_sts;
extern NicGbl *global_nic;
extern FndGbl *global_fnd;
