/*
 * Reads and sets QuickDraw port, region and global state through the system's accessor calls. The
 * port and region wrappers test their argument first and fall back to a fixed answer. Getters of
 * rectangles, patterns and the arrow lend static storage, while the visible-region pair hands out
 * a region that has to be given back.
 */
#include "shell/qd_accessors.h"

#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"

Rect *QkdAccGetPotRct(CGrafPtr port)
{
    // Two calls give the same address, so the bounds of two ports can be compared only after
    // copying the first result.
    static Rect r;
    return port ? GetPortBounds(port, &r) : nullptr;
}

Rect *QkdAccRgnGetRct(RgnHandle rgn)
{
    static Rect r;
    return rgn ? GetRegionBounds(rgn, &r) : nullptr;
}

bool QkdAccIssCol(CGrafPtr port) { return port && IsPortColor(port); }

SInt16 QkdAccPotGetTxtSiz(CGrafPtr port) { return port ? GetPortTextSize(port) : 12; }

SInt16 QkdAccPotGetTxtFnt(CGrafPtr port) { return port ? GetPortTextFont(port) : 1; }

SInt16 QkdAccPotGetTxtFce(CGrafPtr port) { return port ? SInt16(GetPortTextFace(port)) : 0; }

SInt16 QkdAccPotGetTxtMod(CGrafPtr port) { return port ? GetPortTextMode(port) : 0; }

CQDProcsPtr QkdAccPotGetPrc(CGrafPtr port) { return port ? GetPortGrafProcs(port) : nullptr; }

void QkdAccPotSetPrc(CGrafPtr port, CQDProcsPtr procs)
{
    if (port && procs)
        SetPortGrafProcs(port, procs);
}

PixMapHandle QkdAccPotGetPix(CGrafPtr port) { return port ? GetPortPixMap(port) : nullptr; }

void QkcAccIvlRct(WindowRef window, const Rect *r)
{
    if (window && r)
        (void)InvalWindowRect(window, r);  // fails only for a null window or rectangle
}

void QkcAccIvlRgn(WindowRef window, RgnHandle rgn)
{
    if (window && rgn)
        (void)InvalWindowRgn(window, rgn);  // fails only for a null window or region
}

// The caller owns the region and ends its use with QkdAccGetPotVisRgn_Pst, which also accepts the
// null given when NewRgn fails.
RgnHandle QkdAccGetPotVisRgn_Pre(CGrafPtr port)
{
    if (!port)
        return nullptr;
    RgnHandle rgn = NewRgn();
    if (rgn)
        GetPortVisibleRegion(port, rgn);
    return rgn;
}

void QkdAccGetPotVisRgn_Pst(RgnHandle rgn)
{
    if (rgn)
        DisposeRgn(rgn);
}

void QkdAccUpdAqa(CGrafPtr port)
{
    if (!port || !global_ges || !global_ges->aqua)
        return;
    RgnHandle vis = QkdAccGetPotVisRgn_Pre(port);
    QDFlushPortBuffer(port, vis);
    QkdAccGetPotVisRgn_Pst(vis);
}

CGrafPtr QkdGblAccGetPot() { return QDGetCurrentPort(); }

SInt32 QkdGblAccGetSed() { return GetQDGlobalsRandomSeed(); }

void QkdGblAccSetSed(SInt32 seed) { SetQDGlobalsRandomSeed(seed); }

Rect *QkdGblAccGetScrRct()
{
    static Rect r;
    return QDScreenBounds(&r);
}

Pattern *QkdGblAccGetPatGry()
{
    static Pattern p;
    return GetQDGlobalsGray(&p);
}

Pattern *QkdGblAccGetPatBlk()
{
    static Pattern p;
    return GetQDGlobalsBlack(&p);
}

Cursor *QkdGblAccGetCsrAlw()
{
    static Cursor c;
    return GetQDGlobalsArrow(&c);
}

void QkdAccRctRsz(Rect *r, double h, double v)
{
    if (!r)
        return;
    // Edges scale about the origin, so a rectangle away from it also moves. With h 0.5, left 10
    // and right 21 become 5 and 10: the width goes from 11 to 5.
    r->left = SInt16(r->left * h);
    r->right = SInt16(r->right * h);
    r->top = SInt16(r->top * v);
    r->bottom = SInt16(r->bottom * v);
}
