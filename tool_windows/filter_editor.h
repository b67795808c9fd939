// The filter window's editor of the selected rule: 27 controls in three
// groups (scope and condition 1, condition 2 and the combination, actions).
// Every click, popup choice and key is written into the rule at once; the
// controls' values and enable states are then worked out from the rule again
// (tool_windows/filter_rules.h).
#pragma once

#include "shell/tool_window_records.h"
#include "store/filters.h"

// The filter window's width: 548 pixels, or more where the actions' titles
// (in the set-up's language) need it for the mailbox and label popups to
// stand inside the window.
SInt16 WinFilEdtWid();
// Makes the editor's controls, hidden, for a window WinFilEdtWid wide; 0 or
// kErrMemory.
[[nodiscard]] SInt16 WinFilCtlIntMsc(WindowRef window);
// Disables the editor (no rule, or an inactive window).
void WinFilCtlHilOff(WindowRef window);
// Sets the editor's controls from the rule, enabled as it asks in an active
// window (`active`), else all disabled; with `focus` the field of its
// condition takes the keyboard focus.
void WinFilCtlHilRul(WindowRef window, const Fil &rule, bool focus, bool active);

// A click tracked on a check box, radio button or edit text of the editor
// (the header strip's buttons are the window's), applied to the selected rule.
void WinFilCtlBtn(WindowRef window, ControlRef control, Point where);
// A popup tracked, and the chosen item applied.
void WinFilCtlPop(WindowRef window, ControlRef control, Point where);
// Applies a popup's chosen item (the popup's reference) to the selected rule.
void WinFilCtlPopApl(WindowRef window, SInt16 reference, SInt16 item);

// The keyboard focus: 12, 17 or 21 gives that field the focus (shown and
// enabled); 0 removes it.
void WinFilCtlTxtFcs(WindowRef window, SInt16 reference);
// Fills the three fields from the selected rule (empties them with none).
void WinFilCtlTxtPut(WindowRef window);
// Reads the three fields back into the selected rule: a pattern longer than
// 63 bytes is cut (between characters) with a beep; the size field keeps
// digits only (anything else is dropped with a beep).
void WinFilCtlTxtGet(WindowRef window);
