// Finding tables of contents and summaries; counts, state tests and labels.
#pragma once

#include "store/tables_of_contents.h"

Toc *FleTocFndBid(const Mbx *mbx);
PavLstEmt *FleTocFndLstEmtBid(const Mbx *mbx);

// Tree walks in display order over all levels (inside a thread critical
// section).  Element NULL when none.
void FleTocSmrFndMbx(PavQdr **level, PavQdrEmt **element, Toc *toc, const Mbx *mbx);
void FleTocSmrFndBof(PavQdr **level, PavQdrEmt **element, Toc *toc, const Toc *owner, const TocSmr *smr);
PavQdrEmt *FleTocSmrFndDrfBsc(const TocSmr *smr);
TocSmr *FleTocSmrFndBofLmt(PavQdr *level, UInt32 offset, UInt16 mbxId);

UInt32 FleTocSmrCnt(const Toc *toc, Boolean withNodes);
SInt32 FleTocGetGarCnt(Boolean load);

bool FleTocSmrIssEbl(const TocSmr *smr);
bool FleTocSmrIssSbl(const TocSmr *smr);
bool FleTocSmrPgsInnSnd(const TocSmr *smr);

// Label commands: 'quiz' is no label, 'quiz'+1 to +7 labels 7 to 1, 'quiz'+8
// one step down the label menu.
constexpr UInt32 kCmdLblBase = FOUR_CHAR_CODE("quiz");
UInt32 FleTocSmrLblGetNum(UInt32 command, UInt32 current);
UInt32 FleTocSmrLblGetCur(const TocSmr *smr, const Mbx *mbx);
SInt16 FleTocSmrLblGetMnu(const TocSmr *smr, const Mbx *mbx);
SInt16 FleTocSmrLblGetMnuMnu(UInt32 label);
