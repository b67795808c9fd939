// Typed access to the control data of the standard controls (edit and static
// texts, progress bars, push buttons, list boxes, icons, clocks).  Each call
// sets or reads one tag of the whole control and answers the Control
// Manager's status, or paramErr (-50) for a NULL control or a NULL address
// it was to read from or write to.
#pragma once

#include "platform/controls/controls.h"
#include "platform/system/system.h"

// Texts are length-prefixed; a read gives at most 255 bytes.
OSErr GetEditTextText(ControlRef control, Str255 text);
OSErr SetEditTextText(ControlRef control, ConstStr255Param text, Boolean draw);
OSErr SetEditTextKeyFilter(ControlRef control, ControlKeyFilterUPP filter);
OSErr SetEditTextSelection(ControlRef control, SInt16 start, SInt16 end);
OSErr GetEditTextSelection(ControlRef control, SInt16 *start, SInt16 *end);
OSErr GetEditTextPasswordText(ControlRef control, Str255 text);
OSErr GetStaticTextText(ControlRef control, Str255 text);
OSErr SetStaticTextText(ControlRef control, ConstStr255Param text, Boolean draw);
OSErr GetStaticTextTextHeight(ControlRef control, SInt16 *height);
OSErr SetProgressIndicatorState(ControlRef control, Boolean determinate);
OSErr GetProgressIndicatorState(ControlRef control, Boolean *determinate);
OSErr SetPushButtonDefaultState(ControlRef control, Boolean isDefault);
OSErr GetPushButtonDefaultState(ControlRef control, Boolean *isDefault);
OSErr GetListBoxListHandle(ControlRef control, ListHandle *list);
OSErr SetListBoxKeyFilter(ControlRef control, ControlKeyFilterUPP filter);
OSErr SetIconControlTransform(ControlRef control, SInt16 transform);
OSErr SetIconControlAlignment(ControlRef control, SInt16 alignment);
OSErr SetClockDateTime(ControlRef control, const LongDateRec *date);
OSErr GetClockDateTime(ControlRef control, LongDateRec *date);
