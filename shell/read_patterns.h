// The read window's background patterns.
#pragma once

// Loads the read window's patterns: the background the user picked in the
// preferences (the standard 'ppat' 1005 if it is missing) and the fixed bar
// pattern ('ppat' 10000).  The patterns loaded by an earlier call are freed.
void PatSetWinRed();
