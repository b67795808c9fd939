// The standard bottleneck procedures: each records into the picture being
// defined in the current port, then draws.
#include "platform/quickdraw/graf_procs.h"

#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/picture_recorder.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/text_renderer.h"

namespace {

// Supplies the standard bottleneck procedures and chooses the set in force for the current port.
// The shape, line, text and bits procedures pass their arguments to the recorder while the port's
// picSave is set, then to the drawing code, so recording does not suppress drawing. Comments are
// recorded without being drawn, and measuring is not recorded. This table is filled by position,
// so its order must match the fields of CQDProcs.
const CQDProcs kStandard = {StdText, StdLine, StdRect,    StdRRect,  StdOval,   StdPoly,
                            StdRgn,  StdBits, StdComment, StdTxMeas, StdGetPic, StdPutPic};

// Missing entries of a program's record fall back to the standard ones.
CQDProcs g_merged;

}  // namespace

void SetStdCProcs(CQDProcs *procs)
{
    // Copies the whole record, so a program can replace single entries afterwards without touching
    // the shared table.
    if (procs)
        *procs = kStandard;
}

void SetStdProcs(QDProcs *procs) { SetStdCProcs(procs); }

const CQDProcs *QDCurrentProcs()
{
    CGrafPtr port = QDPort();
    const CQDProcs *p = port->grafProcs;
    if (!p)
        return &kStandard;
    // Works on a copy, so the program's own record keeps its null entries, and changes made to it
    // show at the next call. The copy is a single shared one: the next call for a port with its
    // own record overwrites what an earlier returned pointer refers to.
    g_merged = *p;
    // From here on, null entries alone are filled in: a record that sets just rectProc keeps it
    // and gets the standard procedure for the other eleven.
    if (!g_merged.textProc)
        g_merged.textProc = StdText;
    if (!g_merged.lineProc)
        g_merged.lineProc = StdLine;
    if (!g_merged.rectProc)
        g_merged.rectProc = StdRect;
    if (!g_merged.rRectProc)
        g_merged.rRectProc = StdRRect;
    if (!g_merged.ovalProc)
        g_merged.ovalProc = StdOval;
    if (!g_merged.polyProc)
        g_merged.polyProc = StdPoly;
    if (!g_merged.rgnProc)
        g_merged.rgnProc = StdRgn;
    if (!g_merged.bitsProc)
        g_merged.bitsProc = StdBits;
    if (!g_merged.commentProc)
        g_merged.commentProc = StdComment;
    if (!g_merged.txMeasProc)
        g_merged.txMeasProc = StdTxMeas;
    if (!g_merged.getPicProc)
        g_merged.getPicProc = StdGetPic;
    if (!g_merged.putPicProc)
        g_merged.putPicProc = StdPutPic;
    return &g_merged;
}

void StdText(SInt16 byteCount, const void *textBuf, Point numer, Point denom)
{
    CGrafPtr port = QDPort();
    if (byteCount <= 0 || !textBuf)
        return;
    // Runs before the drawing code is given the port, so the recorded position is the pen's
    // location on entry. The numer and denom scale goes to drawing but not to the recorder.
    if (port->picSave)
        QDRecordText(port, port->pnLoc, textBuf, byteCount);
    QDDrawTextRun(port, static_cast<const UInt8 *>(textBuf), byteCount, numer, denom);
}

void StdLine(Point newPt)
{
    CGrafPtr port = QDPort();
    Point from = port->pnLoc;
    if (port->picSave)
        QDRecordLine(port, from, newPt);
    QDDrawLine(from, newPt);
    // The pen moves last, because recording and drawing both need the old position as the start.
    // Successive calls therefore chain, each line starting where the previous one ended.
    port->pnLoc = newPt;
}

void StdRect(GrafVerbParam verb, const Rect *r)
{
    CGrafPtr port = QDPort();
    // The second argument is the shape code: 0 for a rectangle, 1 for a rounded rectangle, 2 for
    // an oval. The recorder and QDDrawShape take the same codes, so a change must reach both. The
    // trailing zeros fill the corner sizes, which StdRRect alone passes on.
    if (port->picSave)
        QDRecordShape(port, 0, verb, r, 0, 0);
    QDDrawShape(0, verb, r, 0, 0);
}

void StdRRect(GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight)
{
    CGrafPtr port = QDPort();
    if (port->picSave)
        QDRecordShape(port, 1, verb, r, ovalWidth, ovalHeight);
    QDDrawShape(1, verb, r, ovalWidth, ovalHeight);
}

void StdOval(GrafVerbParam verb, const Rect *r)
{
    CGrafPtr port = QDPort();
    if (port->picSave)
        QDRecordShape(port, 2, verb, r, 0, 0);
    QDDrawShape(2, verb, r, 0, 0);
}

void StdPoly(GrafVerbParam verb, PolyHandle poly)
{
    CGrafPtr port = QDPort();
    if (port->picSave)
        QDRecordPoly(port, verb, poly);
    QDDrawPoly(verb, poly);
}

void StdRgn(GrafVerbParam verb, RgnHandle rgn)
{
    CGrafPtr port = QDPort();
    if (port->picSave)
        QDRecordRgn(port, verb, rgn);
    QDDrawRgn(verb, rgn);
}

void StdBits(const BitMap *srcBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn)
{
    CGrafPtr port = QDPort();
    if (port->picSave)
        QDRecordBits(port, srcBits, srcRect, dstRect, mode, maskRgn);
    // The destination is the current port's own pixel map, reached through its handle; the caller
    // chooses the source, rectangles, mode and mask.
    QDCopyPixels(srcBits, nullptr, *port->portPixMap, srcRect, nullptr, dstRect, mode, maskRgn, port);
}

void StdComment(SInt16 kind, SInt16 dataSize, Handle dataHandle)
{
    CGrafPtr port = QDPort();
    // With no picture being recorded, the call has no effect.
    if (port->picSave)
        QDRecordComment(port, kind, dataSize, dataHandle);
}

SInt16 StdTxMeas(SInt16 byteCount, const void *textAddr, Point *numer, Point *denom, FontInfo *info)
{
    // The caller's pointers go through as they are, so any treatment of null is up to
    // QDMeasureTextRun.
    return QDMeasureTextRun(QDPort(), static_cast<const UInt8 *>(textAddr), byteCount, numer, denom, info);
}
