// QuickDraw's pseudo-random numbers.
#pragma once

#include "platform/toolbox_types.h"

// The next number of the sequence, from -32767 to 32767: the seed becomes
// seed * 16807 modulo 2^31 - 1, and the answer is its low 16 bits taken as
// signed, with -32768 answered as 0.  The seed starts at 1.
SInt16 Random();
SInt32 GetQDGlobalsRandomSeed();
void SetQDGlobalsRandomSeed(SInt32 seed);
