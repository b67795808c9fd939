// Typed access to the control data of the standard controls (edit and static
// texts, progress bars, push buttons, list boxes, icons, clocks).  Each call
// sets or reads one tag of the whole control and answers the Control
// Manager's status, or paramErr (-50) for a NULL control or a NULL address
// it was to read from or write to.
#pragma once

#include "platform/controls/controls.h"
#include "platform/system/system.h"

// Texts are length-prefixed; a read gives at most 255 bytes.
[[nodiscard]] OSErr GetEditTextText(ControlRef control, Str255 text);
[[nodiscard]] OSErr SetEditTextText(ControlRef control, ConstStr255Param text, Boolean draw);
[[nodiscard]] OSErr SetEditTextKeyFilter(ControlRef control, ControlKeyFilterUPP filter);
[[nodiscard]] OSErr SetEditTextSelection(ControlRef control, SInt16 start, SInt16 end);
[[nodiscard]] OSErr GetEditTextSelection(ControlRef control, SInt16 *start, SInt16 *end);
[[nodiscard]] OSErr GetEditTextPasswordText(ControlRef control, Str255 text);
[[nodiscard]] OSErr GetStaticTextText(ControlRef control, Str255 text);
[[nodiscard]] OSErr SetStaticTextText(ControlRef control, ConstStr255Param text, Boolean draw);
[[nodiscard]] OSErr GetStaticTextTextHeight(ControlRef control, SInt16 *height);
[[nodiscard]] OSErr SetProgressIndicatorState(ControlRef control, Boolean determinate);
[[nodiscard]] OSErr GetProgressIndicatorState(ControlRef control, Boolean *determinate);
[[nodiscard]] OSErr SetPushButtonDefaultState(ControlRef control, Boolean isDefault);
[[nodiscard]] OSErr GetPushButtonDefaultState(ControlRef control, Boolean *isDefault);
[[nodiscard]] OSErr GetListBoxListHandle(ControlRef control, ListHandle *list);
[[nodiscard]] OSErr SetListBoxKeyFilter(ControlRef control, ControlKeyFilterUPP filter);
[[nodiscard]] OSErr SetIconControlTransform(ControlRef control, SInt16 transform);
[[nodiscard]] OSErr SetIconControlAlignment(ControlRef control, SInt16 alignment);
[[nodiscard]] OSErr SetClockDateTime(ControlRef control, const LongDateRec *date);
[[nodiscard]] OSErr GetClockDateTime(ControlRef control, LongDateRec *date);
