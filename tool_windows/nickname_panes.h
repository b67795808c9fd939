// The three text panes of the nickname window: the name (one line), the
// addresses (one a line, with a scroll bar of their own) and a free note.
// Typing is not parsed as it happens: the panes are stored into the selected
// nickname when the name or address pane is left, on Return in the address
// or note pane, before the selection changes, at closing, and after New and
// Duplicate filled them.
#pragma once

#include "platform/controls/controls.h"
#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"

// The three pane rectangles for the window's current size.
void WinNicWeeClc(WindowRef window, Rect panes[kNicPanCnt]);
// Makes the three instances (0, or kErrMemory) and lays them out.
[[nodiscard]] SInt16 WinNicWeeInt(WindowRef window);
// Lays the panes and the address scroll bar out again.
void WinNicWeeAdj(WindowRef window);
// Frees the instances.
void WinNicWeeFre(WindowRef window);

// Fills the panes from the selected nickname (empties them with none).
[[nodiscard]] SInt16 WinNicWeeIntCts(WindowRef window);
// Inserts an address text at the address pane's selection, the caret after
// it.  A name kept as Japanese encoded words shows as the Japanese it is: in
// a Roman set-up in a Japanese face, and WinNicWeeKep stores it back as
// words; in a Japanese set-up as the pane's own text, stored back so.
[[nodiscard]] OSErr WinNicWeeAdrIns(WEReference we, const char *text);
// Stores the panes into the selected nickname: the name (blanks made
// underscores, cut to 255 bytes, made unique with a beep), the note, the
// addresses parsed anew (an empty pane: none).  0, or kErrMemory with the
// note or the addresses as they were.
[[nodiscard]] SInt16 WinNicWeeKep(WindowRef window);

// Activation.  Act: `pane` takes typing (leaving the name or address pane
// stores first).  Dea: the active pane's instance goes inactive, its field
// kept.  DeaAll: and no pane is active.  ClkClk: moves typing to `pane`
// and redraws.  ActAll: the active pane follows the window's state.
void WinNicWeeActAct(WindowRef window, SInt16 pane);
void WinNicWeeActDea(WindowRef window);
void WinNicWeeDeaAll(WindowRef window);
void WinNicWeeClkClk(WindowRef window, SInt16 pane);
void WinNicWeeActAll(WindowRef window, Boolean active);

// A content click outside the list and the controls; true brings the window
// to the front.
Boolean WinNicWeeClk(WindowRef window, Point where, EventModifiers modifiers);
// A key while a pane is active.
void WinNicWeeKey(WindowRef window, SInt16 character, SInt16 modifiers);
// After typing, editing, a drop or inline input: the list marked changed,
// the address pane's caret kept in view and its count drawn again.
void WinNicWeeKeyPst(WindowRef window);
// How many addresses the address pane holds as it stands, typed or not
// yet stored (as storing cuts it into addresses); 0 without a pane.
UInt32 WinNicWeeAdrCnt(WindowRef window);
// The Edit commands on the active pane; false when none is active.
Boolean WinNicMnuEdt(WindowRef window, UInt32 command);

// Draws the panes (and the focus ring of the active one).
void WinNicWeeUpd(WindowRef window);
// The blinking caret.
void WinNicIdl(WindowRef window);
// The cursor over the panes; false when the point is over none.
Boolean WinNicWeeCsr(WindowRef window, Point where);

// The address scroll bar: its range, its action (by the pending step of the
// window globals), a press in it.
void WinNicWeeSclAdjMax(WindowRef window);
void WinNicSclPrc(ControlRef control, SInt16 part);
void WinNicWeeScl(ControlRef control, Point where, SInt16 part);
// Scrolls the address pane by `step` pixels (positive: toward its end).
void WinNicWeeSclBy(WindowRef window, SInt32 step);

// Text drags over the panes.
void WinNicDrgHdrWee(WindowRef window, DragRef drag);
void WinNicDrgHdrWeeLve(WindowRef window, DragRef drag);
[[nodiscard]] OSErr WinNicRcvHdrWee(WindowRef window, DragRef drag);
