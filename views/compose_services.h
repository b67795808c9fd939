// What the reshaping and body-mark routines use of the compose window, which
// lives in a library above this one: its record (the shell's WinWrtRfc),
// found from a window or from one of its fields' text-engine instances, and
// two services the compose window installs here when its first window is
// made: re-laying out after an edit and redrawing the fields.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "shell/message_window_records.h"

// The record of a compose window; NULL for none or another kind.
WinWrtRfc *WinWrtGet(WindowRef window);
// The compose window that owns a text-engine instance (its reference
// constant); NULL when the owner is no compose window.
WindowRef WinWrtWinOfWe(WEReference we);

// The compose window's services, filled by the compose window's library.
struct WinWrtHok {
    // After an edit of the active field: moves the fields below it by the
    // change from `heightBefore` (none for a negative height), keeps the
    // caret in view (at the end of the view when `fitEnd`), refreshes the
    // footer.
    void (*keyPst)(WindowRef window, SInt32 heightBefore, UInt8 fitEnd);
    // Redraws the fields inside `region` (all of them for NULL).
    void (*wegUpd)(WindowRef window, RgnHandle region);
};
extern WinWrtHok global_wrt_hok;

// The calls through the record; nothing happens while a slot is NULL (no
// compose window has been made, so there is nothing to lay out or draw).
void WinWrtHokKeyPst(WindowRef window, SInt32 heightBefore, UInt8 fitEnd);
void WinWrtHokWegUpd(WindowRef window, RgnHandle region);
