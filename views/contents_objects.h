// 'Cnts' objects: the parts of a received message that a message pane shows
// as a placard (attachments, HTML, named parts) or as a picture.  The data is
// the raw part, the reference a WeeCts record (views/contents_records.h).  A
// double click exports the part to a file and has the desktop open it (or,
// with the preference set, leaves it on the desktop); a drag offers the file
// as a promise that is kept by decoding the part when a receiver asks.
#pragma once

#include "platform/text_engine/text_engine.h"
#include "views/contents_records.h"

// Computes the size the next 'Cnts' object inserted with size 0 gets (kept
// until then): a placard two read lines high and 40 pixels wider than its
// label (the HTML label, else the file name, else the no-name label); or the
// picture's frame, else the image's bounds, scaled down (truncated) to the
// view's width less 4 when an instance is given and it is wider.
void WeeHdlCtsNewClc(WEReference we, UInt8 html, const char *fileName, PicHandle picture, GWorldPtr image);

// The handlers.
OSErr WeeHdlCtsNew(Point *size, WEObjectReference obj);
OSErr WeeHdlCtsDis(WEObjectReference obj);
OSErr WeeHdlCtsDrw(const Rect *dest, WEObjectReference obj);
Boolean WeeHdlCtsClk(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEObjectReference obj);
OSErr WeeHdlCtsStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag);

// The placard: a theme placard with the part's icon and label.
void WeeHdlCtsDrw_nml(const Rect *dest, const WeeCts *record);

// The label of a placard into `label`.
void WeeHdlCts_label(Str255 label, UInt8 html, ConstStr255Param fileName);
