// QuickDraw accessors of the program.  A missing port, region or rectangle
// gives the answer stated and makes no call.  QkdAccGetPotRct,
// QkdAccRgnGetRct, QkdGblAccGetScrRct, the two pattern accessors and the
// arrow accessor answer a static of their own that the next call of the same
// accessor overwrites: callers copy the value.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

Rect *QkdAccGetPotRct(CGrafPtr port);                    // NULL without a port
Rect *QkdAccRgnGetRct(RgnHandle rgn);                    // NULL without a region
bool QkdAccIssCol(CGrafPtr port);                        // false without a port
SInt16 QkdAccPotGetTxtSiz(CGrafPtr port);                // 12 without a port
SInt16 QkdAccPotGetTxtFnt(CGrafPtr port);                // 1 (application font)
SInt16 QkdAccPotGetTxtFce(CGrafPtr port);                // 0
SInt16 QkdAccPotGetTxtMod(CGrafPtr port);                // 0
CQDProcsPtr QkdAccPotGetPrc(CGrafPtr port);              // NULL
void QkdAccPotSetPrc(CGrafPtr port, CQDProcsPtr procs);  // nothing unless both
PixMapHandle QkdAccPotGetPix(CGrafPtr port);             // NULL
void QkcAccIvlRct(WindowRef window, const Rect *r);
void QkcAccIvlRgn(WindowRef window, RgnHandle rgn);
// A new region holding the port's visible region (NULL without a port), and
// its disposal.
RgnHandle QkdAccGetPotVisRgn_Pre(CGrafPtr port);
void QkdAccGetPotVisRgn_Pst(RgnHandle rgn);
// On the Aqua layout, flushes the port's buffer for its visible region.
void QkdAccUpdAqa(CGrafPtr port);

CGrafPtr QkdGblAccGetPot();
SInt32 QkdGblAccGetSed();
void QkdGblAccSetSed(SInt32 seed);
Rect *QkdGblAccGetScrRct();
Pattern *QkdGblAccGetPatGry();
Pattern *QkdGblAccGetPatBlk();
Cursor *QkdGblAccGetCsrAlw();

// Scales a rectangle in place: left and right by h, top and bottom by v, each
// truncated toward zero.  Nothing without a rectangle.
void QkdAccRctRsz(Rect *r, double h, double v);
