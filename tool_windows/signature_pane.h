// The signature window's text pane: the selected signature's text in the
// styled-text engine, loaded when a signature is selected and kept back into
// it when the selection changes and when the window closes.
#pragma once

#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"

// Makes the pane (0, or kErrMemory).
[[nodiscard]] SInt16 WinSigWeeInt(WindowRef window);
// Loads the selected signature's text (0, or kErrMemory when it cannot be
// inserted); with none selected the pane only goes inactive.
[[nodiscard]] SInt16 WinSigWeeIntCts(WindowRef window);
// Keeps the pane's text in the selected signature.
void WinSigWeeKep(WindowRef window);
// The pane takes typing (focus 1, only with a selected signature), or
// gives it up (focus 0).
void WinSigWeeAct(WindowRef window);
void WinSigWeeDea(WindowRef window);
// Draws the pane and its focus ring.
void WinSigWeeUpd(WindowRef window);
// A click in the pane; true when it only brought the window forward.
Boolean WinSigWeeClk(WindowRef window, Point where, EventModifiers modifiers);
// A key for the pane: typed into the text unless Escape or a Command key.
void WinSigWeeKey(WindowRef window, SInt16 character, SInt16 modifiers);
// The Edit commands on the pane; true when handled.
Boolean WinSigWeeMnu(WindowRef window, UInt32 command);
