// The read window's background patterns.
#pragma once

// Loads the read window's patterns: the background the user picked in the
// preferences (the standard 'ppat' 1005 if it is missing), which every
// toolbar's buttons are drawn on, and the fixed bar pattern ('ppat' 10000).
// Both handles stay the same from the first call on (a new choice is copied
// into the background's), since the controls hold them.
void PatSetWinRed();
// Every shown window drawn again, so that a new background shows at once.
void PatUpdWinAll();
