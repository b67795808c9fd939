// The header-name table global_hrp: the headers the program knows by index.
// The index is how filters, the read window and the mail jobs name a header,
// and the bit number of the shown-header bits of the second preferences block.
// A header marked generated is written by the program itself and refused as a
// header the user adds.
#pragma once

#include "foundation/error_codes.h"
#include "platform/toolbox_types.h"

constexpr int kHrpCnt = 30;
constexpr SInt16 kHrpNone = 32767;  // HrpFndBtx: no such header
constexpr int kHrpOther = 29;       // "X-xxxxxx:", any header not in the table

struct HrpGbl {
    const char *name[kHrpCnt];
    UInt8 generated[kHrpCnt];
    UInt16 length[kHrpCnt];
};

extern HrpGbl *global_hrp;

// Makes global_hrp; 0 or kErrMemory.
[[nodiscard]] SInt16 GblInt_hrp();

// Looks up a header name given with its colon ("Subject:") among rows 0-28,
// case-blind; kHrpNone when it is not there (or NULL).  Row 29 has no name
// of its own and is never found this way.
SInt16 HrpFndBtx(const char *name);
