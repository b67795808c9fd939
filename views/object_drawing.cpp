/*
 * Brackets an object's drawing: the port's state is saved in a pen record, changed freely, then
 * put back from that record. The clip helper needs a filled record, because it intersects with the
 * saved clip, and its change lasts until the restore. Fonts and line heights come from the global
 * records, with fallbacks when these are absent.
 */
#include "views/object_drawing.h"

#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "shell/global_records.h"

void WeeObjPenSav(WeeObjPen *pen)
{
    CGrafPtr port = QDGetCurrentPort();
    pen->font = GetPortTextFont(port);
    pen->size = GetPortTextSize(port);
    pen->face = GetPortTextFace(port);
    GetForeColor(&pen->fore);
    pen->clip = NewRgn();
    if (pen->clip)
        GetClip(pen->clip);
}

void WeeObjPenRst(WeeObjPen *pen)
{
    TextFont(pen->font);
    TextSize(pen->size);
    TextFace(pen->face);
    RGBForeColor(&pen->fore);
    // Clearing the handle after disposal keeps a second restore from freeing the region twice.
    if (pen->clip) {
        SetClip(pen->clip);
        DisposeRgn(pen->clip);
        pen->clip = nullptr;
    }
}

void WeeObjClpSct(const Rect *r, const WeeObjPen *pen)
{
    RgnHandle rgn = NewRgn();
    if (!rgn)
        return;
    RectRgn(rgn, r);
    if (pen->clip)
        SectRgn(rgn, pen->clip, rgn);
    SetClip(rgn);
    DisposeRgn(rgn);
}

SInt16 WeeObjFntSet(int record)
{
    const FntGbl *f = record >= 0 && record < kFntCnt ? global_fnt[record] : nullptr;
    if (!f)
        return 0;
    TextFont(f->font);
    TextSize(f->size);
    TextFace(0);
    return f->descent;
}

static SInt16 Height(int use)
{
    SInt16 h = global_win ? SInt16(global_win->row_hgt[use]) : 0;
    return h > 0 ? h : 1;
}

SInt16 WeeObjHgtRed() { return Height(kWinHgtRed); }
SInt16 WeeObjHgtCmp() { return Height(kWinHgtCmp); }
