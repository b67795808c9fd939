// 'Prmv' objects: the parameters of a template (replaced by the source
// message's data when a draft is made from it), each shown as a rounded pill
// with its label.  The data is one byte, the parameter's code.  A drag of one
// inside its window moves it; to another window it is copied.
#pragma once

#include "platform/text_engine/text_engine.h"

using WeePrmCod = UInt8;

// The colour of the pills.
inline constexpr RGBColor kWeePrmClr{0xA000, 0xA000, 0xF000};

// The label of a parameter code: a fixed text or a header's name.  A code not
// in the table has an empty label.
void WeeHdlPrm_get_text(WeePrmCod code, Str255 label);

// The handlers.  WeeHdlPrmClk (a click is not handled) is never installed.
[[nodiscard]] OSErr WeeHdlPrmNew(Point *size, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPrmDis(WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPrmDrw(const Rect *dest, WEObjectReference obj);
Boolean WeeHdlPrmClk(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPrmStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag);
