// Dragging an instance's selection out (not for use outside
// platform/text_engine).
#pragma once

#include "platform/text_engine/engine_instance.h"

// Drags the selection (the mouse moved from a click inside it).
bool WEDragSelection(WEReference we, Point hitPt, EventModifiers modifiers);
