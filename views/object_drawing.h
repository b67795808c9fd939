// What the embedded objects' handlers share while they draw and measure: the
// port's text and colour state and clip kept and put back, clipping to a
// rectangle inside the clip that was there, the text areas' fonts and line
// heights, and the texts of the objects' string list.
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/text_engine/text_engine.h"

// The string list of the placards: item 14 the label of a part without a name,
// item 15 that of an HTML part.  Icons: 148 a part or an attached file, 149
// an HTML part.
constexpr SInt16 kWeeStrLst = 130;
constexpr SInt16 kWeeStrNoName = 14;
constexpr SInt16 kWeeStrHtml = 15;
constexpr SInt16 kWeeIcnPrt = 148;
constexpr SInt16 kWeeIcnHtm = 149;

struct WeeObjPen {
    SInt16 font, size;
    Style face;
    RGBColor fore;
    RgnHandle clip;  // NULL when memory ran out
};
// Keeps the current port's font, size, face, foreground colour and clip.
void WeeObjPenSav(WeeObjPen *pen);
// Puts them back and frees what WeeObjPenSav took.
void WeeObjPenRst(WeeObjPen *pen);
// Clips to `r` inside the kept clip.
void WeeObjClpSct(const Rect *r, const WeeObjPen *pen);

// The font of a text-area record (shell/global_records.h, kFntRed ...) in the
// current port; its descent (0 without records).
SInt16 WeeObjFntSet(int record);
// The read and compose line heights (at least 1).
SInt16 WeeObjHgtRed();
SInt16 WeeObjHgtCmp();
