// The bottleneck procedures of ports: the standard ones, and SetStdCProcs.
//
// Every drawing call of a port goes through its procedures (CGrafPort
// grafProcs; NULL means the standard ones).  A program replaces one to see or
// redirect what is drawn; putPicProc receives the data of a picture recorded
// in the port.
#pragma once

#include "platform/quickdraw/qd_types.h"

// Fills `procs` with the standard procedures.
void SetStdCProcs(CQDProcs *procs);
void SetStdProcs(QDProcs *procs);

// The standard procedures; each acts on the current port.
void StdText(SInt16 byteCount, const void *textBuf, Point numer, Point denom);
void StdLine(Point newPt);
void StdRect(GrafVerbParam verb, const Rect *r);
void StdRRect(GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
void StdOval(GrafVerbParam verb, const Rect *r);
void StdPoly(GrafVerbParam verb, PolyHandle poly);
void StdRgn(GrafVerbParam verb, RgnHandle rgn);
void StdBits(const BitMap *srcBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn);
void StdComment(SInt16 kind, SInt16 dataSize, Handle dataHandle);
SInt16 StdTxMeas(SInt16 byteCount, const void *textAddr, Point *numer, Point *denom, FontInfo *info);
// Reads picture data being played back by DrawPicture.
void StdGetPic(void *dataPtr, SInt16 byteCount);
// Appends picture data to the picture being recorded in the current port.
void StdPutPic(const void *dataPtr, SInt16 byteCount);

// The procedures in force for the current port (its own or the standard ones).
const CQDProcs *QDCurrentProcs();
