// The read window's background patterns.
#pragma once

// Loads the read window's patterns: the background the user picked in the
// preferences (the standard 'ppat' 1005 if it is missing), which replaces
// and frees the one loaded before, and the fixed bar pattern ('ppat'
// 10000), loaded by the first call and kept: the controls hold its handle.
void PatSetWinRed();
