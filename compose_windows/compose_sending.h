// The compose window's sending actions: send now, send later, keep as draft
// and delete, each carried out on the window's draft.
#pragma once

#include "compose_windows/compose_controls.h"  // the buttons' ids
#include "shell/message_window_records.h"

// The notes shown when a draft in the send run, or sent, is to be changed.
constexpr SInt16 kWrtNteSnding = 64, kWrtNteSent = 65;

// Carries out the button `id` (compose_windows/compose_controls.h) on the
// window; the popups read their choice from `control`.  0, or the code of the
// failure, which has been shown; ids without an action answer 0 and do
// nothing, and so do send now, send later, keep and delete on a draft in the
// send run or sent (the note says why).
[[nodiscard]] SInt16 WinWrtConBtn(WindowRef window, SInt16 id, ControlRef control = nullptr);
// Sends now or later; with the preferences' subject question on, a draft
// without a subject asks first, and a No leaves it untouched and unsaved.
[[nodiscard]] SInt16 WinWrtConBtn_send(WindowRef window, UInt8 now);
// Each of the three below first checks a header name still being typed in
// the active field; a refused name stops them (its error answered).
//
// Saves the draft and hands it to the send job; the window stays open for the
// job to close.  A failed save sends nothing and keeps the window modified.
[[nodiscard]] SInt16 WinWrtConBtn_send_now(WindowRef window);
// Sets (later) or clears (keep) the queued mark, saves and closes the window;
// a failed save leaves it open and modified.
[[nodiscard]] SInt16 WinWrtConBtn_send_lator(WindowRef window, bool queued);
