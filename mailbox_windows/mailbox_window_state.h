// The mailbox window's saved state: 'RsmW' 128 in the resource fork of the
// mailbox file ("Mbx" in the Spool folder): where the window stood, its user
// state and its scroll value.
#pragma once

#include "store/window_state_resources.h"

constexpr SInt16 kMbxRsmIdd = 128;

// The saved state; false when there is none or it cannot be used (a cut
// resource, empty rectangles).
[[nodiscard]] bool WinMbxRsmRed(RsmW *state);
// 0 or the store's write error.
[[nodiscard]] SInt16 WinMbxRsmWrt(const RsmW &state);
