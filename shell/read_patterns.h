// The read window's background patterns.
#pragma once

// The background := 'ppat' of the id chosen in the preferences, or 'ppat'
// 1005 when that one cannot be had; the constant bar pattern := 'ppat' 10000.
// Patterns chosen before are disposed.
void PatSetWinRed();
