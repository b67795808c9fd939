// The shared offscreen drawing world of the lists and texts, kept at the main
// screen's depth by a watch that runs at null events.
#pragma once

#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"

constexpr UInt32 kScrIntIvl = 180;  // ticks between two looks at the screen

// Rebuilds the shared offscreen world when the main screen's depth is not the
// one remembered: 32 pixels high and three times the current port's width on
// the Aqua layout (twice otherwise), pixels locked; then every window with
// handler slots, front to back, is activated as it stands and redrawn.  0, or
// kErrMemory when the world cannot be made (the depth stays unremembered, so
// the next look tries again).
[[nodiscard]] SInt16 ScrInt();
// At most once every kScrIntIvl ticks: ScrInt, and the next look is due
// kScrIntIvl ticks later.
void ScrIntIvl();
// The tick at which the next look is due (tests move it).
UInt32 ScrIntIvlDue();
void ScrIntIvlSetDue(UInt32 tick);

// A new offscreen world for `rect` at the screen's depth (the depth argument
// is not used), temporary memory first; the current world is restored.
// -50 without a world pointer.
[[nodiscard]] OSStatus ScrNew(GWorldPtr *world, SInt16 depth, const Rect *rect);
