// The built-in control kinds: what each draws, which part a point hits, the
// thumb constraints of scroll bars and sliders, best sizes, and idle
// animation; all reached through StandardControlDef (control_record.h).
#pragma once

#include "platform/windows/control_look.h"
#include "platform/controls/control_record.h"

// The kind a procedure id makes; false for an id that is not built in.
bool CKKindForProcID(SInt16 procID, ControlKind *kind);
// The colour under a control: the port's background with the tint of every
// group box or tab pane it lies in.
UInt32 CKBackground(ControlRef c);
// The look state of a control from its hilite and its containers.
LookState CKState(ControlRef c);
// The rectangle of tab `index` (1-based) of a tab control, and the pane.
Rect CKTabRect(ControlRef c, int index);
Rect CKTabPane(ControlRef c);
// The text box of an edit text (its bounds) and of a list box (minus its
// scroll bar).
Rect CKEditTextBox(ControlRef c);
Rect CKListBoxListRect(ControlRef c);
// The rectangles of a clock's fields, in the order of CFFields.
std::vector<Rect> CKClockFieldRects(ControlRef c);
// The part code of a clock field (date: year 11, month 10, day 9; time:
// hour 9, minute 10, second 11) and the field of a part.
ControlPartCode CKClockPart(ControlRef c, int field);
// The popup button's body (right of its title) and the title's width.
Rect CKPopupBody(ControlRef c);
